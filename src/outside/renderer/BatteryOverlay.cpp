#include "outside/renderer/BatteryOverlay.h"

#include "outside/renderer/Module.h"

namespace kq {

namespace {

constexpr wchar_t kClassName[] = L"KQRendererBattery";

ATOM RegisterOnce() {
  static ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window below
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassExW(&wc);
  }();
  return atom;
}

void Fill(HDC dc, const GaugeBox& b, uint32_t colour) {
  if (b.right <= b.left || b.bottom <= b.top) return;
  const RECT r{b.left, b.top, b.right, b.bottom};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void BatteryOverlay::Show(HWND panel, int32_t charge, int32_t opacity, int32_t corner,
                          const BatteryColours& colours) {
  if (!panel) return;
  if (window_ && panel_ != panel) Destroy();
  panel_ = panel;
  charge_ = charge;
  opacity_ = opacity;
  corner_ = corner;
  colours_ = colours;
  if (!window_ && RegisterOnce()) {
    window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, panel,
                              nullptr, ModuleInstance(), nullptr);
    if (!window_) return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
  }
  Relayout();
  ShowWindow(window_, SW_SHOWNA);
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

void BatteryOverlay::Destroy() {
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  panel_ = nullptr;
}

void BatteryOverlay::Paint(HDC dc) const {
  const GaugeParts p = GaugeLayout(kGaugeWidth, kGaugeHeight, charge_);
  Fill(dc, {0, 0, kGaugeWidth, kGaugeHeight}, 0);  // the panel's ground around the terminal
  Fill(dc, p.body, OverBlack(colours_.border, opacity_));
  Fill(dc, p.terminal, OverBlack(colours_.border, opacity_));
  Fill(dc, p.inside, OverBlack(colours_.back, opacity_));
  Fill(dc, p.bar, OverBlack(ChargeColour(colours_, charge_), opacity_));
}

LRESULT CALLBACK BatteryOverlay::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<BatteryOverlay*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (self) self->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks reach the panel below
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace kq
