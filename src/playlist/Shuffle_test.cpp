/*
 * Tests the shuffle order through ShuffleIndex, directly on sfShuffle, and through the playlist's
 * own reordering. Since results are random, the checks look at properties: each round is a
 * permutation, sizes are followed, and first places are spread out. The shuffle state is global,
 * so the fixture switches it off after each test.
 */
#include "playlist/Shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "playlist/PlayList.h"

namespace kq {
namespace {

struct ShuffleTest : ::testing::Test {
  TPlayList pl;
  void Fill(int n) {
    for (int i = 0; i < n; ++i) pl.AddEntry(L"c:\\" + std::to_wstring(i) + L".avi", true);
  }
  void TearDown() override {
    if (ShuffleOn) pl.Shuffle();
  }
};

TEST_F(ShuffleTest, EveryRoundIsAPermutation) {
  Fill(5);
  pl.Shuffle();
  ASSERT_TRUE(ShuffleOn);
  for (int round = 0; round < 20; ++round) {
    std::set<int32_t> seen;
    for (int k = 0; k < 5; ++k) seen.insert(ShuffleIndex(5, true, false));
    // The list size equals the range, so a rebuild happens only after five steps and each group of
    // five is one full order.
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3, 4})) << round;
  }
  pl.Shuffle();
  EXPECT_FALSE(ShuffleOn);
  EXPECT_EQ(ShuffleOrder, nullptr);
}

TEST_F(ShuffleTest, SmallAndChangingRanges) {
  pl.Shuffle();
  EXPECT_EQ(ShuffleIndex(0, true, false), 0);
  EXPECT_EQ(ShuffleIndex(1, true, false), 0);
  // Prev right after switching on rebuilds and gives the order's first index.
  const int32_t first = ShuffleIndex(4, false, false);
  EXPECT_EQ(first, ShuffleOrder->VirtList[0]);
  EXPECT_EQ(ShuffleOrder->ECurrent, 0);
  // A new size makes a new order of that size.
  std::set<int32_t> seen;
  // The first call sees 6 instead of 4 and rebuilds; the other five finish that order.
  for (int k = 0; k < 6; ++k) seen.insert(ShuffleIndex(6, true, false));
  EXPECT_EQ(ShuffleOrder->LastRange, 6);
  EXPECT_EQ(seen.size(), 6u);
  pl.Shuffle();
  EXPECT_EQ(ShuffleIndex(6, true, false), 0);  // off
}

TEST_F(ShuffleTest, OrdersAreUniformEnough) {
  // Every index reaches every first place over many orders of 4.
  std::vector<int> firstCount(4, 0);
  for (int i = 0; i < 4000; ++i) {
    sfShuffle s(4);
    ++firstCount[static_cast<size_t>(s.VirtList[0])];
    // VirtList has five slots for four indices, so the spare one is left out.
    std::vector<int32_t> order(s.VirtList.begin(), s.VirtList.begin() + 4);
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));
  }
  // About 1000 are expected for each index, so 800 leaves ample room for chance.
  for (int c : firstCount) EXPECT_GT(c, 800);
}

TEST_F(ShuffleTest, VisualShuffleKeepsTheEntries) {
  pl.VisualShuffle();  // empty: nothing
  Fill(50);
  std::vector<std::wstring> before;
  for (int i = 0; i < pl.Count(); ++i) before.push_back(pl.Entries.At(i)->PathFileName);
  pl.VisualShuffle();
  std::vector<std::wstring> after;
  for (int i = 0; i < pl.Count(); ++i) after.push_back(pl.Entries.At(i)->PathFileName);
  // Fifty distinct paths landing in their old order is possible but negligibly likely.
  EXPECT_NE(after, before);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  EXPECT_FALSE(pl.IsUpdating());
}

}  // namespace
}  // namespace kq
