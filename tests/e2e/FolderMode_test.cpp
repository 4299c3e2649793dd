// The folder mode and the full-screen file browser in the running player,
// tried as a user would: real keys in front of the window, what plays read
// from the caption, what was deleted and logged read from the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"

namespace kq::test {
namespace {

namespace fs = std::filesystem;
const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// music\A\a1..a3 and music\B\b1 (one-second tones: they end by themselves),
// music\L\l1..l3 (long tones: they play until a key moves on).
std::wstring MakeTree(const std::wstring& base) {
  const fs::path root = fs::path(base) / L"music";
  for (const wchar_t* d : {L"A", L"B", L"L"}) fs::create_directories(root / d);
  for (const wchar_t* f : {L"A\\a1.wav", L"A\\a2.wav", L"A\\a3.wav", L"B\\b1.wav"})
    fs::copy_file(kMedia + L"tone.wav", root / f);
  for (const wchar_t* f : {L"L\\l1.wav", L"L\\l2.wav", L"L\\l3.wav"}) fs::copy_file(kMedia + L"tone770.wav", root / f);
  return root.wstring() + L"\\";
}

std::wstring g_root;

void FolderPrefs(CXMLPrefs& p) {
  p.WriteString(L"PLDir.LastOpenDir", g_root + L"L\\");
  p.WriteString(L"PLDir.Filtr", L"0");
  p.WriteBool(L"PLDir.NextFolder", true);
  p.WriteString(L"Nastr.PL.HistoryDeleteFile", g_root + L"deleted.log");
  p.WriteBool(L"Nastr.PL.HistoryUnicode", true);
  p.WriteBool(L"Playlist.FocusPL", true);
}

class FolderMode : public PlayerTest {
 protected:
  bool Shown(const wchar_t* name) const {
    const ControlInfo c = Find(name);
    return c.Handle && IsWindowVisible(c.Handle);
  }
  // Real key presses in front of the main window.
  void Key(WORD vk, bool ctrl = false) {
    Sleep(300);  // a person's pace between keys
    BringToFront(main_);
    PressKey(vk, ctrl);
  }
  bool Playing(const std::wstring& name, DWORD ms = 20000) const { return session_->WaitForCaption(PlayerTitle(name), ms); }
  // A click on a list's first row (the lists open at their top); Home does
  // nothing in the file list.
  void ClickFirstRow(const wchar_t* name) {
    BringToFront(main_);
    const ControlInfo c = Find(name);
    const RECT r = WindowRect(c.Handle);
    Click(POINT{r.left + 20, r.top + c.Number(L"rowheight") / 2});
    Sleep(300);
  }
  std::string Tail() const {
    const std::wstring log = session_->Log();
    return Narrow(log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
  }
};

TEST_F(FolderMode, PanelPlaysWalksDeletesAndGivesThePlaylistBack) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\l1.wav\r\n\r\n" + kMedia + L"tone.mp3\r\n\r\n"));

  // F11: the folder panel takes the playlist's place and lists the folder.
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000))
      << Narrow(session_->Log());
  ClickFirstRow(L"File1");
  SaveShot(main_, L"folder-mode-panel");
  // The tree's rows carry the program's folder pictures: the folders above
  // opened, the current one marked with its green play sign.
  auto pixels = [&](COLORREF want) {
    const ScreenImage img = GrabWindow(Find(L"Katalog1").Handle);
    int n = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) n += img.At(x, y) == want;
    return n;
  };
  EXPECT_GE(pixels(RGB(0x1C, 0x8C, 0x2E)), 9) << "no current-folder picture";
  EXPECT_GE(pixels(RGB(0xF4, 0xC9, 0x5A)), 3 * 40) << "no opened folders above it";

  // Enter on the file list is the command key it is bound to (full screen),
  // not a play; Ctrl+Enter plays the selected file; Page Down and Page Up
  // walk the folder.
  auto commands = [&](int id) { return Count(session_->Log(), L"OnKQCommand(" + std::to_wstring(id) + L")"); };
  Key(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return commands(204) == 1; }, 10000)) << Tail();
  TestCommand(204);
  ASSERT_TRUE(WaitUntil([&] { return commands(204) == 2 && Shown(L"File1"); }, 15000)) << Tail();
  Sleep(1000);  // time for a play the key would have started
  EXPECT_EQ(Caption(main_).find(L"l1.wav"), std::wstring::npos) << "Enter played the file: " << Narrow(Caption(main_));
  Key(VK_RETURN, true);
  ASSERT_TRUE(Playing(L"l1.wav")) << Narrow(Caption(main_));
  Key(VK_NEXT);
  ASSERT_TRUE(Playing(L"l2.wav")) << Tail();
  // The caption bar counts the folder's files, not the one-entry playlist.
  const HWND captionBar = Find(L"KQCaption").Handle;
  EXPECT_TRUE(WaitUntil([&] { return Caption(captionBar).find(L"[2/3] l2.wav") != std::wstring::npos; }, 10000))
      << Narrow(Caption(captionBar));
  SaveShot(main_, L"folder-mode-caption-count");
  Key(VK_NEXT);
  ASSERT_TRUE(Playing(L"l3.wav")) << Tail();
  Key(VK_PRIOR);
  ASSERT_TRUE(Playing(L"l2.wav")) << Tail();
  EXPECT_EQ(Find(L"File1").Number(L"index"), 1);

  // Delete: asked first; the playing file goes from the disk into the log and the next one plays.
  Key(VK_DELETE);
  HWND ask = WaitForDialog(session_->ProcessId());
  ASSERT_NE(ask, nullptr) << "no question before deleting";
  SaveShot(ask, L"folder-mode-delete-question");
  ASSERT_TRUE(AnswerDialog(ask, IDYES));
  ASSERT_TRUE(WaitUntil([&] { return !fs::exists(g_root + L"L\\l2.wav"); }, 15000));
  EXPECT_TRUE(fs::exists(g_root + L"L\\l3.wav"));
  const std::string log = ReadBytes(g_root + L"deleted.log");
  EXPECT_EQ(log, std::string("\xFF\xFE", 2) + Utf16FileBytes(L"\"" + g_root + L"L\\l2.wav\"\r\n").substr(2));
  EXPECT_TRUE(Playing(L"l3.wav")) << Tail();
  EXPECT_EQ(Find(L"File1").Number(L"count"), 2);

  // Up to the parent with Backspace, over to folder A in the folder list, and
  // play its first file: each file that ends is followed by the next, and
  // the last one by the next folder's first.
  Key(VK_BACK);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"Katalog2").Number(L"count") == 5; }, 10000));  // music, .., A, B, L
  ClickWindow(Find(L"Katalog2").Handle);
  Key(VK_HOME);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 3; }, 10000));
  SaveShot(main_, L"folder-mode-folder-a");
  ClickFirstRow(L"File1");
  Key(VK_RETURN, true);
  ASSERT_TRUE(Playing(L"a1.wav")) << Tail();
  EXPECT_TRUE(Playing(L"a2.wav")) << Tail();
  EXPECT_TRUE(Playing(L"a3.wav")) << Tail();
  EXPECT_TRUE(Playing(L"b1.wav")) << "the walk did not go on into the next folder";

  // F11 again: the playlist is back as it was.
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 10000));
  SaveShot(main_, L"folder-mode-left");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  const std::vector<std::wstring> saved = SavedPaths(session_->Folder().File(L"KQ.kqp"));
  EXPECT_EQ(saved, (std::vector<std::wstring>{g_root + L"L\\l1.wav", kMedia + L"tone.mp3"}));
  fs::remove_all(base);
}

