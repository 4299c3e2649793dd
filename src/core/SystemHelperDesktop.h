#pragma once
// Windows-only operations of the system helper on the computer and its
// windows. What would suspend or power off the machine, or darken every
// monitor, goes through IPowerControl, which tests replace.
#include <windows.h>

#include <cstdint>
#include <functional>

namespace kq {

class IPowerControl {
 public:
  virtual ~IPowerControl() = default;
  virtual bool Suspend() = 0;    // forced suspend, not hibernation
  virtual bool PowerOff() = 0;   // forced power-off
  // WM_SYSCOMMAND SC_MONITORPOWER to all top-level windows (-1 on, 2 off).
  virtual void PostMonitorPower(LPARAM state) = 0;
};

// The real computer; one for the process.
IPowerControl& SystemPowerControl();

class TPowerHelper {
 public:
  explicit TPowerHelper(IPowerControl& control = SystemPowerControl()) : control_(control) {}

  bool IsMonitorOff = false;
  // Run before suspending: the main window stops its power-off timer here.
  std::function<void()> BeforeSleep;

  void SleepPC();
  void PowerOff();
  void SwitchMonitor(bool on);
  // About 600 ms of message pumping first, so the key or click that asked
  // finishes before the monitor goes dark.
  void ToggleMonitorPower();

 private:
  IPowerControl& control_;
};

namespace TSystemHelper {

int32_t GetBattaryLevel();  // percent, -1 on mains power or unknown
// Brings the window to the foreground, trying for at most about a second.
void FocusKQ(HWND appWindow, bool stayOnTop);
void PopupWindow(HWND window);
bool TopPosition(HWND window, bool topmost);
int32_t GetMonCnt();
// Unchanged when there is no taskbar or the shell does not answer.
void GetTaskBarPosition(int32_t& left, int32_t& top, int32_t& height, int32_t& width);
bool IsAeroEnabled();
bool IsMouseOver(HWND window, bool visible);

}  // namespace TSystemHelper
}  // namespace kq
