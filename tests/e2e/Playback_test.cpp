// Playing for real under Wine: a player with a two-clip playlist driven by
// WM_KQCOMMAND ids, and per-file settings kept from one play to the next.
// What happens is read back from the log, the window and the saved files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
#include "core/XMLTree.h"
#include "e2e/PlayerSession.h"
#include "support/NullSink.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// The command ids the test posts.
constexpr int kPlay = 100, kPause = 101, kPlayPause = 102, kStop = 103, kSeekForward = 152,
              kSwitchAudio = 401, kVolumeDown = 404;

class Player {
 public:
  explicit Player(PortablePlayerFolder& folder) : folder_(folder) {}

  std::wstring Log() const { return ReadUtf16File(folder_.File(L"KQ.log")); }
  // Waits until the log holds the text more often than `times`.
  bool WaitForLog(const std::wstring& text, size_t times = 0, DWORD timeoutMs = 30000) const {
    return WaitUntil([&] { return Count(Log(), text) > times; }, timeoutMs);
  }
  void Start(HWND& main, std::unique_ptr<TestProcess>& kq) const {
    kq = std::make_unique<TestProcess>(folder_.Exe(), L"", folder_.Path());
    main = WaitForMainWindow(*kq);
  }

 private:
  PortablePlayerFolder& folder_;
};

// The log from the first open on, ASCII only, for failure messages.
std::string FromFirstOpen(const std::wstring& log) {
  const size_t at = log.find(L"+TPlayer.PlayFile");
  std::string out;
  for (wchar_t c : log.substr(at == std::wstring::npos ? 0 : at)) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

void Post(HWND main, int id) { ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, id, 0)) << id; }

// A playlist of two clips; the first is the play position.
void WritePlayList(const PortablePlayerFolder& folder) {
  folder.WriteFile(L"KQ.kqp", Utf16FileBytes(kMedia + L"long-a.mkv\r\n>N Clip A\r\n>L\r\n\r\n" + kMedia +
                                        L"long-b.mkv\r\n>N Clip B\r\n\r\n"));
}

// A first run builds the preferences; the test's choices are written into
// them before the run that plays.
void FirstRun(PortablePlayerFolder& folder, void (*choose)(CXMLPrefs&)) {
  folder.AddOpenSsl();
  folder.WriteFile(L"KQ.log", "");  // logging is on when the file exists
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  Post(main, KQC_APPLICATION_EXIT);
  ASSERT_TRUE(kq.WaitForExit(20000));
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  choose(prefs);
  ASSERT_TRUE(prefs.SavePrefs(folder.File(L"KQ.xml")));
}

TEST(Playback, CommandIdsDriveATwoClipPlaylist) {
  PortablePlayerFolder folder;
  FirstRun(folder, [](CXMLPrefs& p) {
    p.WriteString(L"Sound.Volume", L"50");
    p.WriteBool(L"FrontEnd.Mute", false);
  });
  WritePlayList(folder);
  Player player(folder);
  HWND main = nullptr;
  std::unique_ptr<TestProcess> kq;
  player.Start(main, kq);
  ASSERT_NE(main, nullptr);

  // Play: the first clip opens and its name becomes the caption.
  Post(main, kPlay);
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile")) << "the first clip did not open";
  EXPECT_TRUE(player.Log().find(L"+TPlayer.PlayFile(" + kMedia + L"long-a.mkv)") != std::wstring::npos);
  WaitUntil([&] { return Caption(main) == PlayerTitle(L"long-a.mkv"); });
  EXPECT_EQ(Caption(main), PlayerTitle(L"long-a.mkv"));

  // Pause, then play/pause resumes it.
  Post(main, kPause);
  EXPECT_TRUE(player.WaitForLog(L"TfrMain.Pause"));
  Post(main, kPlayPause);
  Post(main, kPause);
  EXPECT_TRUE(player.WaitForLog(L"TfrMain.Pause", 1)) << "play/pause did not resume a paused clip";

  // Seek, volume down, mute.
  Post(main, kPlayPause);
  Post(main, kSeekForward);
  Post(main, kVolumeDown);
  Post(main, KQC_SOUND_MUTE);

  // Next and previous open the other clip each.
  Post(main, KQC_PLAYLIST_NEXT);
  ASSERT_TRUE(player.WaitForLog(L"+TPlayer.PlayFile(" + kMedia + L"long-b.mkv)"));
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile", 1));
  Post(main, KQC_PLAYLIST_PREV);
  ASSERT_TRUE(player.WaitForLog(L"+TPlayer.PlayFile(" + kMedia + L"long-a.mkv)", 1));
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile", 2));

  // Full screen covers the screen; the toggle brings the window back.
  RECT before{}, full{}, after{};
  GetWindowRect(main, &before);
  auto waitForWidth = [main](int width, RECT& r) {
    WaitUntil([&] { return GetWindowRect(main, &r) && r.right - r.left == width; });
  };
  Post(main, KQC_WINDOW_FULLSCREEN);
  waitForWidth(GetSystemMetrics(SM_CXSCREEN), full);
  EXPECT_EQ(full.right - full.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(full.bottom - full.top, GetSystemMetrics(SM_CYSCREEN));
  Post(main, KQC_WINDOW_FULLSCREEN);
  waitForWidth(before.right - before.left, after);
  EXPECT_TRUE(EqualRect(&before, &after));

  // Stop unloads the clip and the caption goes back to idle.
  const size_t stops = Count(player.Log(), L"-TfrMain.Stop");
  Post(main, kStop);
  EXPECT_TRUE(player.WaitForLog(L"-TfrMain.Stop", stops));
  WaitUntil([&] { return Caption(main) == PlayerTitle(); });
  EXPECT_EQ(Caption(main), PlayerTitle());

  Post(main, KQC_APPLICATION_EXIT);
  ASSERT_TRUE(kq->WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq->ExitCode(), 0u);

  const std::wstring log = player.Log();
  EXPECT_EQ(log.find(L"not connected: TfrMain.Play"), std::wstring::npos);
  EXPECT_EQ(log.find(L"not connected: TPlayer"), std::wstring::npos);
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadInteger(L"Sound.Volume"), 45);
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.Mute"));
  EXPECT_EQ(prefs.ReadInteger(L"Last.PlayListIdx"), 0);
}

