// The Playlist, Mouse, DVD, Subtitles and script pages of the settings
// window as a user meets them (F10's window, real clicks and keys): every
// page and tab is shot into build/shots, a changed field reaches "KQ.xml"
// through OK and is shown again after a restart, Cancel writes nothing, the
// subtitle folder dialog leads to the clip's line on the video, and a
// script name that leaves the plug-in folder is not used.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "e2e/PlayerSession.h"
#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "support/DialogDriver.h"
#include "support/PlayerWindows.h"
#include "support/SettingsWindow.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

class SettingsPages : public SettingsWindowTest {
 protected:
  HWND OpenConfig(Session& s, HWND main) {
    HWND config = Open(main);
    if (!config) {
      const std::wstring log = s.Log();
      ADD_FAILURE() << "log: " << Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
    }
    return config;
  }
  // Clicks the page's node in the category tree (expert view: every page
  // has a node) and waits until the page is attached.
  static bool ShowPage(Session& s, HWND config, int index) {
    HWND tree = Item(config, L"tvCategory");
    const RECT r = WindowRect(tree);
    Click(POINT{r.left + 60, r.top + index * 36 + 18});
    const std::wstring attached = L"TfrConfig.AttachPage: " + std::to_wstring(index);
    return WaitUntil([&] { return CountOf(s.Log(), attached) > 0; }, 5000);
  }
  static size_t CountOf(const std::wstring& text, const std::wstring& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::wstring::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
  // Turns the page's tab control one tab on: the first call clicks the
  // first header, which takes the focus; the arrow key turns it.
  static bool NextTab(HWND config, HWND tabs, bool first, const wchar_t* visibleControl) {
    if (first) {
      const RECT r = WindowRect(tabs);
      Click(POINT{r.left + 20, r.top + 10});
    }
    PressKey(VK_RIGHT);
    return WaitUntil([&] {
      HWND c = Item(config, visibleControl);
      return c && IsWindowVisible(c);
    }, 5000);
  }
  // A visible control of the shown page (hidden pages keep their controls).
  static HWND Shown(HWND config, const std::wstring& name) {
    HWND c = nullptr;
    WaitUntil([&] { return (c = Item(config, name)) && IsWindowVisible(c); }, 5000);
    return c;
  }
  static bool Toggle(HWND box) {
    const bool before = Checked(box);
    ClickWindow(box);
    return WaitUntil([&] { return Checked(box) != before; }, 5000);
  }
  static void Expert(CXMLPrefs& p) { p.WriteBool(L"FrontEnd.Expert", true); }
  static void WriteScripts(Session& s) {
    namespace fs = std::filesystem;
    const fs::path plugins = fs::path(s.Folder().File(L"Plugins\\AviSynth"));
    fs::create_directories(plugins);
    std::ofstream(plugins / "Wrap.avs", std::ios::binary) << "DirectShowSource({SOURCE})\r\nInfo()\r\n";
    std::ofstream(plugins / "Sharp.avs", std::ios::binary) << "DirectShowSource({SOURCE})\r\nSharpen(0.4)\r\n";
    std::ofstream(plugins / "Helper.avsi", std::ios::binary) << "# not a script of its own\r\n";
  }
};

// Each page of this set opens and is shot, tab by tab, for a person to look at.
TEST_F(SettingsPages, EveryPageOpensAndIsShot) {
  Session s([](CXMLPrefs& p) {
    Expert(p);
    p.WriteInteger(L"Config.ActivePage", 1);
    p.WriteString(L"Modules.AviSynth.Script", L"Sharp.avs");
    p.WriteString(L"DVD.Langs.Audio", L"german");
  });
  WriteScripts(s);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_NE(Shown(config, L"CPPlayList"), nullptr);
  EXPECT_TRUE(Shot(config, L"settings-playlist.png"));

  ASSERT_TRUE(ShowPage(s, config, 3));
  // A control of the first tab sits on its sheet, inside the tab control.
  HWND tabs = GetParent(GetParent(Shown(config, L"cbMouseLeft")));
  EXPECT_TRUE(Shot(config, L"settings-mouse-main.png"));
  ASSERT_TRUE(NextTab(config, tabs, true, L"cbWheelCtrl"));
  EXPECT_TRUE(Shot(config, L"settings-mouse-wheel.png"));
  ASSERT_TRUE(NextTab(config, tabs, false, L"cbAreaLeftTopN"));
  EXPECT_TRUE(Shot(config, L"settings-mouse-areas.png"));
  ASSERT_TRUE(NextTab(config, tabs, false, L"cbEnableReg"));
  EXPECT_TRUE(Shot(config, L"settings-mouse-sliders.png"));

  ASSERT_TRUE(ShowPage(s, config, 7));
  ASSERT_NE(Shown(config, L"edtCDDVD"), nullptr);
  // The renderer's language names, the stored one found whatever its case.
  HWND audio = Item(config, L"cbAudios");
  EXPECT_GT(SendMessageW(audio, CB_GETCOUNT, 0, 0), 1);
  wchar_t chosen[64] = {};
  const LRESULT at = SendMessageW(audio, CB_GETCURSEL, 0, 0);
  if (at >= 0) SendMessageW(audio, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(chosen));
  EXPECT_STREQ(chosen, L"German");
  EXPECT_TRUE(Shot(config, L"settings-dvd.png"));

  ASSERT_TRUE(ShowPage(s, config, 10));
  HWND subsTabs = GetParent(GetParent(Shown(config, L"cbShowSubs")));
  EXPECT_TRUE(Shot(config, L"settings-subtitles-main.png"));
  ASSERT_TRUE(NextTab(config, subsTabs, true, L"cbPrebuf"));
  EXPECT_TRUE(Shot(config, L"settings-subtitles-more.png"));

  ASSERT_TRUE(ShowPage(s, config, 13));
  HWND list = Shown(config, L"lbScript");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2) << "the .avsi file is no script";
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0) << "Sharp.avs sorts first and is the stored one";
  EXPECT_NE(WindowText(Item(config, L"mmScript")).find(L"Sharpen(0.4)"), std::wstring::npos);
  EXPECT_TRUE(Shot(config, L"settings-script.png"));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

