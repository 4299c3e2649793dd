// The separate playlist window beside the main window's grid: a click, a
// move, a delete and a drop in the grid reach its list at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <utility>

#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"
#include "PlayerSession.h"

namespace kq::test {
namespace {

std::wstring ShotPath(const std::wstring& name) { return BuildFolder() + L"..\\..\\shots\\" + name; }

HWND ShownWindow(const wchar_t* cls) {
  const HWND w = FindWindowW(cls, nullptr);
  return w && IsWindowVisible(w) ? w : nullptr;
}

// The one selected line of the list view; -2 when more than one is selected.
int SelectedLine(HWND list) {
  if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > 1) return -2;
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

TEST(PlaylistWindowsFollow, TheSeparateListFollowsClicksMovesAndDeletesInTheGrid) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"PlayList.UseSkinColor", false);
    p.WriteInteger(L"Playlist.Font.Size", 11);
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
    p.WriteInteger(L"Nastr.Size.WidthPLOkno", 320);
  });
  std::wstring kqp;
  for (const wchar_t* n : {L"alpha.mkv", L"bravo.mkv", L"charlie.mkv", L"delta.mkv", L"echo.mkv"}) {
    s.Folder().WriteFile(n, "");
    kqp += s.Folder().File(n) + L"\r\n\r\n";
  }
  s.WritePlayList(kqp);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main, L"TPlayGrid")) != nullptr && IsWindowVisible(grid); },
                        20000));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 207, 0));
  HWND adv = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (adv = ShownWindow(L"TfrAdvPList")) != nullptr; }, 20000));
  const HWND list = FindChildOfClass(adv, L"SysListView32");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 5; }));
  // Side by side: the main window on the left, the list on its right.
  ASSERT_TRUE(SetWindowPos(main, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  const RECT m = WindowRect(main);
  ASSERT_TRUE(SetWindowPos(adv, nullptr, m.right + 10, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(BringToFront(main));
  const RECT g = WindowRect(grid);
  HDC dc = GetDC(nullptr);
  const int rowH = 11 * GetDeviceCaps(dc, LOGPIXELSY) / 72 + 5;
  ReleaseDC(nullptr, dc);
  auto row = [&](int i) { return POINT{g.left + 60, g.top + i * rowH + rowH / 2}; };

  // A click on the third entry: the list shows it alone selected.
  Click(row(2));
  EXPECT_TRUE(WaitUntil([&] { return SelectedLine(list) == 2; }, 15000)) << SelectedLine(list);
  // Moved one down (Ctrl+Down): the selection goes with it.
  PressKey(VK_DOWN, true);
  ASSERT_TRUE(s.WaitForLog(L"OnKQCommand(264)"));
  EXPECT_TRUE(WaitUntil([&] { return SelectedLine(list) == 3; }, 15000)) << SelectedLine(list);
  // A click on the first entry, then Delete: four lines.
  Click(row(0));
  EXPECT_TRUE(WaitUntil([&] { return SelectedLine(list) == 0; }, 15000)) << SelectedLine(list);
  PressKey(VK_DELETE);
  ASSERT_TRUE(s.WaitForLog(L"OnKQCommand(258)"));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 4; }, 15000))
      << SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  RedrawWindow(adv, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SaveWindowPng(adv, ShotPath(L"adv-playlist-follows-grid.png"));
  SaveWindowPng(main, ShotPath(L"adv-playlist-follows-grid-main.png"));
  EXPECT_TRUE(s.Exit());
  // The playlist kept: alpha deleted, charlie moved below delta.
  const std::vector<std::wstring> paths = SavedPaths(s.Folder().File(L"KQ.kqp"));
  const std::vector<std::wstring> names = {L"bravo.mkv", L"delta.mkv", L"charlie.mkv", L"echo.mkv"};
  ASSERT_EQ(paths.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(paths[i].substr(paths[i].find_last_of(L'\\') + 1), names[i]) << i;
}

// A file dropped on the main window's grid reaches the separate list too.
// Playing the first entry greys the previous button, and the previous
// command does nothing there, repeat or not, as the button says.
TEST(PlaylistWindowsFollow, AFileDroppedOnTheGridReachesTheSeparateListAndPrevStopsAtTheFirst) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
    p.WriteBool(L"Playlist.Repeat", true);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"1");
    p.WriteBool(L"Playlist.AskOnDropFiles", false);
    p.WriteInteger(L"PlayList.DragToPL", 0);
    p.WriteInteger(L"PlayList.AddReplacing", 0);
    p.WriteBool(L"PlayList.AddNotPlay", true);
  });
  // The media in a folder of their own: the search for new files finds nothing else.
  const std::wstring media = s.Folder().File(L"media\\");
  ASSERT_TRUE(CreateDirectoryW(media.c_str(), nullptr));
  const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
  const std::pair<const wchar_t*, const wchar_t*> copies[] = {
      {L"long-5min.mkv", L"a.mkv"}, {L"long-b.mkv", L"b.mkv"}, {L"tone.wav", L"c.wav"}};
  for (const auto& [from, to] : copies)
    ASSERT_TRUE(CopyFileW((kMedia + from).c_str(), (media + to).c_str(), FALSE)) << Narrow(from);
  s.WritePlayList(media + L"a.mkv\r\n\r\n" + media + L"b.mkv\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main, L"TPlayGrid")) != nullptr && IsWindowVisible(grid); },
                        20000));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 207, 0));
  HWND adv = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (adv = ShownWindow(L"TfrAdvPList")) != nullptr; }, 20000));
  const HWND list = FindChildOfClass(adv, L"SysListView32");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }));

  POINT overGrid = Center(grid);
  ScreenToClient(main, &overGrid);
  ASSERT_TRUE(PostShellDrop(main, {media + L"c.wav"}, overGrid));
  ASSERT_TRUE(s.WaitForLog(L"-TfrMain.OnDropFiles"));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 3; }, 10000))
      << "the separate list shows " << SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) << " lines";
  RedrawWindow(adv, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SaveWindowPng(adv, ShotPath(L"adv-playlist-takes-main-drop.png"));

  const auto button = [&](const wchar_t* name) { return DescribeForm(main).Find(name).value_or(ControlInfo{}); };
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, 100, 0));
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(L"a.mkv"), 30000)) << Narrow(Caption(main));
  // Slot 7 is the previous button (255), slot 9 the next one (254).
  EXPECT_TRUE(WaitUntil([&] { return button(L"HoverButton7").Has(L"disabled"); }, 10000))
      << Narrow(button(L"HoverButton7").Line);
  EXPECT_FALSE(button(L"HoverButton9").Has(L"disabled")) << Narrow(button(L"HoverButton9").Line);
  const size_t before = s.Log().size();
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 255, 0));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 61, 0));  // runs after it: the previous is done then
  ASSERT_TRUE(s.WaitForLog(L"OnKQCommand(61)"));
  const std::wstring after = s.Log().substr(before);
  EXPECT_EQ(after.find(L"+TPlayList.PlayEntry("), std::wstring::npos) << Narrow(after);
  EXPECT_EQ(Caption(main), PlayerTitle(L"a.mkv"));
  BringToFront(main);
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SaveWindowPng(main, ShotPath(L"main-prev-greyed-at-first.png"));
  EXPECT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
