#include "outside/renderer/PictureTurn.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kq {

void TurnPicture(const uint8_t* src, uint8_t* dst, int width, int height, int stride, int degrees) {
  if (width <= 0 || height <= 0) return;
  if (TurnsNothing(degrees)) {
    std::memcpy(dst, src, size_t(stride) * size_t(height));
    return;
  }
  const double a = double(((degrees % 360) + 360) % 360) * 3.14159265358979323846 / 180.0;
  // Right angles exactly: no rounding leaves a stray line at an edge.
  double c = std::cos(a), s = std::sin(a);
  if (std::abs(c) < 1e-9) c = 0;
  if (std::abs(s) < 1e-9) s = 0;
  const double turnedW = std::abs(width * c) + std::abs(height * s);
  const double turnedH = std::abs(width * s) + std::abs(height * c);
  const double scale = std::min(width / turnedW, height / turnedH);
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = dst + size_t(y) * size_t(stride);
    std::memset(out, 0, size_t(stride));
    for (int x = 0; x < width; ++x) {
      // Back from the shown place to the source: undo the scale, turn back.
      // Rows run downwards, so a turn counter-clockwise as seen is clockwise
      // in these coordinates.
      const double dx = (x + 0.5 - cx) / scale, dy = (y + 0.5 - cy) / scale;
      const double sx = dx * c - dy * s + cx, sy = dx * s + dy * c + cy;
      const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
      if (ix < 0 || iy < 0 || ix >= width || iy >= height) continue;
      std::memcpy(out + 3 * x, src + size_t(iy) * size_t(stride) + 3 * size_t(ix), 3);
    }
  }
}

}  // namespace kq
