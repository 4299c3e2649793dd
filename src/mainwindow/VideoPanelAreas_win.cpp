// What the video panel's mouse asks of the edge zones' bar. Until that is
// built there is none: no zone bar takes the wheel.
#include <windows.h>

#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"

namespace kq {

bool TfrMain::MouseZoneBarShowing() { return false; }

void TfrMain::MouseZoneWheel(int) {}

void TfrMain::TrackMouseZones(POINT, bool) {}

}  // namespace kq
