// Draws the hint's built-in mouse pictures at build time, for skins that
// bring none: a grey mouse with its left or right button lit, 22 x 22 on
// the pure green the hint window leaves out. Hard edges only: a blended
// edge pixel would not be left out and would show as a green fringe.
//
//   HintMouse OUTDIR   writes OUTDIR/hint_lclick.png and OUTDIR/hint_rclick.png
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

constexpr int kSize = 22;
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kKey{0, 255, 0}, kOutline{70, 70, 78}, kBody{228, 228, 232}, kLit{242, 122, 24};

// The mouse: a capsule from (5,1) to (16,20), its buttons above y 9, split at x 10/11.
bool InBody(double x, double y) {
  constexpr double kLeft = 5.5, kRight = 16.5, kTop = 1.5, kBottom = 20.5, kR = 5.5;
  if (x < kLeft || x > kRight || y < kTop || y > kBottom) return false;
  const double cy = y < kTop + kR ? kTop + kR : y > kBottom - kR ? kBottom - kR : y;
  return std::hypot(x - 11.0, y - cy) <= kR;
}

std::vector<std::uint8_t> Draw(bool left) {
  std::vector<std::uint8_t> px(kSize * kSize * 3);
  for (int row = 0; row < kSize; ++row)
    for (int col = 0; col < kSize; ++col) {
      const double x = col + 0.5, y = row + 0.5;
      Rgb c = kKey;
      if (InBody(x, y)) {
        const bool edge = !InBody(x - 1, y) || !InBody(x + 1, y) || !InBody(x, y - 1) || !InBody(x, y + 1);
        const bool split = (row == 9 && col > 5 && col < 16) || (row < 9 && (col == 10 || col == 11));
        const bool lit = row < 9 && (left ? col < 10 : col > 11);
        c = edge || split ? kOutline : lit ? kLit : kBody;
      }
      std::uint8_t* p = &px[(static_cast<size_t>(row) * kSize + col) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  return px;
}

bool Write(const std::string& path, bool left) {
  const std::vector<std::uint8_t> px = Draw(left);
  return stbi_write_png(path.c_str(), kSize, kSize, 3, px.data(), kSize * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: HintMouse OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!Write(dir + "/hint_lclick.png", true) || !Write(dir + "/hint_rclick.png", false)) {
    std::fprintf(stderr, "HintMouse: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
