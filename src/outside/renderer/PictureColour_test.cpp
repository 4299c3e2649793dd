#include "outside/renderer/PictureColour.h"

#include <gtest/gtest.h>

#include <vector>

namespace kq {
namespace {

struct Bgr {
  int b, g, r;
};

Bgr After(Bgr in, PictureColour c) {
  std::vector<uint8_t> row{uint8_t(in.b), uint8_t(in.g), uint8_t(in.r), 0};  // one pixel, padded row
  ColourPicture(row.data(), 1, 1, 4, c);
  EXPECT_EQ(row[3], 0) << "the padding is left alone";
  return {row[0], row[1], row[2]};
}

TEST(PictureColour, NeutralValuesLeaveThePixelsAlone) {
  for (Bgr p : {Bgr{0, 0, 0}, Bgr{255, 255, 255}, Bgr{10, 200, 90}}) {
    const Bgr q = After(p, {});
    EXPECT_EQ(q.b, p.b);
    EXPECT_EQ(q.g, p.g);
    EXPECT_EQ(q.r, p.r);
  }
}

TEST(PictureColour, EachControlMovesThePictureTheWayItSays) {
  const Bgr grey{100, 100, 100}, red{40, 40, 200};
  // Brightness lifts and lowers grey evenly, clipped at the ends.
  EXPECT_NEAR(After(grey, {50, 100, 0, 150}).g, 164, 2);
  EXPECT_NEAR(After(grey, {-100, 100, 0, 150}).g, 0, 1);
  EXPECT_EQ(After({250, 250, 250}, {100, 100, 0, 150}).r, 255);
  // Contrast pushes away from mid grey, or pulls towards it.
  EXPECT_LT(After({60, 60, 60}, {0, 200, 0, 150}).g, 10);
  EXPECT_NEAR(After({60, 60, 60}, {0, 2, 0, 150}).g, 127, 2);
  // No saturation leaves grey; more saturation makes red redder.
  const Bgr pale = After(red, {0, 100, 0, 0});
  EXPECT_NEAR(pale.r, pale.b, 2);
  EXPECT_NEAR(pale.g, pale.b, 2);
  EXPECT_GT(After(red, {0, 100, 0, 300}).r, 230);
  // Half a turn of hue takes red to a colour with more blue and green than red.
  const Bgr turned = After(red, {0, 100, 180, 150});
  EXPECT_LT(turned.r, turned.g);
  EXPECT_LT(turned.r, turned.b);
}

TEST(PictureColour, OutOfRangeValuesAreLimited) {
  EXPECT_EQ(LimitedColour({500, 0, 0, 999}), (PictureColour{100, 2, 0, 300}));
  EXPECT_EQ(LimitedColour({0, 100, 540, 150}).hue, -180);
  EXPECT_TRUE(ChangesNothing(LimitedColour({0, 100, 360, 150})));
}

}  // namespace
}  // namespace kq
