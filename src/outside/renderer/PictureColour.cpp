#include "outside/renderer/PictureColour.h"

#include <algorithm>
#include <cmath>

namespace kq {

PictureColour LimitedColour(PictureColour c) {
  c.brightness = std::clamp(c.brightness, -100, 100);
  c.contrast = std::clamp(c.contrast, 2, 200);
  c.saturation = std::clamp(c.saturation, 0, 300);
  c.hue = ((c.hue % 360) + 540) % 360 - 180;  // -180..179
  return c;
}

namespace {
inline uint8_t Byte(int v) { return uint8_t(std::clamp(v, 0, 255)); }
}  // namespace

// Luma and two colour differences (B-Y, R-Y), in 1/1024 steps: contrast
// stretches luma about mid grey, brightness shifts it by up to 128 levels,
// hue turns the colour differences and saturation scales them.
void ColourPicture(uint8_t* rows, int width, int height, int stride, const PictureColour& colour) {
  const PictureColour c = LimitedColour(colour);
  if (ChangesNothing(c) || !rows || width <= 0 || height <= 0) return;
  const int contrast = c.contrast * 1024 / 100;
  const int shift = c.brightness * 128 / 100;
  const double turn = c.hue * 3.14159265358979 / 180.0;
  const double sat = c.saturation / 150.0;
  const int cu = int(std::lround(std::cos(turn) * sat * 1024)), su = int(std::lround(std::sin(turn) * sat * 1024));
  for (int y = 0; y < height; ++y) {
    uint8_t* px = rows + size_t(y) * size_t(stride);
    for (int x = 0; x < width; ++x, px += 3) {
      const int b = px[0], g = px[1], r = px[2];
      const int luma = (306 * r + 601 * g + 117 * b) >> 10;
      const int u = b - luma, v = r - luma;
      const int u2 = (u * cu - v * su) / 1024, v2 = (u * su + v * cu) / 1024;
      const int l2 = ((luma - 128) * contrast) / 1024 + 128 + shift;
      px[0] = Byte(l2 + u2);
      px[2] = Byte(l2 + v2);
      px[1] = Byte(l2 - (522 * v2 + 199 * u2) / 1024);
    }
  }
}

}  // namespace kq
