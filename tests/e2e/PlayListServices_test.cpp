// What works beside the playlist in the running player: the background
// refresh, media information, and the viewing history with the
// recent-files list. Each case checks what the
// program did (what plays next, the files it wrote), not its log; the log
// only tells the test when a background step has finished.
#include <gtest/gtest.h>

#include <string>

#include "e2e/PlayerSession.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kPlay = 100, kStop = 103;
const std::wstring kRefreshEnded = L"-TPlaylistRefresh.RefreshImpl ENDED";

// A playlist of a clip, an entry whose file is gone and a second clip. Next
// from the first skips the gone entry only when the refresh has marked it
// broken; otherwise it stops there and nothing plays.
TEST(PlayListServices, RefreshAtStartMarksAGoneEntryBroken) {
  struct Case {
    bool checkAtStart;
    std::wstring captionAfterNext;
  };
  for (const Case& c : {Case{true, PlayerTitle(L"long-b.mkv")}, Case{false, PlayerTitle()}}) {
    SCOPED_TRACE(c.checkAtStart ? "existence check at start" : "no check");
    Session s(c.checkAtStart ? +[](CXMLPrefs& p) { p.WriteBool(L"PlayList.CheckDFStart", true); }
                             : +[](CXMLPrefs& p) {
                                 p.WriteBool(L"PlayList.CheckDFStart", false);
                                 p.WriteBool(L"PlayList.CheckDFTimer", false);
                               });
    s.WritePlayList(kMedia + L"long-a.mkv\r\n>L\r\n\r\n" + s.Folder().File(L"gone.mkv") + L"\r\n\r\n" + kMedia +
                    L"long-b.mkv\r\n\r\n");
    ASSERT_NE(s.Start(), nullptr);
    if (c.checkAtStart) {
      ASSERT_TRUE(s.WaitForLog(kRefreshEnded)) << "the refresh did not run";
    }
    s.Post(kPlay);
    ASSERT_TRUE(s.WaitForCaption(PlayerTitle(L"long-a.mkv")));
    const size_t mark = s.Log().size();
    s.Post(KQC_PLAYLIST_NEXT);
    ASSERT_TRUE(WaitFor([&] { return s.Log().find(L"-TPlayList.PlayEntry", mark) != std::wstring::npos; }, 20000));
    EXPECT_TRUE(s.WaitForCaption(c.captionAfterNext, 10000)) << Narrow(s.Log().substr(mark));
    EXPECT_TRUE(s.Exit());
  }
}

// With hashes read on adding, the refresh asks the engine's media
// information for an entry that has no duration; the duration is kept in
// the playlist written at exit.
TEST(PlayListServices, RefreshReadsMediaInformationOfAnUnplayedEntry) {
  Session s([](CXMLPrefs& p) { p.WriteBool(L"Playlist.ReadHashOnAdd", true); });
  s.WritePlayList(kMedia + L"clip.mp4\r\n\r\n");
  ASSERT_NE(s.Start(), nullptr);
  ASSERT_TRUE(s.WaitForLog(kRefreshEnded)) << "the refresh did not run";
  ASSERT_TRUE(s.Exit());
  const std::wstring kqp = ReadUtf16File(s.Folder().File(L"KQ.kqp"));
  const size_t at = kqp.find(L">D ");
  ASSERT_NE(at, std::wstring::npos) << Narrow(kqp);
  const long long duration = std::stoll(kqp.substr(at + 3));
  EXPECT_GE(duration, 1800);  // the clip lasts 2 s
  EXPECT_LE(duration, 2200);
}

// A clip played past the history's minimum time enters History.ini and
// HistoryDet.ini, and its path the recent-files list; stopping after more
// watching adds that time to the record.
TEST(PlayListServices, PlayedClipEntersHistoryAndRecentFiles) {
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"MediaHistory.Enabled", true);
    p.WriteString(L"History.PlayTimeHistory", L"10");
  });
  const std::wstring clip = kMedia + L"long-a.mkv";
  s.WritePlayList(clip + L"\r\n>L\r\n\r\n");
  ASSERT_NE(s.Start(), nullptr);
  s.Post(kPlay);
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(L"long-a.mkv")));

  // The recent-files list is written as the file opens.
  const std::wstring mh = s.Folder().File(L"MH.txt");
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(mh).find(Narrow(clip)) != std::string::npos; }, 15000))
      << ReadBytes(mh);

  // The first save comes after ten playing seconds.
  const std::wstring history = s.Folder().File(L"History.ini");
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(history).find("fpatch=") != std::string::npos; }, 25000))
      << "no history record after playing";
  const std::string first = ReadBytes(history);
  EXPECT_EQ(first.rfind("\xEF\xBB\xBF", 0), 0u) << "History.ini is written as UTF-8";
  EXPECT_NE(first.find("fpatch=" + Narrow(clip) + "\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("Count=1\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("prosm=10\r\n"), std::string::npos) << first;
  // The detail file is written just after the record.
  const std::wstring details = s.Folder().File(L"HistoryDet.ini");
  WaitFor([&] { return ReadBytes(details).find("prosm1=") != std::string::npos; }, 10000);
  const std::string detail = ReadBytes(details);
  EXPECT_NE(detail.find("EndPlay1="), std::string::npos) << detail;
  EXPECT_NE(detail.find("prosm1=10\r\n"), std::string::npos) << detail;

  // More than the minimum time plus three seconds later, a stop records the rest.
  Sleep(15000);
  s.Post(kStop);
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(history).find("prosm=10\r\n") == std::string::npos; }, 10000))
      << "the stop added nothing: " << ReadBytes(history);
  const std::string after = ReadBytes(history);
  const size_t at = after.find("prosm=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GE(std::stoi(after.substr(at + 6)), 24) << after;
  EXPECT_TRUE(s.Exit());
}

// The second video of a run is filed as a video (section 2, "Razdel=2"),
// not in the audio section the run's first open alone used to decide.
TEST(PlayListServices, ARunsSecondVideoIsFiledAsAVideo) {
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"MediaHistory.Enabled", true);
    p.WriteString(L"History.PlayTimeHistory", L"10");
    p.WriteBool(L"History.Razdel.RazdelAudio", true);
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  const std::wstring second = kMedia + L"long-b.mkv";
  s.WritePlayList(kMedia + L"long-a.mkv\r\n\r\n" + second + L"\r\n\r\n");
  ASSERT_NE(s.Start(), nullptr);
  s.Post(kPlay);
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(L"long-a.mkv")));
  s.Post(KQC_PLAYLIST_NEXT);
  ASSERT_TRUE(s.WaitForCaption(PlayerTitle(L"long-b.mkv")));
  const std::wstring history = s.Folder().File(L"History.ini");
  const std::string path = "fpatch=" + Narrow(second) + "\r\n";
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(history).find(path) != std::string::npos; }, 30000))
      << "no record of the second clip: " << ReadBytes(history);
  EXPECT_TRUE(s.Exit());
  // The second clip's record: from its section's head to the next one.
  const std::string all = ReadBytes(history);
  const size_t at = all.find(path);
  const size_t head = all.rfind("\n[", at), next = all.find("\n[", at);
  const std::string record = all.substr(head == std::string::npos ? 0 : head, next == std::string::npos ? std::string::npos : next - head);
  EXPECT_NE(record.find("\nRazdel=2\r\n"), std::string::npos) << record;
}

}  // namespace
}  // namespace kq::test
