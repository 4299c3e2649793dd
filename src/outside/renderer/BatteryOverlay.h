#pragma once
// The battery indicator over the video: a small child window of the video
// panel in one of its corners, kept above the renderer's window.
#include <windows.h>

#include "outside/renderer/BatteryGauge.h"
#include "outside/renderer/OverlayWindow.h"

namespace kq {

class BatteryOverlay : public OverlayWindow {
 public:
  ~BatteryOverlay() override { Destroy(); }

  // Shows the charge (0..100) in the corner; opacity in percent.
  void Show(HWND panel, int32_t charge, int32_t opacity, int32_t corner, const BatteryColours& colours);
  void Hide();
  void Relayout();

 private:
  void Paint(HDC dc, const RECT& client) const override;

  int32_t charge_ = 0, opacity_ = 100, corner_ = 6;
  BatteryColours colours_;
};

}  // namespace kq
