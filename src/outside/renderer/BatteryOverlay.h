#pragma once
// The battery indicator over the video: a small child window of the video
// panel in one of its corners, kept above the renderer's window.
#include <windows.h>

#include "outside/renderer/BatteryGauge.h"

namespace kq {

class BatteryOverlay {
 public:
  BatteryOverlay() = default;
  ~BatteryOverlay() { Destroy(); }
  BatteryOverlay(const BatteryOverlay&) = delete;
  BatteryOverlay& operator=(const BatteryOverlay&) = delete;

  // Shows the charge (0..100) in the corner; opacity in percent.
  void Show(HWND panel, int32_t charge, int32_t opacity, int32_t corner, const BatteryColours& colours);
  void Hide();
  void Relayout();
  void Destroy();
  bool Visible() const { return window_ && IsWindowVisible(window_); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void Paint(HDC dc) const;

  HWND window_ = nullptr;
  HWND panel_ = nullptr;
  int32_t charge_ = 0, opacity_ = 100, corner_ = 6;
  BatteryColours colours_;
};

}  // namespace kq
