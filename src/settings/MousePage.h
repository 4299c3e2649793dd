#pragma once
// What the Mouse page binds: buttons, wheel, active areas and edge sliders.
#include <span>
#include <string>

#include "settings/PageBinding.h"

namespace kq {

std::span<const TFieldBinding> MouseFields();

// A number field left by the user: text that is no number becomes the
// fallback, the rest is brought into lo..hi.
std::wstring ClampedNumberText(const std::wstring& text, int fallback, int lo, int hi);
// An outline style outside the three known ones shows the first.
int OutlineStyleShown(int stored);
// The bottom area's three seek steps: the big scheme's own, else the key
// seek, the key jump and twice the jump.
struct TSeekSteps {
  int Delta1, Delta2, Delta3;
};
TSeekSteps BottomAreaSteps(int scheme, int big1, int big2, int big3, int keySeek, int keyJump);

}  // namespace kq
