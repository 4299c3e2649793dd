// The player asked for a tray wheel action sets the tray-wheel hook at start,
// takes a wheel turn over the notification area and removes the hook at exit.
#include <gtest/gtest.h>

#include <string>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"

namespace kq::test {
namespace {

constexpr wchar_t kHookError[] = L"ERROR: Unable to set TrayHook!!!";

// Starts the player, lets the test act, ends it with command 453 and gives
// back its log.
std::wstring RunPlayer(const PortablePlayerFolder& folder, void (*whileRunning)() = nullptr) {
  folder.WriteFile(L"KQ.log", "");  // logging is on when the file exists
  TestProcess kq(folder.Exe(), L"", folder.Path());
  const HWND main = WaitForMainWindow(kq);
  EXPECT_NE(main, nullptr) << "no main window";
  if (!main) return {};
  if (whileRunning) whileRunning();
  EXPECT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  EXPECT_TRUE(kq.WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq.ExitCode(), 0u);
  return ReadUtf16File(folder.File(L"KQ.log"));
}

// A taskbar with its notification area (the tests' Wine shows none) and a
// wheel turn over that area.
void TurnWheelOverTheTray() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  for (const wchar_t* cls : {L"Shell_TrayWnd", L"TrayNotifyWnd"}) {
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
  }
  const HWND bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP | WS_VISIBLE,
                                   100, 500, 400, 40, nullptr, nullptr, wc.hInstance, nullptr);
  CreateWindowExW(0, L"TrayNotifyWnd", L"", WS_CHILD | WS_VISIBLE, 300, 0, 100, 40, bar, nullptr, wc.hInstance,
                  nullptr);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dx = 450 * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  in[0].mi.dy = 520 * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.mouseData = WHEEL_DELTA;
  in[1].mi.dwFlags = MOUSEEVENTF_WHEEL;
  EXPECT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
  DestroyWindow(bar);
}

TEST(TrayHook, SetOnlyWhenTheWheelActionAsksForIt) {
  PortablePlayerFolder folder;
  // The default wheel action 3 wants no hook.
  std::wstring log = RunPlayer(folder);
  EXPECT_EQ(log.find(kHookError), std::wstring::npos);
  {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
    EXPECT_EQ(prefs.ReadInteger(L"FrontEnd.Tray.Middle_Wheel"), 3);
    prefs.WriteInteger(L"FrontEnd.Tray.Middle_Wheel", 1);
    ASSERT_TRUE(prefs.SavePrefs(folder.File(L"KQ.xml")));
  }
  log = RunPlayer(folder, &TurnWheelOverTheTray);
  EXPECT_NE(log.find(L"Application is responsible"), std::wstring::npos);
  EXPECT_EQ(log.find(kHookError), std::wstring::npos) << "the player could not set its hook";
}

}  // namespace
}  // namespace kq::test