// The panel's look beside the playlist's: the splitters between and above
// its columns have the playlist splitter's colour, not the lists' ground, and
// the folder rows above the files are bold while the files are not.
TEST_F(FolderMode, SplittersTakeThePlaylistSplittersColourAndFolderRowsAreBold) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folderlook_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  auto middle = [](HWND w) {
    const ScreenImage img = GrabWindow(w);
    return img.Width > 0 && img.Height > 0 ? img.At(img.Width / 2, img.Height / 2) : CLR_INVALID;
  };
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  BringToFront(main_);
  SaveShot(main_, L"folder-mode-look");
  // The playlist's splitter stays beside the panel, left of it.
  ASSERT_TRUE(Shown(L"spPlayList"));
  COLORREF playlistSplitter = CLR_INVALID;
  ASSERT_TRUE(WaitUntil([&] {
    playlistSplitter = middle(Find(L"spPlayList").Handle);
    return playlistSplitter != CLR_INVALID && playlistSplitter != 0;
  }, 10000)) << "the playlist's splitter is not painted: " << std::hex << playlistSplitter;
  const ScreenImage files = GrabWindow(Find(L"File1").Handle);
  ASSERT_GT(files.Height, 4 * 29) << "the file list is too low to show its ground";
  const COLORREF ground = files.At(files.Width / 2, files.Height - 3);
  EXPECT_NE(ground, playlistSplitter) << "the skin gives the splitter the lists' ground: nothing to tell apart";
  for (const wchar_t* name : {L"Splitter1", L"Splitter3Top"})
    EXPECT_TRUE(WaitUntil([&] { return middle(Find(name).Handle) == playlistSplitter; }, 15000))
        << Narrow(name) << ": " << std::hex << middle(Find(name).Handle) << ", the playlist's " << playlistSplitter;
  EXPECT_EQ(Find(L"Katalog2").Number(L"bold"), 1);
  EXPECT_EQ(Find(L"File1").Number(L"bold"), 0);
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

// Both boxes drop a list of the panel's 29 px rows, drawn in its colours:
// the rows' ground is the closed field's, the chosen row stands out.
TEST_F(FolderMode, TheBoxesDropRowsOfThePanelsHeightAndColours) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folderboxes_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"Drive1").Number(L"count") >= 2; }, 15000)) << Tail();
  auto droppedList = [] {
    HWND found = nullptr;
    EnumWindows([](HWND w, LPARAM out) {
      wchar_t cls[32] = {};
      GetClassNameW(w, cls, 32);
      if (IsWindowVisible(w) && lstrcmpiW(cls, L"ComboLBox") == 0) *reinterpret_cast<HWND*>(out) = w;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
  };
  for (const wchar_t* name : {L"Filtr1", L"Drive1"}) {
    SCOPED_TRACE(Narrow(name));
    const HWND box = Find(name).Handle;
    EXPECT_EQ(SendMessageW(box, CB_GETITEMHEIGHT, 0, 0), 29);
    ASSERT_EQ(Find(name).Number(L"index"), 0) << Narrow(Find(name).Line);
    BringToFront(main_);
    const RECT fr = WindowRect(box);
    const COLORREF field = ScreenPixel(POINT{fr.left + 2, (fr.top + fr.bottom) / 2});
    Click(POINT{(fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2});
    HWND list = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0) && (list = droppedList()); }, 10000))
        << "the list did not drop";
    RECT lr{};
    GetClientRect(list, &lr);
    const int rows = std::min(Find(name).Number(L"count"), 10);
    EXPECT_GE(lr.bottom, rows * 29) << "the dropped list is too low for its rows";
    POINT at{lr.right - 4, 29 + 14};  // the second row's end, past its text
    ClientToScreen(list, &at);
    POINT chosen{lr.right - 4, 14};
    ClientToScreen(list, &chosen);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(at) == field; }, 15000))
        << "row ground " << std::hex << ScreenPixel(at) << ", the field's " << field;
    EXPECT_NE(ScreenPixel(chosen), field) << "the chosen row is not shown chosen";
    SaveShot(main_, std::wstring(L"folder-mode-dropped-") + name);
    SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0); }, 15000));
    EXPECT_EQ(Find(name).Number(L"index"), 0);
  }
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

// The panel opens at the play position's entry, not at the last folder; a
// double click empties the search edits; with the playlist panel hidden the
// mode's switch only shows it.
void RowPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteString(L"PLDir.LastOpenDir", g_root + L"B\\");
}

