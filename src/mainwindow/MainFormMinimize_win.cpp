// Minimizing and restoring the main window: to the taskbar or to the
// notification area, pausing a video on the way down and resuming it on the
// way back as "OnMinimize" asks, the hide-everything mode of command 213,
// the program's other windows going and coming with it, and keeping the
// screen awake while something plays.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandExecutor.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/Log.h"
#include "core/SystemHelperDesktop.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/WindowServices.h"
#include "playback/Player.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {
bool PrefOn(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }

// The system animates minimizing itself when "MinAnimate" is "1".
bool SystemAnimates() {
  wchar_t value[8] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop\\WindowMetrics", L"MinAnimate", RRF_RT_REG_SZ,
                   nullptr, value, &size) != ERROR_SUCCESS)
    return false;
  return std::wstring(value) == L"1";
}

void AnimateToTray(HWND form, bool toTray) {
  if (SystemAnimates()) return;
  const HWND tray = TfrMain::GetTrayWindow();
  RECT window{}, area{};
  if (!tray || !GetWindowRect(form, &window) || !GetWindowRect(tray, &area)) return;
  DrawAnimatedRects(form, IDANI_CAPTION, toTray ? &window : &area, toTray ? &area : &window);
}
}  // namespace

void TfrMain::CmdWhenOpened(int32_t id) {
  if (!PlayFileBusy && !(list_ && list_->Playfile_is_Busy)) {
    Cmd(id);
    return;
  }
  LogWrite(L"TfrMain.CmdWhenOpened(" + std::to_wstring(id) + L"): waits for the file to open");
  afterOpen_.push_back(id);
}

void TfrMain::RunCommandsAfterOpen() {
  if (afterOpen_.empty() || PlayFileBusy || (list_ && list_->Playfile_is_Busy)) return;
  std::vector<int32_t> ids;
  ids.swap(afterOpen_);
  for (const int32_t id : ids) Cmd(id);
}

uint16_t TfrMain::HideMode() const {
  return Core && Core->Executor ? static_cast<uint16_t>(Core->Executor->Executor().s.hidePlayer) : 0;
}

void TfrMain::Minimize() {
  LogWrite(L"TfrMain.Minimize");
  State.WasMinimized = true;
  const int32_t state = GetPlayerState();
  pausedByMinimize_ = state == 1 || state == 4;
  stateBeforeMinimize_ = state;
  const bool hide = HideMode() == 1;
  if (hide) hideModeState_ = state;
  if (((PrefOn(L"OnMinimize.Pause") && PictureShown()) || hide) && (state == 1 || state == 4)) CmdWhenOpened(102);
  const HWND h = Handle();
  if (State.TrayUsed <= 0) {
    if (hide) {
      SecondWindowHide();
      ShowWindow(h, SW_HIDE);
    } else {
      ShowWindow(h, SW_MINIMIZE);
    }
    return;
  }
  if (State.TrayUsed == 1 || !TrayIconShown()) AddTrayIcon();
  // Hidden without an icon to bring it back, the window would be lost.
  if (!TrayIconShown() && !hide) {
    LogWrite(L"TfrMain.Minimize: no tray icon, minimized to the taskbar");
    ShowWindow(h, SW_MINIMIZE);
    return;
  }
  if (hide) SecondWindowHide();
  ShowWindow(h, SW_MINIMIZE);
  ShowWindow(h, SW_HIDE);
  AnimateToTray(h, true);
  if (hide) DeleteTrayIcon();
}

void TfrMain::Restore() {
  LogWrite(L"TfrMain.Restore");
  State.WasMinimized = false;
  // A pause still waiting for the file to open is no longer wanted.
  if (const auto waiting = std::find(afterOpen_.begin(), afterOpen_.end(), 102); waiting != afterOpen_.end()) {
    afterOpen_.erase(waiting);
    pausedByMinimize_ = false;
  }
  const HWND h = Handle();
  if (State.TrayUsed > 0) {
    AnimateToTray(h, false);
    if (HideMode() != 0 && State.TrayUsed >= 2) AddTrayIcon();
    if (State.TrayUsed == 1) DeleteTrayIcon();
  }
  ShowWindow(h, SW_SHOW);
  if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
  TSystemHelper::FocusKQ(h, false);
  SecondWindowShow();
  RestoreMinimizedWindows();
  if (Core && Core->Executor && HideMode() == 1) Core->Executor->Executor().s.hidePlayer = 2;
  if (LoadedFileName().empty()) return;
  const int32_t state = GetPlayerState();
  if (PrefOn(L"OnMinimize.RestorePlayback") && PictureShown() && pausedByMinimize_ && state == 3) {
    pausedByMinimize_ = false;
    Cmd(102);
  } else if (hideModeState_ == 1 || hideModeState_ == 4) {
    hideModeState_ = 5;
    // The restore event may have resumed it already: 102 toggles.
    if (state == 3) Cmd(102);
  }
}

