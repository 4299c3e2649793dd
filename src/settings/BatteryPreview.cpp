/*
 * Works out the battery indicator's rectangles and colours with integer arithmetic, free of any
 * window or shared state.
 */
#include "settings/BatteryPreview.h"

#include <algorithm>
#include <cmath>

namespace kq {

TBatteryShape BatteryShape(int width, int height, int level) {
  TBatteryShape s;
  s.Body = {10, 10, width - 10, height - 10};
  const int bodyH = s.Body.Bottom - s.Body.Top, bodyW = s.Body.Right - s.Body.Left;
  const int mid = s.Body.Top + bodyH / 2, sixth = bodyH / 6;
  s.Terminal = {s.Body.Right, mid - sixth, s.Body.Right + sixth, mid + sixth};
  s.Inside = {s.Body.Left + 2, s.Body.Top + 2, s.Body.Right - 2, s.Body.Bottom - 2};
  const int left = s.Body.Left + 3;
  // Multiplied before dividing to keep the precision: width 176 at level 50 gives 11 + 153 * 50 /
  // 100 = 87. At level 0 the sum is 11, left of the bar's start at 13, so max() makes the bar
  // empty rather than inverted.
  const int right = std::max(left, s.Body.Left + 1 + (bodyW - 3) * level / 100);
  s.Bar = {left, s.Body.Top + 3, right, s.Body.Bottom - 3};
  return s;
}

// A level equal to a limit belongs to the lower colour.
TBatteryColor BatteryColorOf(int level, int lowLevel, int highLevel) {
  if (level > highLevel) return TBatteryColor::High;
  if (level > lowLevel) return TBatteryColor::Middle;
  return TBatteryColor::Low;
}

int BatteryOpacity(int trans) { return std::min(255, static_cast<int>(std::lround(trans * 2.55))); }

uint32_t BlendColor(uint32_t color, uint32_t back, int opacity) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = static_cast<int>((color >> shift) & 0xFF), b = static_cast<int>((back >> shift) & 0xFF);
    // Adding 127 rounds to the nearest value; the top byte stays 0.
    out |= static_cast<uint32_t>((c * opacity + b * (255 - opacity) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace kq
