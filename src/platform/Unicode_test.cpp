/*
 * Checks both conversion directions against literal byte and unit sequences: well-formed text must
 * round-trip, and damaged text must give an exact number of U+FFFD.
 */
#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::wstring utf16;
};

// Well-formed text must survive both directions unchanged.
TEST(Unicode, RoundTripsWellFormedText) {
  const Case cases[] = {
      {"empty", "", L""},
      {"ascii", "KQ.xml", L"KQ.xml"},
      {"two-byte", "\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
      {"three-byte", "\xE2\x82\xAC 5", L"\u20AC 5"},
      {"cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", L"\u041F\u0440\u0438"},
      {"astral pair", "\xF0\x9F\x8E\xB5", std::wstring{wchar_t(0xD83C), wchar_t(0xDFB5)}},
      {"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
  }
}

// Foreign files are often damaged; bad bytes must become U+FFFD, never vanish
// or swallow the valid text after them.
TEST(Unicode, ReplacesMalformedUtf8) {
  // The number of replacements depends on the lead. C0 is no valid lead, so C0 AF gives two, while
  // E0 80 80 is read as one whole sequence and gives one.
  const Case cases[] = {
      {"lone continuation", "a\x80z", L"a\uFFFDz"},
      {"truncated at end", "a\xE2\x82", L"a\uFFFD"},
      {"truncated mid-text", "\xE2\x82z", L"\uFFFDz"},
      {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xE0\x80\x80", L"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD"},
      {"latin-1 byte", "caf\xE9!", L"caf\uFFFD!"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Unicode, ReplacesLoneSurrogates) {
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xBD escape.
  EXPECT_EQ(Utf16ToUtf8(std::wstring{L'a', wchar_t(0xD800), L'b'}), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf16ToUtf8(std::wstring{wchar_t(0xDC00)}), "\xEF\xBF\xBD");
  // A high surrogate at the very end has no partner to look at.
  EXPECT_EQ(Utf16ToUtf8(std::wstring{wchar_t(0xD83C)}), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kq
