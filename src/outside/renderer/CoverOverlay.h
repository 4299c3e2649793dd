#pragma once
// The cover picture the library draws for audio files: a child window over
// the whole video panel, the picture scaled to fit and centred on black,
// beneath the library's other boxes.
#include <windows.h>

#include "outside/renderer/OverlayWindow.h"
#include "outside/renderer/PlaybackGraph.h"

namespace kq {

class CoverOverlay : public OverlayWindow {
 public:
  ~CoverOverlay() override { Destroy(); }

  void Show(HWND panel, const Frame& picture);
  void Hide();
  // Fills the panel again after it was resized.
  void Relayout();

 private:
  void Paint(HDC dc, const RECT& client) const override;
  Frame picture_;
};

}  // namespace kq
