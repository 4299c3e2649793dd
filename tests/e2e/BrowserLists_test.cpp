// The large-row lists as a user meets them: the full-screen file browser's
// start, drives and focus under the mouse, and the folder panel's file list
// under the wheel and after a delete. Real input; what shows is read back
// from the forms' control trees, their texts and the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"

namespace kq::test {
namespace {

namespace fs = std::filesystem;
const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

std::wstring g_root;

std::wstring FileName(int i) {
  wchar_t name[32];
  swprintf(name, 32, L"f%02d.wav", i);
  return name;
}

// A fresh folder of this test's own under the temp folder, with `files`
// copies of the tone in its "L" folder.
std::wstring MakeFolder(const wchar_t* tag, int files) {
  const fs::path base = fs::temp_directory_path() / (std::wstring(tag) + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(base);
  fs::create_directories(base / L"L");
  for (int i = 0; i < files; ++i) fs::copy_file(kMedia + L"tone.wav", base / L"L" / FileName(i));
  return base.wstring() + L"\\";
}

ControlInfo Control(HWND form, const wchar_t* name) {
  const FormState s = DescribeForm(form);
  const ControlInfo* c = s.Find(name);
  return c ? *c : ControlInfo{};
}

// The text of a list's selected row, as its line tells it.
std::wstring Item(const ControlInfo& c) {
  const size_t at = c.Line.find(L"item=\"");
  if (at == std::wstring::npos) return L"?";
  const size_t end = c.Line.find(L'"', at + 6);
  return c.Line.substr(at + 6, end == std::wstring::npos ? std::wstring::npos : end - at - 6);
}

// The height of a scroll bar's skin cell, as its line tells it ("cell=WxH").
int CellHeight(const ControlInfo& c) {
  const size_t at = c.Line.find(L"cell=");
  const size_t x = at == std::wstring::npos ? at : c.Line.find(L'x', at);
  return x == std::wstring::npos ? 0 : static_cast<int>(wcstol(c.Line.c_str() + x + 1, nullptr, 10));
}

HWND FileBrowser(DWORD pid) {
  for (HWND w : ProcessWindows(pid, L"TfrmOpenExDialog"))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

POINT Inside(HWND w, int dx, int dy) {
  const RECT r = WindowRect(w);
  return POINT{dx >= 0 ? r.left + dx : r.right + dx, dy >= 0 ? r.top + dy : r.bottom + dy};
}

void BrowserPrefs(CXMLPrefs& p) { p.WriteInteger(L"Nastr.GlobalOpenWinNew", 3); }

class BrowserLists : public PlayerTest {
 protected:
  std::string Tail() const {
    const std::wstring log = session_->Log();
    return Narrow(log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
  }
  // The panel shown and laid out with `count` files.
  bool FileListReady(int count) const {
    const ControlInfo f = Find(L"File1");
    return f.Handle && IsWindowVisible(f.Handle) && f.Bounds.bottom - f.Bounds.top > 100 && f.Number(L"count") == count;
  }
  void TearDown() override {
    PlayerTest::TearDown();
    main_ = nullptr;
    if (!g_root.empty()) fs::remove_all(g_root);
  }
};

// A stream at the play position: the browser starts at the grid's selected
// file instead, with that file chosen, and its caption names the version.
// The mouse moves the focus between the lists and onto a button; a click on
// the chosen drive lists its root again. With the start folder gone the
// drive list has the focus and the first drive's root shows.
TEST_F(BrowserLists, FileBrowserStartsAtTheGridsFileAndFollowsTheMouse) {
  g_root = MakeFolder(L"kq_tv_browser_", 3);
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer(&BrowserPrefs, L"http://127.0.0.1:9/live\r\n\r\n" + g_root + L"L\\f01.wav\r\n\r\n"));
  const DWORD pid = session_->ProcessId();
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) && IsWindowVisible(grid); }, 15000));
  HDC dc = GetDC(nullptr);
  const int rowH = 11 * GetDeviceCaps(dc, LOGPIXELSY) / 72 + 5;  // the grid's 11 point rows
  ReleaseDC(nullptr, dc);
  POINT second{60, rowH + rowH / 2};
  ClientToScreen(grid, &second);
  BringToFront(main_);
  Click(second);
  Sleep(500);

