// The main window's message entry: commands, the second instance's
// hand-over, the audio source filter's stream events, the end of the
// session, devices, activation and the show-window message.
#include <windows.h>
#include <dbt.h>

#include <string>

#include "commands/CommandCenter.h"
#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "commands/GlobalKeys.h"
#include "commands/LogHook.h"
#include "core/AppProxy_win.h"
#include "core/CoreServices_win.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/SystemHelperDesktop.h"
#include "core/SystemHelperPaths.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/RadioFilterText_win.h"
#include "mainwindow/SettingsCache.h"
#include "outside/rollhook/RollHook.h"
#include "platform/MessageStep.h"
#include "playback/DirectShowHelper.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayGrid_win.h"
#include "playlist/PlayList.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {
bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}
}  // namespace

// Commands: the program's own through the in-process queue, and the ids
// other processes may send with WM_KQCOMMAND (see CommandMessages_win.cpp).
void TfrMain::OnKQCommand(int id) {
  CommandLog(L"OnKQCommand(" + std::to_wstring(id) + L")");
  if (id == KQC5_SYSTEM_SET_FOCUS) {
    CommandLog(L"KQC5_SYSTEM_SET_FOCUS");
    // A playing player is not pulled to the front unless files added from
    // the command line play.
    if (!PrefBool(L"Playlist.PlayOnAddFromCmdLine") && list_ && !LoadedFileName().empty() &&
        list_->GetPlayingEntry())
      return;
    if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
    TSystemHelper::FocusKQ(Handle(), StayOnTop());
    // Focusing may take the window out of the topmost band; a window on top,
    // or one the user asked to keep on top, goes back there.
    if (onTop_ || PrefBool(L"FrontEnd.StayOnTop")) {
      SetStayOnTop(false);
      SetStayOnTop(true);
    }
    return;
  }
  // Until startup ends the executor may have no playlist, or one the last
  // list has not joined yet: a command from outside waits rather than being
  // lost; the program's own steps of the startup run in their order.
  if (holdingCommands_ && Core && CommandFromOutside()) {
    CommandLog(L"OnKQCommand(" + std::to_wstring(id) + L") held until startup ends");
    heldCommands_.push_back(id);
    return;
  }
  if (Core) Core->Cmd(id);
}

void TfrMain::RunHeldCommands() {
  holdingCommands_ = false;
  std::vector<int> held;
  held.swap(heldCommands_);
  for (int id : held)
    if (Core) Core->Cmd(id);
}

// The hand-over of a second instance: only its own message, bounded.
void TfrMain::OnWMCopyData(const COPYDATASTRUCT* cds) {
  LogWrite(L"TfrMain.OnWMCopyData");
  std::wstring cmdLine;
  if (ReadHandOver(cds, cmdLine) && Core) Core->ProcessCmdLine(cmdLine);
}

// Events 3, 5 and 7 carry a token whose text the filter's module gives;
// without the module, or for a token it does not know, the event is dropped.
void TfrMain::OnRadioEvent(WPARAM code, LPARAM arg) {
  if (code > 7) return;
  std::optional<std::wstring> text;
  if (TRadioEvents::CarriesText(static_cast<uint32_t>(code))) {
    text = FetchRadioEventText(arg);
    if (!text) {
      LogWrite(L"WndProc->BASS: event #" + std::to_wstring(code) + L" ignored: its text is unknown");
      return;
    }
  }
  radio_->Handle(static_cast<uint32_t>(code), static_cast<int64_t>(arg), text);
}

// Handles what is waiting as the main loop would (key preview included),
// leaving a quit request for the main loop.
void TfrMain::PumpMessages() { PumpWaitingMessages(); }

// Windows may end the process as soon as WM_ENDSESSION returns: the playlist,
// the per-file settings and the preferences are written here, once.
void TfrMain::SaveAtSessionEnd() {
  if (sessionSaved_ || !Core) return;
  sessionSaved_ = true;
  LogWrite(L"+TfrMain.SaveAtSessionEnd");
  Core->SavePlayList();
  if (CoreHooks.mediaSetsSave) CoreHooks.mediaSetsSave();
  Core->WriteExitState();
  SaveWindowPlace();
  Core->SavePrefs(false);
  LogWrite(L"-TfrMain.SaveAtSessionEnd");
}

