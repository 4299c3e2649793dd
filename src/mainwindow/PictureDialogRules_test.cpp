/*
 * Checks the picture dialog rules against exact results, with no window needed. The ratio, turn
 * and zoom checks also go there and back, so a change to one function of such a pair has to be
 * matched in the other.
 */
#include "mainwindow/PictureDialogRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(PictureDialogRules, RatioTextsAndRadioButtonsRoundTrip) {
  EXPECT_EQ(ParseRatioText(L"21:9"), (TRatioPair{21, 9}));
  EXPECT_EQ(ParseRatioText(L" 7 : 3 "), (TRatioPair{7, 3}));
  EXPECT_EQ(ParseRatioText(L"2.35 : 1"), (TRatioPair{1, 1}));  // not a whole number
  EXPECT_EQ(ParseRatioText(L"abc"), (TRatioPair{1, 1}));
  EXPECT_EQ(ParseRatioText(L""), (TRatioPair{1, 1}));
  const struct {
    TRatioPair ratio;
    int radio;
  } cases[] = {{{0, 0}, 1}, {{4, 3}, 2}, {{16, 9}, 3}, {{21, 9}, 4}, {{0, 1}, 5}, {{1, 0}, 6}, {{-1, -1}, 0},
               {{-10, -10}, 0}, {{0, 5}, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(RatioRadio(c.ratio), c.radio) << c.ratio.first << ":" << c.ratio.second;
    // Radio 0 is skipped because RadioRatio turns it into 0:0 rather than the pair it came from,
    // and 4 because an empty caption parses to 1:1.
    if (c.radio > 0 && c.radio != 4) {
      EXPECT_EQ(RadioRatio(c.radio, L""), c.ratio);
    }
  }
  EXPECT_EQ(RadioRatio(4, L"21:9"), (TRatioPair{21, 9}));
}

// The labels end in a colon, a space, and a colon with a space; each has to come out with a single
// colon.
TEST(PictureDialogRules, CaptionsHaveOneColonAndTheBarsPercentages) {
  EXPECT_EQ(PercentCaption(L"Brightness:", BrightnessPercent(0)), L"Brightness: 50%");
  EXPECT_EQ(PercentCaption(L" Contrast ", ContrastPercent(100)), L"Contrast: 50%");
  EXPECT_EQ(PercentCaption(L"Saturation: ", SaturationPercent(150)), L"Saturation: 50%");
  EXPECT_EQ(BrightnessPercent(-100), 0);
  EXPECT_EQ(BrightnessPercent(100), 100);
  EXPECT_EQ(SaturationPercent(300), 100);
  EXPECT_EQ(ZoomText(150, 100), L"150% x 100%");
  EXPECT_EQ(ZoomYBarPosition(150), 200);
  EXPECT_EQ(ZoomYFromBar(ZoomYBarPosition(75)), 75);
}

// Left passes 90, 180 and 270 before 0, right passes -90, -180 and -270, so the sign keeps the
// direction of the turn.
TEST(PictureDialogRules, TurnsComeBackToUpright) {
  int d = 0;
  for (int i = 0; i < 4; ++i) d = TurnLeft(d);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(TurnRight(TurnLeft(0)), 0);
  EXPECT_EQ(TurnRight(0), -90);
  d = 0;
  for (int i = 0; i < 4; ++i) d = TurnRight(d);
  EXPECT_EQ(d, 0);
}

// 1000x1 lies beyond the search range and stops at its edge, 100:1.
TEST(PictureDialogRules, ApproximateRatioPicksTheSmallestBestPair) {
  const struct {
    int32_t w, h;
    const wchar_t* text;
  } cases[] = {{1920, 1080, L"16:9"}, {720, 576, L"5:4"}, {640, 480, L"4:3"}, {160, 120, L"4:3"},
               {0, 0, L"0:0"}, {100, 0, L"0:0"}, {1, 1, L"1:1"}, {1000, 1, L"100:1"}};
  for (const auto& c : cases) EXPECT_EQ(ApproximateRatio(c.w, c.h).Text, c.text) << c.w << "x" << c.h;
  EXPECT_EQ(ApproximateRatio(1920, 1080).N, 16);
  EXPECT_EQ(ApproximateRatio(1920, 1080).D, 9);
}

TEST(PictureDialogRules, RatioEditsTakeDigitsAndRefillAnEmptyField) {
  std::wstring put;
  EXPECT_EQ(FilterRatioKey(L'7', false, L"4", put), L'7');
  EXPECT_TRUE(put.empty());
  EXPECT_EQ(FilterRatioKey(L'x', false, L"4", put), 0);
  EXPECT_EQ(FilterRatioKey(L'\b', false, L"4", put), L'\b');
  // The letter is dropped, yet the empty field still gets its fill.
  EXPECT_EQ(FilterRatioKey(L'a', true, L"3", put), 0);
  EXPECT_EQ(put, L"3");
}

TEST(PictureDialogRules, PanMapScalesEveryRectangleByOneFactor) {
  const TMapRect rects[] = {{0, 0, 1000, 500}, {100, 100, 500, 400}, {}};
  const TPanMap m = MakePanMap(rects, 3, 200, 200);
  EXPECT_DOUBLE_EQ(m.Factor, 0.2);  // the width decides
  // The union starts at 0, 0, so only the factor acts: 500 * 0.2 = 100 and 400 * 0.2 = 80.
  EXPECT_EQ(m.Scaled(rects[1]), (TMapRect{20, 20, 100, 80}));
  EXPECT_EQ(Intersection({0, 0, 10, 10}, {5, 5, 20, 20}), (TMapRect{5, 5, 10, 10}));
  EXPECT_TRUE(Intersection({0, 0, 10, 10}, {20, 20, 30, 30}).Empty());
  // Only the empty rectangle is passed, so there is no union and the factor keeps its initial 0.
  EXPECT_EQ(MakePanMap(rects + 2, 1, 100, 100).Factor, 0);
}

TEST(PictureDialogRules, ThumbnailPreviewCellsFollowTheGrid) {
  // 3 rows, 5 columns in 309 x 144: cells of 61 x 48.
  EXPECT_EQ(ThumbCell(309, 144, 3, 5, 0, 0), (TMapRect{2, 2, 57, 44}));
  // Left is 61 * 4 + 2 = 246 and right 61 * 5 - 4 = 301; the remainder of 309 / 5 stays unused at
  // the right.
  EXPECT_EQ(ThumbCell(309, 144, 3, 5, 2, 4), (TMapRect{246, 98, 301, 140}));
  // Zero rows has to return before the division by rows.
  EXPECT_TRUE(ThumbCell(309, 144, 0, 5, 0, 0).Empty());
}

}  // namespace
}  // namespace kq