// Nothing chosen or set after the first start: the first clip is heard.
TEST(Playback, FreshProfilePlaysAudibly) {
  PortablePlayerFolder folder;
  FirstRun(folder, [](CXMLPrefs&) {});
  WritePlayList(folder);
  Player player(folder);
  HWND main = nullptr;
  std::unique_ptr<TestProcess> kq;
  player.Start(main, kq);
  ASSERT_NE(main, nullptr);

  Post(main, kPlay);
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile"));
  const std::vector<int16_t> sound = RecordNullSink(2);
  ASSERT_GT(sound.size(), 44100u) << "nothing recorded from the null sink";
  // The clip's tone is at -21 dB; silence reads as nothing at all.
  EXPECT_GT(LevelDbfs(sound), -30.0);

  Post(main, KQC_APPLICATION_EXIT);
  ASSERT_TRUE(kq->WaitForExit(20000));
}

// Plays the entry now chosen, seeks three 5 s steps and stops; returns the
// position stored at the stop (less the resume offset), -1 when none was.
int64_t PlaySeekAndStop(HWND main, const Player& player, bool switchAudio) {
  const size_t opens = Count(player.Log(), L"-TPlayer.PlayFile");
  Post(main, kPlay);
  if (!player.WaitForLog(L"-TPlayer.PlayFile", opens)) return -1;
  for (int i = 0; i < 3; ++i) {
    Post(main, kSeekForward);
    Sleep(300);
  }
  if (switchAudio) {
    const size_t switches = Count(player.Log(), L"-CKQPlayerVideo.SetAudioStream(1)");
    Post(main, kSwitchAudio);
    if (!player.WaitForLog(L"-CKQPlayerVideo.SetAudioStream(1)", switches)) return -1;
    Post(main, kVolumeDown);
    Post(main, kVolumeDown);
  }
  const size_t stops = Count(player.Log(), L"-TfrMain.Stop");
  Post(main, kStop);
  if (!player.WaitForLog(L"-TfrMain.Stop", stops)) return -1;
  const std::wstring log = player.Log();
  const size_t at = log.rfind(L" PlayPos = ");
  return at == std::wstring::npos ? -1 : std::stoll(log.substr(at + 11));
}

// Plays the entry now chosen again; returns the log of that open.
std::wstring PlayAgain(HWND main, const Player& player) {
  const size_t mark = player.Log().size();
  const size_t opens = Count(player.Log(), L"-TPlayer.PlayFile");
  Post(main, kPlay);
  EXPECT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile", opens));
  return player.Log().substr(mark);
}

