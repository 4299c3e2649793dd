#pragma once
// Turning the picture about its centre by any angle, fitted whole inside
// the frame's own size (the frame cannot change its size on its way to the
// renderer), black around it. Rows are 24-bit BGR.
#include <cstdint>
#include <vector>

namespace kq {

// Writes src turned by `degrees` (counter-clockwise as seen, rows top
// first) into dst; both are height rows of `stride` bytes.
void TurnPicture(const uint8_t* src, uint8_t* dst, int width, int height, int stride, int degrees);

// True when the angle leaves the picture as it is.
inline bool TurnsNothing(int degrees) { return degrees % 360 == 0; }

}  // namespace kq
