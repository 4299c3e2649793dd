/*
 * Draws out the hint window by moving the mouse and reads its colours off the screen.
 */
#include "support/HintDriver.h"

#include "support/WindowDriver.h"

namespace kq::test {

HWND ShownHint() {
  const HWND h = FindWindowW(L"KQHintWindow", nullptr);
  return h && IsWindowVisible(h) ? h : nullptr;
}

HWND HintAt(POINT at, const std::wstring& notText) {
  HWND hint = nullptr;
  for (int round = 0; round < 3 && !hint; ++round) {
    MoveMouse({at.x - 30, at.y - 30});
    MoveMouse(at);
    // The lambda stores the window before comparing texts, so after a time-out `hint` may hold the
    // unwanted one.
    if (!WaitUntil([&] { return (hint = ShownHint()) != nullptr && WindowText(hint) != notText; }, 5000))
      hint = nullptr;
  }
  return hint;
}

HintLook LookOf(HWND hint) {
  const RECT r = WindowRect(hint);
  return {ScreenPixel({r.left + 2, r.top + 2}), ScreenPixel({r.left, r.top})};
}

}  // namespace kq::test
