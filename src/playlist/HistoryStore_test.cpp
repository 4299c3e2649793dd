/*
 * Drives the feed second by second with a fake player and clock, then compares the bytes of the
 * two INI files in a scratch folder. The fixture's Open and Play stand in for the player
 * controller and the timer, so a test reads like a viewing session; other tests call SaveInfo
 * directly to reach one branch. The last test checks how settings are clamped and written back,
 * without the feed.
 */
#include "playlist/HistoryStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/TestSupport_test.h"
#include "core/XMLPrefs.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

using test::LogCapture;
using test::ScratchFolder;

// A player that plays whatever the test says, at a clock the test moves.
class FakePlayer : public THistoryHost {
 public:
  std::wstring loaded, hash;
  bool video = true;
  int32_t state = 1;
  int64_t duration = 0, position = 0;
  DateTime now{2026, 12, 14, 20, 5, 0, 0};

  std::wstring LoadedFileName() override { return loaded; }
  bool PlayingEntry(std::wstring& h, bool& v) override {
    if (hash.empty()) return false;
    h = hash;
    v = video;
    return true;
  }
  int32_t PlayerState() override { return state; }
  int64_t PlayerDuration() override { return duration; }
  int64_t PlayerPosition() override { return position; }
  // A size derived from the name's length, so no real media file is needed: a 17-character path
  // gives 17000.
  int64_t FileSize(const std::wstring& path) override { return path.size() * 1000; }
  DateTime Now() override { return now; }
};

class HistoryFeedTest : public ::testing::Test {
 protected:
  HistoryFeedTest() {
    // The expected bytes spell dates as 14.12.2026 20:05:29, so the format is pinned here and not
    // taken from the machine.
    SetDateTimeFormatForTests({L"dd.MM.yyyy", L"HH:mm:ss", L"", L"", L".", L":"});
    feed.Settings.stEnableHistory = true;
    feed.Settings.stHistoryPath = dir.Path();
  }
  ~HistoryFeedTest() override { SetDateTimeFormatForTests({}); }

  // The player controller opens a file: the feed starts on the first one;
  // later files are noticed by the tick.
  void Open(const std::wstring& name, const std::wstring& hash, bool video, int64_t dur) {
    p.loaded = name;
    p.hash = hash;
    p.video = video;
    p.duration = dur;
    p.position = 0;
    feed.MediaIdKnown(name, hash, video);
  }
  // The clock moves after the tick, so the 30th tick from second 0 is stamped with second 29.
  // Seconds wrap at 60 without carrying into the minutes; a test sets those itself. The position
  // moves in state 1 only.
  void Play(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      p.position += p.state == 1 ? 1000 : 0;
      feed.HistoryFeedTick();
      p.now.second = (p.now.second + 1) % 60;
    }
  }
  std::string Bytes(const wchar_t* name) {
    std::string b;
    ReadFileBytes(HostPath(dir / name), b);
    return b;
  }

  ScratchFolder dir;
  // Declared before feed, which holds a reference to it and is destroyed first.
  FakePlayer p;
  THistoryFeed feed{p};
};

constexpr wchar_t kA[] = L"0123456789ABCDEF0123456789ABCDEF";
constexpr wchar_t kB[] = L"FEDCBA9876543210FEDCBA9876543210";

