// The playlist grid in the running player's main window: a 100,000-entry
// list shown in the playlist panel, driven by real keys and mouse, with the
// result read from the saved KQ.kqp; jump to file, deleting the playing file
// and renaming a file on real media; the custom hint filled from a playing
// clip and from a file not yet scanned, and with nothing loaded leaving the
// play position alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
#include "support/HintDriver.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"
#include "PlayerSession.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

std::wstring Name(int i) {
  wchar_t buf[32];
  swprintf(buf, 32, L"clip%06d.mkv", i);
  return buf;
}

// The grid window inside the main window's playlist panel.
HWND FindGrid(HWND main) { return FindChildOfClass(main, L"TPlayGrid"); }


// The grid's row height as it computes it: an 11 point font plus 5 pixels.
int RowHeight() {
  HDC dc = GetDC(nullptr);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return 11 * ppi / 72 + 5;
}

POINT RowPoint(HWND grid, int row) {
  POINT p{60, row * RowHeight() + RowHeight() / 2};
  ClientToScreen(grid, &p);
  return p;
}

// A grid pixel that is not the background: some row text is drawn.
bool HasText(HWND grid, int row) {
  RECT r{};
  GetClientRect(grid, &r);
  const COLORREF back = ScreenPixel(RowPoint(grid, 20));
  for (int x = 2; x < r.right - 20; ++x) {
    POINT p{x, row * RowHeight() + RowHeight() / 2};
    ClientToScreen(grid, &p);
    if (ScreenPixel(p) != back) return true;
  }
  return false;
}

void NoChecks(CXMLPrefs& p) {
  p.WriteBool(L"Playlist.CheckDFStart", false);
  p.WriteBool(L"DeleteFilesDialog.DontShow", true);
  p.WriteBool(L"DeleteFilesDialog.RecycleBin", false);
  p.WriteString(L"Sound.Volume", L"30");
}

TEST(PlayGridInMain, HundredThousandEntriesShowAndRealInputSelectsMovesAndDeletes) {
  Session s([](CXMLPrefs& p) {
    NoChecks(p);
    p.WriteInteger(L"Nastr.Size.WidthPLOkno", 300);  // the user's stored width
  });
  std::wstring kqp;
  kqp.reserve(100000 * 32);
  for (int i = 0; i < 100000; ++i) kqp += L"C:\\nowhere\\" + Name(i) + L"\r\n\r\n";
  s.WritePlayList(kqp);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  EXPECT_TRUE(s.Log().find(L"TfrMain.ShowPlayList(True, True)") != std::wstring::npos);

  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main)) != nullptr && IsWindowVisible(grid); }, 20000))
      << "no visible grid";
  const HWND panel = GetParent(grid);
  // The panels sit inside the skin border's holder.
  const RECT gr = WindowRect(grid), pr = WindowRect(panel), mr = WindowRect(GetParent(panel));
  EXPECT_EQ(gr.left, pr.left);
  EXPECT_EQ(gr.top, pr.top);
  EXPECT_EQ(gr.right, pr.right) << "the grid fills the panel's width";
  EXPECT_GT(gr.bottom - gr.top, 10 * RowHeight());
  EXPECT_EQ(pr.right, mr.right) << "the playlist panel lies along the right edge";
  EXPECT_EQ(pr.right - pr.left, 300) << "the stored width";
  ASSERT_TRUE(BringToFront(main));
  ASSERT_TRUE(WaitUntil([&] { return HasText(grid, 0) && HasText(grid, 9); }, 10000)) << "no rows drawn";
  EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-grid.png"));

  // Click entry 1, Shift+Down: entries 1 and 2; Ctrl+Down (bound to move
  // down) moves both one down. Then a click on entry 5 alone and Delete.
  Click(RowPoint(grid, 1));
  Sleep(200);
  PressKey(VK_DOWN, false, false, true);
  PressKey(VK_DOWN, true);
  ASSERT_TRUE(s.WaitForLog(L"OnKQCommand(264)"));
  Click(RowPoint(grid, 5));
  Sleep(200);
  PressKey(VK_DELETE);
  ASSERT_TRUE(s.WaitForLog(L"OnKQCommand(258)"));
  EXPECT_TRUE(s.Exit());

  const std::vector<std::wstring> paths = SavedPaths(s.Folder().File(L"KQ.kqp"));
  ASSERT_EQ(paths.size(), 99999u);
  const std::wstring dir = L"C:\\nowhere\\";
  EXPECT_EQ(paths[0], dir + Name(0));
  EXPECT_EQ(paths[1], dir + Name(3)) << "entries 1 and 2 moved one down";
  EXPECT_EQ(paths[2], dir + Name(1));
  EXPECT_EQ(paths[3], dir + Name(2));
  EXPECT_EQ(paths[4], dir + Name(4));
  EXPECT_EQ(paths[5], dir + Name(6)) << "entry 5 was deleted";
  EXPECT_EQ(paths.back(), dir + Name(99999));
}

