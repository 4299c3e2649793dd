// The three deliverables start, answer and end.
#include <gtest/gtest.h>

#include "commands/CommandIds.h"
#include "outside/renderer/RendererInterface.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

TEST(Skeleton, PlayerShowsItsWindowAndExitsOnCommand453) {
  // Declared before the process, so it is destroyed after it: locals go in reverse order.
  PortablePlayerFolder folder;
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr) << "no CorvalynFront window";
  // The window exists a moment before it is shown.
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));

  // Other commands leave it running.
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, 1, 0));
  // The post only queues the command, so the test gives the player 300 ms in which it must not
  // end.
  EXPECT_FALSE(kq.WaitForExit(300));

  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq.ExitCode(), 0u);
}

TEST(Skeleton, InstallerShowsItsWindowAndEndsWhenClosed) {
  TestProcess setup(BuildFolder() + L"KQ_Setup.exe");
  HWND wnd = setup.WaitForWindow(L"KQSetupMainForm");
  ASSERT_NE(wnd, nullptr);
  RECT rc{};
  // The client area leaves out the frame and title bar, so 529 x 331 is the form's inner size.
  GetClientRect(wnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 529);
  EXPECT_EQ(rc.bottom - rc.top, 331);
  // Closing before the files are installed asks first; Yes ends the run as
  // cancelled.
  ASSERT_TRUE(PostMessageW(wnd, WM_CLOSE, 0, 0));
  HWND question = setup.WaitForWindow(L"KQSetupQuestion");
  ASSERT_NE(question, nullptr);
  // Yes carries the id IDOK here; the zero high word of wParam reads as a button click.
  ASSERT_TRUE(PostMessageW(question, WM_COMMAND, IDOK, 0));
  ASSERT_TRUE(setup.WaitForExit(20000));
  EXPECT_EQ(setup.ExitCode(), 7u);
}

TEST(Skeleton, RendererLibraryLoadsAndAnswers) {
  // Null also when a DLL this one imports cannot be found.
  HMODULE lib = LoadLibraryW((BuildFolder() + L"ZUVuverevu.dll").c_str());
  ASSERT_NE(lib, nullptr);
  auto getState = reinterpret_cast<PFN_Lib_Playback_GetState>(
      reinterpret_cast<void*>(GetProcAddress(lib, "Lib_Playback_GetState")));
  ASSERT_NE(getState, nullptr);
  // Starts at -1 so that a call returning 0 without writing the state fails the check for 0.
  int32_t state = -1;
  EXPECT_EQ(getState(&state), 0);
  EXPECT_EQ(state, 0);
  // A null pointer must come back as a negative code, not a crash.
  EXPECT_LT(getState(nullptr), 0);
  FreeLibrary(lib);
}

}  // namespace
}  // namespace kq::test
