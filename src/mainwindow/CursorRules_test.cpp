// The cursor's visibility rules in their order, and the bounded balance of
// the system's show count.
#include "mainwindow/CursorRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// Each case starts from a fresh copy of the hidden state and changes what it names, so a visible
// result comes from that change alone.
TEST(CursorRules, FirstRuleThatAppliesDecides) {
  TCursorState fs;  // full screen, nothing shown, time out run out: hidden
  fs.fullScreenLayout = fs.isFullScreen = true;
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(TCursorState&);
    bool visible;
  } cases[] = {
      {"full screen, no panels, timed out", [](TCursorState&) {}, false},
      {"still counting", [](TCursorState& s) { s.mouseTimeOut = 3; }, true},
      {"menu open", [](TCursorState& s) { s.hideBlocked = true; }, true},
      {"windowed", [](TCursorState& s) { s.fullScreenLayout = false; }, true},
      {"playlist shown", [](TCursorState& s) { s.playListVisible = true; }, true},
      {"inactive", [](TCursorState& s) { s.windowActive = false; }, true},
      {"hover shown", [](TCursorState& s) { s.cpanelHoverShown = true; }, true},
      {"caption hover", [](TCursorState& s) { s.captionHoverShown = true; }, true},
      {"panel with show-mouse option",
       [](TCursorState& s) {
         s.controlPanelVisible = true;
         s.showMouseFSp = true;
       },
       true},
      {"panel without option, timed out", [](TCursorState& s) { s.controlPanelVisible = true; }, false},
      {"panel without option, not full screen size",
       [](TCursorState& s) {
         // The layout flag stays set while the full-screen flag is cleared, so the last hiding
         // rule no longer applies.
         s.controlPanelVisible = true;
         s.isFullScreen = false;
       },
       true},
      {"caption without option, timed out", [](TCursorState& s) { s.captionVisible = true; }, false},
  };
  for (const Case& c : cases) {
    TCursorState s = fs;
    c.change(s);
    EXPECT_EQ(CursorVisibleFor(s), c.visible) << c.what;
  }
}

TEST(CursorRules, BalanceStopsAtTheTargetAndNeverLoopsForever) {
  // From -3 three calls reach 0, where showing stops; hiding then needs one call to reach -1.
  int count = -3, calls = 0;
  // Behaves like ShowCursor: a call moves the count by one and returns the new value.
  auto show = [&](bool on) {
    ++calls;
    return count += on ? 1 : -1;
  };
  EXPECT_EQ(BalanceCursor(true, show), 0);
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(BalanceCursor(false, show), -1);
  EXPECT_EQ(calls, 1);
  // A count that never moves: bounded.
  calls = 0;
  // The count stays at -5, below the target of 0, so only the limit of 16 ends the loop.
  EXPECT_EQ(BalanceCursor(true, [&](bool) { return ++calls, -5; }, 16), -5);
  EXPECT_EQ(calls, 16);
}

}  // namespace
}  // namespace kq