void TfrMain::WMQueryEndSession() {
  LogWrite(L"TfrMain.WMQES");
  Stop();
  PumpMessages();
  SaveAtSessionEnd();
  PostQuitMessage(0);
}

void TfrMain::WMEndSession(bool ending) {
  if (ending) {
    LogWrite(L"WndProc: WM_ENDSESSION");
    Stop();
    PumpMessages();
    SaveAtSessionEnd();
    PostQuitMessage(0);
  }
  LogWrite(L"TfrMain.WMES");
  if (video_) video_->StopMedia();
  PostQuitMessage(0);
}

// Volumes only: arrival plays an inserted disc when asked to; removal is logged.
void TfrMain::WMDeviceChange(WPARAM event, LPARAM data) {
  // Only these two events carry a broadcast; its own size says how much of
  // it may be read (another program can send a short one).
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (!header || header->dbch_size < sizeof(DEV_BROADCAST_HDR) || header->dbch_devicetype != DBT_DEVTYP_VOLUME) return;
  if (header->dbch_size < sizeof(DEV_BROADCAST_VOLUME)) return;
  const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(data);
  const wchar_t letter = TSystemHelper::DriveMaskToLetter(volume->dbcv_unitmask);
  const std::wstring quoted = L"\"" + std::wstring(1, letter) + L"\"";
  if (event == DBT_DEVICEREMOVECOMPLETE) {
    LogWrite(L"WMDE: " + quoted + L" drive is gone");
    return;
  }
  LogWrite(L"WMDE: " + quoted + L" drive is ARRIVED");
  std::wstring path;
  if (PrefBool(L"DVD.PlayInsertDisk") && TSystemHelper::CheckDVDPath(letter, path, 0) && player_)
    player_->PlayFile(path);
}

// Pause on deactivation: a playing video pauses when the window loses
// activation; the interface tick resumes it once the window is active again.
void TfrMain::OnNCActivate(bool active) {
  if (!PrefBool(L"Nastr.PauseDeActivation")) return;
  const int32_t state = GetPlayerState();
  if (!active && DSH() && DSH()->HasVideo) {
    if (state == 4 || state == 1) {
      if (Core) Core->Cmd(KQC_PLAYBACK_STOP_PLAY);
      State.PausedByDeactivation = 1;
    } else {
      State.PausedByDeactivation = 0;
    }
  } else if (State.PausedByDeactivation == 1 && state == 3) {
    State.PausedByDeactivation = 2;
  }
}

// Minimizing all windows from the keyboard (Win+D, Win+M) minimizes the
// player through its own command.
void TfrMain::OnWinDMsg(WPARAM, LPARAM status) {
  if (LoadedFileName().empty() || AppClosing || status != SW_PARENTCLOSING || State.WasMinimized ||
      !State.LWinPressed)
    return;
  if (Core) Core->Cmd(KQC_WINDOW_MINIMIZE);
  State.WasMinimized = false;
}

void TfrMain::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT rc;
  GetClientRect(Handle(), &rc);
  FillRect(dc, &rc, CachedBrush(Color));
  // The name stays in the middle of what the playlist leaves free.
  if (PlayListVisible()) rc.right = spPlayList->Visible() ? spPlayList->Left() : pnPlayList->Left();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x90, 0x90, 0x90));
  DrawTextW(dc, kIdleCaption, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (BrandBorder) {
    TCanvas canvas(dc);
    BrandBorder->OnFormPaint(canvas);
  }
  EndPaint(Handle(), &ps);
}

