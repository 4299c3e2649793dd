#pragma once
// A DVD subtitle picture over the video: a child window of the video panel
// shaped to the picture's visible pixels, so the video shows around them.
#include <windows.h>

#include <vector>

#include "outside/renderer/DvdSubpictures.h"
#include "outside/renderer/OverlayWindow.h"
#include "outside/renderer/PlaybackGraph.h"

namespace kq {

class SubpictureOverlay : public OverlayWindow {
 public:
  ~SubpictureOverlay() override { Destroy(); }

  // The picture placed in the video frame (frame pixels in size) that the
  // panel shows in its rectangle video, blended over the frame's picture
  // `under` (over black without one).
  void Show(HWND panel, const SubpictureImage& image, SIZE frame, const RECT& video, const Frame* under = nullptr);
  void Hide();

 private:
  void Paint(HDC dc, const RECT& client) const override;

  std::vector<uint32_t> pixels_;  // blended, alpha left out
  int width_ = 0, height_ = 0;
};

}  // namespace kq
