// Draws the separate playlist window's tool button pictures at build time:
// one strip of 16 x 16 pictures with alpha, in the order of TToolPicture
// (src/playlist/AdvPlaylistWindow_win.cpp). Edges are smoothed by drawing
// each pixel at 4 x 4 samples.
//
//   ToolButtons OUT.png
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

// Sixteen samples a pixel make coverage move in steps of 1/16. Draw must have a picture for each
// number below kCount, as the strip is always kCount * kSize = 256 pixels wide.
constexpr int kSize = 16, kCount = 16, kSub = 4;
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kInk{52, 58, 70}, kBlue{38, 110, 200}, kGreen{40, 150, 60}, kRed{200, 50, 40},
    kPaper{250, 250, 250}, kFolder{236, 188, 70}, kFolderEdge{160, 112, 30}, kSelect{120, 170, 235};

using Shape = std::function<bool(double x, double y)>;

// Four planes, row by row from the top: colours run from 0 to 255, alpha from 0 to 1. Colour is
// kept straight, not multiplied by alpha, and a new picture is fully transparent.
struct Picture {
  std::vector<double> r, g, b, a;
  Picture() : r(kSize * kSize), g(kSize * kSize), b(kSize * kSize), a(kSize * kSize) {}
  // Paints `inside` in colour c over what is there.
  void Fill(const Shape& inside, Rgb c) {
    for (int py = 0; py < kSize; ++py)
      for (int px = 0; px < kSize; ++px) {
        int hits = 0;
        // Samples sit at the centres of the sub-cells, at 0.125, 0.375, 0.625 and 0.875 of a
        // pixel, so a shape edge on a whole pixel gives no half-covered neighbours.
        for (int sy = 0; sy < kSub; ++sy)
          for (int sx = 0; sx < kSub; ++sx)
            if (inside(px + (sx + 0.5) / kSub, py + (sy + 0.5) / kSub)) ++hits;
        // Besides saving work, this keeps na above zero, and mix divides by na.
        if (!hits) continue;
        const double cover = static_cast<double>(hits) / (kSub * kSub);
        const size_t i = static_cast<size_t>(py * kSize + px);
        // The usual "over" blend. Half coverage on a pixel of alpha 0.5 gives 0.5 + 0.5 * 0.5 =
        // 0.75, and each channel becomes (v * 0.5 + old * 0.25) / 0.75.
        const double na = cover + a[i] * (1 - cover);
        auto mix = [&](double& ch, std::uint8_t v) { ch = (v * cover + ch * a[i] * (1 - cover)) / na; };
        mix(r[i], c.r);
        mix(g[i], c.g);
        mix(b[i], c.b);
        // Stored last, because mix reads the old alpha for every channel.
        a[i] = na;
      }
  }
};