bool TfrMain::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // An exit another program asks for (the installer's) must leave the player
  // ended, whatever restart was pending.
  if (msg == WM_KQCOMMAND && wp == KQC_APPLICATION_EXIT) RestartRequested = false;
  if (DispatchCommandMessage(msg, wp, lp)) {
    result = 0;
    return true;
  }
  if (HandleTaskbarMessage(msg, wp, result)) return true;
  switch (msg) {
    case kRadioEventMessage:
      OnRadioEvent(wp, lp);
      result = 0;
      return true;
    case WM_QUERYENDSESSION:
      WMQueryEndSession();
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      WMEndSession(wp != 0);
      result = 0;
      return true;
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (cds && cds->dwData == kHandOverCopyDataTag) {
        OnWMCopyData(cds);
        result = 0;
        return true;
      }
      // Any other tag: only the test hooks' request may answer it.
      if (TForm::HandleMessage(msg, wp, lp, result)) return true;
      LogWrite(L"TfrMain.OnWMCopyData");
      result = 0;
      return true;
    }
    case WM_NCACTIVATE:
      result = CallDefault(msg, wp, lp);
      if (BrandBorder) {
        BrandBorder->Active = wp != FALSE;
        SkinGlobals().WindowActive = wp != FALSE;
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      }
      if (playGrid_) playGrid_->State.PrevCellIndex = playGrid_->State.SelIndex;
      OnNCActivate(wp != FALSE);
      return true;
    case WM_NCHITTEST:
      if (!BrandBorder) return false;
      result = BrandBorder->NCHitTest(lp);
      return true;
    case WM_SHOWWINDOW:
      TForm::HandleMessage(msg, wp, lp, result);
      result = CallDefault(msg, wp, lp);
      OnWinDMsg(wp, lp);
      return true;
    case WM_SIZING:
      if (lp) OnSizing(static_cast<int>(wp), *reinterpret_cast<RECT*>(lp));
      result = TRUE;
      return true;
    case WM_DEVICECHANGE:
      ForgetMenuSoundDevices();
      WMDeviceChange(wp, lp);
      result = TRUE;
      return true;
    case WM_ERASEBKGND:
      result = 1;  // never erased: the window paints all of itself
      return true;
    case WM_PAINT:
      Paint();
      result = 0;
      return true;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wp, lp);
      result = 0;
      return true;
    case WM_APPCOMMAND:
      // Media keys run their global-key entry by name when media keys are on.
      if (Core && Core->GlobalKeys && Core->GlobalKeys->OnAppCommand(GET_APPCOMMAND_LPARAM(lp))) {
        result = TRUE;
        return true;
      }
      return false;
    case kVideoEventMessage:
      if (onVideoEvent_) onVideoEvent_();
      result = 0;
      return true;
    case WM_CLOSE:
      if (Core) Core->OnAppExit();
      result = 0;
      return true;
    case WM_POWERBROADCAST:
      WMPowerBroadcast(wp);
      result = CallDefault(msg, wp, lp);
      return true;
    case WM_DISPLAYCHANGE:
      OnDisplayChange();
      result = CallDefault(msg, wp, lp);
      return true;
    case kTrayCallbackMessage:
      OnTrayClick(lp);
      result = 0;
      return true;
    case kTrayWheelMessage:
      WMWheelNotify(wp);
      result = 0;
      return true;
    case WM_SIZE:
      // The window minimized or restored by the system or the user.
      if (wp == SIZE_MINIMIZED && !appMinimized_) {
        appMinimized_ = true;
        OnAppMinimize();
      } else if (wp != SIZE_MINIMIZED && appMinimized_) {
        appMinimized_ = false;
        OnAppRestore();
      }
      return TForm::HandleMessage(msg, wp, lp, result);
    default:
      // A restarted shell has lost our icon.
      if (msg == TaskbarCreatedMessage() && TrayIconShown()) {
        trayIconShown_ = false;
        AddTrayIcon();
        result = 0;
        return true;
      }
      // The close message sent, not posted, never passes the main loop's hook.
      if (State.Wmsg_Terminate && msg == State.Wmsg_Terminate) {
        MSG m{Handle(), msg, wp, lp, 0, {}};
        bool handled = false;
        OnAppMessage(m, handled);
        result = 0;
        return true;
      }
      return TForm::HandleMessage(msg, wp, lp, result);
  }
}

}  // namespace kq
