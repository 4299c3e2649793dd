// The player as a person starts it: a file named on the command line plays,
// a second start hands its file over, a playlist plays through by itself,
// and what was set survives a restart. Effects are read back from the
// window's caption and the saved files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kPlay = 100, kVolumeDown = 404, kShuffle = 267, kRepeat = 268;

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// The clip's flat picture colour (#3366CC), within what scaling and the
// colour conversion change.
bool ShowsClipPicture(HWND main) {
  const COLORREF c = ScreenPixel(Center(main));
  auto within = [](int a, int b) { return a - b < 24 && b - a < 24; };
  return within(GetRValue(c), 0x33) && within(GetGValue(c), 0x66) && within(GetBValue(c), 0xCC);
}

bool WaitForCaption(HWND w, const std::wstring& expected, DWORD timeoutMs = 30000) {
  return WaitUntil([&] { return WindowText(w) == expected; }, timeoutMs);
}

class CommandLine : public ::testing::Test {
 protected:
  // A first run builds the preferences; the test's choices go into them.
  void FirstRun(void (*choose)(CXMLPrefs&)) {
    folder_.AddOpenSsl();
    folder_.WriteFile(L"KQ.log", "");
    TestProcess kq(folder_.Exe(), L"", folder_.Path());
    HWND main = WaitForMainWindow(kq);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    ASSERT_TRUE(kq.WaitForExit(20000));
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(folder_.File(L"KQ.xml"), L"APP"));
    prefs.WriteString(L"Sound.Volume", L"50");
    if (choose) choose(prefs);
    ASSERT_TRUE(prefs.SavePrefs(folder_.File(L"KQ.xml")));
  }
  HWND Start(const std::wstring& args = L"") {
    kq_ = std::make_unique<TestProcess>(folder_.Exe(), args, folder_.Path());
    return WaitForMainWindow(*kq_);
  }
  void Exit(HWND main) {
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    ASSERT_TRUE(kq_->WaitForExit(20000));
    EXPECT_EQ(kq_->ExitCode(), 0u);
  }
  std::unique_ptr<CXMLPrefs> Prefs() {
    auto prefs = std::make_unique<CXMLPrefs>();
    EXPECT_TRUE(prefs->LoadPrefsFromFile(folder_.File(L"KQ.xml"), L"APP"));
    return prefs;
  }
  // The end of the player's log, for failure messages.
  std::string LogTail() {
    const std::wstring log = ReadUtf16File(folder_.File(L"KQ.log"));
    std::string out;
    for (wchar_t c : log.substr(log.size() > 4000 ? log.size() - 4000 : 0)) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  }
  std::wstring SavedPlaylist() { return ReadUtf16File(folder_.File(L"KQ.kqp")); }

  PortablePlayerFolder folder_;
  std::unique_ptr<TestProcess> kq_;
};

TEST_F(CommandLine, TheNamedFilePlaysAndASecondStartHandsItsFileOver) {
  FirstRun(nullptr);
  HWND main = Start(Quoted(kMedia + L"clip.mp4"));
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(WaitForCaption(main, PlayerTitle(L"clip.mp4")));
  EXPECT_TRUE(WaitUntil([&] { return ShowsClipPicture(main); }, 10000)) << "the clip's picture is not shown";

  // A second start while the first runs: it ends without a window of its
  // own, and the first plays its file.
  TestProcess second(folder_.Exe(), Quoted(kMedia + L"long-b.mkv"), folder_.Path());
  ASSERT_TRUE(second.WaitForExit(20000));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_EQ(TopLevelWindows(L"CorvalynFront").size(), 1u);
  EXPECT_TRUE(WaitForCaption(main, PlayerTitle(L"long-b.mkv")));
  Exit(main);
  const std::wstring list = SavedPlaylist();
  EXPECT_NE(list.find(kMedia + L"clip.mp4"), std::wstring::npos);
  EXPECT_NE(list.find(kMedia + L"long-b.mkv"), std::wstring::npos);
}

