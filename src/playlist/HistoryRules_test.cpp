/*
 * Checks the history rules with small tables of inputs and expected results, without a window or a
 * file on disk. Rec builds the records for the filter and sort tests, and Names flattens a list so
 * that its order can be compared as one text. Records and colours are compared as the functions
 * return them, so a change to a default in THistoryLook also changes what the colour cases expect.
 */
#include "playlist/HistoryRules.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// The zero cases pin the strict layouts: "130" has no colon, "1:3" and "1:30:0" have a short last
// field, and "001:30:00" is longer than eight characters.
TEST(HistoryRules, FilterValuesConvert) {
  struct Case {
    const wchar_t* text;
    int64_t ms;
  } cases[] = {
      {L"90", 90000},       {L"5", 5000},           {L"1:30", 90000},     {L"01:30", 90000},
      {L"1:30:00", 5400000}, {L"01:30:00", 5400000}, {L"130", 0},          {L"1:3", 0},
      {L"1:30:0", 0},       {L"a1", 0},             {L"", 0},             {L"001:30:00", 0},
      {L"::", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterTextToMs(c.text), c.ms) << c.text;

  EXPECT_EQ(FilterTextToBytes(L"700M"), 734003200);
  EXPECT_EQ(FilterTextToBytes(L"2k"), 2048);
  EXPECT_EQ(FilterTextToBytes(L"1 2 3"), 123);
  // A unit without digits multiplies 0.
  EXPECT_EQ(FilterTextToBytes(L"mb"), 0);
  EXPECT_EQ(WatchedText(L"3725"), L"01:02:05");
  // 400000 s are 111 h, 6 min and 40 s; the hours may take three digits.
  EXPECT_EQ(WatchedText(L"400000"), L"111:06:40");
  EXPECT_EQ(WatchedText(L"x"), L"");
}

TEST(HistoryRules, PercentTextAndKeys) {
  EXPECT_EQ(HistoryPercentText(L"00:00:30", L"00:01:00", L" %", true), L"50 %");
  EXPECT_EQ(HistoryPercentText(L"00:00:30", L"00:01:00", L" %", false), L"00:00:30");
  // A watched time of zero has no percentage, so the time text remains.
  EXPECT_EQ(HistoryPercentText(L"00:00:00", L"00:01:00", L" %", true), L"00:00:00");
  EXPECT_EQ(HistoryPercentText(L"00:00:01", L"00:00:08", L"", true), L"12");  // 12.5 rounds to even
  EXPECT_EQ(HistoryPercentKey(L"00:00:30", 60000, true), 50);
  // Four times the duration or more: the watched time is the key.
  EXPECT_EQ(HistoryPercentKey(L"00:04:00", 60000, true), 240000);
  // Without a duration there is no share, and the key falls back to the 30 s in milliseconds.
  EXPECT_EQ(HistoryPercentKey(L"00:00:30", 0, true), 30000);
  EXPECT_EQ(HistoryPercentKey(L"00:00:30", 60000, false), 30000);
  EXPECT_EQ(PercentCellValue(L"42 %"), 42);
  EXPECT_EQ(PercentCellValue(L"00:10:00"), 0);
}

// Folder, extension and time of day are the same for each record, so sorts by date depend on day
// alone.
THistoryRecord Rec(const wchar_t* name, int64_t size, int64_t dur, const wchar_t* watched, int day, int count = 1) {
  THistoryRecord r;
  r.fName = name;
  r.fpatch = L"C:\\v\\";
  r.ext = L"mp4";
  r.Size = size;
  r.Dur = dur;
  r.prosm = watched;
  r.fDate = DateTime{2026, 12, day, 10, 0, 0, 0};
  r.kol = count;
  return r;
}

// The big record was watched for 50 of 90 minutes, about 56 %, and the small one for 20 of 60
// seconds, about 33 %; the value "50" in the watched filters lies between them.
TEST(HistoryRules, FiltersPassOrDrop) {
  // The big duration equals the "1:30:00" of the kind 6 case exactly, which shows that the limit
  // itself does not pass.
  const THistoryRecord big = Rec(L"Big.mp4", 800LL << 20, 5400000, L"00:50:00", 10, 3);
  const THistoryRecord small = Rec(L"small.mp4", 100LL << 20, 60000, L"00:00:20", 12, 1);
  struct Case {
    int kind;
    const wchar_t* value;
    bool big, small;
  } cases[] = {
      {0, L"big.MP4", true, false},   {8, L"700M", true, false},    {9, L"700M", false, true},
      {6, L"1:30:00", false, false},  {7, L"90", false, true},      {4, L"50", true, false},
      {5, L"50", false, true},        {4, L"0:50", true, false},    {10, L"2", true, false},
      {11, L"x", false, false},       {12, L"MP4", true, true},     {13, L"c:\\V\\", true, true},
  };
  // A fresh filter set for each case leaves one kind active at a time. For kind 11 the value "x"
  // reads as 0, and no count lies below that.
  for (const Case& c : cases) {
    THistoryFilters f;
    f.Values[c.kind] = c.value;
    int bad = 0;
    EXPECT_EQ(HistoryRecordPasses(big, f, bad), c.big) << c.kind << " " << c.value;
    EXPECT_EQ(HistoryRecordPasses(small, f, bad), c.small) << c.kind << " " << c.value;
    // A disabled kind lets everything through.
    f.Enabled[c.kind] = L'0';
    EXPECT_TRUE(HistoryRecordPasses(small, f, bad));
  }
  THistoryFilters f;
  f.Values[2] = L"not a date";
  int bad = 0;
  EXPECT_TRUE(HistoryRecordPasses(small, f, bad));
  // The record passes, yet the kind of the unreadable date is reported.
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(NormalizeFilterEnable(L"101"), std::wstring(14, L'1'));
  // The watched filter reads a bare number as a percentage only in that mode.
  THistoryFilters watched;
  watched.Values[4] = L"30";
  EXPECT_TRUE(HistoryRecordPasses(small, watched, bad));  // 33 % > 30 %
  // The same "30" now means 30 seconds, or 30000 ms.
  watched.PercentMode = false;
  EXPECT_FALSE(HistoryRecordPasses(small, watched, bad));  // 20 s > 30 s
  EXPECT_TRUE(HistoryRecordPasses(big, watched, bad));
}

// 13 is the last valid kind; 14 and negative numbers fall back to 0.
TEST(HistoryRules, StoredFilterKind) {
  struct {
    int32_t stored;
    int kind;
  } kinds[] = {{-1, 0}, {0, 0}, {13, 13}, {14, 0}, {99, 0}, {5, 5}};
  for (const auto& k : kinds) EXPECT_EQ(HistoryTypFilter(k.stored), k.kind) << k.stored;
  // The filter menu's values line up behind the longest header.
  EXPECT_EQ(FilterMenuCaption(L"Size >", 9, L"700M"), L"Size >        [700M]");
  EXPECT_EQ(FilterMenuCaption(L"File name", 9, L""), L"File name     []");
  // A header longer than the given longest still gets five blanks.
  EXPECT_EQ(FilterMenuCaption(L"Longer than all", 9, L"x"), L"Longer than all     [x]");
}

std::wstring Names(const std::vector<THistoryRecord>& v) {
  std::wstring s;
  for (const auto& r : v) s += r.fName + L" ";
  return s;
}

// Each sort starts from the order the one before left, so the steps must stay in this sequence.
TEST(HistoryRules, SortIsStableBothWays) {
  std::vector<THistoryRecord> v{Rec(L"b", 3, 10, L"", 12), Rec(L"a", 1, 10, L"", 10), Rec(L"c", 2, 20, L"", 12)};
  SortHistoryItems(v, 5, true, true);
  EXPECT_EQ(Names(v), L"a b c ");
  SortHistoryItems(v, 5, false, true);
  // Merely reversing the ascending result would give "c b a" here.
  EXPECT_EQ(Names(v), L"b c a ");  // equal dates keep their order
  SortHistoryItems(v, 9, true, true);
  EXPECT_EQ(Names(v), L"a c b ");
  SortHistoryItems(v, 6, true, true);  // the time column keeps the order
  EXPECT_EQ(Names(v), L"a c b ");
  SortHistoryItems(v, 3, false, true);
  EXPECT_EQ(Names(v), L"c b a ");
}

// Section A1 has a full record with an uppercase extension and a section number above the range,
// B2 a network address, and C3 no path.
TEST(HistoryRules, RecordFromIni) {
  IniFile ini;
  ini.LoadFromText(
      L"[A1]\r\nfpatch=C:\\Clips\\One.MKV\r\nprosm=95\r\nCount=2\r\nRazdel=9\r\nDur=60000\r\nSize=5\r\n"
      L"[B2]\r\nfpatch=http://host/live/stream.m3u8\r\n[C3]\r\nprosm=1\r\n");
  THistoryRecord r;
  ASSERT_TRUE(ReadHistoryRecord(ini, L"A1", r));
  EXPECT_EQ(r.fName, L"One.MKV");
  EXPECT_EQ(r.fpatch, L"C:\\Clips\\");
  EXPECT_EQ(r.ext, L"mkv");
  EXPECT_EQ(r.prosm, L"00:01:35");
  // The stored 9 is clamped to the highest section.
  EXPECT_EQ(r.Razdel, 7);
  EXPECT_EQ(r.kol, 2);
  ASSERT_TRUE(ReadHistoryRecord(ini, L"B2", r));
  EXPECT_EQ(r.fName, L"stream.m3u8");
  EXPECT_EQ(r.fpatch, L"");
  // r still held "mkv" from A1, so this also shows that reading clears the record first.
  EXPECT_EQ(r.ext, L"");
  EXPECT_FALSE(ReadHistoryRecord(ini, L"C3", r));  // no file name
}

TEST(HistoryRules, CellColours) {
  THistoryLook look;
  // Index 1 pairs "Films" with the second section colour, 16245207.
  look.RazdelText[1] = L"Films";
  struct Case {
    int column;
    const wchar_t* section;
    int age;
    bool missing;
    const wchar_t* watched;
    bool cursor, selected;
    uint32_t bg, fg;
  } cases[] = {
      {2, L"Films", -1, false, L"", false, false, 16245207, 0},
      {3, L"Films", 3, false, L"", false, false, 16245207, 255},
      {3, L"Films", 20, false, L"", false, false, 16245207, 32768},
      {3, L"Films", 100, false, L"", false, false, 16245207, 13447737},
      {3, L"Films", 400, false, L"", false, false, 16245207, 0},
      {4, L"Films", 3, false, L"", true, false, 12311009, 0},
      {1, L"", -1, true, L"", false, false, 0xFFFFFF, 0},
      {3, L"Films", 3, false, L"", false, true, 9403504, 0xFFFFFF},
      {7, L"", -1, false, L"40 %", false, false, 0xFFFFFF, 255},
      {7, L"", -1, false, L"50 %", false, false, 0xFFFFFF, 0},
      {7, L"", -1, false, L"60 %", false, false, 0xFFFFFF, 0},
  };
  for (const Case& c : cases) {
    const TCellColors got =
        HistoryCellColors(look, c.column, c.section, c.age, c.missing, c.watched, c.cursor, c.selected);
    EXPECT_EQ(got.Background, c.bg) << c.column << " " << c.age;
    EXPECT_EQ(got.Text, c.fg) << c.column << " " << c.age;
  }
  // The missing file case above expects plain colours because this option is off by default.
  look.CheckFileExist = true;
  EXPECT_EQ(HistoryCellColors(look, 1, L"", -1, true, L"", false, false).Background, 10329501u);
  // With marking off, a selected cell is white on black, whatever its section or age.
  look.Enabled = false;
  const TCellColors off = HistoryCellColors(look, 3, L"Films", 3, false, L"", false, true);
  EXPECT_EQ(off.Background, 0u);
  EXPECT_EQ(off.Text, 0xFFFFFFu);
}

}  // namespace
}  // namespace kq

