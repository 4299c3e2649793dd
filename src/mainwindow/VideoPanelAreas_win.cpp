// What the video panel's mouse asks of parts that are not there yet: the
// edge zones' bar, the playlist search box, the seek bar's hover and the
// advanced playlist's volume bar. Each says once a run that it is not
// connected; no zone bar takes the wheel.
#include <windows.h>

#include <set>
#include <string>

#include "core/Log.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"

namespace kq {

namespace {

void NotConnected(const std::wstring& what) {
  static std::set<std::wstring> said;
  if (said.insert(what).second) LogWrite(L"not connected: " + what);
}

}  // namespace

bool TfrMain::MouseZoneBarShowing() { return false; }

void TfrMain::MouseZoneWheel(int) { NotConnected(L"ZoneWheel"); }

void TfrMain::TrackMouseZones(POINT, bool) { NotConnected(L"TrackMouseZone"); }

void TfrMain::HideMouseZoneOSD() { NotConnected(L"HideMouseZoneOSD"); }

void TfrMain::LeaveSeekBarHover() { NotConnected(L"seek bar hover and time tooltip"); }

void TfrMain::SyncAdvPlayListVolume() { NotConnected(L"advanced playlist volume bar"); }

}  // namespace kq