// The hand-over drops the sender's first token whatever it names: another
// copy of the program, or "KQ.exe" typed bare. Without a file nothing
// changes: the playing file's caption stays, and a list that a file from the
// command line would replace is kept.
TEST_F(CommandLine, AHandOverWithoutAFileChangesNothingHoweverTheProgramIsNamed) {
  FirstRun([](CXMLPrefs& p) { p.WriteString(L"PlayList.AddReplacing", L"1"); });
  HWND main = Start(Quoted(kMedia + L"clip.mp4"));
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitForCaption(main, PlayerTitle(L"clip.mp4")));
  auto handOver = [&](const std::wstring& exe, const std::wstring& folder, const std::wstring& token) {
    TestProcess second(exe, L"", folder, token);
    ASSERT_TRUE(second.WaitForExit(20000));
    EXPECT_EQ(second.ExitCode(), 0u);
  };
  // The hand-over is a sent message: it is handled once the sender has ended.
  handOver(folder_.Exe(), folder_.Path(), L"");
  EXPECT_EQ(WindowText(main), PlayerTitle(L"clip.mp4")) << "a hand-over without a file";
  PortablePlayerFolder copy;
  handOver(copy.Exe(), copy.Path(), L"");
  handOver(copy.Exe(), copy.Path(), L"KQ.exe");
  EXPECT_EQ(WindowText(main), PlayerTitle(L"clip.mp4"));
  EXPECT_EQ(TopLevelWindows(L"CorvalynFront").size(), 1u);
  Exit(main);
  const std::wstring list = SavedPlaylist();
  EXPECT_NE(list.find(kMedia + L"clip.mp4"), std::wstring::npos) << "the list was replaced";
  EXPECT_EQ(list.find(L"KQ.exe"), std::wstring::npos) << "the program was taken as a file";
}

// Under an on-top mode a hand-over makes the window forget that it was put
// on top: a topmost state taken away by another program comes back on the
// next tick instead of being taken as still in place.
TEST_F(CommandLine, AHandOverPutsTheOnTopModeBackOnTheWindow) {
  FirstRun([](CXMLPrefs& p) { p.WriteString(L"Video.OnTop.Index", L"2"); });  // on top while playing
  HWND main = Start(Quoted(kMedia + L"long-5min.mkv"));
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitForCaption(main, PlayerTitle(L"long-5min.mkv")));
  auto topmost = [&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_TRUE(WaitUntil(topmost)) << "the mode did not put the playing window on top";
  SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_FALSE(topmost());
  TestProcess second(folder_.Exe(), L"", folder_.Path());
  ASSERT_TRUE(second.WaitForExit(20000));
  EXPECT_TRUE(WaitUntil(topmost)) << "the hand-over left the window off the top\n" << LogTail();
  Exit(main);
}

// A first player that does not answer (its window's thread held still) must
// not hold a second start for ever.
TEST_F(CommandLine, ASecondStartGivesUpOnAFirstPlayerThatDoesNotAnswer) {
  FirstRun(nullptr);
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
  const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(main, nullptr));
  ASSERT_NE(thread, nullptr);
  SuspendThread(thread);
  bool ended = false;
  {
    TestProcess second(folder_.Exe(), Quoted(kMedia + L"long-b.mkv"), folder_.Path());
    ended = second.WaitForExit(40000);
  }
  ResumeThread(thread);
  CloseHandle(thread);
  EXPECT_TRUE(ended) << "the second start waits on the first";
  EXPECT_NE(ReadUtf16File(folder_.File(L"KQ.log")).find(L"SendDataToCopy: the running copy did not answer"),
            std::wstring::npos);
  Exit(main);
}

