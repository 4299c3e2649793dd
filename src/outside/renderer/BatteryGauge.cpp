/*
 * Computes where the battery gauge sits, how it is divided and which colours it takes. These are
 * plain functions over integers without shared state, so a painter can combine their results.
 */
#include "outside/renderer/BatteryGauge.h"

#include <algorithm>

namespace kq {

GaugeBox GaugePlace(int panelWidth, int panelHeight, int32_t corner) {
  const bool left = corner == 1 || corner == 4, bottom = corner == 1 || corner == 3;
  const int x = left ? kGaugeMargin : panelWidth - kGaugeWidth - kGaugeMargin;
  const int y = bottom ? panelHeight - kGaugeHeight - kGaugeMargin : kGaugeMargin;
  return {x, y, x + kGaugeWidth, y + kGaugeHeight};
}

GaugeParts GaugeLayout(int width, int height, int32_t charge) {
  GaugeParts p;
  const int nub = height / 6;
  p.body = {0, 0, width - nub, height};
  p.terminal = {p.body.right, height / 2 - nub, width, height / 2 + nub};
  p.inside = {2, 2, p.body.right - 2, height - 2};
  const int level = std::clamp(charge, 0, 100);
  const int barLeft = 3;
  // Widths are whole pixels: at width 64 and height 28 the body ends at 60, so 50 % gives 1 + 57 *
  // 50 / 100 = 29. The max keeps the right edge from falling left of barLeft at small charges.
  p.bar = {barLeft, 3, std::max(barLeft, 1 + (p.body.right - 3) * level / 100), height - 3};
  return p;
}

uint32_t ChargeColour(const BatteryColours& c, int32_t charge) {
  if (charge > c.highLevel) return c.high;
  if (charge > c.lowLevel) return c.middle;
  return c.low;
}

uint32_t OverBlack(uint32_t colour, int32_t opacityPercent) {
  const uint32_t a = static_cast<uint32_t>(std::clamp(opacityPercent, 0, 100));
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((colour >> shift) & 0xFF) * a / 100) << shift;
  return out;
}

}  // namespace kq
