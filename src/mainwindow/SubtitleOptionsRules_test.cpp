/*
 * Exercises the dialog's rules as plain functions, so no window is created. The conversion tests
 * pin down the grid, the key filters, the delay and the character sets by example. The field test
 * runs the bindings against a preference store loaded from a short XML string, and the last test
 * checks the softening on tiny images.
 */
#include "mainwindow/SubtitleOptionsRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kq {
namespace {

TEST(SubtitleOptionsRules, GridButtonsStoreKeypadPositions) {
  EXPECT_EQ(GridPosition(1), 7);
  EXPECT_EQ(GridPosition(8), 2);
  EXPECT_EQ(GridPosition(9), 3);
  // The round trip shows that no two buttons share a position, so a stored value leads back to the
  // button that wrote it.
  for (int r = 1; r <= 9; ++r) EXPECT_EQ(GridRadio(GridPosition(r)), r);
  EXPECT_EQ(GridRadio(0), 0);
}

TEST(SubtitleOptionsRules, EditsFilterTheirKeys) {
  EXPECT_TRUE(AcceptsSignedDigit(L'-'));
  EXPECT_TRUE(AcceptsSignedDigit(L'7'));
  EXPECT_FALSE(AcceptsSignedDigit(L'\b'));
  EXPECT_FALSE(AcceptsSignedDigit(L'a'));
  EXPECT_EQ(FilterDelayKey(L',', L"1"), L'.');
  // A comma counts as the dot it would become, so the dot already in the text blocks it.
  EXPECT_EQ(FilterDelayKey(L',', L"1.5"), 0);
  EXPECT_EQ(FilterDelayKey(L'-', L""), L'-');
  EXPECT_EQ(FilterDelayKey(L'+', L"-2"), 0);
  EXPECT_EQ(FilterDelayKey(L'x', L""), 0);
  EXPECT_EQ(FilterDelayKey(L'\b', L"12"), L'\b');
}

TEST(SubtitleOptionsRules, DelayIsWholeMillisecondsOrZero) {
  EXPECT_EQ(DelayValue(L"-250"), -250);
  EXPECT_EQ(DelayValue(L"+40"), 40);
  EXPECT_EQ(DelayValue(L"1.5"), 0);
  EXPECT_EQ(DelayValue(L""), 0);
  EXPECT_EQ(DelayValue(L"-"), 0);
  // Twenty digits exceed the signed 64-bit range, and the result is 0 rather than a clamped limit.
  EXPECT_EQ(DelayValue(L"99999999999999999999"), 0);
}

TEST(SubtitleOptionsRules, CharsetsByNumber) {
  const auto items = CharsetItems();
  ASSERT_EQ(items.size(), 19u);
  EXPECT_EQ(CharsetOfItem(items[size_t(CharsetItemFor(204))]), 204);
  EXPECT_EQ(CharsetItemFor(1), 1);  // "DEFAULT (1)" before any later "1"
  EXPECT_EQ(CharsetItemFor(999), -1);
}

// A bad ratio leaves every key as it was, the ones before it included.
TEST(SubtitleOptionsRules, ABadFieldWritesNothing) {
  CXMLPrefs prefs;
  prefs.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<APP>\r\n</APP>\r\n", L"APP");
  const auto fields = SubtitleFields();
  std::vector<TFieldValue> values;
  for (const TFieldBinding& b : fields) values.push_back(ReadField(b, prefs));
  const auto at = [&](const wchar_t* name) {
    return size_t(std::find_if(fields.begin(), fields.end(), [&](const TFieldBinding& b) {
      return std::wstring(b.Control) == name;
    }) - fields.begin());
  };
  values[at(L"udScaleX")].Text = L"150";
  values[at(L"edtVidR")].Text = L"";
  TPageFlags flags;
  EXPECT_EQ(ApplyFields(fields, values, prefs, flags), std::optional<size_t>(at(L"edtVidR")));
  EXPECT_FALSE(prefs.ExistAttr(L"Subtitles.View.Font.ScaleX"));
  values[at(L"edtVidR")].Text = L"1000";
  EXPECT_EQ(ApplyFields(fields, values, prefs, flags), std::nullopt);
  EXPECT_EQ(prefs.ReadInteger(L"Subtitles.View.Font.ScaleX"), 150);
  // The store began empty, so the tick comes from the binding's own default and has survived the
  // write.
  EXPECT_TRUE(ReadField(fields[at(L"cbShowSubs")], prefs).Checked);
}

TEST(SubtitleOptionsRules, SoftenPullsDifferingNeighboursTowardThePixel) {
  // 3x1: white in the middle between black.
  std::vector<uint32_t> px{0, 0xFFFFFF, 0};
  // Strength 50 gives the factor 50 / (50 + 50), so a channel at 0 pulled toward 255 reaches 127.5
  // and rounds up to 0x80.
  Soften(px, 3, 1, 50);
  // The middle pixel moves its left neighbour half way; the wrap then
  // moves that one's neighbours too.
  EXPECT_EQ(px[0] & 0xFF, 0x80u);
  std::vector<uint32_t> flat(6, 0x123456);
  Soften(flat, 3, 2, 10);
  EXPECT_EQ(flat, std::vector<uint32_t>(6, 0x123456));
}

}  // namespace
}  // namespace kq
