#pragma once
// TfrmSaveThumbs: the width, rows and columns of a thumbnail sheet asked
// before it is made.
#include <windows.h>

namespace kq {

// Modal over `owner`; true when confirmed (the options are then stored).
bool ShowThumbnailOptions(HWND owner);

}  // namespace kq
