// Draws the installer's pictures that are not in its container: the strip of
// the nine language flags (in the order of the language labels) and the
// logo shown for Japanese, the normal logo in that language's colours.
// A host tool run at build time; the same input gives the same bytes.
//
//   SetupArt LOGO.png OUTDIR   writes OUTDIR/flags.png and OUTDIR/jplogo.png
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

constexpr int kFlagW = 20, kFlagH = 14, kFlags = 9;

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb Hex(std::uint32_t v) { return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}; }

constexpr Rgb kWhite = Hex(0xFFFFFF), kRed = Hex(0xD52B1E), kBlue = Hex(0x1F4AA8), kNavy = Hex(0x1B2F6E);

class Flag {
 public:
  explicit Flag(Rgb fill) : px_(kFlagW * kFlagH, fill) {}
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(kFlagH, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(kFlagW, x1); ++x) px_[y * kFlagW + x] = c;
  }
  void Stripes(std::initializer_list<Rgb> cs, bool vertical) {
    const int n = int(cs.size()), len = vertical ? kFlagW : kFlagH;
    int i = 0;
    for (Rgb c : cs) {
      const int a = len * i / n, b = len * (i + 1) / n;
      if (vertical) Rect(a, 0, b, kFlagH, c);
      else Rect(0, a, kFlagW, b, c);
      ++i;
    }
  }
  // Pixels whose centre passes the test take the colour.
  template <class F>
  void Where(F inside, Rgb c) {
    for (int y = 0; y < kFlagH; ++y)
      for (int x = 0; x < kFlagW; ++x)
        if (inside(x + 0.5, y + 0.5)) px_[y * kFlagW + x] = c;
  }
  const Rgb& At(int x, int y) const { return px_[y * kFlagW + x]; }

 private:
  std::vector<Rgb> px_;
};

bool InStar(double x, double y, double cx, double cy, double r) {
  // A five-pointed star as the union of its centre and five triangles.
  const double pi = 3.14159265358979;
  double px[10], py[10];
  for (int i = 0; i < 10; ++i) {
    const double a = -pi / 2 + i * pi / 5, rr = i % 2 ? r * 0.4 : r;
    px[i] = cx + rr * std::cos(a);
    py[i] = cy + rr * std::sin(a);
  }
  bool in = false;  // even-odd over the outline
  for (int i = 0, j = 9; i < 10; j = i++)
    if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
  return in;
}

std::vector<Flag> DrawFlags() {
  std::vector<Flag> f;
  Flag ru(kWhite);  // lang0
  ru.Stripes({kWhite, Hex(0x1C57A5), kRed}, false);
  f.push_back(ru);
  Flag ua(kWhite);  // lang1
  ua.Stripes({Hex(0x1F5FBF), Hex(0xF5D000)}, false);
  f.push_back(ua);
  Flag en(kNavy);  // lang2: diagonals, then the upright cross
  en.Where([](double x, double y) { return std::fabs(y - x * kFlagH / kFlagW) < 1.6 ||
                                           std::fabs(y - (kFlagW - x) * kFlagH / kFlagW) < 1.6; }, kWhite);
  en.Where([](double x, double y) { return std::fabs(y - x * kFlagH / kFlagW) < 0.6 ||
                                           std::fabs(y - (kFlagW - x) * kFlagH / kFlagW) < 0.6; }, kRed);
  en.Rect(8, 0, 12, kFlagH, kWhite);
  en.Rect(0, 5, kFlagW, 9, kWhite);
  en.Rect(9, 0, 11, kFlagH, kRed);
  en.Rect(0, 6, kFlagW, 8, kRed);
  f.push_back(en);
  Flag nl(kWhite);  // lang3
  nl.Stripes({Hex(0xAE1C28), kWhite, Hex(0x21468B)}, false);
  f.push_back(nl);
  Flag pl(kWhite);  // lang4
  pl.Stripes({kWhite, Hex(0xDC143C)}, false);
  f.push_back(pl);
  Flag de(kWhite);  // lang5
  de.Stripes({Hex(0x000000), Hex(0xDD0000), Hex(0xFFCE00)}, false);
  f.push_back(de);
  Flag jp(kWhite);  // lang6
  jp.Where([](double x, double y) { return std::hypot(x - 10, y - 7) < 4.2; }, Hex(0xBC002D));
  f.push_back(jp);
  Flag cn(Hex(0xDE2910));  // lang7: one large star, four small ones
  const Rgb gold = Hex(0xFFDE00);
  cn.Where([](double x, double y) { return InStar(x, y, 4.5, 4.5, 3.4); }, gold);
  for (auto [sx, sy] : {std::pair{9.0, 1.7}, {10.8, 3.6}, {10.8, 6.2}, {9.0, 8.1}})
    cn.Where([sx, sy](double x, double y) { return std::hypot(x - sx, y - sy) < 0.85; }, gold);
  f.push_back(cn);
  Flag fr(kWhite);  // lang8
  fr.Stripes({Hex(0x0055A4), kWhite, Hex(0xEF4135)}, true);
  f.push_back(fr);
  return f;
}