  TestCommand(55);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (browser = FileBrowser(pid)) != nullptr; }, 15000)) << Tail();
  ASSERT_TRUE(WaitUntil([&] { return Item(Control(browser, L"lbOpenExList")) == L"f01.wav"; }, 15000))
      << Narrow(Control(browser, L"lbOpenExList").Line);
  EXPECT_EQ(Control(browser, L"lbOpenExList").Number(L"count"), 4);  // the parent row and three files
  EXPECT_TRUE(std::regex_match(WindowText(browser), std::wregex(LR"(Corvalyn v\d+\.\d+\.\d+)"))) << Narrow(WindowText(browser));
  const ControlInfo drives = Control(browser, L"lbDriversList");
  EXPECT_EQ(Item(drives), L"[C:\\]") << Narrow(drives.Line);
  const HWND list = Control(browser, L"lbOpenExList").Handle;
  EXPECT_EQ(FocusOf(browser), list);

  // The mouse over the drives takes the focus there, and their ground turns
  // to the focused one.
  const POINT driveGround = Inside(drives.Handle, 20, -20);
  const COLORREF driveIdle = ScreenPixel(driveGround);
  MoveMouse(Inside(drives.Handle, 30, 20));
  MoveMouse(Inside(drives.Handle, 32, 24));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == drives.Handle; }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(driveGround) != driveIdle; }, 15000)) << "the drive list looks unfocused";
  SaveShot(browser, L"file-browser-drives-focused");

  // Onto a button: it takes the focus and the hot colour; the other one keeps its own.
  const HWND play = Control(browser, L"pnlPlay").Handle, cancel = Control(browser, L"pnlCancel").Handle;
  const COLORREF plain = ScreenPixel(Inside(cancel, 4, 4));
  MoveMouse(Inside(play, 40, 10));
  MoveMouse(Inside(play, 44, 12));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == play; }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(Inside(play, 4, 4)) != plain; }, 15000));
  EXPECT_EQ(ScreenPixel(Inside(cancel, 4, 4)), plain);
  SaveShot(browser, L"file-browser-button-hot");
  MoveMouse(Inside(list, 200, 100));
  MoveMouse(Inside(list, 204, 104));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == list; }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(Inside(play, 4, 4)) == plain; }, 15000)) << "the button stays hot";

  // The right and the middle button choose a row as the left one does.
  const int rowHeight = Control(browser, L"lbOpenExList").Number(L"rowheight");
  ASSERT_GT(rowHeight, 0);
  Click(Inside(list, 200, rowHeight / 2), true);
  EXPECT_TRUE(WaitUntil([&] { return Control(browser, L"lbOpenExList").Number(L"index") == 0; }, 15000))
      << "right press: " << Narrow(Control(browser, L"lbOpenExList").Line);
  ClickButton(Inside(list, 200, 3 * rowHeight + rowHeight / 2), Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return Item(Control(browser, L"lbOpenExList")) == L"f02.wav"; }, 15000))
      << "middle press: " << Narrow(Control(browser, L"lbOpenExList").Line);
  EXPECT_NE(FileBrowser(pid), nullptr) << "a press closed the browser";
  SaveShot(browser, L"file-browser-middle-press");

  // A click on the drive already chosen goes to its root.
  Click(Inside(drives.Handle, 30, 24));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(Control(browser, L"stCurrPath").Handle) == L"  C:\\"; }, 15000))
      << Narrow(WindowText(Control(browser, L"stCurrPath").Handle));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return FileBrowser(pid) == nullptr; }, 10000));

  // The grid's file and its folder gone: the drives are offered.
  fs::remove_all(g_root + L"L");
  MoveMouse(POINT{5, 5});
  TestCommand(55);
  ASSERT_TRUE(WaitUntil([&] { return (browser = FileBrowser(pid)) != nullptr; }, 15000)) << Tail();
  const HWND driveList = Control(browser, L"lbDriversList").Handle;
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == driveList; }, 15000)) << "the file list has the focus";
  EXPECT_EQ(WindowText(Control(browser, L"stCurrPath").Handle), L"  C:\\");
  EXPECT_EQ(Item(Control(browser, L"lbDriversList")), L"[C:\\]");
  Sleep(300);
  SaveShot(browser, L"file-browser-folder-gone");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return FileBrowser(pid) == nullptr; }, 10000));
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// Backspace goes up one folder a press, though the form's key handler runs
// for the form and again for the file list; a key sent to the list alone
// counts too. Tab swaps the lists; Enter presses the focused button.
TEST_F(BrowserLists, FileBrowserKeysActOncePerPress) {
  g_root = MakeFolder(L"kq_tv_keys_", 1);
  fs::create_directories(g_root + L"L\\A\\B");
  fs::copy_file(kMedia + L"tone.wav", g_root + L"L\\A\\B\\x.wav");
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&BrowserPrefs, g_root + L"L\\A\\B\\x.wav\r\n\r\n"));
  const DWORD pid = session_->ProcessId();
  BringToFront(main_);
  MoveMouse(POINT{5, 5});
  TestCommand(55);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (browser = FileBrowser(pid)) != nullptr; }, 15000)) << Tail();
  ASSERT_TRUE(WaitUntil([&] { return Item(Control(browser, L"lbOpenExList")) == L"x.wav"; }, 15000))
      << Narrow(Control(browser, L"lbOpenExList").Line);
  const HWND list = Control(browser, L"lbOpenExList").Handle, drives = Control(browser, L"lbDriversList").Handle;
  const HWND pathBar = Control(browser, L"stCurrPath").Handle;
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(browser) == list; }, 15000));
  BringToFront(browser);

  PressKey(VK_BACK);
  EXPECT_TRUE(WaitUntil([&] { return EndsWithNoCase(WindowText(pathBar), L"L\\A\\"); }, 15000))
      << "after one Backspace: " << Narrow(WindowText(pathBar));
  EXPECT_EQ(Item(Control(browser, L"lbOpenExList")), L"[B]");  // the folder just left
  SendMessageW(list, WM_KEYDOWN, VK_BACK, 0);
  EXPECT_TRUE(WaitUntil([&] { return EndsWithNoCase(WindowText(pathBar), L"L\\"); }, 15000))
      << "after a Backspace sent to the list: " << Narrow(WindowText(pathBar));
  EXPECT_EQ(Item(Control(browser, L"lbOpenExList")), L"[A]");

  PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == drives; }, 15000)) << "Tab left the focus in the file list";
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == list; }, 15000)) << "Tab left the focus in the drive list";

  // The folder still one level up: no key acted twice.
  EXPECT_TRUE(EndsWithNoCase(WindowText(pathBar), L"L\\")) << Narrow(WindowText(pathBar));
  const HWND cancel = Control(browser, L"pnlCancel").Handle;
  MoveMouse(Inside(cancel, 40, 10));
  MoveMouse(Inside(cancel, 44, 12));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(browser) == cancel; }, 15000));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return FileBrowser(pid) == nullptr; }, 10000)) << "Enter on Cancel left the browser open";
}

