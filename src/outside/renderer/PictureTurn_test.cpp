#include "outside/renderer/PictureTurn.h"

#include <gtest/gtest.h>

#include <string>

namespace kq {
namespace {

// 8x4, left half red, right half green; rows top first, 24 bytes each.
constexpr int kW = 8, kH = 4, kStride = 24;

std::vector<uint8_t> Halves() {
  std::vector<uint8_t> p(size_t(kStride * kH));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) p[size_t(y * kStride + 3 * x + (x < kW / 2 ? 2 : 1))] = 0xFF;
  return p;
}

char At(const std::vector<uint8_t>& p, int x, int y) {
  const uint8_t* px = &p[size_t(y * kStride + 3 * x)];
  return px[2] ? 'r' : px[1] ? 'g' : px[0] ? 'b' : '.';
}

// The picture turns about its centre and shrinks to fit its frame whole.
TEST(PictureTurn, TurnsAboutTheCentreFittedInTheFrame) {
  const struct {
    int degrees;
    std::string rows;  // the turned picture, row by row
  } cases[] = {
      {0, "rrrrgggg" "rrrrgggg" "rrrrgggg" "rrrrgggg"},
      {360, "rrrrgggg" "rrrrgggg" "rrrrgggg" "rrrrgggg"},
      {180, "ggggrrrr" "ggggrrrr" "ggggrrrr" "ggggrrrr"},
      // A quarter turn counter-clockwise: the right half goes up, at half
      // the size so that the picture's 8 pixels fit the frame's 4 rows.
      {90, "...gg..." "...gg..." "...rr..." "...rr..."},
      {-90, "...rr..." "...rr..." "...gg..." "...gg..."},
      {270, "...rr..." "...rr..." "...gg..." "...gg..."},
  };
  const std::vector<uint8_t> src = Halves();
  for (const auto& c : cases) {
    std::vector<uint8_t> dst(src.size(), 0x7F);
    TurnPicture(src.data(), dst.data(), kW, kH, kStride, PictureAngles{0, 0, c.degrees});
    std::string rows;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) rows += At(dst, x, y);
    EXPECT_EQ(rows, c.rows) << c.degrees;
  }
}

TEST(PictureTurn, AnyAngleKeepsTheCentreAndBlackCorners) {
  std::vector<uint8_t> src(size_t(kStride * kH), 0xFF);
  std::vector<uint8_t> dst(src.size(), 0x7F);
  TurnPicture(src.data(), dst.data(), kW, kH, kStride, PictureAngles{0, 0, 30});
  EXPECT_EQ(At(dst, 4, 2), 'r') << "the centre stays picture";
  EXPECT_EQ(At(dst, 0, 0), '.') << "a corner is outside the turned picture";
  EXPECT_EQ(At(dst, 7, 3), '.');
}

// 8x4 in quarters: red, green over blue, white.
std::vector<uint8_t> Quarters() {
  std::vector<uint8_t> p(size_t(kStride * kH));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* px = &p[size_t(y * kStride + 3 * x)];
      const bool top = y < kH / 2, left = x < kW / 2;
      if (!top && !left) px[0] = px[1] = px[2] = 0xFF;
      else px[top ? (left ? 2 : 1) : 0] = 0xFF;
    }
  return p;
}

char Quarter(const std::vector<uint8_t>& p, int x, int y) {
  const uint8_t* px = &p[size_t(y * kStride + 3 * x)];
  return px[0] && px[1] && px[2] ? 'w' : At(p, x, y);
}

// Tilting about an axis foreshortens the picture across it, at 180 degrees
// mirrors it, and edge-on leaves nothing; the turn in the plane comes first.
TEST(PictureTurn, TiltsForeshortenAndMirrorAboutTheirAxis) {
  const struct {
    PictureAngles a;
    std::string rows;
  } cases[] = {
      {{180, 0, 0}, "bbbbwwww" "bbbbwwww" "rrrrgggg" "rrrrgggg"},
      {{0, 180, 0}, "ggggrrrr" "ggggrrrr" "wwwwbbbb" "wwwwbbbb"},
      {{60, 0, 0}, "........" "rrrrgggg" "bbbbwwww" "........"},
      {{-60, 0, 0}, "........" "rrrrgggg" "bbbbwwww" "........"},
      {{0, 60, 0}, "..rrgg.." "..rrgg.." "..bbww.." "..bbww.."},
      {{90, 0, 0}, "........" "........" "........" "........"},
      {{0, 270, 0}, "........" "........" "........" "........"},
      {{180, 180, 0}, "wwwwbbbb" "wwwwbbbb" "ggggrrrr" "ggggrrrr"},
      {{0, 180, 180}, "bbbbwwww" "bbbbwwww" "rrrrgggg" "rrrrgggg"},
      {{360, -360, 0}, "rrrrgggg" "rrrrgggg" "bbbbwwww" "bbbbwwww"},
  };
  const std::vector<uint8_t> src = Quarters();
  for (const auto& c : cases) {
    std::vector<uint8_t> dst(src.size(), 0x7F);
    TurnPicture(src.data(), dst.data(), kW, kH, kStride, c.a);
    std::string rows;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) rows += Quarter(dst, x, y);
    EXPECT_EQ(rows, c.rows) << c.a.x << " " << c.a.y << " " << c.a.z;
  }
  EXPECT_FALSE(TurnsNothing(PictureAngles{30, 0, 0}));
  EXPECT_TRUE(TurnsNothing(PictureAngles{360, 0, -720}));
}

}  // namespace
}  // namespace kq
