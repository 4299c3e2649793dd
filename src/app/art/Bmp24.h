#pragma once
// Writes a 24-bit Windows bitmap, as the resource compiler takes it, for the
// build-time drawing tools. `px` holds `width` x `height` pixels top row first.
#include <cstddef>
#include <cstdio>

namespace kq::art {

inline void Put16(std::FILE* f, unsigned v) {
  std::fputc(static_cast<int>(v & 0xFF), f);
  std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}

inline void Put32(std::FILE* f, unsigned v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

template <class Pixel>
bool WriteBmp24(const char* name, int width, int height, const Pixel* px) {
  const unsigned stride = (static_cast<unsigned>(width) * 3 + 3) & ~3u, image = stride * static_cast<unsigned>(height);
  std::FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  std::fputc('B', f);
  std::fputc('M', f);
  Put32(f, 54 + image);
  Put32(f, 0);
  Put32(f, 54);
  Put32(f, 40);
  Put32(f, static_cast<unsigned>(width));
  Put32(f, static_cast<unsigned>(height));  // bottom-up rows
  Put16(f, 1);
  Put16(f, 24);
  Put32(f, 0);
  Put32(f, image);
  Put32(f, 2835);
  Put32(f, 2835);
  Put32(f, 0);
  Put32(f, 0);
  for (int y = height - 1; y >= 0; --y) {
    unsigned n = 0;
    for (int x = 0; x < width; ++x, n += 3) {
      const Pixel& c = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      std::fputc(c.b, f);
      std::fputc(c.g, f);
      std::fputc(c.r, f);
    }
    for (; n < stride; ++n) std::fputc(0, f);
  }
  return std::fclose(f) == 0;
}

}  // namespace kq::art
