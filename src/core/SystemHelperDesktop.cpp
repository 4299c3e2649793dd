/*
 * Carries out power, window-focus and desktop queries through the Windows API. Power requests go
 * from TPowerHelper to an IPowerControl, and SystemPowerControl picks the acting or the logging
 * one from an environment flag. The window functions keep no state of their own, but FocusKQ
 * changes a system-wide setting for its duration and puts it back at the end. Queries that get no
 * answer fall back to a fixed result or leave the caller's values alone.
 */
#include "core/SystemHelperDesktop.h"

#include <shellapi.h>

#include <cstdlib>

#include "core/Log.h"
#include "core/SystemHelperPaths.h"
#include "core/SystemHelperShell.h"
#include "platform/MessageStep.h"

namespace kq {
namespace {

// Enables SeShutdownPrivilege on the process token; false when it cannot.
bool EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES tp{};
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // AdjustTokenPrivileges reports success even when the privilege was not granted, so GetLastError
  // must be read directly after it, before CloseHandle can change it.
  bool ok = LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid) &&
            AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
  CloseHandle(token);
  return ok;
}

class RealPowerControl final : public IPowerControl {
 public:
  // Without the privilege the suspend call is not tried. The arguments ask for suspend rather than
  // hibernation, and for force.
  bool Suspend() override { return EnableShutdownPrivilege() && SetSystemPowerState(TRUE, TRUE); }
  bool PowerOff() override {
    EnableShutdownPrivilege();  // tried whatever the outcome
    return ExitWindowsEx(EWX_POWEROFF | EWX_SHUTDOWN | EWX_FORCE, 0) != FALSE;
  }
  void PostMonitorPower(LPARAM state) override { PostMessageW(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, state); }
};

// A player started by the tests (KQ_TEST_HOOKS=1) only writes down what it
// would have done to the machine.
class RecordingPowerControl final : public IPowerControl {
 public:
  bool Suspend() override {
    LogWrite(L"PowerControl: suspend (test run, not done)");
    return true;
  }
  bool PowerOff() override {
    LogWrite(L"PowerControl: power off (test run, not done)");
    return true;
  }
  void PostMonitorPower(LPARAM state) override {
    LogWrite(L"PowerControl: monitor power " + std::to_wstring(state) + L" (test run, not done)");
  }
};

bool TestRun() {
  wchar_t flag[8] = L"";
  // The call returns the length without the terminator, so only the exact value "1" counts; "10"
  // returns 2 and is refused.
  return GetEnvironmentVariableW(L"KQ_TEST_HOOKS", flag, 8) == 1 && flag[0] == L'1';
}

}  // namespace

IPowerControl& SystemPowerControl() {
  static RealPowerControl real;
  static RecordingPowerControl recording;
  // Read once for the process: changing the variable after the first call has no effect.
  static const bool test = TestRun();
  if (test) return recording;
  return real;
}

void TPowerHelper::SleepPC() {
  LogWrite(L"TSystemHelper.SleepPC:Begin");
  // Must run before Suspend, because the machine may already be asleep by the time that call
  // returns.
  if (BeforeSleep) BeforeSleep();
  control_.Suspend();
  LogWrite(L"TSystemHelper.SleepPC:End");
}

void TPowerHelper::PowerOff() { control_.PowerOff(); }

void TPowerHelper::SwitchMonitor(bool on) {
  control_.PostMonitorPower(on ? -1 : 2);
  // Records what was last asked for, not the monitor's real state, which may change when the user
  // wakes it.
  IsMonitorOff = !on;
}

void TPowerHelper::ToggleMonitorPower() {
  for (int i = 0; i < 6; ++i) {
    Sleep(100);
    PumpWaitingMessages();
  }
  // The flag is passed as the wanted state: off (true) asks for on, and on (false) asks for off.
  SwitchMonitor(IsMonitorOff);
}

