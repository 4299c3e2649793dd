#pragma once
// Windows-only operations of the system helper: the clipboard and bitmap
// rotation.
#include <windows.h>

#include <string>

#include "core/SystemHelperFormat.h"

namespace kq::TSystemHelper {

// Unicode text plus a CF_LOCALE of 1049. An empty text only logs; false when
// the clipboard cannot be opened.
bool PutStringIntoClipBoard(const std::wstring& text);
// A grid's cell range (-1 each with useSelection) as text on the clipboard.
bool SGCopyToCB(const TGridText& grid, bool useSelection, int32_t bottom, int32_t right, int32_t top, int32_t left);
// Turns the bitmap about its centre by angle radians; with adjustSize the
// result is as large as the turned picture, the corners filled with background.
bool RotateBitmap(HBITMAP& bitmap, bool adjustSize, COLORREF background, double angle);

}  // namespace kq::TSystemHelper