TEST_F(FolderMode, EntersAtThePlayPositionAndKeepsItsSwitchAndEdits) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_row_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&RowPrefs, g_root + L"L\\l1.wav\r\n\r\n" + g_root + L"A\\a2.wav\r\n\r\n"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) && IsWindowVisible(grid); }, 15000));
  // The grid's rows: an 11 point font plus 5 pixels; a spot right of the row's text.
  HDC dc = GetDC(nullptr);
  const int rowH = 11 * GetDeviceCaps(dc, LOGPIXELSY) / 72 + 5;
  ReleaseDC(nullptr, dc);
  auto rowPoint = [&](int row, bool text) {
    RECT c{};
    GetClientRect(grid, &c);
    POINT p{text ? 60 : c.right - 10, row * rowH + rowH / 2};
    ClientToScreen(grid, &p);
    return p;
  };
  BringToFront(main_);
  Click(rowPoint(1, true));
  Sleep(500);
  const COLORREF selected = ScreenPixel(rowPoint(1, false));

  // The play position's entry, not the last folder, gives the start folder.
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  EXPECT_EQ(Find(L"File1").Number(L"index"), 0) << Narrow(Find(L"File1").Line);
  // F11 from the focused grid builds the panel, which runs messages between
  // its drive queries: the grid must not take the key a second time.
  Sleep(500);
  EXPECT_EQ(Count(session_->Log(), L"AdvDir on:"), 1u) << Tail();
  EXPECT_EQ(Count(session_->Log(), L"AdvDir off"), 0u) << Tail();
  SaveShot(main_, L"folder-mode-at-selected-row");

  // The search edit: a name nothing matches empties the list; a double click brings it all back.
  const HWND mask = Find(L"edtMask").Handle;
  ClickWindow(mask);
  PressKey('Q');
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 0; }, 15000)) << Narrow(WindowText(mask));
  // A filter chosen with its key takes the filter's own mask: the edit's
  // name counts again only once the edit changes.
  PressKey('1', true, false, true);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 3; }, 15000))
      << "the filter kept the name edit's prefix: " << Narrow(Find(L"File1").Line);
  EXPECT_EQ(WindowText(mask), L"q");
  EXPECT_TRUE(IsWindowVisible(mask));
  PressKey('Z');
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 0; }, 15000)) << Narrow(WindowText(mask));
  DoubleClick(Center(mask));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(mask).empty() && Find(L"File1").Number(L"count") == 3; }, 15000))
      << Narrow(WindowText(mask));
  ClickWindow(Find(L"edtGo").Handle);
  PressKey('A');
  ASSERT_TRUE(WaitUntil([&] { return WindowText(Find(L"edtGo").Handle) == L"a"; }, 15000));
  DoubleClick(Center(Find(L"edtGo").Handle));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(Find(L"edtGo").Handle).empty(); }, 15000));

  // The playlist panel hidden, the mode's switch only shows it again.
  TestCommand(206);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 10000));
  TestCommand(208);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1"); }, 10000)) << "the folder mode was left" << Tail();
  Sleep(500);
  EXPECT_FALSE(IsWindowVisible(grid));

  // Left, the grid has its row back: the second, though the first is the play position.
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"File1") && IsWindowVisible(grid); }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(rowPoint(1, false)) == selected; }, 5000))
      << "the second row is not selected again";
  EXPECT_NE(ScreenPixel(rowPoint(0, false)), selected) << "the first row is shown selected";
  SaveShot(main_, L"folder-mode-row-back");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

void ExpertFolderPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
  p.WriteInteger(L"ExtHotKey.RejimNumKey", 14);
}

// The expert hot keys on the folder panel: in the entry mode a key pad digit
// and the step keys play the folder's rows, with the file list keeping its
// focus; in the playlist-width mode Alt with a digit sizes the folder tree;
// F6 with sound only fills the work area and folds the tree away.
TEST_F(FolderMode, ExpertKeysPlayTheFoldersRowsAndSizeItsTree) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folderkeys_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&ExpertFolderPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  ASSERT_TRUE(session_->WaitForLog(L"extended hot keys: mode 14"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  ClickFirstRow(L"File1");

  // Key pad 2: the folder's second file, not the playlist's (it holds one).
  Key(VK_NUMPAD2);
  ASSERT_TRUE(Playing(L"l2.wav")) << Tail();
  EXPECT_EQ(Find(L"File1").Number(L"index"), 1);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Has(L"focused"); }, 15000)) << "the file list lost the focus";
  Key(VK_ADD);
  ASSERT_TRUE(Playing(L"l3.wav")) << Tail();
  Key(VK_ADD);  // past the last row: nothing
  Key(VK_SUBTRACT);
  ASSERT_TRUE(Playing(L"l2.wav")) << Tail();
  EXPECT_EQ(Find(L"File1").Number(L"index"), 1);
  Key(VK_NUMPAD7);  // beyond the three files: nothing plays
  Sleep(1500);
  EXPECT_TRUE(Playing(L"l2.wav", 1000)) << Tail();

  // Ctrl+9 is slot 19, the playlist's width; Alt+key pad 5 halves the tree.
  BringToFront(main_);
  PressKey('9', true);
  auto width = [&](const wchar_t* name) {
    const ControlInfo c = Find(name);
    return static_cast<int>(c.Bounds.right - c.Bounds.left);
  };
  Sleep(300);
  BringToFront(main_);
  PressKey(VK_NUMPAD5, false, true);
  const int list = width(L"pnPlayList");
  ASSERT_GT(list, 60);
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") == list * 5 / 10; }, 15000)) << width(L"pnLeft") << " of " << list;
  const RECT filter = WindowRect(Find(L"Filtr1").Handle);
  EXPECT_EQ(filter.right - filter.left, list * 5 / 10 - 1) << "the filter box follows the tree";
  SaveShot(main_, L"folder-mode-tree-half");
  BringToFront(main_);
  PressKey(VK_ADD, false, true);
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") == list * 5 / 10 + 10; }, 15000)) << width(L"pnLeft");

  // F6 without a picture: the whole work area, the tree folded.
  Key(VK_F6);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == work.left && r.top == work.top && r.right == work.right && r.bottom == work.bottom;
  }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") < 20; }, 15000)) << width(L"pnLeft");
  Sleep(1000);  // the grown window's first paint
  SaveShot(main_, L"folder-mode-f6");
  EXPECT_TRUE(session_->Exit());  // before the files it plays go
  main_ = nullptr;
  fs::remove_all(base);
}

void BrowserPrefs(CXMLPrefs& p) {
  p.WriteInteger(L"Nastr.GlobalOpenWinNew", 3);
  p.WriteInteger(L"PlayList.AddReplacing", 1);  // a file opened (not added) replaces the list
}

