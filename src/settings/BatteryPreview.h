#pragma once
// The System page's preview of the battery indicator, without windows: the
// places of body, terminal and charge bar in a box of a given size, the
// colour of the bar for a level, and the opacity of the transparency value.
#include <cstdint>

namespace kq {

struct TBatteryBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TBatteryBox&) const = default;
};

struct TBatteryShape {
  TBatteryBox Body, Terminal, Inside, Bar;  // Bar is empty (Right == Left) at level 0
};

// Body inset by 10 from the box; the terminal on its right, a sixth of its
// height wide and a third high; inside inset by 2; the bar 3 pixels in from
// the body's left, top and bottom, as long as the level says.
TBatteryShape BatteryShape(int width, int height, int level);

enum class TBatteryColor { Low, Middle, High };
TBatteryColor BatteryColorOf(int level, int lowLevel, int highLevel);

// The transparency value 10..100 as an opacity 0..255.
int BatteryOpacity(int trans);

// One channel-wise blend of `color` over `back` at `opacity` (0..255),
// both in the Windows colour layout.
uint32_t BlendColor(uint32_t color, uint32_t back, int opacity);

}  // namespace kq
