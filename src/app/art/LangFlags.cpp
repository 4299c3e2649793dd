// Draws the language list's flags at build time: one strip of 16 x 11
// pictures side by side, each in a grey frame so that white flags show on a
// white card. A language file picks its picture by "LangFlagCode", the index
// in this strip.
//
//   LangFlags OUTFILE   writes the strip as a PNG
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

constexpr int kW = 16, kH = 11;
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kWhite{255, 255, 255}, kRed{206, 17, 38}, kBlue{0, 56, 168}, kBlack{20, 20, 20},
    kGold{255, 204, 0}, kGreen{0, 146, 70}, kYellow{255, 213, 0}, kNavy{0, 38, 100}, kSky{0, 91, 187},
    kFrame{110, 110, 110};

using Painter = std::function<Rgb(int x, int y)>;  // inside the frame: x 0..13, y 0..8

Painter Bands(std::vector<Rgb> bands, bool vertical) {
  return [bands, vertical](int x, int y) {
    const size_t n = bands.size();
    const size_t i = vertical ? static_cast<size_t>(x) * n / (kW - 2) : static_cast<size_t>(y) * n / (kH - 2);
    return bands[i];
  };
}

// A cross of `cross` on `field`, its upright at `at` (centred when at < 0).
Painter Cross(Rgb field, Rgb cross, int at) {
  return [=](int x, int y) {
    const int cx = at < 0 ? (kW - 2) / 2 - 1 : at;
    const bool on = (x >= cx && x <= cx + 1) || (y >= 3 && y <= 5);
    return on ? cross : field;
  };
}

const std::vector<Painter>& Flags() {
  static const std::vector<Painter> flags{
      Cross(kWhite, kRed, -1),                   // 0 English
      Bands({kBlack, kRed, kGold}, false),       // 1 German
      Bands({kBlue, kWhite, kRed}, true),        // 2 French
      Bands({kGreen, kWhite, kRed}, true),       // 3 Italian
      Bands({kRed, kGold, kGold, kRed}, false),  // 4 Spanish
      Bands({kWhite, kBlue, kRed}, false),       // 5 Russian
      Bands({kRed, kWhite, kBlue}, false),       // 6 Dutch
      Bands({kWhite, kRed}, false),              // 7 Polish
      Bands({kSky, kYellow}, false),             // 8 Ukrainian
      Cross(kNavy, kYellow, 4),                  // 9 Swedish
  };
  return flags;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: LangFlags OUTFILE\n");
    return 2;
  }
  const auto& flags = Flags();
  const int width = kW * static_cast<int>(flags.size());
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * kH * 3);
  for (size_t f = 0; f < flags.size(); ++f)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool frame = x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
        const Rgb c = frame ? kFrame : flags[f](x - 1, y - 1);
        std::uint8_t* p = &px[(static_cast<size_t>(y) * width + f * kW + static_cast<size_t>(x)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
  if (!stbi_write_png(argv[1], width, kH, 3, px.data(), width * 3)) {
    std::fprintf(stderr, "LangFlags: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
