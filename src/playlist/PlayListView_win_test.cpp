// The separate playlist window's list under real input.
#include "playlist/PlayListView_win.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "platform/gui/Application.h"
#include "playlist/PlayList.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"

namespace kq {
namespace {

using namespace kq::test;

// Runs the message loop until cond holds or the time is up. The condition is tested after each
// round of messages, so it is tried at least once even with a timeout of 0. Waits end after 20 ms
// at the latest, which lets conditions that no message announces be noticed.
bool Pump(const std::function<bool()>& cond, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    Application().ProcessMessages();
    if (cond()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// What the shell hands over when files are dropped.
HGLOBAL DropOf(const std::vector<std::wstring>& files) {
  std::wstring list;
  // Each name ends with a null and one more null closes the list: "a" and "b" become a, null, b,
  // null, null, which is 5 characters.
  for (const auto& f : files) list += f + L'\0';
  list += L'\0';
  HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
  // pFiles is the byte offset from the structure to the names, which follow it directly. fWide
  // marks them as UTF-16.
  df->pFiles = sizeof(DROPFILES);
  df->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(mem);
  return mem;
}

// The steps build on each other: the selection made by mouse is moved, then removed, and the later
// counts and indexes depend on both.
TEST(PlayListViewWindow, LinesSelectionMovesAndDrops) {
  TestFolder dir;
  TPlayListHost host;
  TPlayList pl(&host);
  for (int i = 0; i < 120; ++i) {
    auto e = std::make_unique<TPlayEntry>();
    e->FileName = L"track" + std::to_wstring(i) + L".mkv";
    e->PathFileName = L"C:\\m\\" + e->FileName;
    // Durations are in milliseconds and cover each display form: 0 gives dashes, 65000 gives
    // 01:05, 300000 gives 05:00 and 7200000 gives 2:00:00.
    e->Duration = i == 0 ? 0 : i == 1 ? 65000 : i == 2 ? 300000 : 7200000;
    pl.InsertEntry(pl.Count(), std::move(e));
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KQListViewTest";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, wc.lpszClassName, L"Playlist", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 60, 480,
                             360, nullptr, nullptr, wc.hInstance, nullptr);
  RECT rc;
  GetClientRect(top, &rc);
  auto view = TPlayListView::Create(top, pl, rc);
  ASSERT_TRUE(view);
  ShowWindow(top, SW_SHOW);
  BringToFront(top);
  ASSERT_TRUE(Pump([&] { return view->PaintedLines().size() >= 8; }, 10000));
  EXPECT_EQ(view->PaintedLines()[0], L"001. track0.mkv| --:--");
  EXPECT_EQ(view->PaintedLines()[1], L"002. track1.mkv| 01:05");
  EXPECT_EQ(view->PaintedLines()[2], L"003. track2.mkv| 05:00");
  EXPECT_EQ(view->PaintedLines()[6], L"007. track6.mkv| 2:00:00");
  EXPECT_EQ(ListView_GetItemCount(view->List()), 120);

  // Items 3 and 4 by click and Ctrl+click, then up one place as a block.
  auto itemPoint = [&](int i) {
    RECT r{};
    ListView_GetItemRect(view->List(), i, &r, LVIR_BOUNDS);
    // The middle of the row's height, at a fixed x inside the window, because the row itself is
    // much wider than what shows.
    POINT p{100, (r.top + r.bottom) / 2};
    ClientToScreen(view->List(), &p);
    return p;
  };
  Click(itemPoint(3));
  Pump([&] { return view->GetCurrentSelected() == 3; }, 3000);
  INPUT ctrl[2]{};
  ctrl[0].type = ctrl[1].type = INPUT_KEYBOARD;
  ctrl[0].ki.wVk = ctrl[1].ki.wVk = VK_CONTROL;
  ctrl[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Ctrl goes down and up in separate calls so that the click in between happens while it is held.
  SendInput(1, &ctrl[0], sizeof(INPUT));
  Click(itemPoint(4));
  SendInput(1, &ctrl[1], sizeof(INPUT));
  ASSERT_TRUE(Pump([&] { return ListView_GetSelectedCount(view->List()) == 2; }, 3000));
  // Tracks 3 and 4 go from places 3 and 4 to 2 and 3, and track 2 drops behind them to place 4.
  // The selection moves along with the entries.
  view->SelectionUp();
  EXPECT_EQ(pl.Entries.At(2)->FileName, L"track3.mkv");
  EXPECT_EQ(pl.Entries.At(3)->FileName, L"track4.mkv");
  EXPECT_EQ(pl.Entries.At(4)->FileName, L"track2.mkv");
  EXPECT_EQ(ListView_GetItemState(view->List(), 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));

  // Removing takes this list's selection, not entries the grid had flagged.
  pl.Entries.At(0)->Selected = true;
  // Neither of these entries is selected in the view, so RemoveSelected must overwrite both flags
  // and keep the entries.
  pl.Entries.At(9)->Selected = true;
  view->RemoveSelected(nullptr, false);
  // Two of 120 entries go. The order before was 0, 1, 3, 4, 2, 5 and so on, so without 3 and 4
  // track 2 is at place 2 and track 9 at place 7.
  ASSERT_EQ(pl.Count(), 118);
  EXPECT_EQ(pl.Entries.At(0)->FileName, L"track0.mkv");
  EXPECT_EQ(pl.Entries.At(2)->FileName, L"track2.mkv");
  EXPECT_EQ(pl.Entries.At(7)->FileName, L"track9.mkv");
  ASSERT_TRUE(Pump([&] { return ListView_GetItemCount(view->List()) == 118; }, 5000));

  // Files dropped from the shell join the list.
  dir.WriteFile(L"dropped.mkv", "x");
  pl.Settings.stExtPrecise = false;
  // Posted to the host window, whose HostProc handles the drop and frees this memory through
  // DragFinish.
  PostMessageW(view->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({dir.File(L"dropped.mkv")})), 0);
  ASSERT_TRUE(Pump([&] { return ListView_GetItemCount(view->List()) == 119; }, 5000));
  EXPECT_EQ(pl.Entries.At(118)->PathFileName, dir.File(L"dropped.mkv"));
  // A name past 260 characters arrives whole.
  const std::wstring deep = L"C:\\m\\" + std::wstring(280, L'd') + L".mkv";
  PostMessageW(view->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({deep})), 0);
  ASSERT_TRUE(Pump([&] { return ListView_GetItemCount(view->List()) == 120; }, 5000));
  EXPECT_EQ(pl.Entries.At(119)->PathFileName, deep);

  // The condition never holds, so this just handles messages for 300 ms and lets the last paints
  // finish before the picture is saved.
  Pump([] { return false; }, 300);
  EXPECT_TRUE(SaveWindowPng(top, BuildFolder() + L"playlistview.png"));
  // The view goes before its parent window, so its destructor still has a live host to destroy.
  view.reset();
  DestroyWindow(top);
}

}  // namespace
}  // namespace kq
