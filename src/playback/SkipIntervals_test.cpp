/*
 * Checks the interval list from time texts through editing, marking and skipping to its files and
 * bookmarks. Most tests run a table of cases on a fresh list and compare whole lists, so bounds,
 * order and the enabled flag must all match. The tables fix the edge behaviour: included bounds,
 * exact matches, and input that leaves things unchanged. The file test works on real files in a
 * scratch folder.
 */
#include "playback/SkipIntervals.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "playlist/PlayEntry.h"

namespace kq {
namespace {

using test::ScratchFolder;
using List = std::vector<TSeek>;

// Milliseconds per second and per minute, so the tables read in natural units.
constexpr int64_t S = 1000, M = 60000;

// The trailing space makes nine characters and fails the length test. "-1:00:00" has eight with
// its colons in place, and its sign is accepted, giving a negative time.
TEST(SkipIntervals, TimeTexts) {
  struct {
    const wchar_t* text;
    int64_t ms;
  } reads[] = {
      {L"01:02:03", 3723 * S}, {L"1:02:03", 0},   {L"01-02-03", 0}, {L"01:02:03 ", 0},
      {L"-1:00:00", -3600 * S}, {L"aa:00:00", 0}, {L"", 0},
  };
  for (const auto& r : reads) EXPECT_EQ(StrToTime64(r.text), r.ms) << r.text;
  struct {
    int64_t ms;
    const wchar_t* text;
  } writes[] = {{3723999, L"01:02:03"}, {0, L"00:00:00"}, {-5, L"00:00:00"}, {100 * 3600 * S, L"100:00:00"}};
  for (const auto& w : writes) EXPECT_EQ(Time64ToStr(w.ms), w.text) << w.ms;
}

// TSeek compares its flag too, and a case that names none gets true. Two cases pin the limits of
// the clean-up: an empty last interval and a single reversed one both survive.
TEST(SkipIntervals, Normalize) {
  struct {
    const char* name;
    List in, out;
  } cases[] = {
      {"overlap", {{10 * S, 50 * S}, {30 * S, 80 * S}}, {{10 * S, 80 * S}}},
      {"touching", {{10 * S, 50 * S}, {50 * S, 60 * S}}, {{10 * S, 60 * S}}},
      {"apart", {{10 * S, 50 * S}, {51 * S, 60 * S}}, {{10 * S, 50 * S}, {51 * S, 60 * S}}},
      {"reversed and unsorted",
       {{60 * S, 70 * S}, {50 * S, 10 * S}, {80 * S, 90 * S}},
       {{10 * S, 50 * S}, {60 * S, 70 * S}, {80 * S, 90 * S}}},
      {"empty dropped", {{5 * S, 5 * S}, {10 * S, 20 * S}}, {{10 * S, 20 * S}}},
      {"last not checked", {{10 * S, 20 * S}, {30 * S, 30 * S}}, {{10 * S, 20 * S}, {30 * S, 30 * S}}},
      {"single kept as is", {{20 * S, 10 * S}}, {{20 * S, 10 * S}}},
      {"merge keeps first flag", {{10 * S, 50 * S, false}, {20 * S, 30 * S, true}}, {{10 * S, 50 * S, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSkipIntervals l;
    l.Items = c.in;
    l.Normalize();
    EXPECT_EQ(l.Items, c.out);
  }
}

// Each case is one rule of the edit, in minutes of a 40 minute media. a to b is the part to watch,
// and out is what remains to be skipped. Cases that end at 40 show the media's end being filled in
// from Duration.
TEST(SkipIntervals, InvertedModeEdits) {
  struct {
    const char* rule;
    List in;
    int64_t a, b;
    List out;
  } cases[] = {
      {"1 empty list", {}, 5, 35, {{0, 5}, {35, 40}}},
      {"1 whole media", {}, 0, 40, {}},
      {"2 before the first", {{10, 20}, {30, 40}}, 2, 8, {{0, 2}, {8, 20}, {30, 40}}},
      {"3 after the last", {{0, 5}, {10, 20}}, 25, 35, {{0, 5}, {10, 25}, {35, 40}}},
      {"4 inside the last", {{0, 5}, {10, 30}}, 15, 20, {{0, 5}, {10, 15}, {20, 30}}},
      {"a exactly one interval", {{0, 5}, {10, 20}, {30, 40}}, 10, 20, {{0, 5}, {30, 40}}},
      {"b swallows intervals", {{0, 5}, {10, 12}, {15, 18}, {25, 35}}, 8, 30, {{0, 5}, {30, 35}}},
      {"c inside an interval", {{10, 20}, {30, 40}}, 12, 15, {{10, 12}, {15, 20}, {30, 40}}},
      {"d in a gap", {{10, 20}, {30, 40}}, 22, 25, {{10, 22}, {25, 40}}},
      {"e gap into next", {{10, 20}, {30, 40}}, 25, 35, {{10, 20}, {35, 40}}},
      {"f over the first start", {{10, 20}, {30, 35}}, 5, 15, {{0, 5}, {15, 20}, {30, 35}}},
      {"f to the first end", {{10, 20}, {30, 35}}, 5, 20, {{0, 5}, {30, 35}}},
      {"g interval into gap", {{10, 20}, {30, 40}}, 15, 25, {{10, 15}, {30, 40}}},
      {"h into the next", {{10, 20}, {30, 35}, {36, 38}}, 15, 32, {{10, 15}, {32, 35}, {36, 38}}},
      {"h past the last", {{10, 20}, {30, 35}}, 15, 39, {{10, 15}, {39, 40}}},
      {"6 the last exactly", {{0, 5}, {10, 20}}, 10, 20, {{0, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    TSkipIntervals l;
    // Times are scaled to milliseconds here and again for the expected list, so the table can stay
    // in small numbers.
    for (const auto& s : c.in) l.Items.push_back({s.X1 * M, s.X2 * M, true});
    l.Duration = 40 * M;
    l.MarkedA = c.a * M;
    l.MarkedB = c.b * M;
    l.ApplySeekBarIntervalEdit();
    List want;
    for (const auto& s : c.out) want.push_back({s.X1 * M, s.X2 * M, true});
    EXPECT_EQ(l.Items, want);
  }
}

TEST(SkipIntervals, MergeMarkedRange) {
  // Starts disabled, so the cases show when a merge enables it: moving a bound does, a range
  // inside it does not.
  const List one{{5 * S, 8 * S, false}};
  struct {
    const char* name;
    List in;
    int64_t a, b;
    bool normalizeAlways;
    List out;
  } cases[] = {
      {"empty list, marks reversed", {}, 10 * S, 4 * S, false, {{4 * S, 10 * S}}},
      {"end moved out", one, 6 * S, 12 * S, false, {{5 * S, 12 * S}}},
      {"start moved out", one, 2 * S, 7 * S, false, {{2 * S, 8 * S}}},
      {"inside keeps bounds and flag", one, 6 * S, 7 * S, false, one},
      {"bounds included", one, 8 * S, 9 * S, false, {{5 * S, 9 * S}}},
      {"around is appended, not joined", one, 1 * S, 20 * S, false, {{5 * S, 8 * S, false}, {1 * S, 20 * S}}},
      {"seek bar normalises the append", one, 1 * S, 20 * S, true, {{1 * S, 20 * S, true}}},
      {"first holder wins",
       {{1 * S, 3 * S}, {5 * S, 9 * S}},
       2 * S, 6 * S, false, {{1 * S, 9 * S}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSkipIntervals l;
    l.Items = c.in;
    // The inverted path is off for the table; it has its own check below.
    l.MergeRange(c.a, c.b, false, c.normalizeAlways);
    EXPECT_EQ(l.Items, c.out);
  }
  // Inverted: the marked part is what is watched, the marks are spent.
  TSkipIntervals inv;
  // Duration is needed for the part after the marks: 60 s to 100 s. The marks are given in
  // reverse, and MergeRange puts them in order first.
  inv.Duration = 100 * S;
  inv.MergeRange(60 * S, 20 * S, true, false);
  EXPECT_EQ(inv.Items, (List{{0, 20 * S}, {60 * S, 100 * S}}));
  EXPECT_EQ(inv.MarkedA, -1);
  EXPECT_EQ(inv.MarkedB, -1);
}

TEST(SkipIntervals, MarksOfTheCommands) {
  // The same marks object goes through both calls, as the pairing depends on what the first one
  // left behind.
  TSkipMarks m;
  // A lone end mark waits for its start; it does not pair with 0.
  EXPECT_FALSE(SetSkipMarks(m, -1, 7 * S, L"a.mp4"));
  EXPECT_EQ(m.Start, -1);
  EXPECT_TRUE(SetSkipMarks(m, 3 * S, -1, L"a.mp4"));
  EXPECT_EQ(m.Start, 3 * S);
  EXPECT_EQ(m.End, 7 * S);
  // A mark left from another file is dropped.
  TSkipMarks other;
  SetSkipMarks(other, 3 * S, -1, L"a.mp4");
  EXPECT_FALSE(SetSkipMarks(other, -1, 9 * S, L"b.mp4"));
  EXPECT_EQ(other.Start, -1);
  EXPECT_EQ(other.End, 9 * S);
  // Positions past 32 bits stay whole.
  TSkipMarks big;
  // This value needs more than 32 bits, so a narrowing anywhere on the way would change it. The
  // start of 0 also shows that zero is a set mark, not a missing one.
  const int64_t far = int64_t{5} << 32;
  EXPECT_TRUE(SetSkipMarks(big, 0, far, L"c.mkv"));
  EXPECT_EQ(big.End, far);
}

TEST(SkipIntervals, BandUnderThePointer) {
  // 228 pixels wide: 200 for the media, 14 each side.
  const TSeek s{25 * S, 50 * S, true};
  // 25 s of 100 s is 50 pixels and 50 s is 100; with the 14 pixel margin the band runs from 64 to
  // 114, both included. The cases sit on each edge and one pixel outside.
  struct {
    int x;
    bool in;
  } cases[] = {{63, false}, {64, true}, {90, true}, {114, true}, {115, false}};
  for (const auto& c : cases) EXPECT_EQ(BandHolds(s, c.x, 228, 100 * S), c.in) << c.x;
  // A disabled interval has no band, and a duration of 0 must return before the division.
  EXPECT_FALSE(BandHolds({25 * S, 50 * S, false}, 90, 228, 100 * S));
  EXPECT_FALSE(BandHolds(s, 90, 228, 0));
}

TEST(SkipIntervals, AutoSkip) {
  TSkipIntervals l;
  // The first interval is disabled and overlaps the second. At 12 s only the disabled one holds
  // the position, so nothing happens; at 15 s the search passes over it and finds the second. The
  // third ends at 59.5 s, inside the last second of a 60 s media, so it gives End.
  l.Items = {{10 * S, 20 * S, false}, {15 * S, 30 * S, true}, {50 * S, 59500, true}};
  using A = TSkipIntervals::TSkipAction;
  struct {
    int64_t pos;
    A action;
    int64_t target;
  } cases[] = {{12 * S, A::None, -1}, {15 * S, A::Seek, 30100}, {30 * S, A::Seek, 30100},
               {31 * S, A::None, -1}, {55 * S, A::End, -1}};
  for (const auto& c : cases) {
    // Reset for each case, so that an expected -1 proves target was not written.
    int64_t target = -1;
    EXPECT_EQ(l.AutoSkip(c.pos, 60 * S, target), c.action) << c.pos;
    EXPECT_EQ(target, c.target) << c.pos;
  }
}

// Play drops the list when the loaded media is not the one it was made for.
TEST(SkipIntervals, ForOtherMedia) {
  TSkipIntervals l;
  // The limit is tried on both sides: 690 s and 510 s are exactly 90 s away and still match, one
  // millisecond further does not. A media length of 0 decides nothing.
  l.Duration = 600 * S;
  EXPECT_FALSE(l.ForOtherMedia(800 * S)) << "an empty list has nothing to drop";
  l.Items = {{10 * S, 20 * S, true}};
  struct {
    int64_t media;
    bool other;
  } cases[] = {{600 * S, false}, {690 * S, false}, {690 * S + 1, true}, {510 * S, false},
               {510 * S - 1, true}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(l.ForOtherMedia(c.media), c.other) << c.media;
  l.Duration = 0;  // read from the file's own skip list: no length of its own
  EXPECT_FALSE(l.ForOtherMedia(800 * S)) << "a list read from its file is that file's";
}

TEST(SkipIntervals, SkipFiles) {
  ScratchFolder dir;
  // ASSERT_TRUE returns from the function it stands in, so inside this lambda a failure ends only
  // the lambda, not the test.
  auto write = [&](const std::wstring& name, const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(HostPath(dir / name), text));
  };
  // Sections are out of order on purpose: OE2 must be read before OE7, and OE101 lies beyond the
  // numbers read. E=2 counts as enabled, and the unreadable X2 becomes 0.
  write(L"Default.skip",
        "[FILTER]\r\nName=S01\r\n[OE7]\r\nE=0\r\nX1=00:02:00\r\nX2=00:03:00\r\n"
        "[OE2]\r\nE=2\r\nX1=00:00:10\r\nX2=bad\r\n[OE101]\r\nE=1\r\nX1=00:09:00\r\nX2=00:10:00\r\n");
  TSkipIntervals l;
  // A marker interval that shows whether the refused read touched the list.
  l.Items = {{1, 2, true}};
  EXPECT_FALSE(ReadSkipFile(dir / L"Default.skip", dir / L"S02E01.mkv", l));
  EXPECT_EQ(l.Items, (List{{1, 2, true}}));
  ASSERT_TRUE(ReadSkipFile(dir / L"Default.skip", dir / L"S01E05.mkv", l));
  EXPECT_EQ(l.Items, (List{{10 * S, 0, true}, {2 * M, 3 * M, false}}));

  // Written in list order, read back the same.
  const std::wstring media = dir / L"ep.one.mkv";
  // Whole seconds, because the file holds no fractions; otherwise the list read back could not be
  // equal.
  l.Items = {{90 * S, 100 * S, true}, {3723 * S, 3724 * S, false}};
  ASSERT_TRUE(SaveOEmas(media, l));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(dir / L"ep.one.skip"), bytes));
  // Compared byte for byte, which fixes the line ends, the key order and the absence of blank
  // lines between sections. The name checked above shows that only the last extension is replaced.
  EXPECT_EQ(bytes, "[OE1]\r\nE=1\r\nX1=00:01:30\r\nX2=00:01:40\r\n[OE2]\r\nE=0\r\nX1=01:02:03\r\nX2=01:02:04\r\n");
  TSkipIntervals back;
  ASSERT_TRUE(ReadSkipFile(dir / L"ep.one.skip", media, back));
  EXPECT_EQ(back.Items, l.Items);
  // An empty list deletes the file.
  l.Items.clear();
  // Leaves the earlier file to be removed, as the list is now empty.
  SaveOEmas(media, l);
  EXPECT_FALSE(FileExists(HostPath(dir / L"ep.one.skip")));
}

TEST(SkipIntervals, Bookmarks) {
  TPlayEntry e;
  e.AddTitledBookMark(5 * S, L"chapter", L"chapter", false);
  // Has the form of an interval's start title, so the update must delete it; "chapter" is too
  // short for the test and must stay.
  e.AddTitledBookMark(6 * S, L"[ 00:00:06 ] <", L"[ 00:00:06 ] <", false);
  TSkipIntervals l;
  // The second interval has no length and must add no bookmarks.
  l.Items = {{90 * S, 100 * S, true}, {7 * S, 7 * S, true}};
  // With the option off the call returns before deleting anything, so both bookmarks remain.
  AddSkipBookmarks(l, &e, false);
  EXPECT_EQ(e.Bookmarks.size(), 2u);
  AddSkipBookmarks(l, &e, true);
  std::vector<std::wstring> titles;
  for (const auto& b : e.Bookmarks) titles.push_back(b.Title);
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"chapter", L"[ 00:01:30 ] <", L"[ 00:01:40 ] *"}));
}

}  // namespace
}  // namespace kq
