#include "mainwindow/SeekPreview.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(SeekPreview, PositionAtTheBarClampsToTheMedia) {
  struct Case {
    int x, w;
    int64_t dur, want;
  } cases[] = {
      {12, 424, 10000, 0},     {212, 424, 10000, 5000},  {412, 424, 10000, 10000},
      {0, 424, 10000, 0},      {420, 424, 10000, 10000},  // the ends beyond the scale
      {100, 24, 10000, 0},     {100, 424, 0, 0},          // no scale, no duration
  };
  for (const Case& c : cases) EXPECT_EQ(PreviewPositionAt(c.x, c.w, c.dur), c.want) << c.x << " of " << c.w;
}

TEST(SeekPreview, PlacedOnTheMonitorAndAlignedWithTheWindowNearItsEdges) {
  struct Case {
    int x, p, ml, mw, fl, fw, want;
  } cases[] = {
      {500, 250, 0, 1280, 100, 800, 375},            // centred on the cursor
      {150, 250, 0, 1280, 100, 800, 100},            // near the window's left edge
      {850, 250, 0, 1280, 100, 800, 650},            // near its right edge
      {10, 250, 0, 1280, 0, 1280, 0},                // the monitor's left edge
      {1275, 250, 0, 1280, 0, 1280, 1030},           // the monitor's right edge
      {-640, 250, -1280, 1280, -1280, 1280, -765},   // a monitor at negative coordinates
      {-5, 250, -1280, 1280, -1280, 1280, -250},
      {600, 1300, 0, 1280, -100, 1480, 0},           // wider than the monitor
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewLeft(c.x, c.p, c.ml, c.mw, c.fl, c.fw), c.want) << "x " << c.x << " p " << c.p;
}

TEST(SeekPreview, SizeFollowsTheVideoAndTheWheelWithinBounds) {
  EXPECT_EQ(PreviewHeightFor(250, 160, 120, 160), 190);
  EXPECT_EQ(PreviewHeightFor(250, 0, 0, 160), 160);
  struct Case {
    TPreviewSize now;
    int delta, monitorW, vw, vh;
    TPreviewSize want;
  } cases[] = {
      {{250, 160}, 120, 1280, 160, 120, {260, 195}},
      {{250, 160}, -120, 1280, 160, 120, {240, 180}},
      {{50, 38}, -120, 1280, 160, 120, {50, 38}},        // never narrower than 50
      {{1275, 956}, 240, 1280, 160, 120, {1280, 960}},   // nor wider than the monitor
      {{250, 160}, 120, 1280, 0, 0, {260, 160}},          // unknown video: the height stays
  };
  for (const Case& c : cases) {
    const TPreviewSize s = PreviewWheelSize(c.now, c.delta, c.monitorW, c.vw, c.vh);
    EXPECT_EQ(s.W, c.want.W) << c.now.W << " by " << c.delta;
    EXPECT_EQ(s.H, c.want.H) << c.now.W << " by " << c.delta;
  }
}

TEST(SeekPreview, ModesAndTheFollowersTick) {
  EXPECT_TRUE(PreviewModeAllows(1, false, false));
  EXPECT_FALSE(PreviewModeAllows(2, false, true));
  EXPECT_TRUE(PreviewModeAllows(2, true, false));
  EXPECT_FALSE(PreviewModeAllows(3, true, false));
  EXPECT_TRUE(PreviewModeAllows(3, false, true));
  EXPECT_FALSE(PreviewModeAllows(0, true, true));

  using F = TPreviewFollow;
  struct Case {
    TPreviewFollowState s;
    F want;
  } cases[] = {
      {{true, true, true, 5000, -1}, F::kRender},
      {{true, true, true, 5000, 5000}, F::kRefresh},
      {{true, false, true, 5000, -1}, F::kNothing},   // a render still runs
      {{true, true, false, 5000, -1}, F::kNothing},   // not shown yet
      {{false, true, true, 5000, 5000}, F::kClose},   // the hover ended
      {{false, true, false, 5000, 5000}, F::kNothing},
  };
  for (const Case& c : cases) EXPECT_EQ(PreviewFollowStep(c.s), c.want);
}

// The direct algorithm: a hover renders once per showing in modes 1 and 3,
// mode 2 keeps rendering while the preview is up or the middle button held
// and asks for it only with the button; the tick shows on a moved cursor.
TEST(SeekPreview, DirectAlgorithmsHoverAndTick) {
  struct Case {
    int mode, status;
    bool middle, on, render, want;
  } cases[] = {
      {1, 0, false, false, true, true},  {1, 1, false, false, false, false},
      {2, 0, false, false, false, false}, {2, 1, false, false, true, false},
      {2, 0, true, false, true, true},   {3, 0, false, true, true, true},
      {3, 0, false, false, false, false}, {3, 1, false, true, false, false},
      {0, 0, true, true, false, false},
  };
  for (const Case& c : cases) {
    const TDirectHover h = DirectPreviewHover(c.mode, c.status, c.middle, c.on);
    EXPECT_EQ(h.render, c.render) << c.mode << "/" << c.status;
    EXPECT_EQ(h.want, c.want) << c.mode << "/" << c.status;
  }
  EXPECT_EQ(DirectPreviewTick(true, true, true, 100, 90), TDirectTick::kShow);
  EXPECT_EQ(DirectPreviewTick(true, true, true, 100, 100), TDirectTick::kNothing);
  EXPECT_EQ(DirectPreviewTick(true, false, true, 100, 90), TDirectTick::kClose);
  EXPECT_EQ(DirectPreviewTick(false, true, true, 100, 90), TDirectTick::kClose);
}

}  // namespace
}  // namespace kq
