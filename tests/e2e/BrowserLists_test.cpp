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
  ASSERT_TRUE(WaitUntil([&] { return Item(Control(browser, L"lbOpenExList")) == L"f01.wav"; }, 5000))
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
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == drives.Handle; }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(driveGround) != driveIdle; }, 5000)) << "the drive list looks unfocused";
  SaveShot(browser, L"file-browser-drives-focused");

  // Onto a button: it takes the focus and the hot colour; the other one keeps its own.
  const HWND play = Control(browser, L"pnlPlay").Handle, cancel = Control(browser, L"pnlCancel").Handle;
  const COLORREF plain = ScreenPixel(Inside(cancel, 4, 4));
  MoveMouse(Inside(play, 40, 10));
  MoveMouse(Inside(play, 44, 12));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == play; }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(Inside(play, 4, 4)) != plain; }, 5000));
  EXPECT_EQ(ScreenPixel(Inside(cancel, 4, 4)), plain);
  SaveShot(browser, L"file-browser-button-hot");
  MoveMouse(Inside(list, 200, 100));
  MoveMouse(Inside(list, 204, 104));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == list; }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(Inside(play, 4, 4)) == plain; }, 5000)) << "the button stays hot";

  // A click on the drive already chosen goes to its root.
  Click(Inside(drives.Handle, 30, 24));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(Control(browser, L"stCurrPath").Handle) == L"  C:\\"; }, 5000))
      << Narrow(WindowText(Control(browser, L"stCurrPath").Handle));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return FileBrowser(pid) == nullptr; }, 10000));

  // The grid's file and its folder gone: the drives are offered.
  fs::remove_all(g_root + L"L");
  MoveMouse(POINT{5, 5});
  TestCommand(55);
  ASSERT_TRUE(WaitUntil([&] { return (browser = FileBrowser(pid)) != nullptr; }, 15000)) << Tail();
  const HWND driveList = Control(browser, L"lbDriversList").Handle;
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == driveList; }, 5000)) << "the file list has the focus";
  EXPECT_EQ(WindowText(Control(browser, L"stCurrPath").Handle), L"  C:\\");
  EXPECT_EQ(Item(Control(browser, L"lbDriversList")), L"[C:\\]");
  Sleep(300);
  SaveShot(browser, L"file-browser-folder-gone");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return FileBrowser(pid) == nullptr; }, 10000));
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
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 0; }, 5000));
  Wheel(Inside(files, 40, 10), -2);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 2; }, 5000)) << Narrow(Find(L"File1").Line);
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
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 59; }, 5000)) << Narrow(Find(L"File1").Line);
  const int visible = 60 - Find(L"File1").Number(L"top");
  ASSERT_GT(visible, 4) << Narrow(Find(L"File1").Line);
  // Up past the top so the list scrolls, then two rows down into it.
  for (int i = 0; i < visible + 5; ++i) PressKey(VK_UP);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  const int top = 59 - visible - 5;
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == top + 2; }, 5000)) << Narrow(Find(L"File1").Line);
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
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == top; }, 5000));
  ASSERT_NO_FATAL_FAILURE(deleteSelected(58));
  EXPECT_EQ(Find(L"File1").Number(L"index"), top);
  EXPECT_EQ(Item(Find(L"File1")), FileName(top + 1));
  EXPECT_EQ(Find(L"File1").Number(L"top"), top - 1) << Narrow(Find(L"File1").Line);
  SaveShot(main_, L"folder-mode-deleted-top");
}

}  // namespace
}  // namespace kq::test