// A press below the last row drags the main window; with "do not cross the
// work area" it stops at the work area's edges however far the mouse goes.
TEST(PlayGridInMain, ADragBelowTheRowsMovesTheWindowInsideTheWorkArea) {
  Session s([](CXMLPrefs& p) {
    NoChecks(p);
    p.WriteBool(L"FrontEnd.Sticky", false);
    p.WriteBool(L"FrontEnd.DoNotAcrossWorkArea", true);
  });
  s.WritePlayList(L"C:\\nowhere\\" + Name(0) + L"\r\n\r\nC:\\nowhere\\" + Name(1) + L"\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main)) != nullptr && IsWindowVisible(grid); }, 20000));
  ASSERT_TRUE(BringToFront(main));
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // The empty part of the grid, well below its two rows.
  auto below = [&] {
    const RECT g = WindowRect(grid);
    return POINT{(g.left + g.right) / 2, g.bottom - 12};
  };
  ASSERT_GT(WindowRect(grid).bottom - WindowRect(grid).top, 6 * RowHeight());
  const RECT before = WindowRect(main);

  // A short drag moves it by the mouse's way.
  POINT from = below();
  const int dx = before.left - work.left > 60 ? -40 : 40, dy = before.top - work.top > 60 ? -30 : 30;
  Drag(from, {from.x + dx, from.y + dy}, 8);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(main).left == before.left + dx; }, 15000))
      << WindowRect(main).left << " from " << before.left;
  EXPECT_EQ(WindowRect(main).top, before.top + dy);

  // To the screen's corner: the window stops at the work area's top left.
  Drag(below(), {0, 0}, 12);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(main).left == work.left && WindowRect(main).top == work.top; }, 15000))
      << WindowRect(main).left << "," << WindowRect(main).top;
  // And at the opposite corner, at its bottom right, keeping its size.
  Drag(below(), {screenW - 1, screenH - 1}, 12);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(main).right == work.right && WindowRect(main).bottom == work.bottom; },
                        15000))
      << WindowRect(main).right << "," << WindowRect(main).bottom << " in " << work.right << "," << work.bottom;
  EXPECT_EQ(WindowRect(main).right - WindowRect(main).left, before.right - before.left);
  EXPECT_EQ(WindowRect(main).bottom - WindowRect(main).top, before.bottom - before.top);
  EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"kq-grid-dragged.png"));
  EXPECT_TRUE(s.Exit());
}