HWND BrowserWindow(DWORD pid) {
  for (HWND w : ProcessWindows(pid, L"TfrmOpenExDialog"))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

TEST_F(FolderMode, FullScreenBrowserOpensWithF2AndPlaysTheChosenFile) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_browser_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  fs::copy_file(kMedia + L"tone.wav", g_root + L"L\\notes.txt");  // not a media file: not listed
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&BrowserPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  const DWORD pid = session_->ProcessId();

  Key(VK_F2);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (browser = BrowserWindow(pid)) != nullptr; }, 15000)) << Narrow(session_->Log());
  const ControlInfo list = DescribeForm(browser).Find(L"lbOpenExList") ? *DescribeForm(browser).Find(L"lbOpenExList")
                                                                        : ControlInfo{};
  // The parent row and the three tones, the text file left out; the playing entry's file selected.
  EXPECT_EQ(list.Number(L"count"), 4) << Narrow(list.Line);
  EXPECT_EQ(list.Number(L"index"), 1);
  const RECT r = WindowRect(browser);
  EXPECT_GT(r.right - r.left, 700);  // the whole screen
  const auto add = DescribeForm(browser).Find(L"pnlAddToList");
  EXPECT_TRUE(add && !IsWindowVisible(add->Handle)) << "opened to play, yet it offers to add";
  // Painted in the skin's strip "Color.FOD_TV": its row 13 is the path bar.
  const auto path = DescribeForm(browser).Find(L"stCurrPath");
  ASSERT_TRUE(path.has_value());
  const RECT pr = WindowRect(path->Handle);
  const POINT bar{pr.right - 12, (pr.top + pr.bottom) / 2};
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(bar) == RGB(0x23, 0x27, 0x2F); }, 15000)) << ScreenPixel(bar);
  Sleep(300);
  SaveShot(browser, L"file-browser");

  BringToFront(browser);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(Playing(L"l2.wav")) << Tail();
  EXPECT_TRUE(WaitUntil([&] { return BrowserWindow(pid) == nullptr; }, 10000)) << "the browser stays open";

  // Esc closes it and the keys are the main window's again.
  Key(VK_F2);
  ASSERT_TRUE(WaitUntil([&] { return (browser = BrowserWindow(pid)) != nullptr; }, 15000));
  BringToFront(browser);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return BrowserWindow(pid) == nullptr; }, 10000));
  Key(VK_F11);
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"File1"); }, 15000)) << "F11 did not reach the main window";
  Key(VK_F11);
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 15000));
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  // Opened by the open command: the chosen file took the list's place.
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")), (std::vector<std::wstring>{g_root + L"L\\l2.wav"}));
  fs::remove_all(base);
}

void SubtitlePrefs(CXMLPrefs& p) {
  p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
  p.WriteBool(L"FrontEnd.Mute", true);
}

// Command 351 while a clip plays: the subtitle browser lists the clip's
// folder by the subtitle mask in the skin's colours with the drives
// focused, and Enter on a subtitle file puts its lines over the video and
// closes the browser.
TEST_F(FolderMode, SubtitleBrowserListsSubtitlesAndLoadsTheChosenOne) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_subs_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  fs::create_directories(base + L"\\V");
  const std::wstring folder = base + L"\\V\\";
  fs::copy_file(kMedia + L"long-a.mkv", folder + L"clip.mkv");
  std::ofstream(fs::path(folder + L"other.srt"), std::ios::binary) << "1\r\n00:00:00,000 --> 00:10:00,000\r\nOTHER LINE\r\n\r\n";
  std::ofstream(fs::path(folder + L"notes.txt"), std::ios::binary) << "not a subtitle";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&SubtitlePrefs, folder + L"clip.mkv\r\n\r\n"));
  const DWORD pid = session_->ProcessId();
  session_->Post(100);
  ASSERT_TRUE(Playing(L"clip.mkv")) << Tail();
  auto subtitleShown = [&] {
    const HWND box = FindChildOfClass(main_, L"KQRendererText");
    return box && IsWindowVisible(box);
  };
  Sleep(1500);
  ASSERT_FALSE(subtitleShown()) << "a subtitle showed before one was chosen";

  TestCommand(351);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : ProcessWindows(pid, L"TfrmSubsExDialog"))
      if (IsWindowVisible(w)) browser = w;
    return browser != nullptr;
  }, 15000)) << Tail();
  const FormState form = DescribeForm(browser);
  const ControlInfo* list = form.Find(L"lbOpenExList");
  const ControlInfo* path = form.Find(L"stCurrPath");
  ASSERT_TRUE(list && path);
  EXPECT_EQ(list->Number(L"count"), 2) << Narrow(list->Line);  // the parent row and other.srt
  // The path bar takes row 13 of the skin's strip "Color.SOD_TV".
  const RECT pr = WindowRect(path->Handle);
  const POINT bar{pr.right - 12, (pr.top + pr.bottom) / 2};
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(bar) == RGB(0x23, 0x27, 0x2F); }, 15000)) << ScreenPixel(bar);
  SaveShot(browser, L"subtitle-browser");

  // It opens with the drives focused; Tab goes over to the files.
  const HWND drives = form.Find(L"lbDriversList") ? form.Find(L"lbDriversList")->Handle : nullptr;
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(browser) == drives; }, 15000)) << "the drive list has no focus";
  BringToFront(browser);
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(browser) == list->Handle; }, 15000));
  PressKey(VK_END);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(browser) || !IsWindowVisible(browser); }, 10000)) << "the browser stays";
  EXPECT_TRUE(WaitUntil(subtitleShown, 20000)) << "no subtitle over the video";
  SaveShot(main_, L"subtitle-browser-loaded");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(kept.ReadString(L"Subtitles.LastDir"), folder);
  fs::remove_all(base);
}

void RootPrefs(CXMLPrefs& p) {
  p.WriteString(L"PLDir.LastOpenDir", L"C:\\");
  p.WriteString(L"PLDir.Filtr", L"0");
}