// The strip: every flag with a thin grey frame so white stripes stay seen.
bool WriteFlags(const std::string& path) {
  const std::vector<Flag> flags = DrawFlags();
  const int w = kFlagW * kFlags;
  std::vector<std::uint8_t> rgba(size_t(w) * kFlagH * 4);
  for (int i = 0; i < kFlags; ++i)
    for (int y = 0; y < kFlagH; ++y)
      for (int x = 0; x < kFlagW; ++x) {
        const bool edge = x == 0 || y == 0 || x == kFlagW - 1 || y == kFlagH - 1;
        Rgb c = flags[size_t(i)].At(x, y);
        if (edge) c = {std::uint8_t(c.r * 3 / 4), std::uint8_t(c.g * 3 / 4), std::uint8_t(c.b * 3 / 4)};
        std::uint8_t* p = &rgba[(size_t(y) * w + size_t(i * kFlagW + x)) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
      }
  return stbi_write_png(path.c_str(), w, kFlagH, 4, rgba.data(), w * 4) != 0;
}

// Japanese's logo: the logo's hues turned from blue to its wine red; greys
// keep their place, so the lettering stays readable.
bool WriteJapaneseLogo(const std::string& logo, const std::string& path) {
  int w = 0, h = 0, n = 0;
  std::uint8_t* px = stbi_load(logo.c_str(), &w, &h, &n, 4);
  if (!px) return false;
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    std::uint8_t* p = px + i * 4;
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    if (d < 1e-6) continue;
    double hue = mx == r ? std::fmod((g - b) / d, 6.0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
    hue = std::fmod(hue + 2.0 + 6.0, 6.0);  // blue (4) to red-violet (~5.6): 120 degrees on
    const double c = d, x = c * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    double rr = 0, gg = 0, bb = 0;
    switch (int(hue)) {
      case 0: rr = c, gg = x; break;
      case 1: rr = x, gg = c; break;
      case 2: gg = c, bb = x; break;
      case 3: gg = x, bb = c; break;
      case 4: rr = x, bb = c; break;
      default: rr = c, bb = x; break;
    }
    p[0] = std::uint8_t(std::lround((rr + mn) * 255));
    p[1] = std::uint8_t(std::lround((gg + mn) * 255));
    p[2] = std::uint8_t(std::lround((bb + mn) * 255));
  }
  const bool ok = stbi_write_png(path.c_str(), w, h, 4, px, w * 4) != 0;
  stbi_image_free(px);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: SetupArt LOGO.png OUTDIR\n");
    return 2;
  }
  const std::string out = argv[2];
  if (!WriteFlags(out + "/flags.png") || !WriteJapaneseLogo(argv[1], out + "/jplogo.png")) {
    std::fprintf(stderr, "SetupArt: cannot write into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
