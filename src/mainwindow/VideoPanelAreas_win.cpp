// What the video panel's mouse asks of parts that are not there yet: the
// playlist search box and the advanced playlist's volume bar. Each says
// once a run that it is not connected.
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

void TfrMain::SyncAdvPlayListVolume() { NotConnected(L"advanced playlist volume bar"); }

}  // namespace kq