void TfrMain::ToggleMinimize() {
  LogWrite(L"TfrMain.ToggleMinimize");
  if (IsWindowVisible(Handle()) && !IsIconic(Handle()))
    Minimize();
  else
    Restore();
}

// Minimized by the system or the user, not through Minimize.
void TfrMain::OnAppMinimize() {
  LogWrite(L"TfrMain.OnAppMinimize");
  if (State.WasMinimized) return;  // Minimize has paused already
  if (GetPlayerState() != 3 && PrefOn(L"OnMinimize.Pause") && !LoadedFileName().empty() && PictureShown()) {
    const int32_t state = GetPlayerState();
    if (state == 1 || state == 4) {
      stateBeforeMinimize_ = state;
      pausedByMinimize_ = true;
      Cmd(102);
    }
  }
  if (State.TrayUsed == 1) {
    AddTrayIcon();
    ShowWindow(Handle(), SW_HIDE);
  }
}

void TfrMain::OnAppRestore() {
  LogWrite(L"TfrMain.OnAppRestore");
  if (GetPlayerState() == 3 && pausedByMinimize_ && PrefOn(L"OnMinimize.RestorePlayback")) {
    Cmd(102);
    if (stateBeforeMinimize_ == 4 && GetPlayerState() != 4) Cmd(104);
  }
  pausedByMinimize_ = false;
  State.WasMinimized = false;
}

// The program's other visible windows go with the main window and come back with it.
void TfrMain::SecondWindowHide() {
  struct Walk {
    HWND main;
    std::vector<HWND>* hidden;
  } walk{Handle(), &secondHidden_};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        auto* k = reinterpret_cast<Walk*>(p);
        if (w != k->main && IsWindowVisible(w) && !(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) &&
            GetWindowTextLengthW(w) > 0)
          k->hidden->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  for (HWND w : secondHidden_) ShowWindow(w, SW_HIDE);
}

void TfrMain::SecondWindowShow() {
  std::vector<HWND> hidden;
  hidden.swap(secondHidden_);
  for (HWND w : hidden) {
    if (!IsWindow(w)) continue;
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
  }
}

std::vector<std::pair<std::wstring, HWND>> TfrMain::ThreadWindows(HWND main) {
  struct Walk {
    HWND main;
    std::vector<std::pair<std::wstring, HWND>> found;
  } walk{main, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        auto* k = reinterpret_cast<Walk*>(p);
        wchar_t cls[64] = {};
        if (w != k->main && IsWindowVisible(w) && GetClassNameW(w, cls, 64) > 0) k->found.emplace_back(cls, w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// The station window and the open window, minimized on their own, come back
// with the main window.
void TfrMain::RestoreMinimizedWindows() {
  for (const auto& [cls, w] : ThreadWindows(Handle())) {
    if ((cls != L"KQRadioStations" && cls != L"KQOpenDialog") || !IsIconic(w)) continue;
    LogWrite(L"TfrMain.RestoreMinimizedWindows: " + cls);
    ShowWindow(w, SW_RESTORE);
    BringWindowToTop(w);
  }
}

// After the main window moved, its open dialogs stay in front of it.
void TfrMain::BringFormsToFront() {
  const auto windows = ThreadWindows(Handle());
  std::vector<std::wstring> shown;
  for (const auto& entry : windows) shown.push_back(entry.first);
  for (const std::wstring& cls : FormsToFront(shown))
    for (const auto& [c, w] : windows)
      if (c == cls) SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The display (not for the audio skin) and the system stay on while
// something plays; requiring the display also wakes it.
void TfrMain::SupressScreenSaver(bool flag) {
  if (flag) {
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | (AudioSkinLoaded() ? 0 : ES_DISPLAY_REQUIRED));
  } else {
    SetThreadExecutionState(ES_CONTINUOUS);
  }
  State.SSSupress = flag;
}

void TfrMain::PopupForm(HWND form) {
  if (!form) return;
  ShowWindow(form, SW_HIDE);
  const bool onTop = IsFullScreen() || CommandDown(201);
  SetWindowPos(form, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(form, SW_SHOW);
  BringWindowToTop(form);
  SetForegroundWindow(form);
}

// Another window took the keyboard: a held gesture or zone bar would stay
// with nobody to end it.
void TfrMain::FormDeactivate() {
  if (AppClosing) return;
  CancelMouseAction();
  HideMouseZoneOSD();
}

}  // namespace kq
