/*
 * Tests the power helper through a recording control, and the window functions on real windows of
 * the running desktop. The power tests compare the order of recorded calls, so nothing is
 * suspended or switched off. The window tests move the real cursor and foreground, and therefore
 * need an interactive session.
 */
#include "core/SystemHelperDesktop.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/CpuUsage.h"
#include "core/SystemHelperShell.h"
#include "core/TestSupport_test.h"

namespace kq {
namespace {

using namespace TSystemHelper;

// Records what would have switched the machine or its monitors.
struct FakePower final : IPowerControl {
  // Calls in the order they arrive, so one comparison checks both their content and their
  // sequence.
  std::vector<std::string> calls;
  bool Suspend() override {
    calls.push_back("suspend");
    return true;
  }
  bool PowerOff() override {
    calls.push_back("poweroff");
    return true;
  }
  void PostMonitorPower(LPARAM state) override { calls.push_back("monitor " + std::to_string(state)); }
};

TEST(TPowerHelper, ToggleSwitchesOffThenOn) {
  FakePower power;
  TPowerHelper helper(power);
  const DWORD start = GetTickCount();
  helper.ToggleMonitorPower();
  // Six sleeps of 100 ms make about 600 ms; the lower bound of 550 leaves room for the coarse
  // steps of GetTickCount. The unsigned difference stays right when the counter wraps.
  EXPECT_GE(GetTickCount() - start, 550u);
  EXPECT_TRUE(helper.IsMonitorOff);
  helper.ToggleMonitorPower();
  EXPECT_FALSE(helper.IsMonitorOff);
  // Switching on after the user woke the monitor still posts and clears.
  helper.SwitchMonitor(true);
  EXPECT_FALSE(helper.IsMonitorOff);
  // The third entry shows that asking for "on" posts the message even though the flag was already
  // clear.
  EXPECT_EQ(power.calls, (std::vector<std::string>{"monitor 2", "monitor -1", "monitor -1"}));
}

TEST(TPowerHelper, SleepAndPowerOffGoThroughTheControl) {
  FakePower power;
  TPowerHelper helper(power);
  test::LogCapture log;
  bool timerStopped = false;
  helper.BeforeSleep = [&] { timerStopped = true; };
  helper.SleepPC();
  helper.PowerOff();
  EXPECT_TRUE(timerStopped);
  EXPECT_EQ(power.calls, (std::vector<std::string>{"suspend", "poweroff"}));
  EXPECT_EQ(log.Count(L"TSystemHelper.SleepPC:Begin"), 1u);
  EXPECT_EQ(log.Count(L"TSystemHelper.SleepPC:End"), 1u);
}

// A visible popup owned by the test and destroyed at scope end. It covers x from 100 to 299 and y
// from 100 to 249, which the cursor positions in the mouse test rely on.
struct TestWindow {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"kq-desktop-test", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                              nullptr, nullptr, nullptr);
  ~TestWindow() { DestroyWindow(hwnd); }
  bool Topmost() const { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
};

TEST(SystemHelperWindows, TopPositionAndFocus) {
  TestWindow w;
  ASSERT_TRUE(w.hwnd);
  EXPECT_TRUE(TopPosition(w.hwnd, true));
  EXPECT_TRUE(w.Topmost());
  EXPECT_TRUE(TopPosition(w.hwnd, false));
  EXPECT_FALSE(w.Topmost());

  TestWindow other;
  // Gives the foreground to another window first, so that FocusKQ has something to take back.
  SetForegroundWindow(other.hwnd);
  DWORD before = 0, after = 0;
  SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &before, 0);
  FocusKQ(w.hwnd, false);
  SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &after, 0);
  EXPECT_EQ(GetForegroundWindow(), w.hwnd);
  EXPECT_FALSE(w.Topmost());
  // FocusKQ sets the lock timeout to zero while it works; this checks that the user's value is
  // back afterwards.
  EXPECT_EQ(after, before);
  FocusKQ(w.hwnd, true);
  EXPECT_TRUE(w.Topmost());

  PopupWindow(other.hwnd);
  EXPECT_EQ(GetForegroundWindow(), other.hwnd);
}

TEST(SystemHelperWindows, MouseOver) {
  TestWindow w;
  // Point (150, 150) lies inside the window, while (5, 5) further down lies above and to the left
  // of it.
  ASSERT_TRUE(SetCursorPos(150, 150));
  EXPECT_TRUE(IsMouseOver(w.hwnd, true));
  EXPECT_FALSE(IsMouseOver(w.hwnd, false));  // marked not visible
  ASSERT_TRUE(SetCursorPos(5, 5));
  EXPECT_FALSE(IsMouseOver(w.hwnd, true));
}

TEST(SystemHelperWindows, DesktopQueries) {
  EXPECT_GE(GetMonCnt(), 1);
  if (IsWin8OrAbove()) {
    EXPECT_TRUE(IsAeroEnabled());
  }
  const int32_t battery = GetBattaryLevel();
  // Either answer is accepted, because the machine may be on mains power or have no battery.
  EXPECT_TRUE(battery == -1 || (battery >= 0 && battery <= 100)) << battery;
  int32_t l = -7, t = -7, h = -7, wd = -7;
  GetTaskBarPosition(l, t, h, wd);
  if (!FindWindowW(L"Shell_TrayWnd", nullptr)) {
    // Four untouched values of -7 add up to -28.
    EXPECT_EQ(l + t + h + wd, -28);  // left unchanged
  }
}

TEST(CpuWatch, NoCounterWithoutThePlayerProcess) {
  // The test program is not KQ.exe: no counter, so no text.
  CPU_StartWatch();
  EXPECT_EQ(GetCPUUsageText(), L"");
  CPU_FinishWatch();
  EXPECT_EQ(GetCPUUsageText(), L"");
}

}  // namespace
}  // namespace kq