// At a drive's root Backspace turns the folder list above the files into
// the drive list; Enter on another drive opens its root and the list shows
// folders again.
TEST_F(FolderMode, BackspaceAtADriveRootListsTheDrivesAboveTheFiles) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&RootPrefs, L""));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Shown(L"Katalog2"); }, 15000)) << Tail();
  const int drives = Find(L"Drive1").Number(L"count");
  ASSERT_GE(drives, 2) << Narrow(Find(L"Drive1").Line);
  ASSERT_EQ(Find(L"Drive1").Number(L"index"), 0);  // C:
  // Without colours of its own the filter box takes the panel's ground, as
  // the strip around it does (not the system's white).
  const RECT fr = WindowRect(Find(L"Filtr1").Handle);
  const COLORREF field = ScreenPixel(POINT{fr.right - 24, (fr.top + fr.bottom) / 2});
  EXPECT_EQ(field, ScreenPixel(POINT{fr.right - 24, fr.bottom + 2}));
  EXPECT_NE(field, GetSysColor(COLOR_WINDOW));
  ClickWindow(Find(L"File1").Handle);
  Key(VK_BACK);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"Katalog2").Number(L"count") == drives; }, 10000))
      << Narrow(Find(L"Katalog2").Line);
  EXPECT_EQ(Find(L"Katalog2").Number(L"index"), 0);
  SaveShot(main_, L"folder-mode-drive-form");

  Key(VK_TAB);  // from the files to the folder list
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"Drive1").Number(L"index") == 1; }, 10000)) << Narrow(Find(L"Drive1").Line);
  EXPECT_EQ(Find(L"Katalog2").Number(L"index"), 0);
  SaveShot(main_, L"folder-mode-other-drive");
}

void FavouritesPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteString(L"OpenWin.Favorites.FavoriteName", g_root + L"roots.ini");
}

// The favourite folders over the folder mode: Go to a drive's root shows the
// drives above the files, at the drive's row; Go to a folder its subfolders.
TEST_F(FolderMode, FavouriteAtADriveRootListsTheDrivesAboveTheFiles) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_fav_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  {
    std::ofstream fav(fs::path(g_root + L"roots.ini"), std::ios::binary);
    fav << "[Favorites]\r\nPath0=c:\\\r\nPath1=" << Narrow(g_root) << "\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FavouritesPrefs, L""));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  EXPECT_EQ(Find(L"Katalog2").Number(L"count"), 2) << Narrow(Find(L"Katalog2").Line);  // L and ".."
  const int drives = Find(L"Drive1").Number(L"count");
  ASSERT_GE(drives, 2) << Narrow(Find(L"Drive1").Line);

  // Slot 1 by its digit key, as the window's own keys choose it.
  auto goToSlot = [&](WORD digit) {
    TestCommand(251);
    HWND fav = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (fav = FindWindowW(L"KQFavoriteFolders", nullptr)) && IsWindowVisible(fav); }, 15000))
        << "command 251 showed no favourites";
    ASSERT_TRUE(BringToFront(fav));
    PressKey(digit);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(fav) || !IsWindowVisible(fav); }, 10000)) << "Go left the window open";
  };
  ASSERT_NO_FATAL_FAILURE(goToSlot('1'));
  EXPECT_TRUE(WaitUntil([&] { return Find(L"Katalog2").Number(L"count") == drives; }, 10000))
      << "not the drives: " << Narrow(Find(L"Katalog2").Line);
  EXPECT_EQ(Find(L"Drive1").Number(L"index"), 0) << Narrow(Find(L"Drive1").Line);  // C:
  EXPECT_EQ(Find(L"Katalog2").Number(L"index"), 0) << Narrow(Find(L"Katalog2").Line);
  SaveShot(main_, L"folder-mode-favourite-drive-root");

  ASSERT_NO_FATAL_FAILURE(goToSlot('2'));
  EXPECT_TRUE(WaitUntil([&] { return Find(L"Katalog2").Number(L"count") == 5; }, 10000))  // music, .., A, B, L
      << Narrow(Find(L"Katalog2").Line);
  EXPECT_EQ(Find(L"Katalog2").Number(L"index"), 0);
  SaveShot(main_, L"folder-mode-favourite-folder");
  fs::remove_all(base);
}

// A file handed over by a second start in folder mode: the folder view gives
// way to the playlist, which plays the file.
TEST_F(FolderMode, AFileFromTheCommandLineLeavesTheFolderViewAndPlays) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_cmd_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1"); }, 15000)) << Tail();
  const std::wstring cmd = L"KQ.exe \"" + g_root + L"L\\l2.wav\"";
  COPYDATASTRUCT cds{0, static_cast<DWORD>(cmd.size() * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
  SendMessageW(main_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  EXPECT_TRUE(Playing(L"l2.wav")) << Tail();
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 10000)) << "the folder view stays";
  SaveShot(main_, L"folder-mode-command-line");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

// The rename command in the folder view: the folder list's selected file is
// renamed on disk and listed again; the playlist is left as it was.
TEST_F(FolderMode, RenameTakesTheFolderListsSelectedFile) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_ren_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  ClickFirstRow(L"File1");
  Key(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 1; }, 15000));
  TestCommand(273);
  HWND dlg = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dlg = FindWindowW(L"TfrmRename", nullptr)) && IsWindowVisible(dlg); }, 10000))
      << "no rename dialog";
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(L"renamed.wav");
  Sleep(300);
  SaveShot(dlg, L"folder-mode-rename");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(g_root + L"L\\renamed.wav"); }, 10000)) << Tail();
  EXPECT_FALSE(fs::exists(g_root + L"L\\l2.wav"));
  EXPECT_TRUE(fs::exists(g_root + L"L\\l1.wav") && fs::exists(g_root + L"L\\l3.wav"));
  EXPECT_EQ(Find(L"File1").Number(L"count"), 3);
  SaveShot(main_, L"folder-mode-renamed");
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 10000));
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")), (std::vector<std::wstring>{g_root + L"L\\l1.wav"}));
  fs::remove_all(base);
}

void StripPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteBool(L"PLDir.ShowDelBut", true);
  p.WriteBool(L"PLDir.DriveLeft", true);
}