// The file list's own scroll bar for a long folder: drawn from the
// browser's own picture, larger than the bar's built-in one (cells of
// 15 x 17), one cell wide; its down arrow steps, the track held below the thumb pages until the thumb is
// under the mouse and stays there. The selected row is filled 1 pixel inside
// its rectangle; the selected drive's text is in the selected-text colour,
// not its drive type's.
TEST_F(BrowserLists, FileListScrollBarPagesToTheMouseAndSelectedRowsLook) {
  g_root = MakeFolder(L"kq_tv_scroll_", 60);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&BrowserPrefs, g_root + L"L\\f00.wav\r\n\r\n"));
  const DWORD pid = session_->ProcessId();
  BringToFront(main_);
  MoveMouse(POINT{5, 5});
  TestCommand(55);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (browser = FileBrowser(pid)) != nullptr; }, 15000)) << Tail();
  ASSERT_TRUE(WaitUntil([&] { return Item(Control(browser, L"lbOpenExList")) == L"f00.wav"; }, 15000))
      << Narrow(Control(browser, L"lbOpenExList").Line);
  // The file list's bar: the first one after the list in the tree.
  auto bar = [&] {
    const FormState s = DescribeForm(browser);
    bool afterList = false;
    for (const ControlInfo& c : s.Controls) {
      if (c.Name == L"lbOpenExList") afterList = true;
      else if (afterList && c.Name == L"FWScroll") return c;
    }
    return ControlInfo{};
  };
  const ControlInfo first = bar();
  ASSERT_TRUE(first.Handle && IsWindowVisible(first.Handle)) << "no bar: " << Narrow(first.Line);
  const int cellW = first.Number(L"cell"), cellH = CellHeight(first);
  EXPECT_GT(cellW, 15) << "the bar's built-in picture, not the browser's own: " << Narrow(first.Line);
  EXPECT_GT(cellH, 17) << Narrow(first.Line);
  EXPECT_EQ(first.Bounds.right - first.Bounds.left, cellW) << "not one cell of the skin wide";
  EXPECT_EQ(first.Number(L"pos"), 0);
  const int length = first.Number(L"length");
  ASSERT_GT(length, 16) << Narrow(first.Line);
  const RECT barRect = WindowRect(first.Handle);
  const int h = barRect.bottom - barRect.top;
  BringToFront(browser);

  Click(POINT{barRect.left + cellW / 2, barRect.bottom - cellH / 2});
  ASSERT_TRUE(WaitUntil([&] { return bar().Number(L"pos") > 0; }, 15000)) << Narrow(bar().Line);
  EXPECT_TRUE(WaitUntil([&] { return Control(browser, L"lbOpenExList").Number(L"top") == bar().Number(L"pos") / 8; }, 15000))
      << Narrow(Control(browser, L"lbOpenExList").Line) << " / " << Narrow(bar().Line);

  // On the track halfway between the thumb and the down arrow.
  const ControlInfo stepped = bar();
  const int thumbEnd = stepped.Number(L"thumb") + stepped.Number(L"thumbheight");
  const int y = thumbEnd + (h - cellH - thumbEnd) / 2;
  ASSERT_GT(y, thumbEnd + 20) << Narrow(stepped.Line);
  const POINT held{barRect.left + cellW / 2, barRect.top + y};
  // The mouse comes to rest there first: a late move from the arrow's click
  // would take the held track's ticks to the arrow.
  MoveMouse(held);
  MoveMouse(held);
  ASSERT_TRUE(WaitUntil([&] {
    POINT at{};
    return GetCursorPos(&at) && at.x == held.x && at.y == held.y;
  }, 15000));
  Sleep(300);
  ButtonDown(held, Button::Left);
  auto thumbUnderMouse = [&] {
    const ControlInfo b = bar();
    return b.Number(L"thumb") <= y && y < b.Number(L"thumb") + b.Number(L"thumbheight");
  };
  const bool reached = WaitUntil(thumbUnderMouse, 10000);
  const int stoppedAt = bar().Number(L"pos");
  Sleep(700);  // ten more ticks of the held track
  const ControlInfo after = bar();
  ButtonUp(held, Button::Left);
  EXPECT_TRUE(reached) << Narrow(after.Line);
  EXPECT_EQ(after.Number(L"pos"), stoppedAt) << "paging went on past the thumb: " << Narrow(after.Line);
  EXPECT_LT(after.Number(L"pos"), length);
  EXPECT_TRUE(WaitUntil([&] { return !bar().Has(L"held"); }, 15000)) << Narrow(bar().Line);
  SaveShot(browser, L"file-browser-scroll-bar");

  // Row 1 chosen at the top of the list: its fill leaves the row's outer pixel.
  const HWND list = Control(browser, L"lbOpenExList").Handle;
  ClickWindow(list);
  PressKey(VK_HOME);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] {
    const ControlInfo l = Control(browser, L"lbOpenExList");
    return l.Number(L"index") == 1 && l.Number(L"top") == 0;
  }, 15000)) << Narrow(Control(browser, L"lbOpenExList").Line);
  const int rowH = Control(browser, L"lbOpenExList").Number(L"rowheight");
  Sleep(300);
  const ScreenImage img = GrabWindow(list);
  const int x = img.Width - cellW - 40;  // right of the short names, left of the bar
  const COLORREF ground = img.At(x, rowH / 2), fill = img.At(x, rowH + rowH / 2);
  EXPECT_NE(ground, fill) << "the selected row is not filled";
  EXPECT_EQ(img.At(x, rowH), ground) << "the fill covers the row's top pixel";
  EXPECT_EQ(img.At(x, rowH + 1), fill);
  EXPECT_EQ(img.At(x, 2 * rowH - 1), ground) << "the fill covers the row's bottom pixel";
  EXPECT_EQ(img.At(0, rowH + rowH / 2), ground) << "the fill covers the row's left pixel";
  EXPECT_EQ(img.At(1, rowH + rowH / 2), fill);

  // The drive row chosen at the start: its text in the selected-text colour
  // (white in the built-in skin; a fixed disk's own is a lighter grey).
  const ControlInfo drives = Control(browser, L"lbDriversList");
  const int driveRowH = drives.Number(L"rowheight"), driveRow = drives.Number(L"index") - drives.Number(L"top");
  const ScreenImage d = GrabWindow(drives.Handle);
  int white = 0;
  for (int yy = driveRow * driveRowH; yy < (driveRow + 1) * driveRowH && yy < d.Height; ++yy)
    for (int xx = 0; xx < d.Width; ++xx) white += d.At(xx, yy) == RGB(255, 255, 255);
  EXPECT_GT(white, 10) << "the selected drive's text is not in the selected-text colour: " << Narrow(drives.Line);
  SaveShot(browser, L"file-browser-selected-rows");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return FileBrowser(pid) == nullptr; }, 10000));
}

