/*
 * Checks the gauge's geometry and colours with fixed numbers, calling the functions directly
 * without a window.
 */
#include "outside/renderer/BatteryGauge.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(BatteryGauge, CornersSitInsideThePanelsMargin) {
  // In a 400 by 300 panel the far edges come from 400 - 64 - 10 = 326 and 300 - 28 - 10 = 262.
  // Codes 0 and 9 name no corner and must land where 6 does.
  struct Case {
    int32_t corner;
    GaugeBox box;
  } cases[] = {
      {4, {10, 10, 74, 38}},      {6, {326, 10, 390, 38}},  {1, {10, 262, 74, 290}},
      {3, {326, 262, 390, 290}},  {0, {326, 10, 390, 38}},  {9, {326, 10, 390, 38}},
  };
  for (const Case& c : cases) EXPECT_EQ(GaugePlace(400, 300, c.corner), c.box) << c.corner;
}

TEST(BatteryGauge, BarGrowsWithTheChargeAndStaysInsideTheBody) {
  const GaugeParts empty = GaugeLayout(64, 28, 0), half = GaugeLayout(64, 28, 50), full = GaugeLayout(64, 28, 100),
                   over = GaugeLayout(64, 28, 140), under = GaugeLayout(64, 28, -1);
  EXPECT_EQ(empty.bar.right, empty.bar.left) << "nothing drawn at 0 %";
  // Charges outside 0 to 100 must clamp to the same bar as the nearest end.
  EXPECT_EQ(under.bar, empty.bar);
  EXPECT_EQ(over.bar, full.bar);
  EXPECT_LT(half.bar.right, full.bar.right);
  EXPECT_GT(half.bar.right, half.bar.left);
  EXPECT_LE(full.bar.right, full.inside.right);
  EXPECT_EQ(full.body, (GaugeBox{0, 0, 60, 28}));
  EXPECT_EQ(full.terminal, (GaugeBox{60, 10, 64, 18}));
}

TEST(BatteryGauge, ColourByLevelAndThroughTheTransparency) {
  BatteryColours c;
  // Both levels belong to the lower colour: 25 is still low and 60 still middle.
  EXPECT_EQ(ChargeColour(c, 25), c.low);
  EXPECT_EQ(ChargeColour(c, 26), c.middle);
  EXPECT_EQ(ChargeColour(c, 60), c.middle);
  EXPECT_EQ(ChargeColour(c, 61), c.high);
  EXPECT_EQ(OverBlack(0x4080FF, 100), 0x4080FFu);
  // Each channel is scaled alone and rounded down: 0xFF * 50 / 100 = 127, which is 0x7F.
  EXPECT_EQ(OverBlack(0x4080FF, 50), 0x20407Fu);
  EXPECT_EQ(OverBlack(0xFFFFFF, 0), 0u);
  EXPECT_EQ(OverBlack(0xFFFFFF, 250), 0xFFFFFFu);
}

}  // namespace
}  // namespace kq
