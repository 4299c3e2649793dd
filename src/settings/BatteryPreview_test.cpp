/*
 * Checks the preview's rectangles, colour limits, opacity and blending against values worked out
 * by hand.
 */
#include "settings/BatteryPreview.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(BatteryPreview, ShapeOfTheIndicator) {
  // A 176 x 70 box: body 156 x 50 from (10,10); terminal 8 wide, 16 high.
  const TBatteryShape full = BatteryShape(176, 70, 100);
  EXPECT_EQ(full.Body, (TBatteryBox{10, 10, 166, 60}));
  // The body's middle is 10 + 25 = 35 and a sixth of its height 50 / 6 = 8, hence 27 to 43.
  EXPECT_EQ(full.Terminal, (TBatteryBox{166, 27, 174, 43}));
  EXPECT_EQ(full.Inside, (TBatteryBox{12, 12, 164, 58}));
  EXPECT_EQ(full.Bar, (TBatteryBox{13, 13, 164, 57}));
  EXPECT_EQ(BatteryShape(176, 70, 50).Bar.Right, 10 + 1 + 153 * 50 / 100);
  const TBatteryShape empty = BatteryShape(176, 70, 0);
  EXPECT_EQ(empty.Bar.Right, empty.Bar.Left) << "never left of its start";
}

TEST(BatteryPreview, ColourOfTheLevelAndOpacity) {
  struct Case {
    int level;
    // Levels on each limit and one above it, where a wrong comparison would show.
    TBatteryColor color;
  } cases[] = {{25, TBatteryColor::Low}, {26, TBatteryColor::Middle}, {60, TBatteryColor::Middle},
               {61, TBatteryColor::High}, {0, TBatteryColor::Low}};
  for (const Case& c : cases) EXPECT_EQ(BatteryColorOf(c.level, 25, 60), c.color) << c.level;
  EXPECT_EQ(BatteryOpacity(100), 255);
  // 10 * 2.55 is 25.5, which rounds up.
  EXPECT_EQ(BatteryOpacity(10), 26);
  EXPECT_EQ(BatteryOpacity(35), 89);
  EXPECT_EQ(BlendColor(0x0000FF, 0xFFFFFF, 255), 0x0000FFu);
  EXPECT_EQ(BlendColor(0x0000FF, 0xFFFFFF, 0), 0xFFFFFFu);
  // 254 * 127 / 255 is about 126.5; plain truncation would give 0x7E.
  EXPECT_EQ(BlendColor(0x000000, 0x0000FE, 128), 0x00007Fu);
}

}  // namespace
}  // namespace kq