namespace TSystemHelper {

int32_t GetBattaryLevel() {
  // A test run never reads the machine's battery; it may play a laptop on
  // battery (KQ_TEST_BATTERY=percent).
  static const bool test = TestRun();
  if (test) {
    wchar_t fake[8] = L"";
    return GetEnvironmentVariableW(L"KQ_TEST_BATTERY", fake, 8) > 0 && fake[0] ? _wtoi(fake) : -1;
  }
  SYSTEM_POWER_STATUS s{};
  if (!GetSystemPowerStatus(&s)) return -1;
  // The raw status bytes are turned into a percentage or -1 by BatteryLevel, which needs no
  // Windows call and also caps the value.
  return BatteryLevel(s.ACLineStatus, s.BatteryLifePercent);
}

void FocusKQ(HWND appWindow, bool stayOnTop) {
  DWORD oldTimeout = 0;
  SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &oldTimeout, 0);
  // A zero timeout lifts the delay Windows puts on programs that take the foreground. The old
  // value is read first so that it can be restored below.
  SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
  SetWindowPos(appWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const DWORD self = GetCurrentThreadId();
  // The system may refuse for a while; give up after about a second.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const HWND fore = GetForegroundWindow();
    const DWORD foreThread = fore ? GetWindowThreadProcessId(fore, nullptr) : 0;
    // Attaching is skipped when there is no foreground window or when it belongs to this thread,
    // as a thread cannot be attached to itself.
    const bool attach = foreThread != 0 && foreThread != self;
    if (attach) AttachThreadInput(self, foreThread, TRUE);
    const bool ok = SetForegroundWindow(appWindow) != FALSE;
    // Detached on success and failure alike before the loop goes on, otherwise the two threads
    // would keep sharing input state.
    if (attach) AttachThreadInput(self, foreThread, FALSE);
    if (ok) break;
    Sleep(20);
  }
  // Ends the temporary topmost state set above, unless the window is meant to stay on top.
  SetWindowPos(appWindow, stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOCOPYBITS);
  // For this setting the pointer argument carries the number itself, not an address, hence the
  // casts.
  SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(oldTimeout)),
                        0);
}

void PopupWindow(HWND window) {
  const DWORD self = GetCurrentThreadId();
  const HWND fore = GetForegroundWindow();
  const DWORD foreThread = fore ? GetWindowThreadProcessId(fore, nullptr) : 0;
  const bool attach = foreThread != 0 && foreThread != self;
  if (attach) AttachThreadInput(self, foreThread, TRUE);
  SetForegroundWindow(window);
  if (attach) AttachThreadInput(self, foreThread, FALSE);
}

bool TopPosition(HWND window, bool topmost) {
  return SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != FALSE;
}

int32_t GetMonCnt() { return GetSystemMetrics(SM_CMONITORS); }

void GetTaskBarPosition(int32_t& left, int32_t& top, int32_t& height, int32_t& width) {
  APPBARDATA data{};
  data.cbSize = sizeof(data);
  data.hWnd = FindWindowW(L"Shell_TrayWnd", nullptr);
  // Leaves before any output is written, so callers can preset their own defaults.
  if (!data.hWnd || !SHAppBarMessage(ABM_GETTASKBARPOS, &data)) return;
  left = data.rc.left;
  top = data.rc.top;
  height = data.rc.bottom - data.rc.top;
  width = data.rc.right - data.rc.left;
}

bool IsAeroEnabled() {
  // From Windows 8 on, desktop composition cannot be switched off, so there is nothing to ask.
  if (IsWin8OrAbove()) return true;
  const HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
  if (!dwm) return true;
  using Fn = HRESULT(WINAPI*)(BOOL*);
  const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmIsCompositionEnabled")));
  BOOL enabled = TRUE;
  // The function pointer is valid only while the library is loaded, so the call is made and its
  // result kept before FreeLibrary.
  const bool answered = fn && SUCCEEDED(fn(&enabled));
  FreeLibrary(dwm);
  return !answered || enabled != FALSE;
}

bool IsMouseOver(HWND window, bool visible) {
  if (!visible) return false;
  POINT p;
  RECT r;
  if (!GetCursorPos(&p) || !GetWindowRect(window, &r)) return false;
  // PtInRect leaves out the right and bottom edges: a window from 100 to 300 contains x = 299 but
  // not 300.
  return PtInRect(&r, p) != FALSE;
}

}  // namespace TSystemHelper
}  // namespace kq