TEST(PlayGridInMain, JumpToFileDeletingThePlayingFileAndRenameWorkOnDisk) {
  Session s(&NoChecks);
  TestFolder media;
  std::wstring kqp;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(CopyFileW((kMedia + (i % 2 ? L"long-b.mkv" : L"long-a.mkv")).c_str(), media.File(Name(i)).c_str(),
                          FALSE));
    kqp += media.File(Name(i)) + L"\r\n\r\n";
  }
  s.WritePlayList(kqp);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));

  // Ctrl+J, the name typed, Enter: that entry plays.
  PressKey('J', true);
  HWND jump = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (jump = FindWindowW(L"TfrJumpToFile", nullptr)) && IsWindowVisible(jump); },
                        10000))
      << "no jump-to-file window";
  ASSERT_TRUE(BringToFront(jump));
  // Typing waits until the name field has the focus and keeps it; a click
  // there also brings the display's keyboard to the window, which a loaded
  // machine may hand over later than the window comes to the front.
  ASSERT_TRUE(ClickIntoField(FindChildOfClass(jump, L"Edit")));
  TypeText(L"clip000002");
  const HWND rows = FindChildOfClass(jump, L"ListBox");
  ASSERT_NE(rows, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(rows, LB_GETCOUNT, 0, 0) == 1; }, 10000))
      << "the typed name did not narrow the list: " << Narrow(WindowText(FindChildOfClass(jump, L"Edit")));
  PressKey(VK_RETURN);
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(Name(2)))) << Narrow(Caption(main));
  // The title comes with the open, before the jump window has closed.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(jump); }));

  // F8 deletes the selected files from disk: the playing one is stopped first.
  ASSERT_TRUE(BringToFront(main));
  const size_t stops = s.Log().find(L"+TfrMain.Stop");
  PressKey(VK_F8);
  ASSERT_TRUE(WaitUntil([&] { return !media.Exists(Name(2)); }, 15000)) << "the playing file is still there";
  EXPECT_NE(s.Log().find(L"+TfrMain.Stop", stops == std::wstring::npos ? 0 : stops + 1), std::wstring::npos);
  EXPECT_TRUE(media.Exists(Name(1)) && media.Exists(Name(3)));
  // Playback goes on with the entry that took the deleted one's place.
  EXPECT_TRUE(s.WaitForCaption(PlayerTitle(Name(3)))) << Narrow(Caption(main));

  // F6 on entry 0: the rename dialog renames its file on disk and in the list.
  const HWND grid = FindGrid(main);
  ASSERT_NE(grid, nullptr);
  SaveWindowPng(main, BuildFolder() + L"kq-grid-playing.png");
  Click(RowPoint(grid, 0));
  Sleep(200);
  PressKey(VK_F6);
  HWND rename = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (rename = FindWindowW(L"TfrmRename", nullptr)) && IsWindowVisible(rename); },
                        10000))
      << "no rename dialog";
  ASSERT_TRUE(BringToFront(rename));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(L"renamed.mkv");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return media.Exists(L"renamed.mkv"); }, 10000)) << "not renamed on disk";
  EXPECT_FALSE(media.Exists(Name(0)));

  EXPECT_TRUE(s.Exit());
  const std::vector<std::wstring> paths = SavedPaths(s.Folder().File(L"KQ.kqp"));
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], media.File(L"renamed.mkv"));
  EXPECT_EQ(paths[2], media.File(Name(3)));
}