TEST_F(HistoryFeedTest, SimulatedEveningWritesBothFilesExactly) {
  Open(L"C:\\Media\\\\Film.mkv", kA, true, 5400000);
  Play(30);  // first save at the threshold
  Play(40);
  p.now = {2026, 12, 14, 20, 10, 0, 0};
  Open(L"C:\\Music\\Song.mp3", kB, false, 200000);
  // The song is already loaded at position 1000, yet the film's rest is stored with 70000, the
  // position at its last tick. This tick also counts as the song's first second, so 29 more reach
  // the threshold of 30.
  Play(1);   // file changed: the rest of the film (40 s) is saved
  Play(29);  // first save of the song: audio section
  p.state = 3;
  Play(10);  // paused: nothing counts
  p.state = 1;
  p.now = {2026, 12, 14, 21, 0, 0, 0};
  // This path has one backslash fewer than the first one. The threshold save of the second play
  // rewrites fpatch and Size, hence 17000 and not 18000.
  Open(L"C:\\Media\\Film.mkv", kA, true, 5400000);
  Play(1);
  Play(30);  // second play of the film
  // The film's prosm is 30 + 40 + 30 = 100 over two plays, while the detail file splits it into 70
  // and 30.
  EXPECT_EQ(Bytes(L"History.ini"),
            "\xEF\xBB\xBF"
            "[0123456789ABCDEF0123456789ABCDEF]\r\n"
            "prosm=100\r\nfpatch=C:\\Media\\Film.mkv\r\nEndPlay=14.12.2026 21:00:29\r\nSize=17000\r\n"
            "Dur=5400000\r\nCount=2\r\nRazdel=2\r\nPlayPos=30000\r\n"
            "[FEDCBA9876543210FEDCBA9876543210]\r\n"
            "prosm=30\r\nfpatch=C:\\Music\\Song.mp3\r\nEndPlay=14.12.2026 20:10:29\r\nSize=17000\r\n"
            "Dur=200000\r\nCount=1\r\nRazdel=4\r\nPlayPos=30000\r\n");
  EXPECT_EQ(Bytes(L"HistoryDet.ini"),
            "[0123456789ABCDEF0123456789ABCDEF]\r\n"
            "EndPlay1=14.12.2026 20:05:29\r\nprosm1=70\r\nPlayPos1=70000\r\n"
            "EndPlay2=14.12.2026 21:00:29\r\nprosm2=30\r\nPlayPos2=30000\r\n"
            "[FEDCBA9876543210FEDCBA9876543210]\r\n"
            "EndPlay1=14.12.2026 20:10:29\r\nprosm1=30\r\nPlayPos1=30000\r\n");
}

TEST_F(HistoryFeedTest, SaveIfDueOnlyPastThresholdPlusThree) {
  Open(L"C:\\a.avi", kA, true, 1000);
  Play(30);
  // Exactly the threshold plus three: 33 is not more than 33, so SaveIfDue leaves it.
  Play(33);
  feed.SaveIfDue();
  EXPECT_NE(Bytes(L"History.ini").find("prosm=30\r\n"), std::string::npos);
  Play(1);
  feed.SaveOnExit(0);  // stopped: the exit saves nothing
  EXPECT_NE(Bytes(L"History.ini").find("prosm=30\r\n"), std::string::npos);
  // 34 seconds are due by now and a paused player still saves at exit: 30 + 34 = 64.
  feed.SaveOnExit(3);
  EXPECT_NE(Bytes(L"History.ini").find("prosm=64\r\n"), std::string::npos);
  EXPECT_EQ(feed.HistorySeconds, 0);
}

TEST_F(HistoryFeedTest, SectionRules) {
  struct Case {
    bool audio, razdelAudio, razdelShort;
    int64_t dur;
    const char* razdel;
  } cases[] = {
      {true, true, true, 1000, "Razdel=4"},      {true, false, true, 1000, "Razdel=5"},
      {false, true, true, 1799999, "Razdel=5"},  {false, true, true, 1800000, "Razdel=2"},
      {false, false, false, 1000, "Razdel=2"},
  };
  for (const auto& c : cases) {
    // Without its record the section is chosen afresh; a stored Razdel would be kept and decide
    // the later cases.
    std::filesystem::remove(FsPath(dir / L"History.ini"));
    feed.Settings.stRazdelAudio = c.razdelAudio;
    feed.Settings.stRazdelShort = c.razdelShort;
    feed.PredIsAudio = c.audio;
    p.duration = c.dur;
    // A save that writes clears the flag, and the section is chosen only while it is set.
    feed.HistoryFirstSave = true;
    feed.SaveInfo(L"x", 30, kA);
    EXPECT_NE(Bytes(L"History.ini").find(c.razdel), std::string::npos) << c.razdel << " " << c.dur;
  }
}

