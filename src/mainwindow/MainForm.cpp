#include "mainwindow/MainForm.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "commands/CommandCenter.h"
#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "commands/GlobalKeys.h"
#include "commands/KeyNames.h"
#include "commands/LogHook.h"
#include "core/AppProxy_win.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/SettingsCache.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/HistoryStore.h"
#include "playlist/PlayList.h"

namespace kq {

TfrMain* frMain = nullptr;

namespace {
constexpr UINT_PTR kCoreTimerId = 1;  // the core's 100 ms timer
constexpr UINT_PTR kTickTimerId = 2;  // the window's 200 ms tick after an open
}  // namespace

TfrMain::TfrMain() {
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &TfrMain::WndProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(RGB(0x30, 0x30, 0x30));
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  constexpr int w = 640, h = 400;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"Corvalyn", WS_POPUP | WS_CLIPCHILDREN, x,
                          y, w, h, nullptr, nullptr, inst, this);
  if (hwnd_) SetCommandWindow(hwnd_, [this](int id) { OnKQCommand(id); });
  timerRunning_ = hwnd_ && SetTimer(hwnd_, kCoreTimerId, 100, nullptr);
  UpdateSettings();
}

void TfrMain::Finalize() { RemoveTrayHookAtExit(); }

void TfrMain::PosingWindow(bool) {}

std::wstring TfrMain::LoadedFileName() const { return player_ ? player_->LoadedFileName : std::wstring(); }

void TfrMain::AttachPlayer(TPlayer* player, CKQPlayerVideo* video, TPlayList* list) {
  player_ = player;
  video_ = video;
  list_ = list;
  if (!player_ && hwnd_) KillTimer(hwnd_, kTickTimerId);
}

// An empty text rebuilds the caption: the playing entry's title, else idle.
void TfrMain::SetCaption(const std::wstring& s) {
  std::wstring caption = s;
  if (caption.empty()) {
    caption = kIdleCaption;
    if (list_ && !LoadedFileName().empty()) {
      const std::wstring title = list_->GetPlayingTitle();
      if (!title.empty()) caption = title + L" - " + kIdleCaption;
    }
  }
  SetWindowTextW(hwnd_, caption.c_str());
}

void TfrMain::EnableInterfaceTimer() {
  if (hwnd_) SetTimer(hwnd_, kTickTimerId, 200, nullptr);
}

int64_t TfrMain::GlobalPos() { return video_ && !LoadedFileName().empty() ? video_->GetPlayingPos() : 0; }

int32_t TfrMain::GetPlayerState() {
  return video_ && !LoadedFileName().empty() ? video_->GetPlayerState() : 0;
}

std::wstring TfrMain::Text(const std::wstring& key) { return LangStr(key); }

void TfrMain::SetHistoryOpening(bool opening) {
  if (history_) history_->MediaOpening = opening;
}

void TfrMain::SeedHistoryItem(const std::wstring& file, const std::wstring& hash, bool audioOnly) {
  if (history_) history_->MediaIdKnown(file, hash, !audioOnly);
}

// A loaded file that is paused or stopped plays on; otherwise the playlist
// starts its entry.
void TfrMain::Play(int bookmark, bool doPlaying) {
  if (!list_ || list_->Playfile_is_Busy || PlayFileBusy) return;
  if (!LoadedFileName().empty()) {
    if (video_ && doPlaying && GetPlayerState() != 1) video_->PlayMedia();
    return;
  }
  if (list_->Count() == 0) {
    LogWrite(L"  (skipped: no open dialog)");
    return;
  }
  if (list_->GetPlayPos() < 0) list_->SetPlayPos(0);
  list_->PlayEntry(list_->GetPlayPos(), bookmark, doPlaying);
}

void TfrMain::Pause(bool) {
  const int32_t state = GetPlayerState();
  if (state == 0 || state == 3 || !video_) return;
  video_->PauseMedia();
  LogWrite(L"TfrMain.Pause");
}

void TfrMain::Stop() {
  LogWrite(L"+TfrMain.Stop");
  if (player_) player_->StopMedia();
  if (list_ && Core && Core->Prefs) Core->Prefs->Write(L"Last.PlayListIdx", list_->GetPlayPos(), false);
  if (hwnd_) KillTimer(hwnd_, kTickTimerId);
  SetCaption(L"");
  LogWrite(L"-TfrMain.Stop");
}