// The path strip and the drive column: the red button deletes the selected
// file, a middle click on the search edit folds the folder column away and
// back (pasting nothing), Alt with the left button on the files drags the
// window, and the drive column stands left of the folders.
TEST_F(FolderMode, PathStripButtonsDriveColumnAndAltDrag) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_strip_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&StripPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  ASSERT_TRUE(Shown(L"pnLeftDrive") && Shown(L"Drive2") && Shown(L"pnButton") && Shown(L"pnButtonD"));
  EXPECT_GT(Find(L"Drive2").Number(L"count"), 0);
  EXPECT_LE(WindowRect(Find(L"pnLeftDrive").Handle).right, WindowRect(Find(L"pnLeft").Handle).left);
  EXPECT_LE(WindowRect(Find(L"pnLeft").Handle).right, WindowRect(Find(L"File1").Handle).left);
  SaveShot(main_, L"folder-mode-strip");

  ClickFirstRow(L"File1");
  Key(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 1; }, 15000));
  ClickWindow(Find(L"pnButtonD").Handle);
  HWND ask = WaitForDialog(session_->ProcessId());
  ASSERT_NE(ask, nullptr) << "no question before deleting" << Tail();
  ASSERT_TRUE(AnswerDialog(ask, IDYES));
  ASSERT_TRUE(WaitUntil([&] { return !fs::exists(g_root + L"L\\l2.wav"); }, 15000)) << Tail();
  EXPECT_TRUE(fs::exists(g_root + L"L\\l1.wav") && fs::exists(g_root + L"L\\l3.wav"));

  auto width = [&](const wchar_t* name) {
    const RECT r = WindowRect(Find(name).Handle);
    return static_cast<int>(r.right - r.left);
  };
  // Folding the column away gives its width up from the playlist panel, so
  // the files keep theirs; opening it takes the width back.
  const int tree = width(L"pnLeft"), list = width(L"pnPlayList"), fileColumn = width(L"File1");
  ASSERT_GE(tree, 20);
  ASSERT_GE(list - tree, 160) << "the panel is not 160 wider than the folders";
  const HWND go = Find(L"edtGo").Handle;
  ClickButton(Center(go), Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") < 20; }, 15000)) << width(L"pnLeft");
  EXPECT_EQ(width(L"pnPlayList"), list - tree);
  EXPECT_LE(std::abs(width(L"File1") - fileColumn), 2) << width(L"File1") << " was " << fileColumn;
  SaveShot(main_, L"folder-mode-strip-folded");
  ClickButton(Center(Find(L"edtGo").Handle), Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") == tree; }, 15000)) << width(L"pnLeft") << " not " << tree;
  EXPECT_EQ(width(L"pnPlayList"), list);
  EXPECT_EQ(WindowText(go), L"") << "the middle button pasted";

  BringToFront(main_);
  WaitUntil([&] { return GetForegroundWindow() == main_; }, 5000);
  Sleep(300);
  const RECT before = WindowRect(main_);
  const POINT from = Center(Find(L"File1").Handle);
  // Alt held first, so the press comes well after it.
  auto alt = [](bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_MENU;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof(in));
  };
  alt(true);
  Sleep(300);
  DragButton(from, POINT{from.x - 60, from.y + 40}, Button::Left, 10);
  alt(false);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == before.left - 60 && r.top == before.top + 40;
  }, 15000)) << WindowRect(main_).left - before.left << "," << WindowRect(main_).top - before.top << Tail();
  SaveShot(main_, L"folder-mode-strip-dragged");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

// A station list handed over by a second start in folder mode: its first
// address goes to the station editor for a new station; the folder view stays.
TEST_F(FolderMode, AStationListFromTheCommandLineOpensTheStationEditor) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_st_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  const std::wstring list = g_root + L"L\\station.m3u";
  {
    std::ofstream out{fs::path(list), std::ios::binary};
    out << "#EXTM3U\r\n#EXTINF:-1,Test\r\nhttp://127.0.0.1:9/live\r\nhttp://127.0.0.1:9/second\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 4; }, 15000)) << Tail();
  const std::wstring cmd = L"KQ.exe \"" + list + L"\"";
  COPYDATASTRUCT cds{0, static_cast<DWORD>(cmd.size() * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
  SendMessageW(main_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : ProcessWindows(session_->ProcessId(), L"KQStationEditor"))
      if (IsWindowVisible(w)) editor = w;
    return editor != nullptr;
  }, 15000)) << Tail();
  const FormState form = DescribeForm(editor);
  const ControlInfo* url = form.Find(L"edtURL");
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->Text, L"http://127.0.0.1:9/live");
  EXPECT_TRUE(Shown(L"File1")) << "the folder view gave way";
  SaveShot(editor, L"folder-mode-station-editor");
  BringToFront(editor);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 10000));
  Sleep(500);
  EXPECT_EQ(Find(L"File1").Number(L"count"), 4) << "a station file was written";
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

void ManyPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteString(L"PLDir.LastOpenDir", g_root + L"many\\");
}

// A folder of more files than fit: the file list's scroll bar scrolls while
// its down arrow is held, stops at the end, and the up arrow brings it back.
TEST_F(FolderMode, TheScrollBarsArrowsRepeatWhileHeld) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_bar_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  fs::create_directories(g_root + L"many");
  for (int i = 0; i < 60; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"many\\f%02d.wav", i);
    std::ofstream{fs::path(g_root + name)};
  }
  // The mode opens at the playlist's entry: one in the big folder.
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&ManyPrefs, g_root + L"many\\f00.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 60; }, 15000)) << Tail();
  const HWND files = Find(L"File1").Handle;
  ClickFirstRow(L"File1");
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"top") == 0 && Find(L"File1").Number(L"index") == 0; }, 15000)) << Narrow(Find(L"File1").Line);
  const RECT r = WindowRect(files);
  const POINT down{r.right - 7, r.bottom - 8}, up{r.right - 7, r.top + 8};

  ButtonDown(down, Button::Left);
  Sleep(600);
  SaveShot(main_, L"folder-mode-scroll-held");
  const int early = Find(L"File1").Number(L"top");
  EXPECT_GT(early, 1) << "no repeat while held";
  Sleep(6000);  // far past the end
  ButtonUp(down, Button::Left);
  const int end = Find(L"File1").Number(L"top");
  EXPECT_GT(end, early);
  Sleep(500);
  EXPECT_EQ(Find(L"File1").Number(L"top"), end) << "it went on after the release";
  EXPECT_EQ(Find(L"File1").Number(L"index"), 0) << "the arrows moved the selection";

  ButtonDown(up, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"top") == 0; }, 15000)) << Narrow(Find(L"File1").Line);
  ButtonUp(up, Button::Left);
  SaveShot(main_, L"folder-mode-scroll-top");

  // A right click on the track's middle puts the thumb there at once, and
  // opens no menu.
  Click(POINT{r.right - 7, (r.top + r.bottom) / 2}, true);
  EXPECT_TRUE(WaitUntil([&] {
    const int top = Find(L"File1").Number(L"top");
    return top > 15 && top < 45;
  }, 15000)) << Narrow(Find(L"File1").Line);
  Sleep(800);
  for (HWND m : ProcessWindows(session_->ProcessId(), L"#32768")) EXPECT_FALSE(IsWindowVisible(m)) << "a menu opened";
  EXPECT_EQ(Find(L"File1").Number(L"index"), 0);
  SaveShot(main_, L"folder-mode-scroll-jump");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

