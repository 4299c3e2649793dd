/*
 * Checks the search box's idle count and key routing, giving each run of ticks and each key a
 * fresh state so that no count carries over.
 */
#include "mainwindow/SearchBox.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(SearchBox, ResetsOnTheTickAfterTheTimeOutAndOnlyWithTheAutoReset) {
  TSearchBoxState st;
  int resetAt = 0;
  // Stops at the first reset: with a limit of 5, ticks 1 to 5 return false and the sixth, 6 > 5,
  // returns true.
  for (int tick = 1; tick <= 10 && !resetAt; ++tick)
    if (SearchTickResets(st, 5, true)) resetAt = tick;
  EXPECT_EQ(resetAt, 6) << "five seconds idle is not yet over the limit";

  TSearchBoxState off;
  for (int tick = 1; tick <= 50; ++tick) EXPECT_FALSE(SearchTickResets(off, 5, false));
  EXPECT_EQ(off.SearchIdleTicks, 50) << "the count runs on; only the reset waits";
}

TEST(SearchBox, KeysRestartTheIdleCountAndPickTheirPath) {
  struct Case {
    uint16_t key;
    int32_t bound;
    TSearchKey want;
  } cases[] = {
      {38, 0, TSearchKey::Swallow},        {40, 253, TSearchKey::Swallow},
      {13, 253, TSearchKey::ToCommandCenter}, {'W', 250, TSearchKey::ToCommandCenter},
      {27, 0, TSearchKey::Reset},          {27, 453, TSearchKey::Reset},
      {'A', 0, TSearchKey::Pass},          {32, 102, TSearchKey::Pass},
  };
  for (const Case& c : cases) {
    TSearchBoxState st;
    // Starts above zero to show that every path clears the count, swallowed keys included.
    st.SearchIdleTicks = 4;
    EXPECT_EQ(PlanSearchKey(st, c.key, c.bound), c.want) << c.key << " bound to " << c.bound;
    EXPECT_EQ(st.SearchIdleTicks, 0);
  }
}

}  // namespace
}  // namespace kq
