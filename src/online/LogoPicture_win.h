#pragma once
// The program's logo pictures, PNG resources drawn at build time, laid once
// over the ground they are shown on (the controls draw without alpha).
#include "platform/gui/Bitmap.h"
#include "platform/gui/Color.h"

namespace kq {

// False (and `into` left as it was) when the resource is missing or damaged.
bool LoadLogoPicture(TBitmap& into, const wchar_t* name, TColor ground);

}  // namespace kq