// The message box a process shows now, and its text.
HWND WaitMessageBox(HWND main, DWORD timeoutMs = 15000) {
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  HWND box = nullptr;
  WaitUntil([&] {
    for (HWND w : ProcessWindows(pid, L"#32770"))
      if (IsWindowVisible(w)) box = w;
    return box != nullptr;
  }, timeoutMs);
  return box;
}
std::wstring StaticTexts(HWND dlg) {
  std::wstring out;
  EnumChildWindows(
      dlg,
      [](HWND w, LPARAM lp) -> BOOL {
        if (_wcsicmp(WindowClass(w).c_str(), L"Static") == 0) *reinterpret_cast<std::wstring*>(lp) += WindowText(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}
bool CloseBox(HWND box) {
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000);
}
// Held open without sharing: the file cannot be moved meanwhile.
HANDLE Lock(const std::wstring& path) {
  HANDLE h = INVALID_HANDLE_VALUE;
  WaitUntil([&] {
    h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return h != INVALID_HANDLE_VALUE;
  }, 10000);
  return h;
}
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// F6 on the playing entry: it is stopped, moved on disk and the list follows,
// while the window keeps answering (no wait on its thread for the file).
TEST(PlayGridInMain, RenamingThePlayingFileMovesItWithoutStallingTheWindow) {
  EnableTestHooks();
  Session s(&NoChecks);
  TestFolder media;
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), media.File(L"a.mkv").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((kMedia + L"long-b.mkv").c_str(), media.File(L"b.mkv").c_str(), FALSE));
  s.WritePlayList(media.File(L"a.mkv") + L"\r\n\r\n" + media.File(L"b.mkv") + L"\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 102, 0));  // play
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(L"a.mkv"))) << Narrow(Caption(main));
  ASSERT_TRUE(BringToFront(main));
  const HWND grid = FindGrid(main);
  ASSERT_NE(grid, nullptr);
  Click(RowPoint(grid, 0));
  Sleep(200);
  PressKey(VK_F6);
  HWND dlg = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dlg = FindWindowW(L"TfrmRename", nullptr)) && IsWindowVisible(dlg); }, 10000))
      << "no rename dialog";
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(L"moved.mkv");
  PressKey(VK_RETURN);
  // The window answers all along, each time well within the second the
  // old wait held it.
  DWORD longest = 0;
  const bool moved = WaitUntil([&] {
    const DWORD t0 = GetTickCount();
    DWORD_PTR r = 0;
    SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
    longest = std::max<DWORD>(longest, GetTickCount() - t0);
    return media.Exists(L"moved.mkv");
  }, 15000);
  ASSERT_TRUE(moved) << "the playing file was not moved\n" << Narrow(s.Log());
  EXPECT_FALSE(media.Exists(L"a.mkv"));
  EXPECT_LT(longest, 1000u) << "the window stalled";
  EXPECT_NE(s.Log().find(L"+TfrMain.Stop"), std::wstring::npos) << "the file was not stopped first";
  // Playback is not resumed; the list shows the new name.
  EXPECT_TRUE(s.WaitForCaption(PlayerTitle())) << Narrow(Caption(main));

  EXPECT_TRUE(s.Exit());
  const std::vector<std::wstring> paths = SavedPaths(s.Folder().File(L"KQ.kqp"));
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], media.File(L"moved.mkv"));
  EXPECT_EQ(paths[1], media.File(L"b.mkv"));
}

