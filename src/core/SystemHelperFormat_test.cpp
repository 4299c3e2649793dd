/*
 * Covers the text conversions with tables of input and expected output, including ties, malformed
 * numbers and ranges outside the grid. The tests are independent of each other, apart from the
 * process-wide ANSI code page, which one of them sets and then resets.
 */
#include "core/SystemHelperFormat.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace kq {
namespace {

using namespace TSystemHelper;

TEST(FormatHNS, Table) {
  const struct {
    const wchar_t* tmpl;
    bool inMs;
    int64_t value;
    const wchar_t* out;
  } cases[] = {
      {L"{H}:{M}:{S}", true, 3725000, L"1:02:05"},
      {L"{H}:{M}:{S}", true, 0, L"0:00:00"},
      {L"{H}:{M}:{S}", true, -5, L"0:00:00"},
      {L"{H}:{M}:{S}", true, 90000000, L"25:00:00"},
      {L"{m}:{S}", true, 65000, L"1:05"},
      {L"{M}:{S}", true, 65000, L"01:05"},
      {L"{m}:{S}", true, 5000, L"0:05"},
      {L"{H}:{M}:{S}", false, 12345000, L"0:20:34"},
      {L"{H}:{M}:{S}", true, 1234500, L"0:20:34"},
      {L"{S}", true, 1499, L"01"},
      {L"{S}", true, 1500, L"02"},
      {L"{S}", true, 2500, L"02"},
      {L"{H}-{M}-{S}-{MS}", true, 3723042, L"1-02-03-042"},
      {L"{H}-{M}-{S}-{MS}", true, 0, L"0-00-00-000"},
      {L"at {h} {S}{S}", true, 7000, L"at {h} 0707"},
  };
  // Both 12345000 tenths and 1234500 ms are 1234.5 s; the tie goes to the even 1234, which is
  // 20:34. Streaming the template and value identifies the failing row.
  for (const auto& c : cases) EXPECT_EQ(FormatHNS(c.tmpl, c.inMs, c.value), c.out) << c.tmpl << " " << c.value;
}

TEST(SystemHelperFormat, IntegersAndPoints) {
  const wchar_t* text = L"10, -5,x3";
  EXPECT_EQ(IntParam2(text, 0), 10);
  EXPECT_EQ(IntParam2(text, 1), -5);
  EXPECT_EQ(IntParam2(text, 2), 3);
  EXPECT_EQ(IntParam2(text, 3), 0);
  // After filtering, "9-9" is still no integer.
  EXPECT_EQ(IntParam2(L"9-9,--", 0), 0);
  // Too large for 32 bits, so the result is 0 rather than a wrapped number.
  EXPECT_EQ(IntParam2(L"99999999999", 0), 0);
  EXPECT_EQ(IntsToStr(L',', {0, 90, 180}), L"0,90,180");
  EXPECT_EQ(IntsToStr(L';', {}), L"");
  EXPECT_EQ(PointToStr({-3, 40}), L"-3,40");

  const struct {
    const wchar_t* in;
    bool ok;
    TPoint p;
  } points[] = {{L"12", true, {12, 0}}, {L"3,4", true, {3, 4}}, {L"3, 4", true, {3, 4}},
                {L"a,4", false, {7, 7}}, {L"3,", false, {7, 7}}, {L"", false, {7, 7}}};
  for (const auto& c : points) {
    // Starts at (7, 7), the value the failing rows expect back, which proves that a failed parse
    // leaves the point alone.
    TPoint p{7, 7};
    EXPECT_EQ(StrToPoint(c.in, p), c.ok) << c.in;
    EXPECT_EQ(p.X, c.p.X) << c.in;
    EXPECT_EQ(p.Y, c.p.Y) << c.in;
  }
}

TEST(SystemHelperFormat, AnsiAndBase64) {
  SetAnsiCodePageForTests(1251);
  EXPECT_EQ(AnsiStringToWideString("\xCF\xF0\xE8 a"), L"\x041F\x0440\x0438 a");
  // Resets the override so that later tests do not decode with code page 1251.
  SetAnsiCodePageForTests(0);
  EXPECT_EQ(AnsiStringToWideString(""), L"");
  std::string out;
  // The line break inside the text is skipped and the "=" ends decoding.
  EXPECT_TRUE(MimeDecode(L"SGVs\r\nbG8=", out));
  EXPECT_EQ(out, "Hello");
  // MimeDecode appends to its output, so the earlier bytes must be removed first.
  out.clear();
  MimeDecode(L"/+8A", out);
  // The values 63, 62, 60 and 0 make the bytes FF, EF and 00. The explicit length keeps the final
  // zero byte in the expected string.
  EXPECT_EQ(out, std::string("\xFF\xEF\x00", 3));
}

TEST(SystemHelperFormat, GridRangeText) {
  TGridText g;
  g.ColCount = 2;
  g.RowCount = 3;
  // With two columns and one of them fixed, a range spans column 1 alone, which gives one name and
  // value pair per row.
  g.FixedCols = 1;
  g.Cell = [](int32_t col, int32_t row) { return std::wstring(col == 0 ? L"n" : L"v") + std::to_wstring(row).c_str(); };
  g.SelLeft = g.SelRight = 1;
  g.SelTop = g.SelBottom = 0;
  EXPECT_EQ(GridRangeText(g, true, -1, -1, -1, -1), L"n0: v0\t\r\n");  // first row alone
  EXPECT_EQ(GridRangeText(g, false, -1, -1, -1, -1), L"n0: v0\t\r\nn1: v1\t\r\nn2: v2\t\r\n");
  // A top row below the bottom row starts at the first non-fixed row.
  EXPECT_EQ(GridRangeText(g, false, 1, 1, 2, 0), L"n0: v0\t\r\nn1: v1\t\r\n");
  g.FixedRows = 1;
  // Row 0 is now fixed and 9 lies past the end, so the range becomes rows 1 to 2.
  EXPECT_EQ(GridRangeText(g, false, 9, 9, 0, 0), L"n1: v1\t\r\nn2: v2\t\r\n");
}

}  // namespace
}  // namespace kq
