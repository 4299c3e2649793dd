/*
 * Checks the receiver with hand-made messages, then plays the whole exchange between several proxy
 * objects and a real window in one process. The window procedure reports through a global pointer,
 * which has to be set before the first message is sent and stay valid until sending is over.
 */
#include "core/AppProxy_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandIds.h"

namespace kq {
namespace {

TEST(HandOver, ReceiverTakesOnlyItsOwnMessageAndBoundsIt) {
  std::wstring text(3000, L'x');
  // The length is in bytes, two for each UTF-16 unit: 6000 here, well over the 4096 that are
  // accepted.
  COPYDATASTRUCT cds{kHandOverCopyDataTag, static_cast<DWORD>(text.size() * 2), text.data()};
  std::wstring got;
  ASSERT_TRUE(ReadHandOver(&cds, got));
  EXPECT_EQ(got.size(), kHandOverMaxChars);
  cds.dwData = 7;
  EXPECT_FALSE(ReadHandOver(&cds, got));
  COPYDATASTRUCT odd{kHandOverCopyDataTag, 5, text.data()};
  ASSERT_TRUE(ReadHandOver(&odd, got));
  EXPECT_EQ(got, L"xx");
  COPYDATASTRUCT null{kHandOverCopyDataTag, 10, nullptr};
  EXPECT_FALSE(ReadHandOver(&null, got));
  EXPECT_FALSE(ReadHandOver(nullptr, got));
}

// A stand-in for the first player's main window, in this process.
struct Received {
  std::vector<std::wstring> lines;
  std::vector<WPARAM> commands;
};
Received* g_received = nullptr;

LRESULT CALLBACK FrontProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    std::wstring line;
    // The message data is valid only while the message is handled, so the text is copied out here.
    if (ReadHandOver(reinterpret_cast<const COPYDATASTRUCT*>(lp), line)) g_received->lines.push_back(line);
    return 0;
  }
  if (msg == WM_KQCOMMAND) {
    g_received->commands.push_back(wp);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

TEST(HandOver, SecondInstanceFindsTheFirstAndSendsItsLine) {
  CKQProxyWindow first(1);
  // Asks to close the handle, yet it stays open because no running copy was found.
  ASSERT_FALSE(first.IsCopyExists(true)) << "another player is running";
  EXPECT_NE(first.hMMF, nullptr);  // kept while this is the first instance

  // The mapping alone is not a running copy: no window yet.
  CKQProxyWindow early(2);
  // The mapping exists but no window of the class does, so the search gives 0 and the result is
  // false.
  EXPECT_FALSE(early.IsCopyExists(true));

  WNDCLASSW wc{};
  wc.lpfnWndProc = FrontProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kMainWindowClass;
  ASSERT_TRUE(RegisterClassW(&wc));
  const HWND front = CreateWindowW(kMainWindowClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
  ASSERT_NE(front, nullptr);
  Received received;
  g_received = &received;

  CKQProxyWindow second(3);
  ASSERT_TRUE(second.IsCopyExists(true));
  EXPECT_EQ(second.hMMF, nullptr);  // a second instance lets go of the mapping
  EXPECT_EQ(reinterpret_cast<HWND>(second.PrevParWnd), front);
  // The window belongs to this thread, so the send calls FrontProc directly. No message loop is
  // needed, and the results are complete on return.
  second.SendDataToCopy(std::wstring(3000, L'a'));
  ASSERT_EQ(received.lines.size(), 1u);
  EXPECT_EQ(received.lines[0], std::wstring(2048, L'a'));
  EXPECT_EQ(received.commands, (std::vector<WPARAM>{KQC5_SYSTEM_SET_FOCUS}));

  // FrontProc does not use the pointer for the messages that destroying the window sends. The
  // window has to go before its class can be unregistered.
  g_received = nullptr;
  DestroyWindow(front);
  UnregisterClassW(kMainWindowClass, wc.hInstance);
}

}  // namespace
}  // namespace kq
