#pragma once
// The selected DVD menu button's highlight over the video: a frame around
// the button that leaves the picture inside it to be seen.
#include <windows.h>

#include "outside/renderer/OverlayWindow.h"

namespace kq {

class HighlightOverlay : public OverlayWindow {
 public:
  ~HighlightOverlay() override { Destroy(); }

  // The frame around `box` (panel client coordinates).
  void Show(HWND panel, const RECT& box, COLORREF colour);
  void Hide();

 private:
  void Paint(HDC dc, const RECT& client) const override;
  COLORREF colour_ = RGB(255, 255, 0);
};

}  // namespace kq