TEST_F(HistoryFeedTest, NothingWrittenForEmptyIdOrAudioWhenVideoOnly) {
  feed.HistorySeconds = 50;
  feed.SaveInfo(L"x", 50, L"");
  feed.Settings.stHistoryVideoOnly = true;
  feed.PredIsAudio = true;
  feed.HistorySeconds = 50;
  feed.SaveInfo(L"x", 50, kA);
  // The count is reset although nothing was written.
  EXPECT_EQ(feed.HistorySeconds, 0);
  EXPECT_FALSE(std::filesystem::exists(FsPath(dir / L"History.ini")));
}

TEST_F(HistoryFeedTest, SaveWithoutRecordOrFirstSaveNumbersDetailKeysZero) {
  // No record means Count 0, and without HistoryFirstSave it is not raised, so the detail keys end
  // in 0 and Razdel is not written.
  feed.SaveInfo(L"x", 12, kA);
  EXPECT_EQ(Bytes(L"History.ini"), "\xEF\xBB\xBF[" + std::string("0123456789ABCDEF0123456789ABCDEF") +
                                       "]\r\nprosm=12\r\nPlayPos=0\r\n");
  EXPECT_NE(Bytes(L"HistoryDet.ini").find("prosm0=12\r\nPlayPos0=0\r\n"), std::string::npos);
}

TEST_F(HistoryFeedTest, DamagedFileKeepsItsRecords) {
  // An ANSI file with a stray binary line and a cut-off last line.
  const std::string old =
      "[11111111111111111111111111111111]\r\nfpatch=C:\\old.avi\r\nprosm=7\r\n\x01\xFF\xFE garbage\r\n"
      "[22222222222222222222222222222222]\r\nprosm=9\r\nCou";
  ASSERT_TRUE(WriteFileBytes(HostPath(dir / L"History.ini"), old));
  feed.SaveInfo(L"x", 5, kA);
  const std::string now = Bytes(L"History.ini");
  for (const char* kept : {"fpatch=C:\\old.avi", "[22222222222222222222222222222222]", "prosm=9", "garbage"})
    EXPECT_NE(now.find(kept), std::string::npos) << kept;
}

TEST_F(HistoryFeedTest, UnreadableFileIsNotWrittenOver) {
  std::filesystem::create_directories(FsPath(dir / L"History.ini"));  // exists, cannot be read as a file
  LogCapture log;
  feed.SaveInfo(L"x", 5, kA);
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(dir / L"History.ini")));
  // Save reports success for a file it must not write, so the write error is not logged. The
  // detail file is handled on its own and still gets its keys.
  EXPECT_EQ(log.Count(L"SaveInfo: ERROR - cannot write iniM file (guest account?)"), 0u);
  EXPECT_NE(Bytes(L"HistoryDet.ini").find("prosm0=5"), std::string::npos);
}

TEST(HistorySettings, ClampsAndWritesBack) {
  struct Case {
    const char* time;
    const char* shortTime;
    int32_t seconds;
    int64_t shortMs;
  } cases[] = {{"5", "12:34", 10, 754000}, {"5000", "1:30", 3600, 1800000}, {"45", "", 45, 1800000}};
  // "1:30" has four characters and is replaced by 30:00, as is the empty text; 12:34 is kept. The
  // blanks around the folder are trimmed and a backslash is added.
  for (const auto& c : cases) {
    CXMLPrefs prefs;
    prefs.LoadPrefsFromStream(std::string("<?xml version=\"1.0\"?>\r\n<APP>\r\n  <History PlayTimeHistory=\"") +
                                  c.time + "\" HistoryPath=\"  D:\\H  \">\r\n    <Razdel MaxShortTime=\"" +
                                  c.shortTime + "\" DefaultInPLComent=\"1\"/>\r\n  </History>\r\n</APP>\r\n",
                              L"APP");
    THistorySettings s;
    s.Load(prefs, L"C:\\prefs\\");
    EXPECT_EQ(s.stPlayTimeHistory, c.seconds);
    EXPECT_EQ(prefs.ReadInteger(L"History.PlayTimeHistory"), c.seconds);
    EXPECT_EQ(s.stShortDur, c.shortMs);
    EXPECT_EQ(ParseShortTime(prefs.ReadString(L"History.Razdel.MaxShortTime")), c.shortMs);
    EXPECT_EQ(s.stHistoryPath, L"D:\\H\\");
  }
}

}  // namespace
}  // namespace kq