// One field on each page goes into "KQ.xml" through OK and is shown again
// after a restart; a change left by Cancel is not written.
TEST_F(SettingsPages, ChangedFieldsSurviveOkAndARestartAndCancelWritesNothing) {
  Session s([](CXMLPrefs& p) {
    Expert(p);
    p.WriteInteger(L"Config.ActivePage", 3);
  });
  WriteScripts(s);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(Toggle(Shown(config, L"cbPauseNotActive")));
  ASSERT_TRUE(ShowPage(s, config, 7));
  ASSERT_TRUE(Toggle(Shown(config, L"cbPlayInsertDisk")));
  ASSERT_TRUE(ShowPage(s, config, 13));
  ASSERT_TRUE(Toggle(Shown(config, L"cbUseAviSynth")));
  ASSERT_TRUE(ShowPage(s, config, 2));
  ASSERT_TRUE(Toggle(Shown(config, L"cbOpenPlay")));
  ASSERT_TRUE(ShowPage(s, config, 10));
  ASSERT_TRUE(Toggle(Shown(config, L"cbRememberSubDir")));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Mouse.PauseNotActive"), L"0");
  EXPECT_EQ(Pref(s, L"DVD.PlayInsertDisk"), L"1");
  EXPECT_EQ(Pref(s, L"Modules.AviSynth.Enabled"), L"1");
  EXPECT_EQ(Pref(s, L"Modules.AviSynth.Script"), L"Sharp.avs") << "the first listed script is stored";
  EXPECT_EQ(Pref(s, L"OnStart.OpenPlay"), L"1");
  EXPECT_EQ(Pref(s, L"Subtitles.RememberLastDir"), L"1");

  main = s.Start();
  ASSERT_NE(main, nullptr);
  config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(Checked(Shown(config, L"cbRememberSubDir"))) << "the last page shows again";
  ASSERT_TRUE(ShowPage(s, config, 3));
  EXPECT_FALSE(Checked(Shown(config, L"cbPauseNotActive")));
  ASSERT_TRUE(ShowPage(s, config, 13));
  EXPECT_TRUE(Checked(Shown(config, L"cbUseAviSynth")));
  ASSERT_TRUE(ShowPage(s, config, 2));
  EXPECT_TRUE(Checked(Shown(config, L"cbOpenPlay")));
  ASSERT_TRUE(ShowPage(s, config, 7));
  HWND insert = Shown(config, L"cbPlayInsertDisk");
  EXPECT_TRUE(Checked(insert));
  ASSERT_TRUE(Toggle(insert));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"DVD.PlayInsertDisk"), L"1") << "Cancel wrote the change";
}

