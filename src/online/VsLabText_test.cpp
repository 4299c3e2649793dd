/*
 * Pins down how captions are cut, blanks included, and which colour tags are accepted.
 */
#include "online/VsLabText.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(VsLabText, CutsWordsAndWholeTags) {
  // A blank stands before each tag, so a word before one keeps it.
  const std::vector<std::wstring> want{L" ",    L"<title>", L"KQ ",  L"player ", L"</title>", L"Plays ",
                                       L" ",    L"<b>",     L"all ", L"</b>",    L" ",        L"<br>",
                                       L" ",    L"<color=\"255,000,010\">",    L"red ",     L"</color>"};
  EXPECT_EQ(VsLabWords(L"<title>KQ player</title>Plays <b>all</b><br><color=\"255,000,010\">red</color>"), want);
  // No blank is added after the last word, so only "plain " carries one.
  EXPECT_EQ(VsLabWords(L"plain text"), (std::vector<std::wstring>{L"plain ", L"text"}));
  EXPECT_TRUE(VsLabWords(L"").empty());
}

TEST(VsLabText, ColourTagHasThreeFixedComponents) {
  unsigned c = 0;
  ASSERT_TRUE(VsLabColor(L"<color=\"255,128,001\">", c));
  // Red 255 is the low byte, green 128 (0x80) the middle one and blue 1 the high one.
  EXPECT_EQ(c, 0x0180FFu);
  EXPECT_FALSE(VsLabColor(L"<color=\"255,128,1\">", c));
  // All nine digits are valid here; 256 fails on the range alone.
  EXPECT_FALSE(VsLabColor(L"<color=\"256,000,000\">", c));
  EXPECT_FALSE(VsLabColor(L"<color=\"2x5,000,000\">", c));
  EXPECT_FALSE(VsLabColor(L"<b>", c));
}

}  // namespace
}  // namespace kq
