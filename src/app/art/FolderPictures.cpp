// Draws the folder tree's three pictures at build time: 16 x 16, 24-bit
// Windows bitmaps on a lime ground (drawn as transparent). A closed folder
// for a subfolder, an opened one for a folder above the current one, and
// the opened folder with a green play mark for the current folder.
//
//   FolderPictures CLOSED.bmp OPENED.bmp CURRENT.bmp
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Bmp24.h"

namespace {

constexpr int kSize = 16;
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kGround{0x00, 0xFF, 0x00};  // the lime the list leaves out
constexpr Rgb kEdge{0x6B, 0x4E, 0x12}, kBack{0xD9, 0xA4, 0x2E}, kFront{0xF4, 0xC9, 0x5A}, kLight{0xFB, 0xE3, 0x9C};
constexpr Rgb kPaper{0xF2, 0xF2, 0xEC}, kMark{0x1C, 0x8C, 0x2E};

struct Picture {
  std::vector<Rgb> px = std::vector<Rgb>(kSize * kSize, kGround);
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) px[static_cast<size_t>(y) * kSize + x] = c;
  }
  // A filled box with a one-pixel edge.
  void Box(int x0, int y0, int x1, int y1, Rgb fill) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, (x == x0 || x == x1 || y == y0 || y == y1) ? kEdge : fill);
  }
};

// The back of the folder with its tab, shared by all three.
void Back(Picture& p) {
  p.Box(1, 1, 6, 3, kBack);  // the tab
  p.Box(1, 2, 14, 14, kBack);
  for (int x = 2; x < 6; ++x) p.Set(x, 2, kBack);
}

Picture Closed() {
  Picture p;
  Back(p);
  p.Box(1, 5, 14, 14, kFront);
  for (int x = 2; x < 14; ++x) p.Set(x, 6, kLight);
  return p;
}

// A sheet sticking out and the front flap tilted open: its top edge further
// right than its bottom one.
Picture Opened() {
  Picture p;
  Back(p);
  p.Box(3, 4, 12, 9, kPaper);
  for (int y = 7; y <= 14; ++y) {
    const int x0 = 3 - (y - 7) * 3 / 7, x1 = 15 - (y - 7) * 3 / 7;
    for (int x = x0; x <= x1; ++x) p.Set(x, y, (y == 7 || y == 14 || x == x0 || x == x1) ? kEdge : kFront);
    if (y == 8)
      for (int x = x0 + 1; x < x1; ++x) p.Set(x, y, kLight);
  }
  return p;
}

// The opened folder with a play mark on its flap: the folder shown.
Picture Current() {
  Picture p = Opened();
  for (int i = 0; i < 3; ++i)
    for (int y = 9 + i; y <= 13 - i; ++y) p.Set(6 + i, y, kMark);
  return p;
}

bool Write(const char* name, const Picture& p) { return kq::art::WriteBmp24(name, kSize, kSize, p.px.data()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: FolderPictures CLOSED.bmp OPENED.bmp CURRENT.bmp\n");
    return 2;
  }
  return Write(argv[1], Closed()) && Write(argv[2], Opened()) && Write(argv[3], Current()) ? 0 : 1;
}
