// The icon in the notification area: its tip follows what plays, its clicks
// run the actions "FrontEnd.Tray" names, its right click opens the context
// menu, its balloon tells of a new version, and the wheel turned over it
// (reported by the tray-wheel hook) changes volume, position or speed.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "commands/CommandCenter.h"
#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/Log.h"
#include "core/VersionInfo.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/WindowServices.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {
int32_t PrefNumber(const wchar_t* key, int32_t fallback) {
  return Core && Core->Prefs ? Core->Prefs->ReadInteger(key) : fallback;
}

// The record the shell takes, with the icon's identity filled in.
NOTIFYICONDATAW IconRecord(HWND owner) {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof(d);
  d.hWnd = owner;
  d.uID = 0;
  return d;
}

HICON TrayIcon() {
  static HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"TRAY", IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  return icon;
}
}  // namespace

void TfrMain::AddTrayIcon() {
  std::wstring tip;
  if (!LoadedFileName().empty() && list_) tip = list_->GetPlayingTitle();
  if (tip.empty()) tip = L"Corvalyn " + (Core && Core->VerInfo ? Core->VerInfo->FormatInfo(L"{MAJ}.{MIN}{RI}") : L"");
  RefreshTrayIcon(tip, NIM_ADD);
}

void TfrMain::DeleteTrayIcon() {
  if (!trayIconShown_) return;
  NOTIFYICONDATAW d = IconRecord(Handle());
  Shell_NotifyIconW(NIM_DELETE, &d);
  trayIconShown_ = false;
}

void TfrMain::RefreshTrayIcon(const std::wstring& s, int32_t operation) {
  if (!Handle()) return;
  // The shell has one icon of ours: an add while it shows is a change.
  if (operation == NIM_ADD && trayIconShown_) operation = NIM_MODIFY;
  if (operation == NIM_MODIFY && !trayIconShown_) return;
  NOTIFYICONDATAW d = IconRecord(Handle());
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kTrayCallbackMessage;
  d.hIcon = TrayIcon();
  const std::wstring tip = CutText(s, 63);
  tip.copy(d.szTip, tip.size());
  const BOOL ok = Shell_NotifyIconW(static_cast<DWORD>(operation), &d);
  if (operation == NIM_ADD) {
    trayIconShown_ = ok != FALSE;
    if (!ok) LogWrite(L"TfrMain.AddTrayIcon: the shell took no icon");
  }
}

void TfrMain::ShowBalloonTrayTip(const std::wstring& title, const std::wstring& body) {
  if (!trayIconShown_) return;
  NOTIFYICONDATAW d = IconRecord(Handle());
  d.uFlags = NIF_INFO;
  const std::wstring text = CutText(body, 255), caption = CutText(title, 63);
  text.copy(d.szInfo, text.size());
  caption.copy(d.szInfoTitle, caption.size());
  d.uTimeout = 4000;
  d.dwInfoFlags = NIIF_INFO;
  Shell_NotifyIconW(NIM_MODIFY, &d);
}

void TfrMain::OnTrayClick(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_MOUSEMOVE:
      GetCursorPos(&trayLastPos_);
      break;
    case WM_LBUTTONDOWN:
      if (PrefNumber(L"FrontEnd.Tray.LeftDbl", 5) == 5) {
        TrayClickAction(0);
      } else if (TTimer* t = FindTimer(L"tmrTrayDblClickIdent")) {
        trayDblClickRunning_ = true;
        t->SetEnabled(true);
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (TTimer* t = FindTimer(L"tmrTrayDblClickIdent")) t->SetEnabled(false);
      trayDblClickRunning_ = false;
      tick_.TrayToggleTicks = 0;
      TrayClickAction(1);
      break;
    case WM_MBUTTONUP:
      TrayClickAction(2);
      break;
    case WM_RBUTTONUP: {
      POINT p{};
      GetCursorPos(&p);
      SetForegroundWindow(Handle());
      ShowFullPopup(p.x, p.y);
      State.PopupJustShown = true;
      break;
    }
    case NIN_BALLOONUSERCLICK: {
      // Only a web address of the settings, never a program or a file.
      const std::wstring site = Core && Core->Prefs ? Core->Prefs->ReadString(L"Core.SiteURL") : L"";
      if (site.rfind(L"https://", 0) == 0 || site.rfind(L"http://", 0) == 0)
        ShellExecuteW(Handle(), L"open", site.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      break;
    }
    default:
      break;
  }
}

// A single click acts 400 ms after the press unless a double click came.
void TfrMain::tmrTrayDblClickIdent_Timer() {
  TTimer* t = FindTimer(L"tmrTrayDblClickIdent");
  if (t) t->SetEnabled(false);
  const bool wasRunning = trayDblClickRunning_;
  trayDblClickRunning_ = false;
  if (wasRunning || tick_.TrayToggleTicks != 0) TrayClickAction(0);
}

void TfrMain::TrayClickAction(int kind) {
  static constexpr const wchar_t* kKeys[] = {L"FrontEnd.Tray.Left", L"FrontEnd.Tray.LeftDbl", L"FrontEnd.Tray.Middle"};
  static constexpr int32_t kDefaults[] = {0, 5, 4};
  if (kind < 0 || kind > 2) return;
  const int32_t action = PrefNumber(kKeys[kind], kDefaults[kind]);
  if (action != 0) {
    if (const int32_t id = TrayActionCommand(action)) CmdWhenOpened(id);
    return;
  }
  if (kind == 0) {
    if (CoreHooks.configExists && CoreHooks.configExists()) return;
    if (PrefNumber(L"FrontEnd.Tray.LeftDbl", 5) > 4) {
      ToggleMinimize();
      return;
    }
  }
  // The interface tick toggles two ticks later.
  tick_.TrayToggleTicks = 1;
}

void TfrMain::WMWheelNotify(WPARAM delta) {
  POINT p{};
  GetCursorPos(&p);
  if (!NearTrayIcon(p.x, p.y, trayLastPos_.x, trayLastPos_.y)) return;
  const auto turn = static_cast<int64_t>(static_cast<INT_PTR>(delta));
  const int32_t id = TrayWheelCommand(MainSettings().stMiddle_Wheel, turn, MainSettings().stWheelInvert);
  if (id) ProcessCommand(id);
}

HWND TfrMain::GetTrayWindow() {
  const HWND bar = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!bar) return nullptr;
  HWND found = nullptr;
  EnumChildWindows(
      bar,
      [](HWND w, LPARAM p) -> BOOL {
        wchar_t name[256] = {};
        GetClassNameW(w, name, 256);
        CharUpperW(name);
        if (std::wstring(name) == L"TRAYNOTIFYWND") *reinterpret_cast<HWND*>(p) = w;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace kq
