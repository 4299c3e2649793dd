/*
 * Places and paints the battery gauge in a child window of the panel. Show stores the values, then
 * Relayout positions the window from them and Paint draws from them later.
 */
#include "outside/renderer/BatteryOverlay.h"

namespace kq {

namespace {

constexpr wchar_t kClassName[] = L"KQRendererBattery";

void Fill(HDC dc, const GaugeBox& b, uint32_t colour) {
  // An empty box is left out, as the bar is at 0 %.
  if (b.right <= b.left || b.bottom <= b.top) return;
  const RECT r{b.left, b.top, b.right, b.bottom};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void BatteryOverlay::Show(HWND panel, int32_t charge, int32_t opacity, int32_t corner,
                          const BatteryColours& colours) {
  if (!panel || !Attach(panel, kClassName)) return;
  charge_ = charge;
  opacity_ = opacity;
  corner_ = corner;
  colours_ = colours;
  // Relayout reads corner_, so the new values must be stored first.
  Relayout();
  ShowWindow(window_, SW_SHOWNA);
  // A new charge in the same corner moves nothing, so the repaint has to be asked for. No erase is
  // needed because Paint covers the whole gauge.
  InvalidateRect(window_, nullptr, FALSE);
}

void BatteryOverlay::Relayout() {
  if (!window_ || !panel_) return;
  RECT panel{};
  GetClientRect(panel_, &panel);
  const GaugeBox b = GaugePlace(panel.right, panel.bottom, corner_);
  SetWindowPos(window_, HWND_TOP, b.left, b.top, b.right - b.left, b.bottom - b.top, SWP_NOACTIVATE);
}

void BatteryOverlay::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

void BatteryOverlay::Paint(HDC dc, const RECT&) const {
  const GaugeParts p = GaugeLayout(kGaugeWidth, kGaugeHeight, charge_);
  Fill(dc, {0, 0, kGaugeWidth, kGaugeHeight}, 0);  // the panel's ground around the terminal
  // Order matters: the inside is laid over the body, which leaves a border 2 pixels wide, and the
  // bar goes on last.
  Fill(dc, p.body, OverBlack(colours_.border, opacity_));
  Fill(dc, p.terminal, OverBlack(colours_.border, opacity_));
  Fill(dc, p.inside, OverBlack(colours_.back, opacity_));
  Fill(dc, p.bar, OverBlack(ChargeColour(colours_, charge_), opacity_));
}

}  // namespace kq