// The default minimum length for resuming (300 s): a clip of just over five
// minutes is resumed, one of 30 s is not; local files never count as
// buffering, so "OnDone.Rewind" starts a clip stopped near its end at 0.
TEST(Playback, StoppedClipResumesWithItsStoredChoices) {
  PortablePlayerFolder folder;
  FirstRun(folder, [](CXMLPrefs& p) {
    p.WriteBool(L"OnOpen.SeekLastPos", true);
    p.WriteBool(L"OnOpen.ApplySettings", true);
    p.WriteBool(L"OnDone.Rewind", true);
    p.WriteString(L"Sound.Volume", L"80");
  });
  {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
    ASSERT_EQ(prefs.ReadInteger(L"Media.MinMediaDur"), 300) << "not the default minimum";
  }
  folder.WriteFile(L"KQ.kqp", Utf16FileBytes(kMedia + L"long-5min.mkv\r\n>N Long\r\n>L\r\n\r\n" + kMedia +
                                        L"long-a.mkv\r\n>N Short\r\n\r\n"));
  Player player(folder);
  HWND main = nullptr;
  std::unique_ptr<TestProcess> kq;
  player.Start(main, kq);
  ASSERT_NE(main, nullptr);

  // Stopping stored the file at once: position (less the resume offset) and stream.
  const int64_t savedPos = PlaySeekAndStop(main, player, true);
  ASSERT_GE(savedPos, 0) << FromFirstOpen(player.Log());
  EXPECT_GE(savedPos, 8000);
  EXPECT_LE(savedPos, 25000);
  std::string msBytes;
  {
    std::ifstream in(std::filesystem::path(folder.File(L"ms.xml")), std::ios::binary);
    msBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_FALSE(msBytes.empty()) << "ms.xml not written at stop";
  EXPECT_TRUE(player.Log().find(L"  ->Audio Stream Index: 1") != std::wstring::npos);

  // Played again: the stored position is sought and the stream chosen again.
  const size_t switches = Count(player.Log(), L"-CKQPlayerVideo.SetAudioStream(1)");
  const std::wstring again = PlayAgain(main, player);
  EXPECT_TRUE(again.find(L" BufProcess: 0") != std::wstring::npos) << "a local file reported buffering";
  EXPECT_TRUE(again.find(L" Postponed seek to last pos: " + std::to_wstring(savedPos)) != std::wstring::npos)
      << "no resume at the stored position";
  ASSERT_TRUE(player.WaitForLog(L"-CKQPlayerVideo.SetAudioStream(1)", switches))
      << "the stored audio stream was not chosen again";

  // The 30 s clip is below the minimum: stored, but not resumed.
  const size_t opens = Count(player.Log(), L"-TPlayer.PlayFile");
  Post(main, KQC_PLAYLIST_NEXT);
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile", opens));
  Post(main, kStop);
  ASSERT_GE(PlaySeekAndStop(main, player, false), 0) << FromFirstOpen(player.Log());
  const std::wstring shortAgain = PlayAgain(main, player);
  EXPECT_EQ(shortAgain.find(L" Postponed seek to last pos"), std::wstring::npos)
      << "a clip shorter than the minimum was resumed";

  Post(main, KQC_APPLICATION_EXIT);
  ASSERT_TRUE(kq->WaitForExit(20000));
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadInteger(L"Sound.Volume"), 70);

  // Stored 3 s before the end of the long clip: within the resume offset
  // plus 2 s of the end, so "OnDone.Rewind" starts it from 0.
  {
    std::ifstream in(std::filesystem::path(folder.File(L"ms.xml")), std::ios::binary);
    msBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::regex playPos("PlayPos=\"-?[0-9]+\"");
  folder.WriteFile(L"ms.xml", std::regex_replace(msBytes, playPos, "PlayPos=\"307000\""));
  folder.WriteFile(L"KQ.kqp", Utf16FileBytes(kMedia + L"long-5min.mkv\r\n>N Long\r\n>L\r\n\r\n"));
  player.Start(main, kq);
  ASSERT_NE(main, nullptr);
  const std::wstring rewound = PlayAgain(main, player);
  EXPECT_TRUE(rewound.find(L" PlayPos is \"307000\"") != std::wstring::npos) << FromFirstOpen(rewound);
  EXPECT_TRUE(rewound.find(L" Postponed seek to last pos: 0 ") != std::wstring::npos)
      << "a clip stored near its end was not rewound";
  Post(main, KQC_APPLICATION_EXIT);
  ASSERT_TRUE(kq->WaitForExit(20000));
}

// The preferred audio language "ger" picks the second stream of a file
// whose languages only its container states.
TEST(Playback, AudioStreamChosenByTheContainersLanguage) {
  PortablePlayerFolder folder;
  FirstRun(folder, [](CXMLPrefs& p) {
    TXMLNode* sound = p.NDoc.FindNodeQuiet(L"/APP/SOUND");
    ASSERT_NE(sound, nullptr);
    TXMLNode* langs = p.NDoc.FindNodeQuiet(L"/APP/SOUND/DEFAULTAUDIOLANG");
    if (!langs) langs = sound->AddNode(L"DEFAULTAUDIOLANG");
    langs->Clear();
    langs->AddNode(L"DefStream")->SetAttr(L"langstr", L"ger");
  });
  folder.WriteFile(L"KQ.kqp", Utf16FileBytes(kMedia + L"languages.mkv\r\n>N Languages\r\n>L\r\n\r\n"));
  Player player(folder);
  HWND main = nullptr;
  std::unique_ptr<TestProcess> kq;
  player.Start(main, kq);
  ASSERT_NE(main, nullptr);
  Post(main, kPlay);
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile"));
  EXPECT_TRUE(player.WaitForLog(L"-CKQPlayerVideo.SetAudioStream(1)")) << FromFirstOpen(player.Log());
  const std::wstring log = player.Log();
  EXPECT_NE(log.find(L" Audio: [0] stream 01 [eng]"), std::wstring::npos) << FromFirstOpen(log);
  EXPECT_NE(log.find(L" Audio Stream to Set: 1 (stream 02 [ger])"), std::wstring::npos);
  Post(main, KQC_APPLICATION_EXIT);
  ASSERT_TRUE(kq->WaitForExit(20000));
}

}  // namespace
}  // namespace kq::test
