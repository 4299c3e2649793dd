// The start as a user meets it: the last playlist played at once when asked,
// its loading shown in the caption, the control panel as the last run left
// it, a program folder without its language files; and what the skin's
// playlist buttons and the clearing commands do, read back from the files.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "core/XMLPrefs.h"
#include "e2e/PlayerSession.h"
#include "support/NullSink.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// The clip as the folder's own file, with its subtitles beside it.
std::wstring CopyClip(PortablePlayerFolder& folder) {
  std::filesystem::copy_file(std::filesystem::path(kMedia + L"long-a.mkv"),
                             std::filesystem::path(folder.File(L"clip.mkv")));
  folder.WriteFile(L"clip.srt", "1\r\n00:00:00,500 --> 00:00:09,000\r\nHello\r\n\r\n");
  return folder.File(L"clip.mkv");
}

class StartAndService : public PlayerTest {
 protected:
  bool Shown(const std::wstring& name) const {
    const ControlInfo c = Find(name);
    return c.Handle && !c.Has(L"hidden");
  }
};

struct OpenPlayCase {
  bool openPlay;
  bool longList;  // over 1 MB: read beside the window, the caption says so
};
OpenPlayCase openPlayCase;

// "OnStart.OpenPlay" plays the last playlist at start, heard on the null
// sink; off, the list stays stopped. A long list shows its loading in the
// caption until it is in, then plays.
TEST_F(StartAndService, OpenPlayPlaysTheLastPlaylistAtStart) {
  for (const OpenPlayCase c : {OpenPlayCase{true, true}, OpenPlayCase{true, false}, OpenPlayCase{false, false}}) {
    SCOPED_TRACE(std::string(c.openPlay ? "on" : "off") + (c.longList ? ", long list" : ""));
    openPlayCase = c;
    ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
      p.WriteBool(L"OnStart.OpenPlay", openPlayCase.openPlay);
      p.WriteBool(L"FrontEnd.Mute", false);
      p.WriteString(L"Sound.Volume", L"60");
      p.WriteBool(L"Playlist.CheckDFStart", false);
      p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
    }));
    const std::wstring clip = CopyClip(session_->Folder());
    std::wstring kqp = clip + L"\r\n>N Clip\r\n\r\n";
    if (c.longList) {
      kqp.reserve(60000 * 40);
      for (int i = 0; i < 60000; ++i) kqp += L"C:\\nowhere\\Album\\Song number " + std::to_wstring(i) + L".mp3\r\n\r\n";
    }
    session_->WritePlayList(kqp);
    main_ = session_->Start();
    ASSERT_NE(main_, nullptr);
    if (c.longList) {
      // On the caption bar's line; the taskbar title keeps the product's.
      std::wstring line;
      WaitUntil([&] {
        const HWND bar = Find(L"KQCaption").Handle;
        return bar && (line = Caption(bar)) == L"Loading the playlist...";
      }, 20000);
      EXPECT_EQ(line, L"Loading the playlist...");
      EXPECT_EQ(Caption(main_), PlayerTitle());
      ASSERT_TRUE(session_->WaitForLog(L"Last playlist joined: 60001", 60000));
    }
    ASSERT_TRUE(session_->WaitForLog(L"=== Application is responsible"))
        << Narrow(session_->Log().substr(session_->Log().size() > 6000 ? session_->Log().size() - 6000 : 0));
    if (c.openPlay) {
      ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 30000)) << "the start did not play";
      EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"clip.mkv"))) << Narrow(Caption(main_));
      const std::vector<int16_t> sound = RecordNullSink(2);
      ASSERT_GT(sound.size(), 44100u) << "nothing recorded from the null sink";
      EXPECT_GT(LevelDbfs(sound), -30.0) << "the clip's tone is not heard";
    } else {
      // What a start plays opens within the time the "on" case waits.
      EXPECT_FALSE(WaitUntil([&] { return PlayState() != 0; }, 5000)) << "a start with the option off played";
      EXPECT_EQ(session_->Log().find(L"+TPlayer.PlayFile"), std::wstring::npos);
      EXPECT_EQ(Caption(main_), PlayerTitle());
    }
    EXPECT_TRUE(session_->Exit());
    session_.reset();
    main_ = nullptr;
  }
}