void TfrMain::SoundMute() {
  muteDown_ = !muteDown_;
  if (Core && Core->Prefs) Core->Prefs->WriteBool(L"FrontEnd.Mute", muteDown_);
  if (player_) player_->RefreshVolume();
}

// Full screen covers the monitor the window is on; leaving it restores the
// window's place.
void TfrMain::ResizeFullScreen() {
  if (fullScreen_ || !hwnd_) return;
  GetWindowRect(hwnd_, &windowedRect_);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &mi)) return;
  const RECT& r = mi.rcMonitor;
  fullScreen_ = true;
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (player_) player_->UpdateVideo();
}

void TfrMain::ResizeUser() {
  if (!fullScreen_ || !hwnd_) return;
  fullScreen_ = false;
  const RECT& r = windowedRect_;
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (player_) player_->UpdateVideo();
}

void TfrMain::StopCoreTimer() {
  if (timerRunning_) KillTimer(hwnd_, kCoreTimerId);
  timerRunning_ = false;
}

// The hand-over of a second instance: only its own message, bounded.
void TfrMain::OnWMCopyData(const COPYDATASTRUCT* cds) {
  LogWrite(L"TfrMain.OnWMCopyData");
  std::wstring cmdLine;
  if (ReadHandOver(cds, cmdLine) && Core) Core->ProcessCmdLine(cmdLine);
}

TfrMain::~TfrMain() {
  StopCoreTimer();
  if (hwnd_) KillTimer(hwnd_, kTickTimerId);
  SetCommandWindow(nullptr, nullptr);
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT CALLBACK TfrMain::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* created = static_cast<TfrMain*>(cs->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<TfrMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // No exception crosses the system's frames: it ends at the core's hook.
  if (self) {
    try {
      return self->HandleMessage(msg, wp, lp);
    } catch (const std::exception& e) {
      const std::string what = e.what(), cls = typeid(e).name();
      if (Core) Core->AppException(std::wstring(cls.begin(), cls.end()), std::wstring(what.begin(), what.end()));
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Commands: the program's own through the in-process queue, and any id
// other processes send with WM_KQCOMMAND (see CommandMessages_win.cpp).
void TfrMain::OnKQCommand(int id) {
  CommandLog(L"OnKQCommand(" + std::to_wstring(id) + L")");
  if (id == KQC5_SYSTEM_SET_FOCUS) {
    CommandLog(L"KQC5_SYSTEM_SET_FOCUS");
    if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
    SetForegroundWindow(hwnd_);
    return;
  }
  if (Core) Core->Cmd(id);
}

// A key runs the command bound to its key text; an unbound key sends -1,
// which runs nothing. The key then goes on to the default handling.
void TfrMain::OnKeyDown(WORD key) {
  TShiftState shift = ssNone;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (CommandCenter) CommandCenter->ProcessKey(VirtualKeyName(key, shift));
}

LRESULT TfrMain::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // An exit another program asks for (the installer's) must leave the player
  // ended, whatever restart was pending.
  if (msg == WM_KQCOMMAND && wp == KQC_APPLICATION_EXIT) RestartRequested = false;
  if (DispatchCommandMessage(msg, wp, lp)) return 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT rc;
      GetClientRect(hwnd_, &rc);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0x90, 0x90, 0x90));
      DrawTextW(dc, L"Corvalyn", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      OnKeyDown(static_cast<WORD>(wp));
      break;
    case WM_APPCOMMAND:
      // Media keys run their global-key entry by name when media keys are on.
      if (Core && Core->GlobalKeys &&
          Core->GlobalKeys->OnAppCommand(GET_APPCOMMAND_LPARAM(lp)))
        return TRUE;
      break;
    case kVideoEventMessage:
      if (onVideoEvent_) onVideoEvent_();
      return 0;
    case WM_COPYDATA:
      OnWMCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lp));
      return 0;
    case WM_TIMER:
      if (wp == kCoreTimerId && Core) Core->OnTimer();
      if (wp == kTickTimerId && player_) player_->OnOpenTick();
      return 0;
    case WM_CLOSE:
      if (Core) Core->OnAppExit();
      return 0;
    case WM_NCDESTROY: {
      const HWND h = hwnd_;
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return DefWindowProcW(h, msg, wp, lp);
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace kq
