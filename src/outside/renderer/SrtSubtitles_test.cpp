/*
 * Checks the subtitle parsers and the track lookups on small scripts held in memory. The samples
 * put their cues out of time order and mix in entries that must be dropped, so the expected
 * indexes follow the sorted result and not the order of the text.
 */
#include "outside/renderer/SrtSubtitles.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// The mark is a literal of its own because a hex escape takes in every hex digit that follows:
// "\\xBF1" would be read as one character. Block 4 starts at 3000 and so sorts before block 2, and
// block 3 has no valid start time.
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
  // Writes each unit low byte first, as the FF FE mark announces.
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
  // In turn: seconds above 59, an end before its start, no milliseconds, an arrow one dash short,
  // and an empty file.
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
  // The cue at 1000 began only 500 ms earlier and is passed, and none lies before it.
  EXPECT_EQ(track.PrevStart(1500), -1);
}


// Holds a dialogue outside [Events], a comment and an entry that ends before it starts, none of
// which may become a cue. The dialogue at 1.25 s stands after the one at 3 s to exercise the
// sorting.
const char kAss[] =
    "\xEF\xBB\xBF[Script Info]\r\nTitle: x\r\nDialogue: not an event\r\n\r\n"
    "[V4+ Styles]\r\nFormat: Name, Fontname\r\nStyle: Default,Arial\r\n\r\n"
    "[Events]\r\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
    "Dialogue: 0,0:00:03.00,0:00:04.50,Default,,0,0,0,,{\\an8}Top, with a comma\r\n"
    "Comment: 0,0:00:00.00,0:00:09.00,Default,,0,0,0,,not shown\r\n"
    "Dialogue: 0,0:00:01.25,0:00:02.00,Default,,0,0,0,,{\\i1}First{\\i0}\\Nsecond\\hline\r\n"
    "Dialogue: 0,0:00:05.00,0:00:04.00,Default,,0,0,0,,ends before it starts\r\n"
    "Dialogue: 0,0:00:06.00,0:00:07.00,Default,,0,0,0,,{\\pos(1,2)\\a6}legacy top centre\r\n";

// SubStation Alpha: "Marked=" first, and its own field order.
const char kSsa[] =
    "[Script Info]\nScriptType: v4.00\n\n[Events]\n"
    "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: Marked=0,0:00:01.00,0:00:02.00,*Default,,0000,0000,0000,,SSA line\n"
    "[Events]\nFormat: Start, End, Text\nDialogue: 0:00:03.5, 0:00:04.0, three fields, one comma\n";

TEST(AssSubtitles, ReadsDialoguesOfTheEventsSectionOnly) {
  const auto cues = ParseAss(kAss);
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].startMs, 1250);
  EXPECT_EQ(cues[0].endMs, 2000);
  // The \\i1 and \\i0 blocks vanish without setting a place, "\\N" turns into a line break and
  // "\\h" into a space.
  EXPECT_EQ(cues[0].text, L"First\nsecond line");
  EXPECT_EQ(cues[0].alignment, 0);
  EXPECT_EQ(cues[1].startMs, 3000);
  EXPECT_EQ(cues[1].endMs, 4500);
  EXPECT_EQ(cues[1].text, L"Top, with a comma");
  EXPECT_EQ(cues[1].alignment, 8);
  EXPECT_EQ(cues[2].text, L"legacy top centre");
  // \\pos is no alignment tag and is skipped; \\a6 is looked up in the older numbering and gives
  // 8.
  EXPECT_EQ(cues[2].alignment, 8);
  const SubtitleTrack track(cues);
  EXPECT_EQ(track.AlignmentAt(3500), 8);
  EXPECT_EQ(track.AlignmentAt(1500), 0);
}

// The second [Events] section names only three fields, so its cue is read correctly only if the
// new Format line replaces the first one.
TEST(AssSubtitles, FollowsTheFormatLineAndTellsTheTwoFormsApart) {
  const auto ssa = ParseSubtitles(kSsa);
  ASSERT_EQ(ssa.size(), 2u);
  EXPECT_EQ(ssa[0].text, L"SSA line");
  EXPECT_EQ(ssa[1].startMs, 3500);  // tenths of a second
  EXPECT_EQ(ssa[1].text, L"three fields, one comma");
  const auto srt = ParseSubtitles(kFile);
  ASSERT_EQ(srt.size(), 3u);
  EXPECT_EQ(srt[0].text, L"Hello there\nSecond line");
  // Without an [Events] header no line is considered, so SubRip text yields nothing.
  EXPECT_TRUE(ParseAss(kFile).empty());
}

}  // namespace
}  // namespace kq