TEST(PlayGridInMain, TypedNamesStayInTheirFolderAndFailedMovesAreShown) {
  EnableTestHooks();
  Session s(&NoChecks);
  TestFolder media;
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), media.File(L"a.mkv").c_str(), FALSE));
  s.WritePlayList(media.File(L"a.mkv") + L"\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));
  const HWND grid = FindGrid(main);
  ASSERT_NE(grid, nullptr);

  // The rename dialog (F6) with a name that climbs out of the file's folder.
  auto rename = [&](const std::wstring& name) {
    Click(RowPoint(grid, 0));
    Sleep(200);
    PressKey(VK_F6);
    HWND dlg = nullptr;
    if (!WaitUntil([&] { return (dlg = FindWindowW(L"TfrmRename", nullptr)) && IsWindowVisible(dlg); }, 10000))
      return false;
    BringToFront(dlg);
    PressKey(VK_END);
    PressKey(VK_HOME, false, false, true);
    TypeText(name);
    PressKey(VK_RETURN);
    return true;
  };
  // The name lands beside the test's folder if the check fails: a failed
  // earlier run may have left it there.
  DeleteFileW(media.File(L"..\\escaped.mkv").c_str());
  ASSERT_TRUE(rename(L"..\\escaped.mkv"));
  HWND box = WaitMessageBox(main);
  ASSERT_NE(box, nullptr) << "no word on a name with a folder in it";
  EXPECT_NE(StaticTexts(box).find(L"Type a name only"), std::wstring::npos) << Narrow(StaticTexts(box));
  ASSERT_TRUE(CloseBox(box));
  EXPECT_TRUE(media.Exists(L"a.mkv"));
  EXPECT_FALSE(Exists(media.File(L"..\\escaped.mkv")));

  // A move the system refuses is told with its reason.
  HANDLE held = Lock(media.File(L"a.mkv"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(BringToFront(main));
  ASSERT_TRUE(rename(L"b.mkv"));
  box = WaitMessageBox(main);
  ASSERT_NE(box, nullptr) << "a failed move was silent";
  std::wstring text = StaticTexts(box);
  EXPECT_NE(text.find(L"The file could not be renamed."), std::wstring::npos) << Narrow(text);
  EXPECT_NE(text.find(media.File(L"a.mkv")), std::wstring::npos) << Narrow(text);
  ASSERT_TRUE(CloseBox(box));
  CloseHandle(held);
  EXPECT_TRUE(media.Exists(L"a.mkv"));
  EXPECT_FALSE(media.Exists(L"b.mkv"));

  // The playlist manager: a new list named with a folder part is refused.
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 274, 0));  // the playlist manager
  HWND manager = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (manager = FindWindowW(L"TfrPlManager", nullptr)) && IsWindowVisible(manager); },
                        10000));
  ASSERT_TRUE(BringToFront(manager));
  const HWND name = FindChildOfClass(manager, L"Edit");
  ASSERT_TRUE(ClickIntoField(name));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(L"..\\..\\evil");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(name) == L"..\\..\\evil"; }));
  auto button = [&](const wchar_t* caption) {
    HWND found = nullptr;
    for (HWND b = FindWindowExW(manager, nullptr, L"Button", nullptr); b; b = FindWindowExW(manager, b, L"Button", nullptr))
      if (WindowText(b) == caption) found = b;
    return found;
  };
  ClickWindow(button(L"Create"));
  box = WaitMessageBox(main);
  ASSERT_NE(box, nullptr) << "no word on a name with a folder in it";
  EXPECT_NE(StaticTexts(box).find(L"Type a name only"), std::wstring::npos) << Narrow(StaticTexts(box));
  ASSERT_TRUE(CloseBox(box));
  const std::wstring folder = s.Folder().Path();
  EXPECT_FALSE(Exists(folder + L"..\\..\\evil.kqp"));
  EXPECT_FALSE(Exists(folder + L"..\\evil.kqp"));

  // Renaming the list in use while it is held open: the failure and its reason.
  held = Lock(s.Folder().File(L"KQ.kqp"));
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(BringToFront(manager));
  ClickWindow(button(L"Rename"));
  HWND ask = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (ask = FindWindowW(L"TfrPlManager_Name", nullptr)) && IsWindowVisible(ask); },
                        10000));
  ASSERT_TRUE(BringToFront(ask));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(ask) == FindChildOfClass(ask, L"Edit"); }));
  TypeText(L"Moved");
  PressKey(VK_RETURN);
  box = WaitMessageBox(main);
  ASSERT_NE(box, nullptr) << "a failed move was silent";
  text = StaticTexts(box);
  EXPECT_NE(text.find(L"The playlist could not be renamed."), std::wstring::npos) << Narrow(text);
  EXPECT_NE(text.find(s.Folder().File(L"KQ.kqp")), std::wstring::npos) << Narrow(text);
  ASSERT_TRUE(CloseBox(box));
  CloseHandle(held);
  EXPECT_TRUE(s.Folder().Exists(L"KQ.kqp"));
  EXPECT_FALSE(s.Folder().Exists(L"Moved.kqp"));
  EXPECT_TRUE(s.Exit());
}