// "Replace always" chosen on the Playlist page: a file handed to a new start
// of the player is then the playlist's only entry.
TEST_F(SettingsPages, ReplaceAlwaysLeavesTheNewFileAlone) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 1);
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  s.WritePlayList(kMedia + L"clip.mp4\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  HWND replace = Shown(config, L"gbAddReplacing2");
  ASSERT_NE(replace, nullptr);
  ClickWindow(replace);
  ASSERT_TRUE(WaitUntil([&] { return Checked(replace); }, 15000));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"PlayList.AddReplacing"), L"2");

  TestProcess again(s.Folder().Exe(), L"\"" + kMedia + L"long-a.mkv\"", s.Folder().Path());
  main = WaitForMainWindow(again);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return CountOf(s.Log(), L"long-a.mkv") > 0; }, 20000));
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  ASSERT_TRUE(again.WaitForExit(20000));
  const std::wstring kqp = ReadUtf16File(s.Folder().File(L"KQ.kqp"));
  EXPECT_NE(kqp.find(L"long-a.mkv"), std::wstring::npos) << Narrow(kqp);
  EXPECT_EQ(kqp.find(L"clip.mp4"), std::wstring::npos) << Narrow(kqp);
}

// The search for similar files is one choice over two keys. "Never" chosen
// by hand greys the search rule and the drop of the previous file, which
// keeps its tick while greyed but is stored off.
TEST_F(SettingsPages, NeverSearchingGreysTheRuleAndStoresNoDrop) {
  Session s([](CXMLPrefs& p) {
    Expert(p);
    p.WriteInteger(L"Config.ActivePage", 1);
    p.WriteInteger(L"OnOpen.SearchForSimilarFiles", 1);
    p.WriteInteger(L"OnOpen.SearchForNewFiles", 1);
    p.WriteBool(L"Playlist.OnlyOneFile", true);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  HWND anyPlace = Shown(config, L"rbWhen1");
  ASSERT_NE(anyPlace, nullptr);
  EXPECT_TRUE(Checked(anyPlace)) << "a search when needed wins over an immediate one";
  HWND drop = Item(config, L"cbDeletePreviousFile");
  EXPECT_TRUE(Checked(drop));
  EXPECT_TRUE(IsWindowEnabled(drop));
  HWND never = Item(config, L"rbWhen3");
  ClickWindow(never);
  ASSERT_TRUE(WaitUntil([&] { return Checked(never) && !IsWindowEnabled(drop); }, 15000));
  EXPECT_TRUE(Checked(drop));
  EXPECT_FALSE(IsWindowEnabled(Item(config, L"cbTypSearch0")));
  EXPECT_FALSE(IsWindowEnabled(Item(config, L"cbNumberSearch")));
  EXPECT_TRUE(Shot(config, L"settings-playlist-never.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"OnOpen.SearchForSimilarFiles"), L"0");
  EXPECT_EQ(Pref(s, L"OnOpen.SearchForNewFiles"), L"0");
  EXPECT_EQ(Pref(s, L"Playlist.OnlyOneFile"), L"0");
}

// Switching the reading of hashes on starts one background refresh of the
// playlist: the unplayed clip's length is in the playlist written at exit.
TEST_F(SettingsPages, HashReadingSwitchedOnRefreshesThePlaylist) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 1);
    p.WriteBool(L"Playlist.ReadHashOnAdd", false);
    p.WriteBool(L"PlayList.CheckDFStart", false);
    p.WriteBool(L"PlayList.CheckDFTimer", false);
  });
  s.WritePlayList(kMedia + L"clip.mp4\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(Toggle(Shown(config, L"cbReadHashOnAdd")));
  const std::wstring ended = L"-TPlaylistRefresh.RefreshImpl ENDED";
  EXPECT_EQ(CountOf(s.Log(), ended), 0u) << "a refresh ran before OK";
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.WaitForLog(ended)) << "no refresh after OK";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Playlist.ReadHashOnAdd"), L"1");
  const std::wstring kqp = ReadUtf16File(s.Folder().File(L"KQ.kqp"));
  EXPECT_NE(kqp.find(L">D "), std::wstring::npos) << Narrow(kqp);
}

class SubtitleFolders : public SettingsPages {
 protected:
  static std::wstring OpenLines(Session& s) {
    std::wstring out;
    for (const std::wstring& l : LogLines(s.Folder().File(L"KQ.log")))
      if (l.find(L"OpenFile") != std::wstring::npos || l.find(L"ubtitle") != std::wstring::npos) out += l + L"\n";
    return out;
  }
  HWND FolderDialog(HWND config) {
    ClickWindow(Shown(config, L"btnSubsDirs"));
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = FindProcessWindow(pid_, L"KQSubsDirs")) && IsWindowVisible(dialog); }, 10000);
    return dialog;
  }
};