void FolderPrefs(CXMLPrefs& p) {
  p.WriteInteger(L"Sound.Volume", 50);
  p.WriteString(L"PLDir.LastOpenDir", g_root + L"L\\");
  p.WriteString(L"PLDir.Filtr", L"0");
  p.WriteBool(L"Playlist.FocusPL", true);
}

// The wheel over the focused file list moves its selection; turned over the
// video instead it is the main window's (the volume), not the list's.
TEST_F(BrowserLists, TheWheelMovesTheFileListOnlyOverIt) {
  g_root = MakeFolder(L"kq_list_wheel_", 6);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\f00.wav\r\n\r\n"));
  Sleep(300);
  BringToFront(main_);
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return FileListReady(6); }, 15000)) << Tail();
  const HWND files = Find(L"File1").Handle;
  BringToFront(main_);
  Click(Inside(files, 40, 10));  // the first row (Home does nothing in the file list)
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 0; }, 15000));
  Wheel(Inside(files, 40, 10), -2);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 2; }, 15000)) << Narrow(Find(L"File1").Line);
  ASSERT_EQ(FocusOf(main_), files);

  const HWND video = Find(L"pnVideo").Handle;
  ASSERT_NE(video, nullptr);
  Wheel(Center(video), -3);
  Sleep(800);
  EXPECT_EQ(Find(L"File1").Number(L"index"), 2) << "the list took a turn made over the video";
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_LT(kept.ReadInteger(L"Sound.Volume"), 50) << "the main window never had the turn";
}

void DeletePrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteString(L"Nastr.PL.HistoryDeleteFile", L"");
}

// Deleting a file below the top row leaves the rows on screen where they
// were; deleting the top row's file shows the next one a row below the top.
TEST_F(BrowserLists, DeletingAFileKeepsTheFileListsTopRow) {
  g_root = MakeFolder(L"kq_list_delete_", 60);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&DeletePrefs, g_root + L"L\\f00.wav\r\n\r\n"));
  Sleep(300);
  BringToFront(main_);
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return FileListReady(60); }, 15000)) << Tail();
  const HWND files = Find(L"File1").Handle;
  Sleep(500);  // the panel settles into its place
  ClickWindow(files);
  Sleep(300);
  // Down to the last row (End is one of the main window's keys).
  for (int i = 0; i < 60; ++i) PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 59; }, 15000)) << Narrow(Find(L"File1").Line);
  const int visible = 60 - Find(L"File1").Number(L"top");
  ASSERT_GT(visible, 4) << Narrow(Find(L"File1").Line);
  // Up past the top so the list scrolls, then two rows down into it.
  for (int i = 0; i < visible + 5; ++i) PressKey(VK_UP);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  const int top = 59 - visible - 5;
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == top + 2; }, 15000)) << Narrow(Find(L"File1").Line);
  ASSERT_EQ(Find(L"File1").Number(L"top"), top);

  auto deleteSelected = [&](int countAfter) {
    BringToFront(main_);
    PressKey(VK_DELETE);
    const HWND ask = WaitForDialog(session_->ProcessId());
    ASSERT_NE(ask, nullptr) << "no question before deleting";
    ASSERT_TRUE(AnswerDialog(ask, IDYES));
    ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == countAfter; }, 10000)) << Narrow(Find(L"File1").Line);
    Sleep(300);
  };
  ASSERT_NO_FATAL_FAILURE(deleteSelected(59));
  EXPECT_FALSE(fs::exists(g_root + L"L\\" + FileName(top + 2)));
  EXPECT_EQ(Find(L"File1").Number(L"top"), top) << Narrow(Find(L"File1").Line);
  EXPECT_EQ(Find(L"File1").Number(L"index"), top + 2);
  EXPECT_EQ(Item(Find(L"File1")), FileName(top + 3));  // the file after the deleted one
  SaveShot(main_, L"folder-mode-deleted-below-top");

  PressKey(VK_UP);
  PressKey(VK_UP);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == top; }, 15000));
  ASSERT_NO_FATAL_FAILURE(deleteSelected(58));
  EXPECT_EQ(Find(L"File1").Number(L"index"), top);
  EXPECT_EQ(Item(Find(L"File1")), FileName(top + 1));
  EXPECT_EQ(Find(L"File1").Number(L"top"), top - 1) << Narrow(Find(L"File1").Line);
  SaveShot(main_, L"folder-mode-deleted-top");
}

}  // namespace
}  // namespace kq::test