// The log's lines of commands and starts, for a failure's message.
std::wstring PlayLines(Session& s) {
  std::wstring out;
  for (const std::wstring& l : LogLines(s.Folder().File(L"KQ.log")))
    if (l.find(L"OnKQCommand") != std::wstring::npos || l.find(L"Play") != std::wstring::npos) out += l + L"\n";
  return out;
}

// A file started by command leaves the grid with the playing entry as its
// one selected row, whatever the user had selected before.
TEST(PlayGridInMain, AFileStartedByCommandIsTheOneSelectedRow) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    NoChecks(p);
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
  });
  TestFolder media;
  std::wstring kqp;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(CopyFileW((kMedia + (i % 2 ? L"long-b.mkv" : L"long-a.mkv")).c_str(), media.File(Name(i)).c_str(),
                          FALSE));
    kqp += media.File(Name(i)) + L"\r\n\r\n";
  }
  s.WritePlayList(kqp);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main)) != nullptr && IsWindowVisible(grid); }, 20000))
      << "no visible grid";
  ASSERT_TRUE(BringToFront(main));
  const auto sel = [&] { return FormField(main, L"plsel"); };
  const auto marked = [&] { return FormField(main, L"plmarked"); };
  // Rows 1 to 3 selected with a click and a Shift+click, the focus on row 3.
  // Row 1 the anchor, before each try: a Shift lost on the way makes a plain click.
  const auto anchor = [&] {
    Click(RowPoint(grid, 1));
    WaitUntil([&] { return marked() == L"1"; }, 10000);
  };
  const auto selectThree = [&] {
    ASSERT_TRUE(BringToFront(main));
    ASSERT_TRUE(
        ClickHeldUntil(RowPoint(grid, 3), Held{false, false, true}, [&] { return marked() == L"1,2,3"; }, anchor))
        << Narrow(marked());
    ASSERT_EQ(sel(), L"3");
  };
  ASSERT_NO_FATAL_FAILURE(selectThree());

  // Play: nothing plays yet, so the focused entry starts.
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, KQC_PLAYBACK_PLAY, 0));
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(Name(3)), 30000)) << Narrow(Caption(main)) << "\n" << Narrow(PlayLines(s));
  EXPECT_TRUE(WaitUntil([&] { return sel() == L"3" && marked() == L"3"; }, 10000))
      << "focused " << Narrow(sel()) << ", selected " << Narrow(marked());

  // The previous file by command: it becomes the one selected row.
  ASSERT_NO_FATAL_FAILURE(selectThree());
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, KQC_PLAYLIST_PREV, 0));
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(Name(2)), 30000)) << Narrow(Caption(main)) << "\n" << Narrow(PlayLines(s));
  EXPECT_TRUE(WaitUntil([&] { return sel() == L"2" && marked() == L"2"; }, 10000))
      << "focused " << Narrow(sel()) << ", selected " << Narrow(marked());
  EXPECT_TRUE(SaveShot(main, L"kq-grid-started-by-command.png"));
  EXPECT_TRUE(s.Exit());
}

int PlayState(HWND main) {
  for (const ControlInfo& c : DescribeForm(main).Controls)
    if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"playstate");
  return -1;
}

// The hint as it stands once painted, in the build's "shots" folder.
void SaveHintShot(const std::wstring& name) {
  Sleep(300);
  const HWND hint = ShownHint();
  EXPECT_TRUE(hint && SaveWindowPng(hint, BuildFolder() + L"..\\..\\shots\\" + name)) << Narrow(name);
}

// A quiet list with the custom hint on the rows, shown at once and kept.
void CustomHintPrefs(CXMLPrefs& p) {
  NoChecks(p);
  p.WriteBool(L"Playlist.CheckDFTimer", false);
  p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"PlayList.OpenState.wasClosed", false);
  p.WriteBool(L"FrontEnd.ShowHints", true);
  p.WriteString(L"FrontEnd.Hints.Pause", L"100");
  p.WriteString(L"FrontEnd.Hints.Time", L"30");
  p.WriteBool(L"Playlist.CustomHint.Enabled", true);
}

