/*
 * Checks the skip rows against the interval list, the skip file text and the time edits, mostly by
 * converting there and back and comparing. No window or file is needed, since everything passes as
 * values.
 */
#include "mainwindow/AutoSeekGrid.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(AutoSeekGrid, ListAndGridRoundTrip) {
  TSkipIntervals list;
  EXPECT_EQ(RowsOfList(list), std::vector<TSkipRow>{TSkipRow{}});
  list.Items = {{10000, 50000, true}, {70000, 80000, false}};
  const auto rows = RowsOfList(list);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], (TSkipRow{L"0", L"00:01:10", L"00:01:20"}));
  TSkipIntervals back;
  // The second interval ends at 80000, past this duration, while the first lies wholly inside it.
  ApplyRows(rows, 75000, back);
  ASSERT_EQ(back.Items.size(), 2u);
  EXPECT_EQ(back.Items[0], (TSeek{10000, 50000, true}));
  EXPECT_EQ(back.Items[1].X2, 75000) << "limited to the duration";
  EXPECT_EQ(back.Duration, 75000);
  // One row whose ends read alike clears the list.
  ApplyRows({TSkipRow{L"1", L"", L""}}, 75000, back);
  EXPECT_TRUE(back.Items.empty());
}

TEST(AutoSeekGrid, SkipFileTextOfTheGridAndBack) {
  const std::vector<TSkipRow> rows{{L"1", L"00:00:05", L"00:00:10"}, {L"x", L"", L""}, {L"0", L"00:00:20", L"00:00:25"}};
  const std::string text = GridFileText(rows);
  EXPECT_NE(text.find("[OE1]"), std::string::npos);
  EXPECT_EQ(text.find("[OE2]"), std::string::npos) << "a row without times is left out";
  EXPECT_NE(text.find("[OE3]"), std::string::npos);
  const auto read = RowsOfFile(text);
  // Three rows went in; the middle one had no times, so row 3 comes back as the second.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], rows[0]);
  EXPECT_EQ(read[1], rows[2]);
  EXPECT_EQ(GridFileText({TSkipRow{}}), "") << "an empty first row: the file goes";
  // OE2 is found although OE1 is missing, and OE101 lies past the last number read, which leaves
  // one row.
  EXPECT_EQ(RowsOfFile("[OE2]\r\nE=2\r\nX1=00:00:01\r\nX2=00:00:02\r\n[OE101]\r\nE=1\r\n").size(), 1u);
  EXPECT_EQ(RowsOfFile("[OE2]\r\nE=2\r\n")[0].Mark, L"0");
}

TEST(AutoSeekGrid, EditsClampAndJoin) {
  EXPECT_EQ(ClampTimeEdit(L"30", 23), L"23");
  EXPECT_EQ(ClampTimeEdit(L"75", 59), L"59");
  EXPECT_EQ(ClampTimeEdit(L"x", 59), L"0");
  EXPECT_EQ(EditsTime(L"1", L"2", L"30"), L"01:02:30");
}

}  // namespace
}  // namespace kq
