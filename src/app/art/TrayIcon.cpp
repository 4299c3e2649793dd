// Draws the player's notification-area icon at build time: a blue disc with
// a white play mark, 16 and 32 pixels, 32-bit with alpha, as one .ico file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Inside the triangle (30,22)-(30,78)-(78,50) of a 100-unit square.
bool InPlayMark(double x, double y) {
  if (x < 34) return false;
  const double half = (78 - x) * 28.0 / 44.0;
  return y >= 50 - half && y <= 50 + half && x <= 78;
}

// One picture, rows bottom-up as the format keeps them, then an empty mask.
std::vector<uint8_t> Picture(int size) {
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(size));
  Put32(out, static_cast<uint32_t>(size * 2));
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  constexpr int kSub = 4;  // samples per pixel side, for smooth edges
  for (int row = size - 1; row >= 0; --row) {
    for (int col = 0; col < size; ++col) {
      int disc = 0, mark = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const double x = (col + (sx + 0.5) / kSub) * 100.0 / size;
          const double y = (row + (sy + 0.5) / kSub) * 100.0 / size;
          if (std::hypot(x - 50, y - 50) <= 48) {
            ++disc;
            if (InPlayMark(x, y)) ++mark;
          }
        }
      const double a = disc / double(kSub * kSub), m = disc ? mark / double(disc) : 0;
      const double r = 0x2E + (0xFF - 0x2E) * m, g = 0x6F + (0xFF - 0x6F) * m, b = 0xD0 + (0xFF - 0xD0) * m;
      // Premultiplied is not wanted: the shell blends straight alpha.
      out.push_back(static_cast<uint8_t>(b));
      out.push_back(static_cast<uint8_t>(g));
      out.push_back(static_cast<uint8_t>(r));
      out.push_back(static_cast<uint8_t>(std::lround(a * 255)));
    }
  }
  const int maskRow = ((size + 31) / 32) * 4;
  out.insert(out.end(), static_cast<size_t>(maskRow * size), 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: TrayIcon OUT.ico\n");
    return 2;
  }
  const int sizes[] = {16, 32};
  std::vector<std::vector<uint8_t>> pictures;
  for (int s : sizes) pictures.push_back(Picture(s));
  std::vector<uint8_t> ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, 2);
  uint32_t offset = 6 + 16 * 2;
  for (size_t i = 0; i < pictures.size(); ++i) {
    ico.push_back(static_cast<uint8_t>(sizes[i]));
    ico.push_back(static_cast<uint8_t>(sizes[i]));
    ico.push_back(0);
    ico.push_back(0);
    Put16(ico, 1);
    Put16(ico, 32);
    Put32(ico, static_cast<uint32_t>(pictures[i].size()));
    Put32(ico, offset);
    offset += static_cast<uint32_t>(pictures[i].size());
  }
  for (const auto& p : pictures) ico.insert(ico.end(), p.begin(), p.end());
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(ico.data(), 1, ico.size(), f) == ico.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