// The mode was on at the last close: the panel is there at start, at the
// file selected then, which is the playlist's one entry; the user's list
// stays parked until the mode is left. The playlist shown again gives the
// file list the keys.
void ReopenPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteBool(L"PLDir.AdvDir", true);
  p.WriteString(L"PLDir.LastOpenFile", g_root + L"L\\l2.wav");
}

TEST_F(FolderMode, OnAtTheLastCloseItOpensAtStartAtTheFileSelectedThen) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_start_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(MakeSession(&ReopenPrefs));
  session_->Folder().WriteFile(L"KQ.dir", Utf16FileBytes(g_root + L"A\\a1.wav\r\n\r\n" + g_root + L"A\\a2.wav\r\n\r\n"));
  // The list the last run saved: its folder-mode entry, another folder's file.
  ASSERT_NO_FATAL_FAILURE(Launch(g_root + L"B\\b1.wav\r\n\r\n"));
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  EXPECT_EQ(Find(L"File1").Number(L"index"), 1) << Narrow(Find(L"File1").Line);
  const HWND files = Find(L"File1").Handle;
  EXPECT_EQ(WindowFromPoint(Center(files)), files) << "the panel is not in front";
  // Fitted beside the folders once the playlist panel is shown: the files keep 160 pixels.
  EXPECT_GE(WindowRect(files).right - WindowRect(files).left, 150);
  SaveShot(main_, L"folder-mode-at-start");

  // "PlayList.FocusPL": the playlist shown again hands the file list the keys.
  TestCommand(206);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 10000)) << Tail();
  // Another window in front and the player again: the keys are the main window's.
  const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(BringToFront(other));
  DestroyWindow(other);
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(main_) != files; }, 15000)) << "the hidden file list kept the keys";
  // The pointer away from the window, where no list takes the keys by it.
  const RECT m = WindowRect(main_);
  MoveMouse({m.right + 30, m.bottom + 30});
  TestCommand(206);
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"File1") && FocusOf(main_) == files; }, 10000))
      << "the focus is on " << Narrow(WindowClass(FocusOf(main_)));

  // Play: the playlist's entry is the file selected at the last close.
  ASSERT_TRUE(PlayUntilPlaying()) << Tail();
  EXPECT_TRUE(Playing(L"l2.wav")) << Narrow(Caption(main_));
  TestCommand(103);
  // Leaving gives the parked list back.
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 10000)) << Tail();
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")),
            (std::vector<std::wstring>{g_root + L"A\\a1.wav", g_root + L"A\\a2.wav"}));
  fs::remove_all(base);
}

void HintPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteBool(L"Nastr.ShowHintPL", true);
}

// The folder lists share the playlist grid's mouse handlers: a middle click
// on the files widens the playlist and narrows it again, a right click with
// the left button held switches the hints. The splitter under the folder
// rows sizes them.
TEST_F(FolderMode, TheListsShareTheGridsMouseHandlersAndTheFolderRowsSize) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_mouse_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&HintPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  auto height = [&](const wchar_t* name) {
    const RECT r = WindowRect(Find(name).Handle);
    return static_cast<int>(r.bottom - r.top);
  };
  auto width = [&](const wchar_t* name) {
    const RECT r = WindowRect(Find(name).Handle);
    return static_cast<int>(r.right - r.left);
  };

  // The splitter: visible right under the folder rows; dragged, they follow.
  ASSERT_TRUE(Shown(L"Splitter3Top") && Shown(L"Katalog2"));
  const RECT rows = WindowRect(Find(L"Katalog2").Handle), bar = WindowRect(Find(L"Splitter3Top").Handle);
  EXPECT_LE(std::abs(bar.top - rows.bottom), 1) << bar.top << " under " << rows.bottom;
  const int before = height(L"Katalog2");
  const POINT grip{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  DragButton(grip, POINT{grip.x, grip.y + 50}, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return std::abs(height(L"Katalog2") - (before + 50)) <= 2; }, 15000))
      << height(L"Katalog2") << " was " << before;
  SaveShot(main_, L"folder-mode-rows-sized");

  // A middle click on the files: the playlist's widest size and back.
  const int list = width(L"pnPlayList");
  const POINT files = Center(Find(L"File1").Handle);
  ClickButton(files, Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnPlayList") > list; }, 15000)) << width(L"pnPlayList");
  SaveShot(main_, L"folder-mode-widest");
  ClickButton(Center(Find(L"File1").Handle), Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnPlayList") == list; }, 15000)) << width(L"pnPlayList") << " not " << list;

  // Right with the left button held: the hints go off (and stay off after the close).
  ButtonDown(files, Button::Left);
  ClickButton(files, Button::Right);
  ButtonUp(files, Button::Left);
  Sleep(800);
  for (HWND m : ProcessWindows(session_->ProcessId(), L"#32768"))
    if (IsWindowVisible(m)) PressKey(VK_ESCAPE);  // the folder menu that click also opens
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_FALSE(kept.ReadBool(L"Nastr.ShowHintPL"));
  fs::remove_all(base);
}

void EditKeyPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteBool(L"PLDir.DriveLeft", true);  // never sized: the drive column starts closed
}

