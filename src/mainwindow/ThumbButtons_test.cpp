/*
 * Checks RefreshThumbBar by value, without a window. The first test covers the init phase alone,
 * the second feeds each known player state into one started bar, and the third shows what a later
 * refresh leaves alone.
 */
#include "mainwindow/ThumbButtons.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(ThumbButtons, StartWorksOutEveryButton) {
  struct Case {
    const char* what;
    TThumbInput in;
    bool prev, stop, next;
  };
  // The inputs follow TThumbInput's field order: init, list, play position, selected row, count,
  // file loaded, search, state. The rows with a loaded file use state 3, because state 0 would
  // switch stop off again after the init phase had enabled it.
  const Case cases[] = {
      {"empty list", {true, true, -1, -1, 0, false, 0, 0}, false, false, false},
      {"no list, new files searched", {true, false, -1, -1, 0, false, 1, 0}, false, false, true},
      {"first of three, loaded", {true, true, 0, 0, 3, true, 0, 3}, false, true, true},
      {"last of three, last row selected", {true, true, 2, 2, 3, true, 0, 3}, true, true, false},
      {"last plays, an earlier row selected", {true, true, 2, 0, 3, true, 0, 3}, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TThumbBar bar = RefreshThumbBar({}, c.in);
    EXPECT_EQ(bar.buttons[0].enabled, c.prev);
    EXPECT_EQ(bar.buttons[1].enabled, c.stop);
    EXPECT_EQ(bar.buttons[3].enabled, c.next);
    EXPECT_TRUE(bar.buttons[2].enabled);
    EXPECT_TRUE(bar.buttons[4].enabled);
    EXPECT_EQ(bar.buttons[0].icon, kThumbIconPrev);
    EXPECT_EQ(bar.buttons[4].icon, kThumbIconFullScreen);
  }
}

TEST(ThumbButtons, StateSetsPlayPauseOverlayAndProgress) {
  struct Case {
    int32_t state;
    bool stop;
    int32_t playPauseIcon, overlay;
    TThumbProgress progress;
  };
  const Case cases[] = {
      {0, false, kThumbIconPlay, kThumbIconNone, TThumbProgress::None},
      {1, true, kThumbIconPause, kThumbIconPause, TThumbProgress::Normal},
      {3, true, kThumbIconPlay, kThumbIconPlay, TThumbProgress::Paused},
      {4, true, kThumbIconPause, kThumbIconPause, TThumbProgress::Normal},
      {5, false, kThumbIconPlay, kThumbIconNone, TThumbProgress::None},
  };
  // State 0 leaves stop disabled here although a file is loaded, so states 1, 3 and 4 have to
  // enable it themselves.
  const TThumbBar start = RefreshThumbBar({}, {true, true, 1, 1, 3, true, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    TThumbInput in{false, true, 1, 1, 3, true, 0, c.state};
    const TThumbBar bar = RefreshThumbBar(start, in);
    EXPECT_EQ(bar.buttons[1].enabled, c.stop);
    EXPECT_TRUE(bar.buttons[2].enabled);
    EXPECT_EQ(bar.buttons[2].icon, c.playPauseIcon);
    EXPECT_EQ(bar.overlay, c.overlay);
    EXPECT_EQ(bar.progress, c.progress);
  }
}

// After start the previous and next buttons keep what start gave them.
TEST(ThumbButtons, LaterRefreshesLeavePreviousAndNextAsStartLeftThem) {
  // Position 0 of 3 gives previous off and next on. The later call passes position 2 of 3, for
  // which the init phase would give the opposite of both, so unchanged values prove they were
  // carried over.
  const TThumbBar start = RefreshThumbBar({}, {true, true, 0, 0, 3, false, 0, 0});
  ASSERT_FALSE(start.buttons[0].enabled);
  ASSERT_TRUE(start.buttons[3].enabled);
  const TThumbBar later = RefreshThumbBar(start, {false, true, 2, 2, 3, true, 0, 1});
  EXPECT_FALSE(later.buttons[0].enabled);
  EXPECT_TRUE(later.buttons[3].enabled);
}

}  // namespace
}  // namespace kq
