#pragma once
// Monitors and work areas, and the clipboard.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/gui/Layout.h"

namespace kq {

class TBitmap;

struct TMonitor {
  HMONITOR Handle = nullptr;
  TRect Bounds;
  TRect WorkArea;
  bool Primary = false;
};

std::vector<TMonitor> Monitors();
TRect MonitorWorkArea(HMONITOR monitor);
TRect MonitorBounds(HMONITOR monitor);
// The monitor nearest to a point or a window; never null while a display exists.
HMONITOR MonitorFromScreenPoint(POINT p);
HMONITOR MonitorOfWindow(HWND hwnd);

bool ClipboardSetText(const std::wstring& text);
bool ClipboardGetText(std::wstring& text);
// Puts a copy of the bitmap on the clipboard as a device-independent bitmap.
bool ClipboardSetBitmap(const TBitmap& bitmap);
bool ClipboardHasBitmap();

}  // namespace kq
