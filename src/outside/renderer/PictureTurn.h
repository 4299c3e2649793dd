#pragma once
// Turning the picture about its centre by any angle, fitted whole inside
// the frame's own size (the frame cannot change its size on its way to the
// renderer), black around it; tilting it about its horizontal and vertical
// axes, seen from in front without perspective. Rows are 24-bit BGR.
#include <cstdint>
#include <vector>

namespace kq {

// Degrees: x tilts about the horizontal axis, y about the vertical one,
// z turns in the picture's plane (counter-clockwise as seen, rows top first).
struct PictureAngles {
  int x = 0, y = 0, z = 0;
};

// Writes src so turned into dst; both are height rows of `stride` bytes.
// The turn alone decides the fit: a tilt foreshortens, it never enlarges.
void TurnPicture(const uint8_t* src, uint8_t* dst, int width, int height, int stride, PictureAngles angles);

// True when the angles leave the picture as it is.
inline bool TurnsNothing(PictureAngles a) { return a.x % 360 == 0 && a.y % 360 == 0 && a.z % 360 == 0; }

}  // namespace kq