// The titles the caption shows until done() (or the time is up), each once
// as it comes; what it shows between two files (idle, "please wait") is
// left out.
std::vector<std::wstring> TitlesShown(HWND main, const std::function<bool()>& done, DWORD ms) {
  std::vector<std::wstring> seen;
  const ULONGLONG end = GetTickCount64() + ms;
  for (bool last = false; !last;) {
    last = done() || GetTickCount64() >= end;
    const std::wstring c = WindowText(main);
    const std::wstring tail = L" - " + PlayerTitle();
    const bool title = c.size() > tail.size() && c.compare(c.size() - tail.size(), tail.size(), tail) == 0;
    if (title && (seen.empty() || seen.back() != c)) seen.push_back(c);
    Sleep(25);
  }
  return seen;
}

TEST_F(CommandLine, APlaylistPlaysToItsEndAndStopsOrWrapsWithRepeat) {
  FirstRun(nullptr);
  folder_.WriteFile(L"KQ.kqp", Utf16FileBytes(kMedia + L"tone.wav\r\n\r\n" + kMedia + L"clip.mp4\r\n\r\n" + kMedia +
                                         L"tone.mp3\r\n\r\n"));
  HWND main = Start();
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_KQCOMMAND, kPlay, 0);
  ASSERT_TRUE(WaitForCaption(main, PlayerTitle(L"tone.wav")));
  const std::vector<std::wstring> once{PlayerTitle(L"tone.wav"), PlayerTitle(L"clip.mp4"), PlayerTitle(L"tone.mp3")};
  // Until the list's end is decided: after the last entry, no more.
  auto ended = [&] {
    return ReadUtf16File(folder_.File(L"KQ.log")).find(L" No Shuffle, no RepeatOneFile, Exit") != std::wstring::npos;
  };
  EXPECT_EQ(TitlesShown(main, ended, 60000), once) << "repeat off: the list plays once and stops on its last entry\n"
                                                   << LogTail();

  // Repeat on: after the last entry the first plays again.
  PostMessageW(main, WM_KQCOMMAND, kRepeat, 0);
  PostMessageW(main, WM_KQCOMMAND, KQC_PLAYLIST_PREV, 0);
  ASSERT_TRUE(WaitForCaption(main, PlayerTitle(L"clip.mp4")));
  EXPECT_TRUE(WaitForCaption(main, PlayerTitle(L"tone.mp3"), 15000));
  EXPECT_TRUE(WaitForCaption(main, PlayerTitle(L"tone.wav"), 15000)) << "repeat did not wrap to the first entry";
  Exit(main);
  EXPECT_TRUE(Prefs()->ReadBool(L"Playlist.Repeat"));
}

TEST_F(CommandLine, ShuffleVolumeAndPlaylistSurviveARestart) {
  FirstRun(nullptr);
  HWND main = Start(Quoted(kMedia + L"clip.mp4"));
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitForCaption(main, PlayerTitle(L"clip.mp4")));
  PostMessageW(main, WM_KQCOMMAND, kShuffle, 0);
  PostMessageW(main, WM_KQCOMMAND, kVolumeDown, 0);
  PostMessageW(main, WM_KQCOMMAND, kVolumeDown, 0);
  Exit(main);
  EXPECT_TRUE(Prefs()->ReadBool(L"PlayList.ShuffleOn"));
  EXPECT_EQ(Prefs()->ReadInteger(L"Sound.Volume"), 40);
  // The second run changes nothing and must keep all three.
  main = Start();
  ASSERT_NE(main, nullptr);
  Exit(main);
  EXPECT_TRUE(Prefs()->ReadBool(L"PlayList.ShuffleOn"));
  EXPECT_EQ(Prefs()->ReadInteger(L"Sound.Volume"), 40);
  EXPECT_NE(SavedPlaylist().find(kMedia + L"clip.mp4"), std::wstring::npos);
}