namespace kq {
namespace {

TEST(HistoryRules, SettingsValues) {
  EXPECT_EQ(ClampPlayTimeHistory(L"5"), 10);
  EXPECT_EQ(ClampPlayTimeHistory(L"9999"), 3600);
  EXPECT_EQ(ClampPlayTimeHistory(L"45"), 45);
  // Unreadable text ends at the lower bound, not at an error.
  EXPECT_EQ(ClampPlayTimeHistory(L"x"), 10);
  // Four characters are the wrong length, so the default text comes back; with five, as below, bad
  // characters are replaced one by one.
  EXPECT_EQ(FixMaxShortTime(L"1234"), L"30:00");
  EXPECT_EQ(FixMaxShortTime(L"ab:cd"), L"00:00");
  EXPECT_EQ(FixMaxShortTime(L"12x45"), L"12:45");
  EXPECT_EQ(FontSizeToIndex(12), 2);
  EXPECT_EQ(FontSizeToIndex(9), 0);
  // 2026 has no leap day, so 1 March follows 28 February directly; 2024 has one, which gives the
  // 366 in the next check.
  EXPECT_EQ(DayNumber({2026, 3, 1}) - DayNumber({2026, 2, 28}), 1);
  EXPECT_EQ(DayNumber({2025, 1, 1}) - DayNumber({2024, 1, 1}), 366);
}

// The keeping time counts whole days back from today; 1 keeps two days, 0
// and a date that cannot be read keep everything.
TEST(HistoryRules, KeepingTime) {
  // The time of 9:30 has no effect: a play at 23:59:59 on the 15th is two days old, just as one at
  // midnight would be.
  const DateTime today{2026, 12, 17, 9, 30, 0};
  struct {
    DateTime played;
    int32_t maxDay;
    bool expired;
  } const cases[] = {
      {{2026, 12, 15, 23, 59, 59}, 1, false}, {{2026, 12, 14, 23, 59, 59}, 1, true},
      {{2026, 12, 14, 0, 0, 0}, 2, true},     {{2026, 12, 7, 12, 0, 0}, 10, false},
      {{2026, 12, 6, 12, 0, 0}, 10, true},    {{2020, 1, 1, 0, 0, 0}, 0, false},
      {{2027, 1, 1, 0, 0, 0}, 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HistoryRecordExpired(DateTimeText(c.played), DayNumber(today), c.maxDay), c.expired)
        << Utf16ToUtf8(DateTimeText(c.played)) << " max " << c.maxDay;
  EXPECT_FALSE(HistoryRecordExpired(L"not a date", DayNumber(today), 5));
}

// The cell cursor steps over hidden columns and stops at the ends; comments
// lose doubled backslashes only.
TEST(HistoryRules, CellCursorAndCommentText) {
  //                        0  1   2    3    4    5  6    7    8    9   10  11   12
  const int32_t widths[13] = {0, 50, 150, 0, 150, 0, 100, 100, 100, 100, 70, 70, 0};
  // From 2 to the right, column 3 is hidden and 4 is next; from 11, column 12 is hidden and the
  // cursor stays. A start on hidden column 3 moves on to 4, and a step of 0 stays even on hidden
  // column 5.
  struct {
    int current, step, want;
  } const cases[] = {{2, 1, 4}, {4, -1, 2}, {4, 1, 6}, {1, -1, 1}, {11, 1, 11}, {6, -1, 4}, {3, 1, 4}, {5, 0, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(NextVisibleColumn(widths, c.current, c.step), c.want) << c.current << " " << c.step;
  // The literals are escaped: the input has a double backslash after a and a single one after b,
  // and just the double one shrinks.
  EXPECT_EQ(CommentForIni(L"a\\\\b\\c"), L"a\\b\\c");
  // Four backslashes become two, since each pair is reduced once.
  EXPECT_EQ(CommentForIni(L"\\\\\\\\"), L"\\\\");
  EXPECT_EQ(CommentForIni(L"plain"), L"plain");
}

}  // namespace
}  // namespace kq
