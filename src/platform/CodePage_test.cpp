/*
 * Checks the conversions in both directions through the public functions. Tables of cases cover
 * the Unicode forms and several system code pages, then damaged input; separate tests cover
 * characters that cannot be encoded and the ANSI override.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// One table row, with name printed on failure. Bytes containing NULs are built with an explicit
// length, since a plain literal would end at the first NUL.
struct Case {
  const char* name;
  unsigned cp;
  std::string bytes;
  std::wstring text;
};

TEST(CodePage, RoundTripsEachSupportedForm) {
  const Case cases[] = {
      {"1252 euro and accents", 1252, "\x80 caf\xE9", L"\u20AC caf\u00E9"},
      {"1251 cyrillic", 1251, "\xCF\xF0\xE8", L"\u041F\u0440\u0438"},
      {"866 dos cyrillic", 866, "\x8F\xE0\xA8", L"\u041F\u0440\u0438"},
      {"932 shift-jis", 932, "\x93\xFA\x96\x7B", L"\u65E5\u672C"},
      {"936 gbk", 936, "\xD6\xD0\xCE\xC4", L"\u4E2D\u6587"},
      {"utf-8", kCodePageUtf8, "\xE2\x82\xAC", L"\u20AC"},
      {"utf-16le", kCodePageUtf16LE, std::string("A\0\xAC\x20", 4), L"A\u20AC"},
      {"utf-16be", kCodePageUtf16BE, std::string("\0A\x20\xAC", 4), L"A\u20AC"},
      {"utf-32le astral", kCodePageUtf32LE, std::string("\x3C\xF3\x01\0", 4),
       std::wstring{wchar_t(0xD83C), wchar_t(0xDF3C)}},
      {"utf-32be", kCodePageUtf32BE, std::string("\0\0\0A", 4), L"A"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(IsCodePageSupported(c.cp)) << c.name;
    EXPECT_EQ(DecodeCodePage(c.bytes, c.cp), c.text) << c.name;
    // Starts as true so that the check below fails unless the encoder really clears it.
    bool lossy = true;
    EXPECT_EQ(EncodeCodePage(c.text, c.cp, &lossy), c.bytes) << c.name;
    EXPECT_FALSE(lossy) << c.name;
  }
}

// Damaged bytes must show up as U+FFFD and never hide the text around them.
TEST(CodePage, UndecodableBytesBecomeReplacementCharacters) {
  // The truncated UTF-32 row has six bytes: four decode to "A" and the spare two become one
  // U+FFFD.
  const Case cases[] = {
      {"shift-jis lead byte at end", 932, "ab\x93", L"ab\uFFFD"},
      {"odd utf-16 length", kCodePageUtf16LE, std::string("A\0B", 3), L"A\uFFFD"},
      {"truncated utf-32", kCodePageUtf32LE, std::string("A\0\0\0B\0", 6), L"A\uFFFD"},
      {"utf-32 above U+10FFFF", kCodePageUtf32BE, std::string("\0\x11\0\0", 4), L"\uFFFD"},
      {"unsupported page keeps ascii", 4242, "ok\xE9", L"ok\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeCodePage(c.bytes, c.cp), c.text) << c.name;
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  bool lossy = false;
  EXPECT_EQ(EncodeCodePage(L"a\u041Fb", 1252, &lossy), "a?b");
  EXPECT_TRUE(lossy);
  // A surrogate pair is one character: one mark per unit is what the system gives.
  lossy = false;
  const std::string astral = EncodeCodePage(std::wstring{L'x', wchar_t(0xD83C), wchar_t(0xDF3C)}, 1251, &lossy);
  EXPECT_TRUE(lossy);
  // Only the start is compared, because the number of marks for a pair may differ between systems.
  EXPECT_EQ(astral.substr(0, 2), "x?");
  EXPECT_EQ(EncodeCodePage(L"\u00E9", 4242, &lossy), "?");
  EXPECT_TRUE(lossy);
  // A lone surrogate is written as U+FFFD, which is EF BF BD in UTF-8, and still counts as lossy.
  EXPECT_EQ(EncodeCodePage(std::wstring{wchar_t(0xD800)}, kCodePageUtf8, &lossy), "\xEF\xBF\xBD");
  EXPECT_TRUE(lossy);
}

TEST(CodePage, AnsiCodePageCanBeOverriddenForTests) {
  SetAnsiCodePageForTests(1251);
  EXPECT_EQ(AnsiCodePage(), 1251u);
  // The override is global to the process, so it is reset here before later tests can see it.
  SetAnsiCodePageForTests(0);
  EXPECT_NE(AnsiCodePage(), 0u);
  EXPECT_TRUE(IsCodePageSupported(AnsiCodePage()));
  EXPECT_FALSE(IsCodePageSupported(4242));
}

}  // namespace
}  // namespace kq