// Whether the log shows the file's media facts read.
bool InfoRead(Session& s, const std::wstring& path) {
  const std::vector<std::wstring> lines = LogLines(s.Folder().File(L"KQ.log"));
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == L"+TPlaylist.RetrieveInfo" && lines[i + 1] == path) return true;
  return false;
}

// The custom hint over the rows takes the player's state as it is: the
// playing clip's position and what remains, the volume, the speed, the
// zoom and the chosen sound track; and for a file the list has not yet
// scanned, its facts read there and then.
TEST(PlayGridInMain, TheCustomHintShowsThePlayersStateAndReadsAnUnscannedFile) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    CustomHintPrefs(p);
    p.WriteInteger(L"Video.SpeedPlayRate", 15);
    p.WriteString(L"Playlist.CustomHint.Template",
                  L"P{POSITION} R{REMAINS} V{VOLUME} S{PLAYBACKSPEED} Z{ZOOM} "
                  L"{IFHASAUDIO}A{AUDIOSTREAM}/{AUDIOSTREAMSCOUNT}{/IFHASAUDIO}{IFHASVIDEO} "
                  L"{VIDEOWIDTH}x{VIDEOHEIGHT}{/IFHASVIDEO}");
  });
  const std::wstring playing = kMedia + L"long-a.mkv", unscanned = kMedia + L"clip.mp4";
  s.WritePlayList(playing + L"\r\n\r\n" + unscanned + L"\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main)) != nullptr && IsWindowVisible(grid); }, 20000));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, KQC_PLAYBACK_PLAY, 0));
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(L"long-a.mkv"), 30000)) << Narrow(Caption(main));
  ASSERT_TRUE(s.WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, KQC_PLAYBACK_SPEED_PLAY, 0));
  ASSERT_TRUE(WaitUntil([&] { return PlayState(main) == 4; }, 10000)) << PlayState(main);
  ASSERT_TRUE(WaitUntil([&] { return _wtoi(FormField(main, L"pos").c_str()) > 2000; }, 15000));
  ASSERT_TRUE(BringToFront(main));

  // The playing clip: 30 s long, so position and what remains add up to it.
  HWND hint = HintAt(RowPoint(grid, 0), L"");
  ASSERT_NE(hint, nullptr);
  std::wstring text = WindowText(hint);
  SaveHintShot(L"playgrid-custom-hint-playing.png");
  std::wsmatch m;
  ASSERT_TRUE(std::regex_match(text, m, std::wregex(LR"(P0:00:(\d\d) R0:00:(\d\d) V(\d+)% Sx1\.5 Z(\d+)% A1/2 160x120)")))
      << Narrow(text);
  const int pos = std::stoi(m[1].str()), remains = std::stoi(m[2].str());
  EXPECT_GE(pos, 2);
  EXPECT_NEAR(pos + remains, 30, 1) << Narrow(text);
  EXPECT_EQ(m[3].str(), L"30");
  EXPECT_GT(std::stoi(m[4].str()), 0);

  // The file not scanned yet: its facts are read for the hint.
  ASSERT_FALSE(InfoRead(s, unscanned)) << "already scanned: the hint would not have to read it";
  hint = HintAt(RowPoint(grid, 1), text);
  ASSERT_NE(hint, nullptr);
  text = WindowText(hint);
  EXPECT_TRUE(std::regex_match(text, std::wregex(LR"(P0:00:\d\d R0:00:\d\d V30% Sx1\.5 Z\d+% A1/1 320x240)")))
      << Narrow(text);
  EXPECT_TRUE(InfoRead(s, unscanned));
  SaveHintShot(L"playgrid-custom-hint-unscanned.png");
  EXPECT_TRUE(s.Exit());
}

