// The command paths into a window: the program's own posts and sends, and
// WM_KQCOMMAND from outside.
#include "commands/CommandMessages_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/CommandIds.h"
#include "commands/LogHook.h"

namespace kq {
namespace {

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (DispatchCommandMessage(msg, wp, lp)) return 0;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Gives each test a real window whose procedure is the dispatcher under test, and records what ran
// and what was logged. The window belongs to the test's own thread, so nothing posted to it runs
// until Pump is called.
struct CommandWindow : ::testing::Test {
  HWND wnd = nullptr;
  std::vector<int> ran;
  std::vector<std::wstring> log;

  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TestProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KQCommandTestWindow";
    RegisterClassW(&wc);
    wnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          wc.hInstance, nullptr);
    ASSERT_NE(wnd, nullptr);
    // Both callbacks capture this, so TearDown clears them before the fixture dies; they live in
    // globals that outlast it.
    SetCommandWindow(wnd, [this](int id) { ran.push_back(id); });
    SetCommandLogSink([this](std::wstring_view l) { log.emplace_back(l); });
  }
  void TearDown() override {
    SetCommandWindow(nullptr, nullptr);
    SetCommandLogSink(nullptr);
    DestroyWindow(wnd);
  }
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};

TEST_F(CommandWindow, OwnPostsWaitForTheLoopAndSendsRunAtOnce) {
  PostCommand(405);
  PostCommand(259);
  SendCommand(102);
  // The test thread owns the window, so SendCommand bypasses the queue and 102 overtakes the two
  // posts. The first wake-up then drains both 405 and 259, and the second finds the queue empty.
  EXPECT_EQ(ran, std::vector<int>{102});
  Pump();
  EXPECT_EQ(ran, (std::vector<int>{102, 405, 259}));
}

TEST_F(CommandWindow, PostsFromOtherThreadsArriveInOrder) {
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        for (int id = 50; id < 60; ++id) PostCommand(id);
        // From this thread the id goes to the back of the queue, behind 50 to 59, so whichever
        // wake-up drains it keeps the order. SendMessageW blocks until the window thread handles
        // the message, which it does inside Pump's PeekMessageW.
        SendCommand(60);  // waits for the window thread to drain
        return 0;
      },
      nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Pump();
  CloseHandle(thread);
  Pump();
  std::vector<int> want;
  for (int id = 50; id <= 60; ++id) want.push_back(id);
  EXPECT_EQ(ran, want);
}

// The window cannot see who posted WM_KQCOMMAND, so it runs only what peers
// send; a bare wake-up message runs only what the program queued; the test
// message runs any id, and only with the test hooks on.
TEST_F(CommandWindow, CommandMessagesFromOutsideRunOnlyPeerIds) {
  PostMessageW(wnd, WM_KQCOMMAND, KQC_PLAYLIST_DELETE_FROM_DISK, 0);
  PostMessageW(wnd, WM_KQCOMMAND, KQC_PLAYBACK_STOP_PLAY, 0);
  // The ids in the parameters are ignored: the queue is empty here, so this wake-up runs nothing.
  PostMessageW(wnd, WM_KQQUEUEDCOMMANDS, 259, 259);
  // Sent on the window's own thread, this calls the procedure directly, which is why the focus
  // request comes first in ran although two commands were posted before it.
  SendMessageW(wnd, WM_KQCOMMAND, KQC5_SYSTEM_SET_FOCUS, 0);
  PostMessageW(wnd, WM_KQCOMMAND, KQC_SERVICE_LAST, 0);
  PostMessageW(wnd, WM_KQCOMMAND, KQC_PLAYLIST_NEXT, 0);
  PostMessageW(wnd, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  SetEnvironmentVariableW(L"KQ_TEST_HOOKS", nullptr);
  // With the variable unset the dispatcher returns false and the message falls through to
  // DefWindowProcW, so it leaves no entry in the log either.
  PostMessageW(wnd, WM_KQTESTCOMMAND, KQC_RESTART_NOTICE, 0);
  Pump();
  EXPECT_EQ(ran, (std::vector<int>{KQC5_SYSTEM_SET_FOCUS, KQC_PLAYBACK_STOP_PLAY, KQC_PLAYLIST_NEXT,
                                   KQC_APPLICATION_EXIT}));
  EXPECT_EQ(log, (std::vector<std::wstring>{L"OnKQCommand(259) refused: not accepted from outside",
                                            L"OnKQCommand(4006) refused: not accepted from outside"}));

  SetEnvironmentVariableW(L"KQ_TEST_HOOKS", L"1");
  SendMessageW(wnd, WM_KQTESTCOMMAND, KQC_RESTART_NOTICE, 0);
  SetEnvironmentVariableW(L"KQ_TEST_HOOKS", nullptr);
  EXPECT_EQ(ran.back(), KQC_RESTART_NOTICE);
}

}  // namespace
}  // namespace kq