// Rule 1 of "FrontEnd.ControlPanelStates.OnPlayerStart": the control panel
// comes back as the last run left it. The key ` hides it; the next start
// has it hidden, and shown again it is there at the start after.
TEST_F(StartAndService, ControlPanelComesBackAsTheLastRunLeftIt) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteInteger(L"FrontEnd.ControlPanelStates.OnPlayerStart", 1);
  }, L""));
  for (const bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "shown again");
    ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnControl") == hide; })) << "the start did not follow the last run";
    ASSERT_TRUE(BringToFront(main_));
    PressKey(VK_OEM_3);
    ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnControl") != hide; })) << "` did not toggle the panel";
    ASSERT_TRUE(session_->Exit());
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    EXPECT_EQ(prefs.ReadBool(L"FrontEnd.LastState.PanelsVisible"), !hide);
    main_ = session_->Start();
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(session_->WaitForLog(L"=== Application is responsible"));
  }
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnControl"); }));
}

// With "OnStart.Resize" 1 a playlist that leaves too little room beside the
// smallest list narrows by that much at start and the window takes its
// original size; with 0 it keeps its width.
int startResizeRule = 0;
TEST_F(StartAndService, StartResizeNarrowsAPlaylistThatLeavesTooLittleRoom) {
  int keptWidth = 0;
  for (const int rule : {0, 1}) {
    SCOPED_TRACE(rule);
    startResizeRule = rule;
    ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
      p.WriteInteger(L"OnStart.Resize", startResizeRule);
      p.WriteInteger(L"Nastr.Size.MinWidthPL", 250);
      p.WriteInteger(L"Nastr.Size.WidthPLOkno", 380);
    }));
    ASSERT_NO_FATAL_FAILURE(Launch(L""));
    ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }));
    const ControlInfo pl = Find(L"pnPlayList");
    const int width = pl.Bounds.right - pl.Bounds.left;
    const int windowWidth = WindowRect(main_).right - WindowRect(main_).left;
    if (rule == 0) {
      keptWidth = width;
      ASSERT_GT(keptWidth + 250 + 13, windowWidth) << "the case needs a list leaving too little room";
      EXPECT_EQ(session_->Log().find(L"TCore.Cmd(205)"), std::wstring::npos);
    } else {
      EXPECT_EQ(width, keptWidth - 250 - 13);
      EXPECT_NE(session_->Log().find(L"TCore.Cmd(205)"), std::wstring::npos);
    }
    ASSERT_TRUE(session_->Exit());
    main_ = nullptr;
  }
}

// A program folder without its language files: the message in both
// languages, then the program ends without making its main window.
TEST(StartWithoutLanguages, TellsTheUserAndEndsWithoutAWindow) {
  EnableTestHooks();
  Session s([](CXMLPrefs& p) { p.WriteString(L"Core.SiteURL", L"http://127.0.0.1:9/site"); });
  std::filesystem::remove_all(std::filesystem::path(s.Folder().File(L"Langs")));
  TestProcess kq(s.Folder().Exe(), L"", s.Folder().Path());
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto boxes = ProcessWindows(kq.Id(), L"#32770");
    for (HWND h : boxes)
      if (IsWindowVisible(h)) box = h;
    return box != nullptr;
  }, 30000)) << "no message";
  std::wstring text;
  for (HWND c = FindWindowExW(box, nullptr, L"Static", nullptr); c; c = FindWindowExW(box, c, L"Static", nullptr))
    text += WindowText(c);
  EXPECT_NE(text.find(L"No language files were found"), std::wstring::npos) << Narrow(text);
  EXPECT_NE(text.find(L"\x041D\x0435 \x043D\x0430\x0439\x0434\x0435\x043D\x043E"), std::wstring::npos);
  EXPECT_EQ(Count(text, L"http://127.0.0.1:9/site"), 2u) << "the site follows each paragraph";
  EXPECT_TRUE(ProcessWindows(kq.Id(), L"CorvalynFront").empty()) << "a main window was made";
  ASSERT_TRUE(BringToFront(box));
  PressKey(VK_RETURN);
  ASSERT_TRUE(kq.WaitForExit(20000)) << "the program did not end";
  EXPECT_EQ(kq.ExitCode(), 0u);
  EXPECT_EQ(s.Log().find(L"=== Application has been shown"), std::wstring::npos);
}

// The built-in skin's playlist Remove button, clicked, removes the selected
// entry: the list saved at exit lacks it.
TEST_F(StartAndService, SkinRemoveButtonRemovesTheSelectedEntry) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"Playlist.CheckDFStart", false);
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
  }, L"C:\\nowhere\\a.mkv\r\n\r\nC:\\nowhere\\b.mkv\r\n\r\nC:\\nowhere\\c.mkv\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  HWND grid = nullptr, remove = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    grid = FindChildOfClass(main_, L"TPlayGrid");
    remove = Find(L"skin.PList.Remove").Handle;
    return grid && remove && IsWindowVisible(grid) && IsWindowVisible(remove);
  }, 20000)) << "no grid or Remove button";
  // The second row, a few pixels into it.
  const RECT gr = WindowRect(grid);
  HDC dc = GetDC(nullptr);
  const int row = 11 * GetDeviceCaps(dc, LOGPIXELSY) / 72 + 5;
  ReleaseDC(nullptr, dc);
  Click(POINT{gr.left + 60, gr.top + row + row / 2});
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.PList.Remove").Handle != nullptr; }));
  Click(Center(remove));
  ASSERT_TRUE(session_->WaitForLog(L"Execute:PList.Remove"));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")),
            (std::vector<std::wstring>{L"C:\\nowhere\\a.mkv", L"C:\\nowhere\\c.mkv"}));
}

// 4001 deletes the per-file settings file; with the recent-files list on,
// 4000 empties "MH.txt". Both files come from a real play first.
TEST_F(StartAndService, ClearingCommandsEmptyTheRecentFilesAndDeleteThePerFileSettings) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"MediaHistory.Enabled", true);
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.CheckDFStart", false);
  }));
  const std::wstring clip = CopyClip(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(Launch(clip + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  session_->Post(KQC_PLAYBACK_STOP);
  ASSERT_TRUE(session_->Exit());
  const std::wstring ms = session_->Folder().File(L"ms.xml"), mh = session_->Folder().File(L"MH.txt");
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(ms)));
  ASSERT_NE(ReadBytes(mh).find("clip.mkv"), std::string::npos) << "the play was not recorded";

  main_ = session_->Start();
  ASSERT_NE(main_, nullptr);
  ASSERT_TRUE(session_->WaitForLog(L"=== Application is responsible"));
  TestCommand(4001);
  EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(std::filesystem::path(ms)); }))
      << "ms.xml is still there";
  TestCommand(4000);
  EXPECT_TRUE(WaitUntil([&] { return ReadBytes(mh).find("clip.mkv") == std::string::npos; }, 15000))
      << "MH.txt still lists the clip; the log's lines of it:\n" << [&] {
           std::string lines;
           const std::wstring log = session_->Log();
           for (size_t at = 0, end; at < log.size(); at = end + 1) {
             end = std::min(log.find(L'\n', at), log.size());
             const std::wstring line = log.substr(at, end - at);
             if (line.find(L"MH") != std::wstring::npos || line.find(L"OnKQCommand(400") != std::wstring::npos ||
                 line.find(L"PlayFile") != std::wstring::npos || line.find(L"responsible") != std::wstring::npos)
               lines += Narrow(line) + "\n";
           }
           return lines;
         }();
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(ReadBytes(mh).find("clip.mkv"), std::string::npos) << "the exit wrote the list back";
}

}  // namespace
}  // namespace kq::test