TEST_F(CommandLine, AnXmlArgumentThatIsNoPreferencesDocumentLeavesThemAlone) {
  FirstRun([](CXMLPrefs& p) { p.WriteString(L"Sound.Volume", L"37"); });
  folder_.WriteFile(L"page.xml", "<html><body>not preferences</body></html>");
  HWND main = Start(Quoted(folder_.File(L"page.xml")));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(FindStartOpts(kq_->Id()), nullptr);
  Exit(main);
  EXPECT_EQ(Prefs()->ReadInteger(L"Sound.Volume"), 37);
  std::ifstream in(std::filesystem::path(folder_.File(L"page.xml")), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<html><body>not preferences</body></html>");
}

// A long list opened as a new user opens it (KQ.exe list.m3u), once as it
// is and once merged with itself, so that half its lines repeat earlier
// ones: the repeats keep the window from answering a sent message no more
// than a second longer than the list alone, and a repeated line adds nothing.
TEST_F(CommandLine, ALongListWithOrWithoutRepeatsLeavesTheWindowAnswering) {
  FirstRun([](CXMLPrefs& p) {
    p.WriteBool(L"Core.EnableLogs", false);  // a log line per entry is not what is timed
    p.WriteBool(L"Playlist.CheckDFStart", false);
  });
  DeleteFileW(folder_.File(L"KQ.log").c_str());
  auto path = [](int i) {
    wchar_t buf[48];
    swprintf(buf, 48, L"C:\\nowhere\\clip%06d.mkv", i);
    return std::wstring(buf);
  };
  constexpr int kLines = 100000;
  const struct {
    const char* what;
    int unique;  // the lines after these repeat them in order
  } cases[] = {{"no repeats", kLines}, {"half repeated", kLines / 2}};
  std::vector<ULONGLONG> answeredMs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string m3u = "#EXTM3U\r\n";
    for (const wchar_t ch : kMedia + L"long-a.mkv") m3u += static_cast<char>(ch);
    m3u += "\r\n";
    for (int i = 0; i < kLines; ++i) {
      for (const wchar_t ch : path(i % c.unique)) m3u += static_cast<char>(ch);
      m3u += "\r\n";
    }
    folder_.WriteFile(L"list.m3u", m3u);
    DeleteFileW(folder_.File(L"KQ.kqp").c_str());

    kq_ = std::make_unique<TestProcess>(folder_.Exe(), Quoted(folder_.File(L"list.m3u")), folder_.Path());
    HWND main = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (main = FindProcessWindow(kq_->Id(), L"CorvalynFront")) && IsWindowVisible(main); },
                          30000))
        << "no main window";
    // The list is read at start, before the window takes messages: the
    // repeats may not keep it from answering longer than the list itself.
    const ULONGLONG shown = GetTickCount64();
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer), 0)
        << "no answer within 30 s of the window showing";
    answeredMs.push_back(GetTickCount64() - shown);
    std::printf("%s: answered %u ms after the window showed\n", c.what, static_cast<unsigned>(answeredMs.back()));
    // And it goes on answering until the list's first entry plays.
    const ULONGLONG until = GetTickCount64() + 60000;
    while (WindowText(main) != PlayerTitle(L"long-a.mkv") && GetTickCount64() < until) {
      ASSERT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer), 0) << "the window stopped answering";
      Sleep(20);
    }
    EXPECT_EQ(WindowText(main), PlayerTitle(L"long-a.mkv"));
    Exit(main);

    // Each path once, in the order of its first line.
    const std::wstring saved = SavedPlaylist();
    int entries = 0;
    bool inOrder = true;
    for (size_t at = saved.find(L"C:\\nowhere\\"); at != std::wstring::npos; at = saved.find(L"C:\\nowhere\\", at + 1)) {
      inOrder = inOrder && saved.compare(at, path(entries).size(), path(entries)) == 0;
      ++entries;
    }
    EXPECT_EQ(entries, c.unique);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(saved.find(kMedia + L"long-a.mkv"), saved.find(kMedia));  // the first entry
  }
  EXPECT_LT(answeredMs[1], answeredMs[0] + 1000) << "the repeats cost more than a second";
}

}  // namespace
}  // namespace kq::test
