/*
 * Pins down the rules the radio window's grid relies on, with station lists built in memory and no
 * window. The first tests pass such lists through the row builders and compare the visible names
 * in order, so skipping, decoding, filtering and sorting show up in one string. The rest feed
 * literal values to the cell, colour, caption, number pad and wheel functions. Sort, section and
 * digit objects keep state between calls, so the order of the steps inside a test matters.
 */
#include "online/RadioGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TagList.inc"
#include "online/HtmlDecode.h"

namespace kq {
namespace {

s_StationsList St(const wchar_t* id, const wchar_t* name, int br = 0, uint8_t razdel = 0) {
  s_StationsList s;
  s.id = id;
  s.name = name;
  s.br = br;
  s.razdel = razdel;
  return s;
}

// Every name is followed by a comma, so an empty result gives an empty string and a missing or
// extra row changes the text.
std::wstring Names(const TStations& rows) {
  std::wstring r;
  for (const auto& s : rows) r += s.name + L",";
  return r;
}

TEST(RadioGrid, ResultsSkipDeletedDecodeAndSortStably) {
  const THTMLDecode decoder{std::string_view(kTagList)};
  TStations list{St(L"http://1", L"b", 128), St(L"", L"deleted"), St(L"http://2", L"A &amp; C", 64),
                 St(L"http://3", L"a", 128), St(L"http://4", L"c", 64)};
  // Here ind is the station's place in the source list; it runs on past the deleted entry, which
  // keeps 1.
  for (int i = 0; i < 5; ++i) list[static_cast<size_t>(i)].ind = i;
  TRadioSort sort;
  EXPECT_EQ(Names(ResultRows(list, &decoder, sort)), L"b,A & C,a,c,");
  // The first click on the bitrate column sorts upwards: 64, 64, 128, 128. The second click turns
  // the order round, yet A & C still stands before c.
  HeaderClick(sort, 4);
  EXPECT_EQ(Names(ResultRows(list, &decoder, sort)), L"A & C,c,b,a,");  // equal keys keep their order
  HeaderClick(sort, 4);
  EXPECT_FALSE(sort.ascending);
  EXPECT_EQ(Names(ResultRows(list, &decoder, sort)), L"b,a,A & C,c,");
  HeaderClick(sort, 1);
  EXPECT_TRUE(sort.ascending);
  EXPECT_EQ(Names(ResultRows(list, &decoder, sort)), L"A & C,a,b,c,");  // by UTF-16 units
  HeaderClick(sort, 7);  // the hidden column never reorders
  EXPECT_EQ(Names(ResultRows(list, &decoder, sort)), L"b,A & C,a,c,");
}

TEST(RadioGrid, SearchAndSections) {
  TStations list{St(L"http://x/rock", L"One", 0, 0), St(L"http://2", L"Rocky", 0, 1), St(L"http://3", L"Three", 0, 9),
                 St(L"", L"Rock deleted")};
  list[2].ct = L"rock song";
  TRadioSections sections;
  const TRadioSort sort;
  // One matches by its address and Three by its ct text, so the search looks beyond the name. The
  // deleted station stays out of the next search too, although its name contains Rock.
  EXPECT_EQ(Names(FilteredRows(list, L"rock", sections, sort)), L"One,Three,");  // case-sensitive
  EXPECT_EQ(Names(FilteredRows(list, L"Rock", sections, sort)), L"Rocky,");
  sections.Read(L"01111111");  // section 0 hidden: only the stations without one go
  EXPECT_FALSE(sections.AllVisible());
  // Three has section 9, for which the eight flags hold no place, and it stays visible.
  EXPECT_EQ(Names(FilteredRows(list, L"", sections, sort)), L"Rocky,Three,");
  EXPECT_EQ(sections.Text(), L"01111111");
  sections.Read(L"0");  // a damaged value shows all
  EXPECT_TRUE(sections.AllVisible());
}

TEST(RadioGrid, CellsAndColours) {
  s_StationsList s = St(L"http://c", L"N", 96, 3);
  s.ind = 4;
  s.mt = L"audio/aacp";
  // The first column counts from 1, so ind 4 shows as 5, while column 7 shows ind itself.
  EXPECT_EQ(CellText(s, 0), L"5");
  EXPECT_EQ(CellText(s, 4), L"96");
  EXPECT_EQ(CellText(s, 5), L"AAC+");
  EXPECT_EQ(CellText(s, 7), L"4");
  EXPECT_EQ(CellText(s, 9), L"3");
  std::array<std::wstring, 8> names{L"Other", L"U1", L"U2", L"U3", L"U4", L"U5", L"U6", L"U7"};
  EXPECT_EQ(SectionCellText(s, names), L"U3");
  // Section 0 gives an empty cell even though names[0] holds a text.
  s.razdel = 0;
  EXPECT_EQ(SectionCellText(s, names), L"");

  TRadioLook look;
  // The second argument is the row number counted from 1; odd and even rows differ in shade. With
  // section colours on, the even row is the section's colour minus 7, here 0x0FFFF9, and a
  // selected row ignores the section colour.
  EXPECT_EQ(CellColors(s, 1, false, false, look).background, 0xFFFCF4u);
  EXPECT_EQ(CellColors(s, 2, false, false, look).background, 0xFFFAF0u);
  look.sectionColoursOn = true;
  look.sectionColours[3] = 0x100000;
  s.razdel = 3;
  EXPECT_EQ(CellColors(s, 1, false, false, look).background, 0x100000u);
  EXPECT_EQ(CellColors(s, 2, false, false, look).background, 0x100000u - 7);
  EXPECT_EQ(CellColors(s, 2, true, false, look).background, 0xFFECBFu);
  s.status = L"2";
  EXPECT_EQ(CellColors(s, 1, false, false, look).text, 0x808080u);
  EXPECT_EQ(CellColors(s, 1, false, true, look).text, 0x0000FFu);  // the playing station is red whatever its status
  s.status = L"1";
  EXPECT_EQ(CellColors(s, 1, false, false, look).text, 0x6F0032u);
}

TEST(RadioGrid, CaptionAndTitle) {
  EXPECT_EQ(RadioCaption(L"* ", L"Internet Radio Explorer", L"Record", 3, L"in", 12),
            L"* Internet Radio Explorer (Record 3 in 12)");
  EXPECT_EQ(BufferingCaption(L"* ", L"Radio", 42), L"* Radio (42%)");
  // The mark is the asterisk with its blank: it is not doubled, and a name that merely starts with
  // an asterisk is left alone.
  const struct {
    const wchar_t* caption;
    bool recording;
    const wchar_t* want;
  } marks[] = {{L"Radio", true, L"* Radio"}, {L"* Radio", true, L"* Radio"}, {L"* Radio", false, L"Radio"},
               {L"Radio", false, L"Radio"}, {L"*Radio", false, L"*Radio"}};
  for (const auto& m : marks) EXPECT_EQ(CaptionWithRecMark(m.caption, m.recording), m.want) << m.caption;
  // Each control character becomes one blank, so the line break leaves two.
  EXPECT_EQ(CleanStreamTitle(L"A\r\nB\t%s"), L"A  B %s");
  EXPECT_EQ(CleanStreamTitle(std::wstring(1000, L'x')).size(), 256u);
}

// Each case: the digits pressed with their modifiers, the rows, the row
// each press starts (0: none).
TEST(RadioGrid, NumericPadDigitsPickARow) {
  struct Key {
    int digit;
    bool ctrl, alt;
  };
  const struct {
    std::vector<Key> keys;
    int rows;
    std::vector<int> started;
  } cases[] = {
      {{{3, false, false}}, 5, {3}},
      {{{0, false, false}, {6, false, false}}, 5, {0, 0}},  // row 0 and one past the end
      {{{1, true, false}, {2, true, false}}, 13, {0, 12}},
      {{{1, true, false}, {2, true, false}}, 12, {0, 12}},
      {{{1, true, false}, {3, true, false}}, 12, {0, 0}},
      {{{0, false, true}, {4, false, true}, {2, false, true}}, 50, {0, 0, 42}},
      {{{1, false, true}, {0, false, true}, {0, false, true}}, 99, {0, 0, 0}},
      {{{1, true, false}, {4, false, false}}, 9, {0, 4}},  // a plain digit starts over
  };
  for (const auto& c : cases) {
    TRadioDigits d;
    std::vector<int> started;
    for (const Key& k : c.keys) started.push_back(d.Press(k.digit, k.ctrl, k.alt, c.rows));
    EXPECT_EQ(started, c.started) << c.keys.size() << " keys, " << c.rows << " rows";
  }
  // Another key between two digits clears the first.
  TRadioDigits d;
  // Without Clear the digits 1 and 5 would make 15 and start that row of the 20.
  EXPECT_EQ(d.Press(1, true, false, 20), 0);
  d.Clear();
  EXPECT_EQ(d.Press(5, true, false, 20), 0);
  EXPECT_EQ(d.Press(1, true, false, 20), 0);  // 51: beyond the rows
}

// Each case: position, wheel delta, volume step, maximum, the new position.
TEST(RadioGrid, WheelMovesTheVolumeByItsStep) {
  // The change does not grow in proportion to the delta: with step 5 from 50, deltas of 60, 120
  // and 240 give 54, 55 and 56. A step of 0 counts as 1, and 98 + 5 and 3 - 5 stop at the ends of
  // the range.
  const struct {
    int position, delta, step, maximum, want;
  } cases[] = {
      {50, 120, 5, 100, 55},   {50, -120, 5, 100, 45}, {50, 240, 5, 100, 56},  // two notches in one turn
      {98, 120, 5, 100, 100},  {3, -120, 5, 100, 0},   {50, 120, 1, 100, 51},
      {50, 120, 0, 100, 51},   {50, 60, 5, 100, 54},   // half a notch (a fine wheel) still moves
      {50, 0, 5, 100, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WheelVolume(c.position, c.delta, c.step, c.maximum), c.want)
        << c.position << " " << c.delta << " " << c.step;
}

}  // namespace
}  // namespace kq