// A folder added in the folder dialog is searched when the clip opens: its
// line shows over the video.
TEST_F(SubtitleFolders, AFolderAddedInTheDialogBringsTheClipsLine) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 10);
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
  });
  const std::wstring clip = s.Folder().File(L"clip.mkv");
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), clip.c_str(), FALSE));
  std::filesystem::create_directories(std::filesystem::path(s.Folder().File(L"elsewhere")));
  s.Folder().WriteFile(L"elsewhere\\clip.srt", "1\r\n00:00:00,000 --> 00:00:29,000\r\nFOLDER LINE\r\n\r\n");
  s.WritePlayList(clip + L"\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  HWND use = Shown(config, L"cbSubDir");
  if (!Checked(use)) {
    ASSERT_TRUE(Toggle(use));
  }
  HWND dialog = FolderDialog(config);
  ASSERT_NE(dialog, nullptr);
  HWND list = Item(dialog, L"lbDirs");
  const LRESULT before = SendMessageW(list, LB_GETCOUNT, 0, 0);
  // A bare name is refused with the alert; a full path is taken.
  ASSERT_TRUE(ClickIntoField(Item(dialog, L"edtDir")));
  TypeText(s.Folder().File(L"elsewhere"));
  ClickWindow(Item(dialog, L"btnAdd"));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == before + 1; }, 15000));
  EXPECT_TRUE(Shot(dialog, L"settings-subtitle-folders.png"));
  ClickWindow(Item(dialog, L"btnSave"));
  ASSERT_TRUE(WaitUntil([&] { return !FindProcessWindow(pid_, L"KQSubsDirs"); }, 15000));
  ClickWindow(Item(config, L"btOK"));
  // The added folder asks for a restart, which is declined.
  HWND ask = WaitForDialog(pid_, L"Corvalyn", 10000);
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());

  PostMessageW(main, WM_KQCOMMAND, KQC_PLAYBACK_PLAY, 0);
  HWND line = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    line = FindChildOfClass(main, L"KQRendererText");
    return line && IsWindowVisible(line) && WindowText(line) == L"FOLDER LINE";
  }, 30000)) << "the folder's subtitles did not show; opened: " << Narrow(OpenLines(s));
  // Drawn, not only set: the box holds the text's pixels and its ground.
  size_t colours = 0;
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenImage img = GrabWindow(line);
    colours = std::set<DWORD>(img.Pixels.begin(), img.Pixels.end()).size();
    return colours >= 2;
  }, 10000)) << "the line's box shows " << colours << " colour(s)";
  EXPECT_TRUE(Shot(main, L"settings-subtitle-folder-line.png"));
  ASSERT_TRUE(s.Exit());
}

// A folder list longer than 255 entries comes back whole after the dialog
// saved it.
TEST_F(SubtitleFolders, ALongListIsKeptWhole) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 10);
    p.WriteBool(L"Subtitles.Folder.Use", true);
    TXMLNode* folder = p.NDoc.FindNode(L"/APP/SUBTITLES/FOLDER");
    ASSERT_NE(folder, nullptr);
    folder->Nodes.clear();
    for (int i = 0; i < 300; ++i) {
      TXMLNode* d = folder->AddNode(L"Dir");
      d->SetAttr(L"src", L"C:\\subs\\" + std::to_wstring(i));
      d->SetAttr(L"Recursive", i % 2 ? L"1" : L"0");
    }
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  HWND dialog = FolderDialog(config);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageW(Item(dialog, L"lbDirs"), LB_GETCOUNT, 0, 0), 300);
  // Esc saves and closes.
  ASSERT_TRUE(BringToFront(dialog));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !FindProcessWindow(pid_, L"KQSubsDirs"); }, 15000));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  CXMLPrefs after;
  ASSERT_TRUE(after.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  TXMLNode* folder = after.NDoc.FindNode(L"/APP/SUBTITLES/FOLDER");
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->Nodes.size(), 300u);
  EXPECT_EQ(folder->Nodes[299]->Attr(L"src"), L"C:\\subs\\299");
  EXPECT_EQ(folder->Nodes[299]->Attr(L"Recursive"), L"1");
  EXPECT_EQ(folder->Attr(L"Use"), L"1");
}

// A stored script name that leaves the plug-in folder is not used, even
// where it names a real script: the clip plays as it is.
TEST_F(SettingsPages, AScriptNameWithAPathIsNotUsed) {
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"Modules.AviSynth.Enabled", true);
    p.WriteString(L"Modules.AviSynth.Script", L"..\\..\\Evil.avs");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  WriteScripts(s);
  s.Folder().WriteFile(L"Evil.avs", "DirectShowSource({SOURCE})\r\n");
  s.WritePlayList(kMedia + L"clip.mp4\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  PostMessageW(main, WM_KQCOMMAND, KQC_PLAYBACK_PLAY, 0);
  ASSERT_TRUE(s.WaitForLog(L"AviSynth skipped, script name with a path"));
  auto playing = [&] {
    for (const ControlInfo& c : DescribeForm(main).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"playstate") == 1;
    return false;
  };
  EXPECT_TRUE(WaitUntil(playing, 30000)) << "the clip did not play directly";
  ASSERT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
