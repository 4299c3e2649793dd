#pragma once
// Small skin packs built in memory for the tests: PNG pictures from pixel
// lists and stored zip archives around them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZipBuilder_test.h"
#include "stb_image_write.h"

namespace kq::test {

// A w x h RGB picture, every pixel `fill`, as PNG bytes; `set` paints pixels.
struct TestPicture {
  int W, H;
  std::vector<std::uint8_t> Rgb;
  TestPicture(int w, int h, std::uint32_t fill) : W(w), H(h), Rgb(size_t(w) * h * 3) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(x, y, fill);
  }
  void Set(int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = &Rgb[(size_t(y) * W + x) * 3];
    p[0] = std::uint8_t(rgb >> 16);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb);
  }
  std::string Png() const {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, W, H, 3, Rgb.data(), W * 3);
    return out;
  }
};

}  // namespace kq::test
