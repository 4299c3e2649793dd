/*
 * Keeps a copy of one picture for a child window to paint. Show stores the frame before it lays
 * out and reveals the window, so the first paint has something to draw. Paint works out the fitted
 * rectangle anew each time, so a resize needs just a new size and a repaint.
 */
#include "outside/renderer/CoverOverlay.h"

#include "outside/renderer/VideoGeometry.h"

namespace kq {

namespace {

constexpr wchar_t kClassName[] = L"KQRendererCover";

}  // namespace

void CoverOverlay::Show(HWND panel, const Frame& picture) {
  if (!panel || picture.pixels.empty() || !Attach(panel, kClassName)) return;
  picture_ = picture;
  Relayout();
  ShowWindow(window_, SW_SHOWNA);
  InvalidateRect(window_, nullptr, FALSE);
}

void CoverOverlay::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

void CoverOverlay::Relayout() {
  if (!window_ || !panel_) return;
  RECT panel{};
  GetClientRect(panel_, &panel);
  // At the bottom, so messages and gauges stay over the picture.
  SetWindowPos(window_, HWND_BOTTOM, 0, 0, panel.right, panel.bottom, SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, FALSE);
}

void CoverOverlay::Paint(HDC dc, const RECT& client) const {
  const TVideoRect r = CalcDrawRect(TVideoRect{client.left, client.top, client.right, client.bottom},
                                    TVideoFormat{picture_.width, picture_.height, 0}, DefaultVideoSetup());
  // Black around the picture only, so it is not drawn twice.
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = picture_.width;
  bi.bmiHeader.biHeight = -picture_.height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  // A 24-bit DIB row is padded to four bytes, so a picture 5 wide takes 16 bytes a row, not 15;
  // the frame's pixels must be laid out that way.
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, HALFTONE);
  // The brush origin has to be set after HALFTONE is chosen, or brushes may be misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, picture_.width, picture_.height,
                picture_.pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace kq