// The pixels of the first `rows` rows near the colour the grid gives the
// entry that played last (silver, with the skin's colours off).
int LastPlayedPixels(HWND grid, int rows) {
  RECT r{};
  GetClientRect(grid, &r);
  POINT tl{2, 0}, br{r.right - 20, rows * RowHeight()};
  ClientToScreen(grid, &tl);
  ClientToScreen(grid, &br);
  const ScreenImage img = GrabScreen({tl.x, tl.y, br.x, br.y});
  int n = 0;
  for (int y = 0; y < img.Height; ++y) {
    for (int x = 0; x < img.Width; ++x) {
      const COLORREF c = img.At(x, y);
      n += std::abs(GetRValue(c) - 192) <= 30 && std::abs(GetGValue(c) - 192) <= 30 && std::abs(GetBValue(c) - 192) <= 30;
    }
  }
  return n;
}

// With nothing loaded the custom hint has no playing entry to read, and
// asking for one makes none: once the entry played last has been removed
// from the list, resting on each row leaves the play position unset, so no
// row is drawn as the one played and {CURRENT} stays 0.
TEST(PlayGridInMain, CustomHintsWithNothingLoadedMakeNoEntryThePlayingOne) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    CustomHintPrefs(p);
    p.WriteBool(L"PlayList.UseSkinColor", false);
    p.WriteString(L"Playlist.BackgroundColor", std::to_wstring(RGB(20, 40, 70)));
    p.WriteString(L"Playlist.Font.Color", std::to_wstring(RGB(230, 200, 60)));
    p.WriteString(L"Playlist.SelectionColor", std::to_wstring(RGB(60, 160, 60)));
    p.WriteString(L"Playlist.CustomHint.Template", L"{FILENAME} #{CURRENT}");
  });
  const wchar_t* const names[] = {L"long-a", L"long-b", L"clip"};
  // The list's first entry starts as its chosen one.
  s.WritePlayList(L"C:\\nowhere\\" + Name(0) + L"\r\n\r\n" + kMedia + L"long-a.mkv\r\n\r\n" + kMedia +
                  L"long-b.mkv\r\n\r\n" + kMedia + L"clip.mp4\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main)) != nullptr && IsWindowVisible(grid); }, 20000));
  ASSERT_TRUE(BringToFront(main));
  ASSERT_TRUE(WaitUntil([&] { return HasText(grid, 0) && HasText(grid, 3); }, 10000)) << "no rows drawn";
  // The chosen entry is drawn as the one played last: the colour is seen.
  ASSERT_EQ(FormField(main, L"plpos"), L"0");
  EXPECT_TRUE(WaitUntil([&] { return LastPlayedPixels(grid, 1) > 20; }, 10000)) << LastPlayedPixels(grid, 1);
  Click(RowPoint(grid, 0));
  Sleep(200);
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitUntil([&] { return FormField(main, L"plcount") == L"3"; }, 10000));
  ASSERT_EQ(FormField(main, L"plpos"), L"-1");

  std::wstring text;
  for (int row = 0; row < 3; ++row) {
    const HWND hint = HintAt(RowPoint(grid, row), text);
    ASSERT_NE(hint, nullptr) << "row " << row;
    text = WindowText(hint);
    EXPECT_EQ(text, std::wstring(names[row]) + L" #0");
    if (row == 1) SaveHintShot(L"playgrid-custom-hint-idle.png");
  }
  EXPECT_EQ(FormField(main, L"plpos"), L"-1");
  // Off the grid, with the hint gone, the rows are drawn as they stand.
  MoveMouse(Center(main));
  ASSERT_TRUE(WaitUntil([] { return ShownHint() == nullptr; }, 10000));
  InvalidateRect(grid, nullptr, TRUE);
  Sleep(500);
  EXPECT_EQ(LastPlayedPixels(grid, 3), 0);
  EXPECT_TRUE(SaveWindowPng(main, BuildFolder() + L"..\\..\\shots\\playgrid-idle-after-hints.png"));
  EXPECT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
