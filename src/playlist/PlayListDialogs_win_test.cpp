// The rename dialog and the playlist manager under real input.
#include "playlist/PlayListDialogs_win.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/gui/Application.h"
#include "playlist/PlayListHost.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"

namespace kq {
namespace {

using namespace kq::test;

// Runs the application's message loop on the calling thread until the condition holds. Messages
// are processed before each check, so the condition is tested at least once even with a zero
// timeout, and false means time ran out.
bool Pump(const std::function<bool()>& cond, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    Application().ProcessMessages();
    if (cond()) return true;
    if (GetTickCount64() >= end) return false;
    // Sleeps until input arrives, but for 20 ms at the longest, so a condition that changes
    // without a message, such as a file appearing, is still noticed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// Waits for the foreground as well as visibility, because simulated keys go to whichever window is
// in front.
HWND WaitWindow(const wchar_t* cls) {
  HWND h = nullptr;
  WaitUntil([&] {
    h = FindWindowW(cls, nullptr);
    return h && IsWindowVisible(h) && GetForegroundWindow() == h;
  }, 10000);
  return h;
}

// Collects descendants at every depth, not just direct children, in enumeration order; the tests
// take index 0 as the edit or list they want.
std::vector<HWND> Children(HWND parent, const wchar_t* cls, bool visibleOnly) {
  std::vector<HWND> out;
  struct Ctx {
    std::vector<HWND>* out;
    const wchar_t* cls;
    bool visible;
  } ctx{&out, cls, visibleOnly};
  // The lambda captures nothing so that it converts to a plain callback pointer; its state travels
  // through the LPARAM instead.
  EnumChildWindows(parent, [](HWND h, LPARAM lp) -> BOOL {
    auto* c = reinterpret_cast<Ctx*>(lp);
    if (_wcsicmp(WindowClass(h).c_str(), c->cls) == 0 && (!c->visible || IsWindowVisible(h))) c->out->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&ctx));
  return out;
}

HWND Button(HWND parent, const std::wstring& text) {
  for (HWND b : Children(parent, L"Button", true))
    if (WindowText(b) == text) return b;
  return nullptr;
}

TEST(RenameDialog, TypedNameComesBackOnEnterAndEscCancels) {
  TestFolder dir;
  dir.WriteFile(L"old.mkv", "x");
  TPlayListHost texts;
  TRenameRequest in;
  in.Path = dir.File(L"old.mkv");
  in.Name = L"old.mkv";
  in.Title = L"Old title";
  int edits = 0;
  bool nameEnabled = false;
  // Show is modal and blocks this thread, so the input has to come from a second one, started
  // beforehand. It only records what it sees; the checks follow join, once its writes are
  // complete.
  std::thread user([&] {
    HWND dlg = WaitWindow(L"TfrmRename");
    if (!dlg) return;
    edits = static_cast<int>(Children(dlg, L"Edit", true).size());
    nameEnabled = IsWindowEnabled(Children(dlg, L"Edit", true).at(0)) != FALSE;
    TypeText(L"new.mkv");  // the name edit has the focus, its text selected
    // Keys are handled asynchronously by the dialog's thread, so Enter waits until the whole name
    // has arrived.
    WaitUntil([&] { return WindowText(Children(dlg, L"Edit", true).at(0)) == L"new.mkv"; }, 5000);
    PressKey(VK_RETURN);
  });
  TRenameAnswer out;
  const bool ok = TfrmRename::Show(nullptr, texts, in, out);
  user.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(edits, 2);
  EXPECT_TRUE(nameEnabled);
  EXPECT_EQ(out.NewName, L"new.mkv");
  EXPECT_EQ(out.NewTitle, L"Old title");

  // An address: only the title; Esc answers no.
  in.Mode = TRenameMode::UrlTitle;
  in.Path = L"http://127.0.0.1/radio";
  std::thread user2([&] {
    HWND dlg = WaitWindow(L"TfrmRename");
    if (!dlg) return;
    edits = static_cast<int>(Children(dlg, L"Edit", true).size());
    PressKey(VK_ESCAPE);
  });
  EXPECT_FALSE(TfrmRename::Show(nullptr, texts, in, out));
  user2.join();
  // The first dialog left 2 here, so a 1 also shows that the second thread found its window.
  EXPECT_EQ(edits, 1);
}

// Stands in for the player: saves and loads are logged in call order, so the test can check both
// the paths and the sequence.
struct ManagerHost : IPlManagerHost {
  std::vector<std::wstring> calls;
  std::wstring latest;
  void StopIfLoaded() override {}
  bool SavePlayList(const std::wstring& p, std::wstring&) override {
    calls.push_back(L"save " + p);
    return true;
  }
  void LoadPlayList(const std::wstring& p) override { calls.push_back(L"load " + p); }
  void ClearPlayList() override {}
  bool PlayListEmpty() override { return true; }
  bool SaveEmptyTo(const std::wstring& p, std::wstring&) override {
    // CREATE_NEW fails when the file already exists, so an existing list is reported as false and
    // never overwritten.
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(h);
    return h != INVALID_HANDLE_VALUE;
  }
  void SetLatest(const std::wstring& p) override { latest = p; }
  void Changed() override {}
};

TEST(PlaylistManagerWindow, CreateAndActivateByMouseAndKeys) {
  TestFolder dir;
  dir.WriteFile(L"Alpha.kqp", "");
  dir.WriteFile(L"Beta.kqp", "");
  TPlayListHost texts;
  ManagerHost host;
  TPlaylistManager m(dir.Path(), host);
  m.Latest = dir.File(L"Alpha.kqp");
  TPlManagerBounds bounds;
  // Returns with the window open, unlike the rename dialog, so this thread must pump its messages.
  // The window keeps references to texts, m and bounds, which are declared earlier and therefore
  // outlive it.
  auto w = TfrPlManager::Show(nullptr, texts, m, bounds);
  ASSERT_TRUE(w);
  ASSERT_TRUE(Pump([&] { return IsWindowVisible(w->Handle()) != FALSE; }, 5000));
  BringToFront(w->Handle());
  HWND edit = Children(w->Handle(), L"Edit", true).at(0);
  EXPECT_EQ(WindowText(edit), L"Alpha");
  // Type a new name and press Create.
  Click(Center(edit));
  Pump([&] { return GetFocus() == edit; }, 3000);
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);  // Shift+Home: the whole name, typed over
  TypeText(L"Gamma");
  ASSERT_TRUE(Pump([&] { return WindowText(edit) == L"Gamma"; }, 5000)) << WindowText(edit).size();
  HWND create = Button(w->Handle(), L"Create");
  ASSERT_TRUE(create);
  Click(Center(create));
  ASSERT_TRUE(Pump([&] { return dir.Exists(L"Gamma.kqp"); }, 5000))
      << host.calls.size() << " latest " << std::string(host.latest.begin(), host.latest.end());
  EXPECT_EQ(host.latest, dir.File(L"Gamma.kqp"));
  // The list that was current, Alpha, is saved before the new one takes over.
  EXPECT_EQ(host.calls.at(0), L"save " + dir.File(L"Alpha.kqp"));

  // Beta by a click on its row, then Enter in the list activates it.
  HWND list = Children(w->Handle(), L"ListBox", true).at(0);
  RECT item{};
  // The rectangle comes in the list's client coordinates, hence the conversion to screen
  // coordinates before clicking. Index 1 is the second row, checked below to be Beta.
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &p);
  ASSERT_EQ(m.Rows().at(1).Text, L"Beta");
  Click(p);
  // Enter acts on the selected row, so the click has to take effect first.
  Pump([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 1; }, 3000);
  PressKey(VK_RETURN);
  ASSERT_TRUE(Pump([&] { return host.latest == dir.File(L"Beta.kqp"); }, 5000));
  EXPECT_EQ(host.calls.back(), L"load " + dir.File(L"Beta.kqp"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Pump([&] { return w->Closed(); }, 3000));
  EXPECT_GE(bounds.Width, 365);
}

}  // namespace
}  // namespace kq
