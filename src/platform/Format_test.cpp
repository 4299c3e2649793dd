/*
 * Checks the text helpers with tables: printf-like and pattern formatting, number parsing and
 * rounding, and colour names. A typical test holds rows of input and expected result and runs them
 * through one loop. The tests share no state, so each can run alone. Many rows sit right at a
 * limit, so a changed comparison in a parser or a changed rounding rule shows up here.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include "platform/ColorText.h"
#include "platform/NumberText.h"

namespace kq {
namespace {

TEST(Format, FormatsTheProgramsPatterns) {
  struct Case {
    std::wstring got, want;
  };
  const Case cases[] = {
      {Format(L"Command.%.3d", 7), L"Command.007"},
      {Format(L"Command.%3d", 7), L"Command.  7"},
      {Format(L"%.2d:%.2d", 5, 30), L"05:30"},
      {Format(L"%.02d", 3), L"03"},
      {Format(L"%.3d", -5), L"-005"},
      {Format(L"x%1.1f", 1.25), L"x1.3"},
      {Format(L"x%1.1f", 0.5), L"x0.5"},
      {Format(L"%.2f GB", 1.005), L"1.00 GB"},  // 1.005 is 1.00499999... in binary
      {Format(L"%.2f %s", 2.5, L"MB"), L"2.50 MB"},
      {Format(L"%f", -0.001), L"0.00"},
      {Format(L"%.0n", 1234567.5), L"1,234,568"},
      {Format(L"%.1n", -999.96), L"-1,000.0"},
      {Format(L"DS.Err%.8x", 0x80040216u), L"DS.Err80040216"},
      {Format(L"!E:%.8x (%s)", 0x8007000Eu, L"Scope"), L"!E:8007000e (Scope)"},
      {Format(L"Merit: 0x%.8X (%s)", 0x600000, L"normal"), L"Merit: 0x00600000 (normal)"},
      {Format(L"%d%% x %d%%", 50, 75), L"50% x 75%"},
      {Format(L"#%d: %dx%d %s", 1, 1920, 1080, L"(primary)"), L"#1: 1920x1080 (primary)"},
      {Format(L"%s (Version %d.%d, Build %d, %5:s)", L"Windows 10", 10, 0, 19045, L"", L"64-bit Edition"),
       L"Windows 10 (Version 10.0, Build 19045, 64-bit Edition)"},
      {Format(L"%s Service Pack %4:d (Version %1:d.%2:d, Build %3:d, %5:s)", L"Windows 7", 6, 1, 7601, 1,
              L"32-bit Edition"),
       L"Windows 7 Service Pack 1 (Version 6.1, Build 7601, 32-bit Edition)"},
      {Format(L"[%-4s]|%4s|%.2s", L"ab", L"cd", L"xyz"), L"[ab  ]|  cd|xy"},
      {Format(L"%*d", 4, 7), L"   7"},
      {Format(L"%u", 4294967295u), L"4294967295"},
      {Format(L"%d", -9223372036854775807LL - 1), L"-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A wrong or missing argument must not crash or shift the rest; the
// specifier stays visible.
TEST(Format, KeepsSpecifiersItCannotFill) {
  // The text does not fit %d and is not used up by it, so %s still receives it.
  EXPECT_EQ(Format(L"%d and %s", L"text"), L"%d and text");
  EXPECT_EQ(Format(L"%s %s", L"one"), L"one %s");
  // A percent sign at the very end begins no specifier and stays.
  EXPECT_EQ(Format(L"100%"), L"100%");
  EXPECT_EQ(Format(L"%q", 1), L"%q");
  // Only argument 0 exists, so index 9 points past the list.
  EXPECT_EQ(Format(L"%9:d", 1), L"%9:d");
}

// Halves round away from zero here too: 7.5 gives 08 and -2.5 gives -3. With "#.#" the zero before
// the point is not significant, so 0.25 gives ".3". In the two-part pattern the negative half
// brings its own brackets and no minus sign is added.
TEST(Format, FloatPatterns) {
  struct Case {
    const wchar_t* pattern;
    double value;
    const wchar_t* want;
  };
  const Case cases[] = {
      {L"00%", 7, L"07%"},       {L"00%", 100, L"100%"},     {L"00%", 7.5, L"08%"},
      {L"00%", 6.49, L"06%"},    {L"0.00", 3.14159, L"3.14"}, {L"0.##", 2.5, L"2.5"},
      {L"#,##0", 1234567, L"1,234,567"}, {L"#.#", 0.25, L".3"}, {L"0", -2.5, L"-3"},
      {L"0.0;(0.0)", -1.25, L"(1.3)"},   {L"'x'0", 4, L"x4"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.want) << c.pattern;
}

// The value is compared even for malformed text, because the parser reports the number it read
// before the fault: "12x" gives 12 with ok false.
TEST(NumberText, ParsesDecimalAndHexadecimal) {
  struct Case {
    const wchar_t* text;
    int64_t value;
    bool ok;
  };
  const Case cases[] = {
      {L"42", 42, true},         {L"  -7", -7, true},      {L"+3", 3, true},
      {L"$1F", 31, true},        {L"0x1f", 31, true},      {L"x10", 16, true},
      {L"$FFFFFFFF", -1, true},  {L"2147483647", 2147483647, true},
      {L"-2147483648", -2147483648LL, true},
      {L"2147483648", 2147483648LL, false},  // beyond 32 bits: read, not well formed
      {L"12x", 12, false},       {L"25 ", 25, false},      {L"", 0, false},
      {L"-", 0, false},          {L"$", 0, false},         {L"$G", 0, false},
  };
  for (const auto& c : cases) {
    const IntParse p = ParseInt32(c.text);
    EXPECT_EQ(p.value, c.value) << c.text;
    EXPECT_EQ(p.wellFormed, c.ok) << c.text;
  }
  // Text without digits yields the fallback.
  EXPECT_EQ(StrToIntDef(L"junk", -1), -1);
  EXPECT_EQ(StrToInt64Def(L"9999999999", 0), 9999999999LL);
  EXPECT_FALSE(ParseInt64(L"99999999999999999999").wellFormed);
  // Twenty nines exceed even the unsigned 64-bit range, so the value is pinned to the largest
  // signed one.
  EXPECT_EQ(ParseInt64(L"99999999999999999999").value, INT64_MAX);
}

// The leading reading keeps what it read before the digit that would leave
// the range; a hexadecimal beyond 31 bits wraps as the whole reading does.
TEST(NumberText, ReadsTheLeadingNumberUpToTheRange) {
  struct Case {
    const wchar_t* text;
    int64_t value;
    bool ok;
  };
  // "3000000000" stops at 300000000, since its last digit would pass 2147483647. Nine F digits
  // keep the first eight, which wrap to -1, and the ninth makes the text malformed.
  const Case cases[] = {
      {L"42", 42, true},           {L" \t-7", -7, true},         {L"0X1f", 31, true},
      {L"$FFFFFFFF", -1, true},    {L"-2147483648", -2147483648LL, true},
      {L"3000000000", 300000000, false},  {L"2147483648", 214748364, false},
      {L"-2147483649", -214748364, false}, {L"$FFFFFFFFF", -1, false},
      {L"99999999999", 999999999, false},  {L"12x", 12, false},  {L"25 ", 25, false},
      {L"", 0, false},             {L"-", 0, false},              {L"$G", 0, false},
  };
  for (const auto& c : cases) {
    const IntParse p = ParseLeadingInt32(c.text);
    EXPECT_EQ(p.value, c.value) << c.text;
    EXPECT_EQ(p.wellFormed, c.ok) << c.text;
  }
}

// Unlike the formatting above, a tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. A
// double far beyond 64 bits is clamped and not cast.
TEST(NumberText, RoundsHalfToEvenAndClamps) {
  const std::pair<double, int64_t> cases[] = {{3.5, 4}, {2.5, 2}, {-2.5, -2}, {0.5, 0},
                                              {1.5, 2}, {2.4999, 2}, {-0.6, -1}, {1e300, INT64_MAX}};
  for (const auto& [v, want] : cases) EXPECT_EQ(RoundHalfEven(v), want) << v;
  EXPECT_EQ(Clamp(3000, 0, 1800), 1800);
  EXPECT_EQ(Clamp(-5, 0, 10), 0);
  EXPECT_EQ(IntToHex(0xAB, 4), L"00AB");
}

TEST(ColorText, NamesHexAndDecimal) {
  struct Case {
    const wchar_t* text;
    int32_t color;
    const wchar_t* written;
  };
  // The written form need not equal the input: 255 comes back under its name, and a value without
  // a name comes back as "$" and eight hexadecimal digits.
  const Case cases[] = {
      {L"clWhite", 0xFFFFFF, L"clWhite"},
      {L"clred", 255, L"clRed"},
      {L"clBtnFace", static_cast<int32_t>(0xFF00000F), L"clBtnFace"},
      {L"255", 255, L"clRed"},
      {L"$00123456", 0x123456, L"$00123456"},
      {L"15790320", 15790320, L"$00F0F0F0"},
      {L"-1", -1, L"$FFFFFFFF"},
  };
  for (const auto& c : cases) {
    int32_t got = 0;
    ASSERT_TRUE(StringToColor(c.text, got)) << c.text;
    EXPECT_EQ(got, c.color) << c.text;
    EXPECT_EQ(ColorToString(c.color), c.written) << c.text;
  }
  // A failed conversion must leave the output argument alone, which the 7 proves.
  int32_t untouched = 7;
  EXPECT_FALSE(StringToColor(L"clNoSuchColour", untouched));
  EXPECT_FALSE(StringToColor(L"red", untouched));
  EXPECT_EQ(untouched, 7);
}

}  // namespace
}  // namespace kq
