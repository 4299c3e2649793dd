/*
 * Pins down the pure rules behind the Interface page with tables of inputs and expected results:
 * row height, text and colours, the two page addresses, the audio skin's step aside and the enable
 * states of the window boxes. No window or settings store is needed, since the rules take their
 * data as arguments. In the table tests a failing row prints its key value or number.
 */
#include "settings/InterfaceLook.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(InterfaceLook, RowHeightIsOneAndFiveEighthsOfTheFontRoundedToEven) {
  // 12 gives 19.5 and 4 gives 6.5, the two halves: one goes up to 20, the other down to 6, which
  // plain rounding up would miss.
  for (const auto& [size, height] : {std::pair{12, 20}, {10, 16}, {11, 18}, {4, 6}, {8, 13}, {0, 0}})
    EXPECT_EQ(PreviewRowHeight(size), height) << size;
}

TEST(InterfaceLook, RowTextsCarryTheirNumberOnlyWhileNumbersShow) {
  EXPECT_EQ(PreviewRowText(1, true, L"Media file "), L"01. Media file 1");
  EXPECT_EQ(PreviewRowText(7, false, L"Media file "), L"Media file 7");
}

TEST(InterfaceLook, RowsTakeThePlayingMissingAndRepeatedColours) {
  // Every colour has its own number, so a mixed-up field shows: a look of {1, 4} is background 1
  // with the playing colour 4.
  TPreviewColors c{1, 2, 3, 4, 5, 6, true};
  const struct {
    int row;
    bool selected, strike;
    TPreviewRowLook look;
  } cases[] = {
      {1, false, true, {1, 4, false, false}},
      {2, false, true, {1, 2, false, false}},
      {3, true, true, {3, 2, false, true}},
      {4, false, true, {1, 5, true, false}},
      {4, false, false, {1, 5, false, false}},
      {5, true, true, {3, 6, false, true}},
      {7, false, true, {1, 2, false, false}},
  };
  for (const auto& t : cases) {
    c.StrikeOutDeleted = t.strike;
    EXPECT_EQ(PreviewRowLookFor(t.row, t.selected, c), t.look) << t.row;
  }
}

TEST(InterfaceLook, TranslationsPageTakesTheHelpPrefixEncoded) {
  // An ampersand, equals sign or space would change the query if it went in raw, so they must come
  // out as %26, %3D and %20; the Cyrillic letter checks the two-byte path.
  const struct {
    const wchar_t *site, *prefix, *url;
  } cases[] = {
      {L"https://www.corvalyn.com", L"EN", L"https://www.corvalyn.com/translations/?lang=EN"},
      {L"http://127.0.0.1:9/site/", L"", L"http://127.0.0.1:9/site/translations/?lang=ru"},
      {L"http://h", L"a&b=c d", L"http://h/translations/?lang=a%26b%3Dc%20d"},
      {L"http://h", L"\x0443", L"http://h/translations/?lang=%D1%83"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslationsPageUrl(c.site, c.prefix), c.url) << c.prefix;
}

TEST(InterfaceLook, SkinsPageIsOneAddressWhateverTheSitesEnd) {
  EXPECT_EQ(SkinsPageUrl(L"https://www.corvalyn.com"), L"https://www.corvalyn.com/skins/");
  EXPECT_EQ(SkinsPageUrl(L"http://127.0.0.1:9/site//"), L"http://127.0.0.1:9/site/skins/");
  EXPECT_EQ(SkinsPageUrl(L""), L"") << "no site, no link";
  // Trailing slashes are stripped before the path is added, so a site of only slashes counts as
  // none.
  EXPECT_EQ(SkinsPageUrl(L"/"), L"");
}

TEST(InterfaceLook, AudioSkinBoxLeavesTheVideoSkinForItsNeighbour) {
  const std::vector<std::wstring> items{L"A.kqs", L"Video.kqs", L"C.kqs"};
  const struct {
    std::vector<std::wstring> items;
    int index;
    int kept;
  } cases[] = {
      {items, 1, 0},                       // up one
      {{L"Video.kqs", L"B.kqs"}, 0, 1},    // the first moves down
      {{L"Video.kqs"}, 0, 0},              // nowhere to go
      {items, 2, 2},                       // another skin stays
      {{L"video.kqs", L"B.kqs"}, 1, 1},    // compared exactly: B is kept
      {items, -1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(AudioSkinIndexOnExit(c.items, c.index, L"Video.kqs"), c.kept) << c.index;
  EXPECT_EQ(AudioSkinIndexOnExit({L"video.kqs", L"B.kqs"}, 0, L"Video.kqs"), 0) << "case differs: kept";
}

// Each row: the boxes' changes in order, then Fit, FitPList, Inside enabled.
TEST(InterfaceLook, WindowBoxesFollowTheirChangesOnly) {
  const struct {
    std::vector<std::pair<bool, bool>> changes;  // fitting box?, checked
    TWindowBoxStates after;
  } cases[] = {
      {{}, {true, true, true}},                                     // both read unchecked
      {{{true, true}}, {true, true, false}},                        // fitting on
      {{{true, true}, {true, false}}, {true, false, true}},         // and off again
      {{{false, true}}, {false, false, true}},                      // work area on
      {{{false, true}, {false, false}}, {true, true, true}},        // and off again
      {{{true, true}, {false, true}}, {false, false, false}},       // both read checked
  };
  // Each case starts from fresh states and feeds its changes one after the other, as the result
  // depends on their order: fitting on, then off, leaves FitPList disabled though both boxes are
  // clear.
  for (size_t i = 0; i < std::size(cases); ++i) {
    TWindowBoxStates s;
    for (const auto& [fit, checked] : cases[i].changes) s = WindowBoxChanged(s, fit, checked);
    EXPECT_EQ(s, cases[i].after) << "case " << i;
  }
}

}  // namespace
}  // namespace kq
