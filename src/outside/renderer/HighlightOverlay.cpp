#include "outside/renderer/HighlightOverlay.h"

namespace kq {

namespace {

constexpr wchar_t kClassName[] = L"KQRendererHighlight";
constexpr int kFrame = 3;  // pixels of the frame's width

}  // namespace

void HighlightOverlay::Show(HWND panel, const RECT& box, COLORREF colour) {
  if (!panel || !Attach(panel, kClassName)) return;
  colour_ = colour;
  const int w = box.right - box.left + 2 * kFrame, h = box.bottom - box.top + 2 * kFrame;
  SetWindowPos(window_, HWND_TOP, box.left - kFrame, box.top - kFrame, w, h, SWP_NOACTIVATE);
  // Only the frame belongs to the window: the button shows through.
  HRGN outer = CreateRectRgn(0, 0, w, h);
  HRGN inner = CreateRectRgn(kFrame, kFrame, w - kFrame, h - kFrame);
  CombineRgn(outer, outer, inner, RGN_DIFF);
  DeleteObject(inner);
  SetWindowRgn(window_, outer, TRUE);  // the window owns the region now
  ShowWindow(window_, SW_SHOWNA);
  InvalidateRect(window_, nullptr, FALSE);
}

void HighlightOverlay::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

void HighlightOverlay::Paint(HDC dc, const RECT& client) const {
  HBRUSH brush = CreateSolidBrush(colour_);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
}

}  // namespace kq
