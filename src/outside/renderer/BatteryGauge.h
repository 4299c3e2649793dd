#pragma once
// The battery indicator drawn over the picture, without windows: where it
// sits in the panel, its parts, and the colours after the transparency.
#include <cstdint>

namespace kq {

struct GaugeBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const GaugeBox&) const = default;
};

struct BatteryColours {
  uint32_t border = 64, back = 12632256, low = 4227327, middle = 8454143, high = 4441912;  // 0x00BBGGRR
  int32_t lowLevel = 25, highLevel = 60;
};

inline constexpr int kGaugeWidth = 64, kGaugeHeight = 28, kGaugeMargin = 10;

// The gauge's box in a panel of that size; corner codes as on the keypad
// (1 bottom left, 3 bottom right, 4 top left, 6 top right; others: top right).
GaugeBox GaugePlace(int panelWidth, int panelHeight, int32_t corner);

// The parts inside a gauge box of that size: the body with its terminal on
// the right, the inside, and the charge bar (empty at 0 %).
struct GaugeParts {
  GaugeBox body, terminal, inside, bar;
};
GaugeParts GaugeLayout(int width, int height, int32_t charge);

// The bar's colour by the charge and the two levels.
uint32_t ChargeColour(const BatteryColours& c, int32_t charge);

// A colour seen through the given opacity (0..100 %, clamped) over black,
// the panel's ground.
uint32_t OverBlack(uint32_t colour, int32_t opacityPercent);

}  // namespace kq
