/*
 * Draws a mouse zone's frame and divider lines into a bitmap and shows it in a child window cut to
 * the shape of those lines, so the video stays visible between them. Info stores the zone and
 * starts two timers: cThread_ fires once to render and show the window, and cTimer_ later hides it
 * through EraseOSD. Render leaves the finished picture in bmpDC_, and Proc copies it from there on
 * WM_PAINT. UpdateSettings refills the pen looks, which the next Render picks up.
 */
#include "mainwindow/OsdZonePanel_win.h"

#include <cmath>
#include <vector>

#include "core/Core.h"
#include "core/XMLPrefs.h"

namespace kq {

namespace {

constexpr const wchar_t* kZoneClass = L"KQZoneFrame";

int PenStyle(int style) { return style == 0 ? PS_DASH : style == 1 ? PS_DOT : PS_SOLID; }

void Lines(HDC dc, const std::vector<TLine>& lines) {
  for (const TLine& l : lines) {
    MoveToEx(dc, l.X1, l.Y1, nullptr);
    LineTo(dc, l.X2, l.Y2);
  }
}

}  // namespace

COSDPanel::COSDPanel(HWND parent, IOsdHost& host) : host_(host) {
  hwnd_ = CreateOsdChild(parent, kZoneClass, &COSDPanel::Proc, this);
  cTimer_.OnTimer = [this](TTimer&) { EraseOSD(); };
  cThread_.SetInterval(100);
  cThread_.OnTimer = [this](TTimer&) {
    cThread_.SetEnabled(false);
    Render();
    InvalidateRect(hwnd_, nullptr, FALSE);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  };
  UpdateSettings();
}

COSDPanel::~COSDPanel() {
  cTimer_.SetEnabled(false);
  cThread_.SetEnabled(false);
  DestroyOsdChild(hwnd_, bmpDC_, bmp_);
}

LRESULT CALLBACK COSDPanel::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<COSDPanel*>(OsdWindowSelf(h, msg, lp));
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  if (msg == WM_PAINT && self) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(h, &ps);
    if (self->bmpDC_) BitBlt(dc, 0, 0, self->w_, self->h_, self->bmpDC_, 0, 0, SRCCOPY);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

void COSDPanel::UpdateSettings() {
  enabled_ = OsdPref(L"OSD.Enabled", 1) != 0;
  deltaShow_ = OsdPref(L"Mouse.Area.DeltaShow", 1);
  colorArea_ = static_cast<COLORREF>(OsdPref(L"Mouse.AreaStyle.ColorArea", 65535));
  widthArea_ = OsdPref(L"Mouse.AreaStyle.WidthArea", 1);
  const int sa = OsdPref(L"Mouse.AreaStyle.StyleArea", 1);
  if (sa >= 0 && sa <= 2) styleArea_ = sa;
  colorZona_ = static_cast<COLORREF>(OsdPref(L"Mouse.AreaStyle.ColorZonaArea", 16776960));
  widthZona_ = OsdPref(L"Mouse.AreaStyle.WidthZonaArea", 1);
  const int sz = OsdPref(L"Mouse.AreaStyle.StyleZonaArea", 0);
  if (sz >= 0 && sz <= 2) styleZona_ = sz;
  frame_ = OsdPref(L"Mouse.AreaStyle.RamkaArea", 1) != 0;
  dividers_ = OsdPref(L"Mouse.AreaStyle.ZonaArea", 1) != 0;
}

void COSDPanel::Info(int left, int top, int width, int height, int layout, int p1, int p2, int p3, int p4, int p5) {
  RECT pr{};
  if (host_.VideoPanel()) GetClientRect(host_.VideoPanel(), &pr);
  // Without a video panel pr stays zero, so the width test turns that case away too; a panel
  // exactly 100 wide is also refused.
  if (!host_.OsdReady() || host_.PlaylistBusy() || !enabled_ || pr.right <= 100) return;
  x_ = left;
  y_ = top;
  w_ = width;
  h_ = height;
  layout_ = layout;
  const int p[5] = {p1, p2, p3, p4, p5};
  for (int i = 0; i < 5; ++i) percents_[i] = p[i];
  cTimer_.SetEnabled(false);
  // Both timers start together, so the 100 of the show delay comes off the display time: a
  // deltaShow_ of 1 gives 1000, about 900 of it visible. Negative values count as 0.
  cTimer_.SetInterval(static_cast<unsigned>(std::max(deltaShow_, 0) * 1000));
  cTimer_.SetEnabled(true);
  cThread_.SetEnabled(true);
}

void COSDPanel::EraseOSD() {
  cTimer_.SetEnabled(false);
  // Also cancels a showing still waiting for its timer, which would otherwise bring the frame back
  // after the erase.
  cThread_.SetEnabled(false);
  shown_ = false;
  if (hwnd_) {
    ShowWindow(hwnd_, SW_HIDE);
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
}

void COSDPanel::Render() {
  if (w_ <= 0 || h_ <= 0) return;
  // The DC goes first: a bitmap still selected into a DC can't be deleted.
  if (bmpDC_) DeleteDC(bmpDC_);
  if (bmp_) DeleteObject(bmp_);
  bmp_ = CreateTopDownDib(w_, h_, 32, &bits_);
  if (!bmp_) return;
  bmpDC_ = CreateCompatibleDC(nullptr);
  SelectObject(bmpDC_, bmp_);
  const HBRUSH key = CreateSolidBrush(RGB(255, 1, 255));
  RECT all{0, 0, w_, h_};
  FillRect(bmpDC_, &all, key);
  DeleteObject(key);
  // No brush, so Rectangle draws just the outline, and a transparent background, so the gaps of
  // dashed pens keep the key colour.
  SelectObject(bmpDC_, GetStockObject(NULL_BRUSH));
  SetBkMode(bmpDC_, TRANSPARENT);
  // Half the pen width keeps thick outlines inside the bitmap. By default nearbyint rounds halves
  // to even: width 1 gives 0, width 3 gives 2.
  const int r = static_cast<int>(std::nearbyint(widthArea_ / 2.0));
  const int p3[3] = {percents_[0], percents_[1], percents_[2]};
  // Two passes: the shape, then the colours. The shape pass draws in the
  // lines' own colours too: the frame's top and left edges lie a pixel off
  // the colour pass's, and would show the shape pass's colour.
  auto shapeColour = [](COLORREF c) { return c == kOsdKeyColor ? RGB(0, 0, 0) : c; };
  for (int pass = 0; pass < 2; ++pass) {
    const bool shape = pass == 0;
    if (dividers_) {
      const HPEN pen = CreatePen(PenStyle(styleZona_), widthZona_, shape ? shapeColour(colorZona_) : colorZona_);
      const HGDIOBJ old = SelectObject(bmpDC_, pen);
      Lines(bmpDC_, ZoneDividers(layout_, w_, h_, r, p3, shape));
      SelectObject(bmpDC_, old);
      DeleteObject(pen);
    }
    if (frame_) {
      const HPEN pen = CreatePen(PenStyle(styleArea_), widthArea_, shape ? shapeColour(colorArea_) : colorArea_);
      const HGDIOBJ old = SelectObject(bmpDC_, pen);
      if (shape)
        Rectangle(bmpDC_, r + 1, r + 1, w_ - r - 1, h_ - r - 1);
      else
        Rectangle(bmpDC_, r, r, w_ - r - 1, h_ - r - 1);
      SelectObject(bmpDC_, old);
      DeleteObject(pen);
    }
    if (shape) {
      // GDI batches its drawing; without the flush the pixels read next could lack the last lines.
      // The region belongs to the system after SetWindowRgn, so it isn't deleted here.
      GdiFlush();
      SetWindowRgn(hwnd_, OsdRegion(OsdRegionRuns(ReadOsdImage(bits_, w_, h_))), FALSE);
    }
  }
  GdiFlush();
  SetWindowPos(hwnd_, nullptr, x_, y_, w_, h_, SWP_NOZORDER | SWP_NOACTIVATE);
  shown_ = true;
}

}  // namespace kq
