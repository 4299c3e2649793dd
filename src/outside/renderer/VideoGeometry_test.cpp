/*
 * Checks CalcDrawRect against rectangles worked out by hand. A table runs the aspect modes, zoom,
 * pan and the fallbacks for odd input through one 800 by 600 panel, and a second test covers a
 * panel away from the origin and an empty one. The two operators let gtest compare and print the
 * rectangles.
 */
#include "outside/renderer/VideoGeometry.h"

#include <gtest/gtest.h>

namespace kq {

// Found by argument lookup, so they live in kq itself.
bool operator==(const TVideoRect& a, const TVideoRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& os, const TVideoRect& r) {
  return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

struct GeometryCase {
  // Printed when the case fails, since the loop puts all of them on the same source line.
  const char* what;
  TVideoSetup setup;
  TVideoFormat picture;
  TVideoRect expected;
};

TEST(VideoGeometry, PlacesThePictureInThePanel) {
  const TVideoRect panel{0, 0, 800, 600};
  // The 0 leaves the ratio to the pixel size. At full width the height is 800 / (16/9) = 450,
  // which leaves bars of 75.
  const TVideoFormat wide{320, 180, 0};  // 16:9
  const GeometryCase cases[] = {
      {"as is keeps the ratio, bars above and below", DefaultVideoSetup(), wide, {0, 75, 800, 525}},
      {"file ratio from the format wins over the pixel size", DefaultVideoSetup(),
       {320, 240, 2.0}, {0, 100, 800, 500}},
      {"fit by height overflows sideways", {kAspectFitHeight, 0, 1, 1, 0, 0}, wide,
       {-133, 0, 933, 600}},
      {"fit by width", {kAspectFitWidth, 0, 1, 1, 0, 0}, wide, {0, 75, 800, 525}},
      {"free fills the panel", {kAspectFree, 0, 1, 1, 0, 0}, wide, {0, 0, 800, 600}},
      {"fixed 4:3", {kAspectFixed, 4.0f / 3.0f, 1, 1, 0, 0}, wide, {0, 0, 800, 600}},
      {"fixed ratio 0 falls back to the file's", {kAspectFixed, 0, 1, 1, 0, 0}, wide,
       {0, 75, 800, 525}},
      {"pixel to pixel, centred", {kAspectPixelToPixel, 0, 1, 1, 0, 0}, wide,
       {240, 210, 560, 390}},
      {"zoom 200 % grows around the centre", {kAspectAsIs, 0, 2, 2, 0, 0}, wide,
       {-400, -150, 1200, 750}},
      {"free zoom per axis", {kAspectFree, 0, 0.5f, 1, 0, 0}, wide, {200, 0, 600, 600}},
      {"pan moves the picture", {kAspectAsIs, 0, 1, 1, 10, -20}, wide, {10, 55, 810, 505}},
      {"zero zoom counts as 100 %", {kAspectAsIs, 0, 0, 0, 0, 0}, wide, {0, 75, 800, 525}},
      {"unknown mode is as is", {42, 0, 1, 1, 0, 0}, wide, {0, 75, 800, 525}},
      {"no picture size gives the panel", DefaultVideoSetup(), {0, 0, 0}, panel},
  };
  // Fitting by height makes the picture 1066.67 wide, so its left edge is (800 - 1066.67) / 2 =
  // -133.33, rounded to -133.
  for (const GeometryCase& c : cases)
    EXPECT_EQ(CalcDrawRect(panel, c.picture, c.setup), c.expected) << c.what;
}

TEST(VideoGeometry, PanelOffsetIsKept) {
  // The panel is 400 by 300, the picture's own ratio, so the result must be the panel itself,
  // offset included.
  const TVideoRect r = CalcDrawRect(TVideoRect{100, 50, 500, 350}, TVideoFormat{400, 300, 0},
                               DefaultVideoSetup());
  EXPECT_EQ(r, (TVideoRect{100, 50, 500, 350}));
  EXPECT_EQ(CalcDrawRect(TVideoRect{0, 0, 0, 0}, TVideoFormat{400, 300, 0}, DefaultVideoSetup()),
            (TVideoRect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace kq
