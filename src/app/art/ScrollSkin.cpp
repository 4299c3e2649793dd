// Draws the large lists' scroll bar pictures at build time: a 24-bit bitmap
// of 5 x 2 cells, 15 x 17 each unless given. Row 0: up arrow, up arrow
// pressed, thumb grip, thumb body (its top and bottom 3 rows are the ends),
// track; row 1: the down arrows and the grip and body while dragged.
//
//   ScrollSkin OUT.bmp [CELL_WIDTH CELL_HEIGHT]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Bmp24.h"

namespace {

int g_cellW = 15, g_cellH = 17, g_width = 5 * g_cellW, g_height = 2 * g_cellH;
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kTrack{0x40, 0x40, 0x40}, kArrowGround{0x4A, 0x4A, 0x4A}, kArrow{0x90, 0x90, 0x90};
constexpr Rgb kPressedGround{0x90, 0x90, 0x90}, kPressedArrow{0x40, 0x40, 0x40};
constexpr Rgb kThumb{0x90, 0x90, 0x90}, kThumbDragged{0xB0, 0xB0, 0xB0}, kThumbEdge{0x60, 0x60, 0x60};

std::vector<Rgb> g_px;

void Set(int x, int y, Rgb c) { g_px[static_cast<size_t>(y) * g_width + x] = c; }

void Fill(int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Set(x, y, c);
}

// An arrow cell: a framed ground with a triangle centred in it, pointing up
// or down, as many rows high as it leaves 2 pixels each side (9 wide in a
// 15-pixel cell).
void Arrow(int col, int row, bool up, Rgb ground, Rgb ink) {
  const int x0 = col * g_cellW, y0 = row * g_cellH;
  Fill(x0, y0, x0 + g_cellW, y0 + g_cellH, kTrack);
  Fill(x0 + 1, y0 + 1, x0 + g_cellW - 1, y0 + g_cellH - 1, ground);
  const int rows = (g_cellW - 5) / 2, cx = x0 + g_cellW / 2, top = y0 + (g_cellH - rows) / 2;
  for (int i = 0; i < rows; ++i) {
    const int y = up ? top + i : top + rows - 1 - i;
    for (int x = cx - i; x <= cx + i; ++x) Set(x, y, ink);
  }
}

// The thumb's body: inset 2 pixels, its 3-pixel ends rounded off.
void Body(int row, Rgb c) {
  const int x0 = 3 * g_cellW, y0 = row * g_cellH;
  Fill(x0, y0, x0 + g_cellW, y0 + g_cellH, kTrack);
  Fill(x0 + 2, y0, x0 + g_cellW - 2, y0 + g_cellH, c);
  for (int y : {y0, y0 + g_cellH - 1}) {
    Set(x0 + 2, y, kTrack);
    Set(x0 + g_cellW - 3, y, kTrack);
  }
  for (int y : {y0 + 1, y0 + g_cellH - 2})
    for (int x = x0 + 3; x < x0 + g_cellW - 3; ++x) Set(x, y, c);
  for (int y = y0 + 3; y < y0 + g_cellH - 3; ++y) {
    Set(x0 + 2, y, kThumbEdge);
    Set(x0 + g_cellW - 3, y, kThumbEdge);
  }
}

// The grip: three ridges across the thumb's middle.
void Grip(int row, Rgb c) {
  const int x0 = 2 * g_cellW, y0 = row * g_cellH;
  Fill(x0, y0, x0 + g_cellW, y0 + g_cellH, kTrack);
  Fill(x0 + 2, y0, x0 + g_cellW - 2, y0 + g_cellH, c);
  for (int y = y0; y < y0 + g_cellH; ++y) {
    Set(x0 + 2, y, kThumbEdge);
    Set(x0 + g_cellW - 3, y, kThumbEdge);
  }
  const int mid = y0 + g_cellH / 2;
  for (int y : {mid - 3, mid, mid + 3})
    for (int x = x0 + 4; x < x0 + g_cellW - 4; ++x) Set(x, y, kTrack);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: ScrollSkin OUT.bmp [CELL_WIDTH CELL_HEIGHT]\n");
    return 2;
  }
  if (argc == 4) {
    g_cellW = std::atoi(argv[2]);
    g_cellH = std::atoi(argv[3]);
    if (g_cellW < 9 || g_cellH < 9) return 2;
    g_width = 5 * g_cellW;
    g_height = 2 * g_cellH;
  }
  g_px.assign(static_cast<size_t>(g_width) * g_height, kTrack);
  Arrow(0, 0, true, kArrowGround, kArrow);
  Arrow(0, 1, false, kArrowGround, kArrow);
  Arrow(1, 0, true, kPressedGround, kPressedArrow);
  Arrow(1, 1, false, kPressedGround, kPressedArrow);
  Grip(0, kThumb);
  Grip(1, kThumbDragged);
  Body(0, kThumb);
  Body(1, kThumbDragged);
  // Column 4, row 0: the track (already its colour); row 1 is unused.

  return kq::art::WriteBmp24(argv[1], g_width, g_height, g_px.data()) ? 0 : 1;
}
