// The folder mode and the full-screen file browser in the running player,
// tried as a user would: real keys in front of the window, what plays read
// from the caption, what was deleted and logged read from the disk.
#include <gtest/gtest.h>

#include <filesystem>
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
  void Key(WORD vk) {
    Sleep(300);  // a person's pace between keys
    BringToFront(main_);
    PressKey(vk);
  }
  bool Playing(const std::wstring& name, DWORD ms = 20000) const { return session_->WaitForCaption(PlayerTitle(name), ms); }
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
  ClickWindow(Find(L"File1").Handle);
  Key(VK_HOME);
  SaveShot(main_, L"folder-mode-panel");

  // Enter plays the selected file; Page Down and Page Up walk the folder.
  Key(VK_RETURN);
  ASSERT_TRUE(Playing(L"l1.wav")) << Narrow(Caption(main_));
  Key(VK_NEXT);
  ASSERT_TRUE(Playing(L"l2.wav")) << Tail();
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
  ClickWindow(Find(L"File1").Handle);
  Key(VK_HOME);
  Key(VK_RETURN);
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
  ClickWindow(Find(L"File1").Handle);
  Key(VK_HOME);

  // Key pad 2: the folder's second file, not the playlist's (it holds one).
  Key(VK_NUMPAD2);
  ASSERT_TRUE(Playing(L"l2.wav")) << Tail();
  EXPECT_EQ(Find(L"File1").Number(L"index"), 1);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Has(L"focused"); }, 5000)) << "the file list lost the focus";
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
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") == list * 5 / 10; }, 5000)) << width(L"pnLeft") << " of " << list;
  const RECT filter = WindowRect(Find(L"Filtr1").Handle);
  EXPECT_EQ(filter.right - filter.left, list * 5 / 10 - 1) << "the filter box follows the tree";
  SaveShot(main_, L"folder-mode-tree-half");
  BringToFront(main_);
  PressKey(VK_ADD, false, true);
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") == list * 5 / 10 + 10; }, 5000)) << width(L"pnLeft");

  // F6 without a picture: the whole work area, the tree folded.
  Key(VK_F6);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == work.left && r.top == work.top && r.right == work.right && r.bottom == work.bottom;
  }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnLeft") < 20; }, 5000)) << width(L"pnLeft");
  Sleep(1000);  // the grown window's first paint
  SaveShot(main_, L"folder-mode-f6");
  EXPECT_TRUE(session_->Exit());  // before the files it plays go
  main_ = nullptr;
  fs::remove_all(base);
}

void BrowserPrefs(CXMLPrefs& p) { p.WriteInteger(L"Nastr.GlobalOpenWinNew", 3); }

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
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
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
  ClickWindow(Find(L"File1").Handle);
  Key(VK_HOME);
  Key(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 1; }, 5000));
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

}  // namespace
}  // namespace kq::test