// The path strip's edits: typed letters stay in the edit (P would hide the
// playlist, Esc end the player); Down finds the next match and also reaches
// the command center, as does the key that plays the selected file, each once.
// The strip is as high as its edit and 4 more; the columns sit on their own panel.
TEST_F(FolderMode, TheEditsKeepTypedKeysAndHandOnTheirArrowsAndPlayKey) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_edits_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&EditKeyPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 3; }, 15000)) << Tail();
  const HWND go = Find(L"edtGo").Handle;
  const RECT edit = WindowRect(go), strip = WindowRect(Find(L"pnRightBottom").Handle);
  EXPECT_EQ(edit.bottom - edit.top, 16) << "twice the edit's 8 point font";
  EXPECT_EQ(strip.bottom - strip.top, edit.bottom - edit.top + 4);
  EXPECT_EQ(GetParent(Find(L"pnRight").Handle), Find(L"pAllV").Handle);
  EXPECT_EQ(WindowRect(Find(L"pnLeftDrive").Handle).right - WindowRect(Find(L"pnLeftDrive").Handle).left, 0);
  SaveShot(main_, L"folder-mode-edits");

  // Home does nothing in the file list.
  ClickFirstRow(L"File1");
  Key(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 1; }, 15000)) << Narrow(Find(L"File1").Line);
  Key(VK_HOME);
  Sleep(500);
  EXPECT_EQ(Find(L"File1").Number(L"index"), 1) << "Home moved the file list";

  ASSERT_TRUE(ClickIntoField(go));
  auto commands = [&](int id) { return Count(session_->Log(), L"OnKQCommand(" + std::to_wstring(id) + L")"); };
  PressKey('P');
  ASSERT_TRUE(WaitUntil([&] { return WindowText(go) == L"p"; }, 15000)) << Narrow(WindowText(go));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(go).empty(); }, 15000)) << "Esc did not empty the edit";
  Sleep(800);
  EXPECT_TRUE(Shown(L"File1")) << "typing P hid the playlist";
  EXPECT_EQ(commands(206), 0u);
  EXPECT_EQ(commands(453), 0u) << "Esc in the edit went on to the program";

  PressKey('L');
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 0; }, 15000)) << Narrow(Find(L"File1").Line);
  const size_t downs = commands(404);
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 1; }, 15000)) << Narrow(Find(L"File1").Line);
  EXPECT_TRUE(WaitUntil([&] { return commands(404) == downs + 1; }, 15000)) << commands(404) - downs;
  EXPECT_EQ(WindowText(go), L"l");
  PressKey(VK_RETURN, true);
  EXPECT_TRUE(Playing(L"l2.wav")) << Tail();
  Sleep(1000);
  EXPECT_EQ(commands(253), 1u) << "the play key reached the command center " << commands(253) << " times";
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

// With the playlist sync on and nothing loaded, the panel shows the grid's
// chosen entry each time the mode is entered. F5 reads the folder again and
// keeps the selected place, one row below the top, though its file went.
TEST_F(FolderMode, SyncShowsTheGridsEntryAndRefreshKeepsThePlace) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_sync_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  fs::create_directories(g_root + L"M");
  for (int i = 0; i < 40; ++i) {
    wchar_t name[16];
    swprintf(name, 16, L"f%02d.wav", i);
    fs::copy_file(kMedia + L"tone.wav", fs::path(g_root + L"M") / name);
  }
  ASSERT_NO_FATAL_FAILURE(StartPlayer(+[](CXMLPrefs& p) {
    FolderPrefs(p);
    p.WriteBool(L"PLDir.SyncPL", true);
  }, g_root + L"L\\l1.wav\r\n\r\n" + g_root + L"A\\a2.wav\r\n\r\n" + g_root + L"M\\f20.wav\r\n\r\n"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) && IsWindowVisible(grid); }, 15000));
  HDC dc = GetDC(nullptr);
  const int rowH = 11 * GetDeviceCaps(dc, LOGPIXELSY) / 72 + 5;
  ReleaseDC(nullptr, dc);
  auto clickRow = [&](int row) {
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(grid); }, 10000));
    POINT p{60, row * rowH + rowH / 2};
    ClientToScreen(grid, &p);
    BringToFront(main_);
    Click(p);
    Sleep(500);
  };
  auto enter = [&](int count) {
    Key(VK_F11);
    ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == count; }, 15000))
        << Narrow(Find(L"File1").Line) << Tail();
  };
  auto leave = [&] {
    Key(VK_F11);
    ASSERT_TRUE(WaitUntil([&] { return !Shown(L"File1"); }, 10000)) << Tail();
  };
  ASSERT_NO_FATAL_FAILURE(enter(3));
  ASSERT_NO_FATAL_FAILURE(leave());
  ASSERT_NO_FATAL_FAILURE(clickRow(1));
  ASSERT_NO_FATAL_FAILURE(enter(3));
  EXPECT_NE(Find(L"File1").Line.find(L"item=\"a2.wav\""), std::wstring::npos) << Narrow(Find(L"File1").Line);
  ASSERT_NO_FATAL_FAILURE(leave());
  ASSERT_NO_FATAL_FAILURE(clickRow(2));
  ASSERT_NO_FATAL_FAILURE(enter(40));
  EXPECT_EQ(Find(L"File1").Number(L"index"), 20) << Narrow(Find(L"File1").Line);
  EXPECT_EQ(Find(L"File1").Number(L"top"), 19) << Narrow(Find(L"File1").Line);

  // Its file gone, F5 keeps the row and the place.
  fs::remove(g_root + L"M\\f20.wav");
  Key(VK_F5);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 39; }, 10000)) << Narrow(Find(L"File1").Line);
  EXPECT_EQ(Find(L"File1").Number(L"index"), 20) << Narrow(Find(L"File1").Line);
  EXPECT_EQ(Find(L"File1").Number(L"top"), 19) << Narrow(Find(L"File1").Line);
  SaveShot(main_, L"folder-mode-refreshed");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}


// A station list played from the panel is its played file and has the
// playing colour, though its entries lie elsewhere; a stop ends that.
TEST_F(FolderMode, AStopTakesThePlayingColourFromThePlayedList) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_folder_stop_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  g_root = MakeTree(base);
  {
    std::ofstream list(fs::path(g_root + L"L\\a.m3u"), std::ios::binary);
    list << Narrow(kMedia + L"tone770.wav") << "\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_root + L"L\\l1.wav\r\n\r\n"));
  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") == 4; }, 15000))
      << Narrow(Find(L"File1").Line) << Tail();
  ClickFirstRow(L"File1");
  ASSERT_NE(Find(L"File1").Line.find(L"item=\"a.m3u\""), std::wstring::npos) << Narrow(Find(L"File1").Line);
  const int idle = Find(L"File1").Number(L"colour");
  TestCommand(253);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1 && !Opening(); }, 30000)) << Tail();
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"colour") != idle; }, 10000))
      << "the list is not shown playing: " << Narrow(Find(L"File1").Line);
  TestCommand(103);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 0; }, 15000)) << Tail();
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"colour") == idle; }, 10000))
      << "still shown playing after the stop: " << Narrow(Find(L"File1").Line);
  SaveShot(main_, L"folder-mode-stopped-list");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

}  // namespace
}  // namespace kq::test
