// What the video panel's mouse asks of the hot areas along the panel's edges
// and of the edge zones' bar. Until those are built there are none: no area
// is ever hit, no frame is shown and no zone bar takes the wheel.
#include <windows.h>

#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"

namespace kq {

bool TfrMain::HotAreasOn() const { return false; }

int32_t TfrMain::AreaUnderPress(POINT) const { return 0; }

bool TfrMain::IsAnyVideoPanelAreaClicked(POINT) const { return false; }

int32_t TfrMain::TestArea(POINT) {
  State.HoverArea = 0;
  State.HoverAreaFunc = 0;
  return 0;
}

void TfrMain::TakeRegulatorSnapshot() {}

bool TfrMain::AreaDrag(POINT, bool, bool) { return false; }

void TfrMain::AreaClick(POINT, bool) {}

void TfrMain::AreaFrameHover(POINT, bool) {}

void TfrMain::AreaFrameRightClick(POINT, bool) {}

void TfrMain::EraseAreaFrame(const wchar_t*) {}

bool TfrMain::MouseZoneBarShowing() { return false; }

void TfrMain::MouseZoneWheel(int) {}

void TfrMain::TrackMouseZones(POINT, bool) {}

}  // namespace kq
