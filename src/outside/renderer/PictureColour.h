#pragma once
// The live picture's colour: brightness, contrast, saturation and hue worked
// into 24-bit BGR rows where they lie, before the picture is turned.
#include <cstdint>

namespace kq {

struct PictureColour {
  int brightness = 0;    // -100..100, 0 leaves it
  int contrast = 100;    // 2..200, 100 leaves it
  int hue = 0;           // degrees, 0 leaves it
  int saturation = 150;  // 0..300, 150 leaves it
  bool operator==(const PictureColour&) const = default;
};

// The values as the player's ranges allow them.
PictureColour LimitedColour(PictureColour c);
inline bool ChangesNothing(const PictureColour& c) { return c == PictureColour{}; }

// `height` rows of `stride` bytes, `width` pixels each.
void ColourPicture(uint8_t* rows, int width, int height, int stride, const PictureColour& c);

}  // namespace kq
