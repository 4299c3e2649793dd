// Playing for real under Wine: a player with a two-clip playlist driven by
// WM_KQCOMMAND ids, and per-file settings kept from one play to the next.
// What happens is read back from the log, the window and the saved files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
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

std::string Utf16File(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

size_t Count(const std::wstring& log, const std::wstring& text, size_t from = 0) {
  size_t n = 0;
  for (size_t p = log.find(text, from); p != std::wstring::npos; p = log.find(text, p + 1)) ++n;
  return n;
}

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

std::wstring Caption(HWND w) {
  wchar_t text[512] = {};
  GetWindowTextW(w, text, 512);
  return text;
}

// A playlist of two clips; the first is the play position.
void WritePlayList(const PortablePlayerFolder& folder) {
  folder.WriteFile(L"KQ.kqp", Utf16File(kMedia + L"long-a.mkv\r\n>N Clip A\r\n>L\r\n\r\n" + kMedia +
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
  WaitUntil([&] { return Caption(main) == L"long-a.mkv - Corvalyn"; });
  EXPECT_EQ(Caption(main), L"long-a.mkv - Corvalyn");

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
  WaitUntil([&] { return Caption(main) == L"Corvalyn"; });
  EXPECT_EQ(Caption(main), L"Corvalyn");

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

TEST(Playback, StoppedClipResumesWithItsStoredChoices) {
  PortablePlayerFolder folder;
  FirstRun(folder, [](CXMLPrefs& p) {
    p.WriteBool(L"OnOpen.SeekLastPos", true);
    p.WriteBool(L"OnOpen.ApplySettings", true);
    p.WriteString(L"Media.MinMediaDur", L"5");
    p.WriteString(L"Sound.Volume", L"80");
  });
  WritePlayList(folder);
  Player player(folder);
  HWND main = nullptr;
  std::unique_ptr<TestProcess> kq;
  player.Start(main, kq);
  ASSERT_NE(main, nullptr);

  Post(main, kPlay);
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile"));
  // Three 5 s steps, the second audio stream, the volume down twice.
  for (int i = 0; i < 3; ++i) {
    Post(main, kSeekForward);
    Sleep(300);
  }
  Post(main, kSwitchAudio);
  ASSERT_TRUE(player.WaitForLog(L"-CKQPlayerVideo.SetAudioStream(1)")) << FromFirstOpen(player.Log());
  Post(main, kVolumeDown);
  Post(main, kVolumeDown);
  const size_t stops = Count(player.Log(), L"-TfrMain.Stop");
  Post(main, kStop);
  ASSERT_TRUE(player.WaitForLog(L"-TfrMain.Stop", stops));

  // Stopping stored the file at once: position (less the resume offset) and stream.
  std::string msBytes;
  {
    std::ifstream in(std::filesystem::path(folder.File(L"ms.xml")), std::ios::binary);
    msBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_FALSE(msBytes.empty()) << "ms.xml not written at stop";
  const std::wstring log1 = player.Log();
  EXPECT_TRUE(log1.find(L"  ->Audio Stream Index: 1") != std::wstring::npos);
  const size_t at = log1.rfind(L" PlayPos = ");
  ASSERT_NE(at, std::wstring::npos) << FromFirstOpen(log1);
  const int64_t savedPos = std::stoll(log1.substr(at + 11));
  EXPECT_GE(savedPos, 8000);
  EXPECT_LE(savedPos, 25000);

  // Played again: the stored position is sought and the stream chosen again.
  const size_t mark = log1.size();
  Post(main, kPlay);
  ASSERT_TRUE(player.WaitForLog(L"-TPlayer.PlayFile", 1));
  ASSERT_TRUE(player.WaitForLog(L"-CKQPlayerVideo.SetAudioStream(1)", 1))
      << "the stored audio stream was not chosen again";
  const std::wstring log2 = player.Log().substr(mark);
  EXPECT_TRUE(log2.find(L" Postponed seek to last pos: " + std::to_wstring(savedPos)) != std::wstring::npos)
      << "no resume at the stored position";

  Post(main, KQC_APPLICATION_EXIT);
  ASSERT_TRUE(kq->WaitForExit(20000));
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadInteger(L"Sound.Volume"), 70);
}

}  // namespace
}  // namespace kq::test
