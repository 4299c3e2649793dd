#pragma once
// Where the main window's dialogs open and how they come back to the front.
#include <windows.h>

namespace kq {

// Centres `dialog` on `host`, inside the host's monitor work area.
void CentreOnHost(HWND dialog, HWND host);

}  // namespace kq
