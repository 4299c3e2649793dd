#include "settings/InterfaceLook.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(InterfaceLook, RowHeightIsOneAndFiveEighthsOfTheFontRoundedToEven) {
  for (const auto& [size, height] : {std::pair{12, 20}, {10, 16}, {11, 18}, {4, 6}, {8, 13}, {0, 0}})
    EXPECT_EQ(PreviewRowHeight(size), height) << size;
}

TEST(InterfaceLook, RowTextsCarryTheirNumberOnlyWhileNumbersShow) {
  EXPECT_EQ(PreviewRowText(1, true, L"Media file "), L"01. Media file 1");
  EXPECT_EQ(PreviewRowText(7, false, L"Media file "), L"Media file 7");
}

TEST(InterfaceLook, RowsTakeThePlayingMissingAndRepeatedColours) {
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

}  // namespace
}  // namespace kq
