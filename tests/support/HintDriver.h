#pragma once
// The player's hint window as a test sees it: whether one shows, resting the
// mouse until one comes, and its ground and frame colours.
#include <windows.h>

#include <string>

namespace kq::test {

// The hint window on the screen, when one shows.
HWND ShownHint();

// Rests the mouse on `at` until a hint other than `notText` shows; null when
// none came. A hint taken away (say, by a playing picture) is asked for
// again, twice.
HWND HintAt(POINT at, const std::wstring& notText);

struct HintLook {
  COLORREF Ground = 0, Frame = 0;
  bool operator==(const HintLook&) const = default;
};
HintLook LookOf(HWND hint);

}  // namespace kq::test
