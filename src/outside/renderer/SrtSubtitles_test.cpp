#include "outside/renderer/SrtSubtitles.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

const char kFile[] =
    "\xEF\xBB\xBF"
    "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello <i>there</i>\r\nSecond line\r\n\r\n"
    "2\r\n00:00:05,000 --> 00:00:06,000 X1:10 X2:20\r\n{\\an8}Top\r\n\r\n"
    "3\r\nbroken --> 00:00:07,000\r\nskipped\r\n\r\n"
    "4\n00:00:03.000 --> 00:00:04.000\nLF and point\n";

TEST(SrtSubtitles, ParsesCuesSortedWithTagsRemoved) {
  const auto cues = ParseSrt(kFile);
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].startMs, 1000);
  EXPECT_EQ(cues[0].endMs, 2500);
  EXPECT_EQ(cues[0].text, L"Hello there\nSecond line");
  EXPECT_EQ(cues[1].startMs, 3000);
  EXPECT_EQ(cues[1].text, L"LF and point");
  EXPECT_EQ(cues[2].startMs, 5000);
  EXPECT_EQ(cues[2].text, L"Top");
}

TEST(SrtSubtitles, ReadsUtf16AndUtf8Text) {
  std::string utf16("\xFF\xFE");
  for (char16_t c : std::u16string(u"1\n00:00:01,000 --> 00:00:02,000\n\u00E9\n")) {
    utf16.push_back(char(c & 0xFF));
    utf16.push_back(char(c >> 8));
  }
  const auto cues = ParseSrt(utf16);
  ASSERT_EQ(cues.size(), 1u);
  EXPECT_EQ(cues[0].text, L"\u00E9");
  const auto utf8 = ParseSrt("1\n00:00:01,000 --> 00:00:02,000\n\xC3\xA9t\xC3\xA9\n");
  ASSERT_EQ(utf8.size(), 1u);
  EXPECT_EQ(utf8[0].text, L"\u00E9t\u00E9");
}

TEST(SrtSubtitles, RejectsMalformedTimes) {
  for (const char* text : {"1\n00:00:61,000 --> 00:00:62,000\nx\n", "1\n00:00:02,000 --> 00:00:01,000\nx\n",
                           "1\n00:00:01 --> 00:00:02\nx\n", "1\n00:00:01,000 -> 00:00:02,000\nx\n", ""})
    EXPECT_TRUE(ParseSrt(text).empty()) << text;
}

TEST(SrtSubtitles, TrackFindsLinesAndNeighbours) {
  const SubtitleTrack track(ParseSrt(kFile));
  EXPECT_EQ(track.TextAt(500), L"");
  EXPECT_EQ(track.TextAt(1000), L"Hello there\nSecond line");
  EXPECT_EQ(track.TextAt(2500), L"");  // the end is exclusive
  EXPECT_EQ(track.TextAt(5999), L"Top");
  EXPECT_EQ(track.NextStart(0), 1000);
  EXPECT_EQ(track.NextStart(1000), 3000);
  EXPECT_EQ(track.NextStart(5000), -1);
  EXPECT_EQ(track.PrevStart(5500), 3000);  // a line just reached is passed
  EXPECT_EQ(track.PrevStart(7000), 5000);
  EXPECT_EQ(track.PrevStart(1500), -1);
}

}  // namespace
}  // namespace kq
