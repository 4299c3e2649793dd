// Draws the player's logo pictures at build time: a rounded blue square with
// a white play mark and a lighter sheen, straight alpha, as PNG files.
// The same input gives the same bytes.
//
//   KQLogo OUTDIR   writes OUTDIR/logo_kq.png (80 px) and OUTDIR/logo_kq_mini.png (32 px)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

// Inside a square of 100 units with corners rounded by radius 22.
bool InRoundedSquare(double x, double y) {
  constexpr double kLo = 2, kHi = 98, kR = 22;
  if (x < kLo || x > kHi || y < kLo || y > kHi) return false;
  const double cx = std::clamp(x, kLo + kR, kHi - kR), cy = std::clamp(y, kLo + kR, kHi - kR);
  return std::hypot(x - cx, y - cy) <= kR;
}

// The play mark: the triangle (36,26)-(36,74)-(76,50).
bool InPlayMark(double x, double y) {
  if (x < 36 || x > 76) return false;
  const double half = (76 - x) * 24.0 / 40.0;
  return y >= 50 - half && y <= 50 + half;
}

std::vector<std::uint8_t> Draw(int size) {
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
  constexpr int kSub = 4;  // samples per pixel side, for smooth edges
  for (int row = 0; row < size; ++row)
    for (int col = 0; col < size; ++col) {
      int square = 0, mark = 0;
      double shade = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const double x = (col + (sx + 0.5) / kSub) * 100.0 / size;
          const double y = (row + (sy + 0.5) / kSub) * 100.0 / size;
          if (!InRoundedSquare(x, y)) continue;
          ++square;
          if (InPlayMark(x, y)) ++mark;
          shade += y / 100.0;
        }
      std::uint8_t* p = &px[(static_cast<size_t>(row) * size + col) * 4];
      if (!square) continue;
      // Lighter at the top, deeper at the bottom.
      const double t = shade / square, m = mark / double(square);
      const double r = 0x3A - 0x1C * t, g = 0x82 - 0x2A * t, b = 0xE0 - 0x30 * t;
      p[0] = static_cast<std::uint8_t>(std::lround(r + (255 - r) * m));
      p[1] = static_cast<std::uint8_t>(std::lround(g + (255 - g) * m));
      p[2] = static_cast<std::uint8_t>(std::lround(b + (255 - b) * m));
      p[3] = static_cast<std::uint8_t>(std::lround(255.0 * square / (kSub * kSub)));
    }
  return px;
}

bool Write(const std::string& path, int size) {
  const std::vector<std::uint8_t> px = Draw(size);
  return stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: KQLogo OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!Write(dir + "/logo_kq.png", 80) || !Write(dir + "/logo_kq_mini.png", 32)) {
    std::fprintf(stderr, "KQLogo: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