// The right and bottom edges are left out, so two rectangles that share an edge never both claim a
// sample.
Shape Rect(double l, double t, double rr, double bb) {
  return [=](double x, double y) { return x >= l && x < rr && y >= t && y < bb; };
}
Shape Circle(double cx, double cy, double rad) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= rad; };
}
// Cutting the ring off left of fromX leaves an arc that opens to the left.
Shape Ring(double cx, double cy, double inner, double outer, double fromX) {
  return [=](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    return d >= inner && d <= outer && x >= fromX;
  };
}
// A thick segment.
Shape Line(double x0, double y0, double x1, double y1, double half) {
  return [=](double x, double y) {
    const double dx = x1 - x0, dy = y1 - y0;
    // t is the nearest point's place along the segment; clamping it to the ends rounds them off.
    // The end points must differ, since the squared length is the divisor.
    const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half;
  };
}
// A sample is inside when it lies on the same side of all three edges. Both signs are accepted, so
// the corners may be given in either winding.
Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
  return [=](double x, double y) {
    auto side = [&](double x0, double y0, double x1, double y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
    const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
  };
}
// Both shapes are copied into the result, so temporaries may be passed.
Shape Minus(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

void Plus(Picture& p) {
  // The white disc goes first, to set the green cross off from the picture under it.
  p.Fill(Circle(11.5, 11.5, 4.5), Rgb{255, 255, 255});
  p.Fill(Rect(10.5, 8, 12.5, 15), kGreen);
  p.Fill(Rect(8, 10.5, 15, 12.5), kGreen);
}

void Page(Picture& p) {
  // The triangle cuts the top right corner along y = x - 9, from (10, 1) on the top edge to (12,
  // 3) on the right one.
  p.Fill(Minus(Rect(2, 1, 12, 15), Triangle(9, 0, 13, 0, 13, 4)), kInk);
  // One pixel in on each side, which leaves the ink showing as a border. The cut is moved 0.4 to
  // the left so that the slanted edge keeps its ink too.
  p.Fill(Minus(Rect(3, 2, 11, 14), Triangle(8.6, 0, 13, 0, 13, 4.4)), kPaper);
  p.Fill(Triangle(8.6, 1.4, 8.6, 4.6, 11.8, 4.6), Rgb{200, 204, 212});
  for (int i = 0; i < 3; ++i) p.Fill(Rect(4.5, 6.5 + 2.2 * i, 9, 7.5 + 2.2 * i), Rgb{150, 156, 168});
}

void Folder(Picture& p) {
  p.Fill(Rect(1, 3, 7, 6), kFolderEdge);
  p.Fill(Rect(1, 4, 15, 14), kFolderEdge);
  p.Fill(Rect(2, 5, 14, 13), kFolder);
}

void Speaker(Picture& p) {
  p.Fill(Rect(2, 6, 5, 10), kInk);
  // Starts at x = 4, inside the box that ends at 5, so that no gap shows between the two.
  p.Fill(Triangle(4, 8, 9, 2.5, 9, 13.5), kInk);
}

Picture Draw(int n) {
  Picture p;
  switch (n) {
    case 0:  // add files
      Page(p);
      Plus(p);
      break;
    case 1:  // add a folder
      Folder(p);
      Plus(p);
      break;
    case 2:  // sort by title: bars growing downwards, and the arrow
      // The bars end at x = 5, 7.5 and 10, and start at y = 2.5, 6.5 and 10.5.
      for (int i = 0; i < 3; ++i) p.Fill(Rect(1, 2.5 + 4 * i, 5 + 2.5 * i, 4.5 + 4 * i), kInk);
      p.Fill(Rect(11, 1.5, 13, 11), kBlue);
      p.Fill(Triangle(8, 10, 16, 10, 12, 15), kBlue);
      break;
    case 3:  // random sort: a die
      p.Fill(Rect(1.5, 1.5, 14.5, 14.5), kInk);
      p.Fill(Rect(2.5, 2.5, 13.5, 13.5), kPaper);
      // Naming std::pair in the first element lets the list's type be deduced; the bare pairs then
      // convert to it.
      for (auto [x, y] : {std::pair{5.0, 5.0}, {11.0, 5.0}, {8.0, 8.0}, {5.0, 11.0}, {11.0, 11.0}})
        p.Fill(Circle(x, y, 1.6), kInk);
      break;
    case 4:  // select all: every line lit
      for (int i = 0; i < 3; ++i) {
        // Bands 3.5 high at a pitch of 4.5 leave one clear pixel between lines.
        p.Fill(Rect(1, 1.5 + 4.5 * i, 15, 5 + 4.5 * i), kSelect);
        p.Fill(Rect(3, 2.75 + 4.5 * i, 12, 3.75 + 4.5 * i), kInk);
      }
      break;
    case 5:  // move up
      p.Fill(Triangle(8, 1.5, 14.5, 8.5, 1.5, 8.5), kBlue);
      p.Fill(Rect(5.5, 8, 10.5, 14.5), kBlue);
      break;
    case 6:  // move down
      p.Fill(Triangle(8, 14.5, 14.5, 7.5, 1.5, 7.5), kBlue);
      p.Fill(Rect(5.5, 1.5, 10.5, 8), kBlue);
      break;
    case 7:  // clear
      p.Fill(Line(3, 3, 13, 13, 1.6), kRed);
      p.Fill(Line(13, 3, 3, 13, 1.6), kRed);
      break;
    case 8:  // previous
      p.Fill(Rect(2, 3, 4.5, 13), kInk);
      p.Fill(Triangle(4.5, 8, 13.5, 2.5, 13.5, 13.5), kInk);
      break;
    case 9:  // stop
      p.Fill(Rect(3, 3, 13, 13), kInk);
      break;
    case 10:  // play
      p.Fill(Triangle(3.5, 2, 3.5, 14, 14, 8), kGreen);
      break;
    case 11:  // pause
      p.Fill(Rect(3.5, 2.5, 6.8, 13.5), kInk);
      p.Fill(Rect(9.2, 2.5, 12.5, 13.5), kInk);
      break;
    case 12:  // next
      p.Fill(Triangle(2.5, 2.5, 2.5, 13.5, 11.5, 8), kInk);
      p.Fill(Rect(11.5, 3, 14, 13), kInk);
      break;
    case 13:  // sound on
      Speaker(p);
      p.Fill(Ring(8, 8, 3.0, 4.3, 10), kBlue);
      p.Fill(Ring(8, 8, 5.6, 6.9, 10.5), kBlue);
      break;
    case 14:  // muted
      Speaker(p);
      p.Fill(Line(10, 5, 15, 11, 1.1), kRed);
      p.Fill(Line(15, 5, 10, 11, 1.1), kRed);
      break;
    // Number 15 lands here, as would any number without a case of its own.
    default:  // play the next selected line
      p.Fill(Triangle(1.5, 2.5, 1.5, 13.5, 8.5, 8), kGreen);
      p.Fill(Triangle(7.5, 2.5, 7.5, 13.5, 14.5, 8), kGreen);
      break;
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ToolButtons OUT.png\n");
    return 2;
  }
  const int w = kSize * kCount;
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * kSize * 4);
  for (int n = 0; n < kCount; ++n) {
    const Picture p = Draw(n);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const size_t i = static_cast<size_t>(y * kSize + x);
        // Rows run across the whole strip, so picture n starts n * 16 pixels into each. For n = 2,
        // y = 1, x = 3 the byte offset is (256 + 32 + 3) * 4 = 1164.
        std::uint8_t* o = &px[(static_cast<size_t>(y) * w + n * kSize + x) * 4];
        o[0] = static_cast<std::uint8_t>(std::lround(p.r[i]));
        o[1] = static_cast<std::uint8_t>(std::lround(p.g[i]));
        o[2] = static_cast<std::uint8_t>(std::lround(p.b[i]));
        o[3] = static_cast<std::uint8_t>(std::lround(p.a[i] * 255));
      }
  }
  if (!stbi_write_png(argv[1], w, kSize, 4, px.data(), w * 4)) {
    std::fprintf(stderr, "ToolButtons: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
