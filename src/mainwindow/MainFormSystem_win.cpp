// What Windows and other programs tell the main window: the registered
// close message and the mouse's extra buttons seen by the main loop's hook,
// suspend and resume, display changes; and the small services other parts
// call: the unplayable-file alert, the context menu at the cursor and the
// update check's two notices.
#include <windows.h>

#include <string>

#include "commands/AppLogic.h"
#include "commands/CommandCenter.h"
#include "commands/ModelManager.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/VersionInfo.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/WindowServices.h"
#include "menu/FullPopupMenu_win.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayList.h"

namespace kq {

void TfrMain::OnAppMessage(MSG& msg, bool& handled) {
  if (State.Wmsg_Terminate && msg.message == State.Wmsg_Terminate) {
    handled = true;
    LogWrite(L"TfrMain.OnAppMessage: Terminate");
    Cmd(453);
    return;
  }
  // The system menu's move item.
  if (msg.message == WM_SYSCOMMAND && msg.wParam == kSysMenuMoveItem) MyMenuMove();
  // Only the extra buttons' own presses and double clicks: another message
  // whose wParam happens to match is not a button.
  if (msg.message != WM_XBUTTONDOWN && msg.message != WM_XBUTTONDBLCLK && msg.message != WM_NCXBUTTONDOWN &&
      msg.message != WM_NCXBUTTONDBLCLK)
    return;
  const auto wp = static_cast<uint32_t>(msg.wParam);
  const bool nc = msg.message == WM_NCXBUTTONDOWN || msg.message == WM_NCXBUTTONDBLCLK;
  const UINT button = GET_XBUTTON_WPARAM(msg.wParam);
  const bool first = nc ? button == XBUTTON1 : wp == kXButton1Param;
  const bool second = nc ? button == XBUTTON2 : wp == kXButton2Param;
  if (!first && !second) return;
  const int32_t additional = Core && Core->Prefs ? Core->Prefs->ReadInteger(L"Mouse.Additional") : 2;
  if (const int32_t id = ExtraButtonCommand(additional, second)) ProcessCommand(id);
}

void TfrMain::WMPowerBroadcast(WPARAM event) {
  switch (event) {
    case PBT_APMSUSPEND:
      if (GetPlayerState() != 5) CmdWhenOpened(101);
      LogWrite(L"PBT_APMSUSPEND");
      break;
    case PBT_APMRESUMECRITICAL: LogWrite(L"PBT_APMRESUMECRITICAL"); break;
    case PBT_APMRESUMESUSPEND: LogWrite(L"PBT_APMRESUMESUSPEND"); break;
    case PBT_APMRESUMEAUTOMATIC: LogWrite(L"PBT_APMRESUMEAUTOMATIC"); break;
    default: break;
  }
}

void TfrMain::OnDisplayChange() {
  if (!Core || !list_ || !player_ || !video_) return;
  LogWrite(L"+TfrMain.OnDisplayChange");
  RECT r{};
  GetWindowRect(Handle(), &r);
  if (!MonitorFromPoint(POINT{r.left, r.top}, MONITOR_DEFAULTTONULL)) {
    LogWrite(L"Looks like monitor has been unplugged");
    Cmd(103);
    Cmd(205);
  }
  player_->DisplayChange();
  LogWrite(L"-TfrMain.OnDisplayChange");
}

void TfrMain::AlertFileIsBroken() {
  OSDInfoEx(LangStr(L"Error.CantOpen"), 0, 0, true, false, false);
  LogWrite(L"AlertFileIsBroken");
  if (Core && Core->MdlMgr) {
    TModelsUpdatingScope updating;
    for (const wchar_t* model : {L"App.SuperPlay", L"Playback.Stop", L"Playback.Play", L"Player.SpeedPlay"})
      Core->MdlMgr->SetSInt32(model, 0);
  }
}

void TfrMain::NotifyNewVersion() {
  const std::wstring version = Core && Core->VerInfo ? Core->VerInfo->FormatInfo(L"v{maj}.{min}{ri}") : L"";
  ShowBalloonTrayTip(L"Corvalyn " + version, LangStr(L"NewVersionAvailable"));
}

void TfrMain::CallPopup() {
  POINT p{};
  GetCursorPos(&p);
  if (Core && Core->Prefs && Core->Prefs->ReadBool(L"AudioSw.Enabled") && Core->Prefs->ReadBool(L"Nastr.PosSpeed"))
    PopupFlags.PosDurPop = true;
  ShowFullPopup(p.x, p.y);
  // A menu that never got built (one already open) leaves no speed menu for the next click.
  PopupFlags.PosDurPop = false;
  State.PopupJustShown = false;
}

}  // namespace kq
