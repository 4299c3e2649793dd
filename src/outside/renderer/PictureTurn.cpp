#include "outside/renderer/PictureTurn.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kq {

namespace {

struct CosSin {
  double c, s;
};

// Right angles exactly: no rounding leaves a stray line at an edge.
CosSin Of(int degrees) {
  const double a = double(((degrees % 360) + 360) % 360) * 3.14159265358979323846 / 180.0;
  CosSin r{std::cos(a), std::sin(a)};
  if (std::abs(r.c) < 1e-9) r.c = 0;
  if (std::abs(r.s) < 1e-9) r.s = 0;
  return r;
}

}  // namespace

void TurnPicture(const uint8_t* src, uint8_t* dst, int width, int height, int stride, PictureAngles angles) {
  if (width <= 0 || height <= 0) return;
  if (TurnsNothing(angles)) {
    std::memcpy(dst, src, size_t(stride) * size_t(height));
    return;
  }
  const CosSin z = Of(angles.z), tx = Of(angles.x), ty = Of(angles.y);
  const double c = z.c, s = z.s;
  const double turnedW = std::abs(width * c) + std::abs(height * s);
  const double turnedH = std::abs(width * s) + std::abs(height * c);
  const double scale = std::min(width / turnedW, height / turnedH);
  const double cx = width / 2.0, cy = height / 2.0;
  // Tilted about the horizontal axis, then the vertical one, and seen from
  // the front: x' = x cos y + y sin x sin y, y' = y cos x. Edge-on shows nothing.
  const bool edgeOn = tx.c == 0 || ty.c == 0;
  const double shear = tx.s * ty.s;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = dst + size_t(y) * size_t(stride);
    std::memset(out, 0, size_t(stride));
    if (edgeOn) continue;
    for (int x = 0; x < width; ++x) {
      // Back from the shown place to the source: undo the tilts and the
      // scale, turn back. Rows run downwards, so a turn counter-clockwise as
      // seen is clockwise in these coordinates.
      const double py = (y + 0.5 - cy) / tx.c;
      const double px = (x + 0.5 - cx - shear * py) / ty.c;
      const double dx = px / scale, dy = py / scale;
      const double sx = dx * c - dy * s + cx, sy = dx * s + dy * c + cy;
      const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
      if (ix < 0 || iy < 0 || ix >= width || iy >= height) continue;
      std::memcpy(out + 3 * x, src + size_t(iy) * size_t(stride) + 3 * size_t(ix), 3);
    }
  }
}

}  // namespace kq
