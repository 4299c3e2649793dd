// Draws the large lists' scroll bar picture at build time: a 24-bit bitmap
// of 5 x 2 cells, 15 x 17 each. Row 0: up arrow, up arrow pressed, thumb
// grip, thumb body (its top and bottom 3 rows are the ends), track; row 1:
// the down arrows and the grip and body while dragged.
//
//   ScrollSkin OUT.bmp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Bmp24.h"

namespace {

constexpr int kCellW = 15, kCellH = 17, kWidth = 5 * kCellW, kHeight = 2 * kCellH;
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kTrack{0x40, 0x40, 0x40}, kArrowGround{0x4A, 0x4A, 0x4A}, kArrow{0x90, 0x90, 0x90};
constexpr Rgb kPressedGround{0x90, 0x90, 0x90}, kPressedArrow{0x40, 0x40, 0x40};
constexpr Rgb kThumb{0x90, 0x90, 0x90}, kThumbDragged{0xB0, 0xB0, 0xB0}, kThumbEdge{0x60, 0x60, 0x60};

std::vector<Rgb> g_px(kWidth * kHeight, kTrack);

void Set(int x, int y, Rgb c) { g_px[static_cast<size_t>(y) * kWidth + x] = c; }

void Fill(int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Set(x, y, c);
}

// An arrow cell: a framed ground with a triangle 9 wide, pointing up or down.
void Arrow(int col, int row, bool up, Rgb ground, Rgb ink) {
  const int x0 = col * kCellW, y0 = row * kCellH;
  Fill(x0, y0, x0 + kCellW, y0 + kCellH, kTrack);
  Fill(x0 + 1, y0 + 1, x0 + kCellW - 1, y0 + kCellH - 1, ground);
  for (int i = 0; i < 5; ++i) {
    const int y = up ? y0 + 6 + i : y0 + 10 - i;
    for (int x = x0 + 7 - i; x <= x0 + 7 + i; ++x) Set(x, y, ink);
  }
}

// The thumb's body: inset 2 pixels, its 3-pixel ends rounded off.
void Body(int row, Rgb c) {
  const int x0 = 3 * kCellW, y0 = row * kCellH;
  Fill(x0, y0, x0 + kCellW, y0 + kCellH, kTrack);
  Fill(x0 + 2, y0, x0 + kCellW - 2, y0 + kCellH, c);
  for (int y : {y0, y0 + kCellH - 1}) {
    Set(x0 + 2, y, kTrack);
    Set(x0 + kCellW - 3, y, kTrack);
  }
  for (int y : {y0 + 1, y0 + kCellH - 2})
    for (int x = x0 + 3; x < x0 + kCellW - 3; ++x) Set(x, y, c);
  for (int y = y0 + 3; y < y0 + kCellH - 3; ++y) {
    Set(x0 + 2, y, kThumbEdge);
    Set(x0 + kCellW - 3, y, kThumbEdge);
  }
}

// The grip: three ridges across the thumb's middle.
void Grip(int row, Rgb c) {
  const int x0 = 2 * kCellW, y0 = row * kCellH;
  Fill(x0, y0, x0 + kCellW, y0 + kCellH, kTrack);
  Fill(x0 + 2, y0, x0 + kCellW - 2, y0 + kCellH, c);
  for (int y = y0; y < y0 + kCellH; ++y) {
    Set(x0 + 2, y, kThumbEdge);
    Set(x0 + kCellW - 3, y, kThumbEdge);
  }
  for (int y : {y0 + 5, y0 + 8, y0 + 11})
    for (int x = x0 + 4; x < x0 + kCellW - 4; ++x) Set(x, y, kTrack);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ScrollSkin OUT.bmp\n");
    return 2;
  }
  Arrow(0, 0, true, kArrowGround, kArrow);
  Arrow(0, 1, false, kArrowGround, kArrow);
  Arrow(1, 0, true, kPressedGround, kPressedArrow);
  Arrow(1, 1, false, kPressedGround, kPressedArrow);
  Grip(0, kThumb);
  Grip(1, kThumbDragged);
  Body(0, kThumb);
  Body(1, kThumbDragged);
  // Column 4, row 0: the track (already its colour); row 1 is unused.

  return kq::art::WriteBmp24(argv[1], kWidth, kHeight, g_px.data()) ? 0 : 1;
}
