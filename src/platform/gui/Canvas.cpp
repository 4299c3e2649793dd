/*
 * Draws on a borrowed GDI device context. Callers set the public Font, Pen and Brush descriptions,
 * and Prepare turns them into selected GDI objects just before a shape or text call, remaking a
 * pen or solid brush only after a change. FillRect, FrameRect and GradientFill go round that cache
 * with short-lived brushes of their own. The constructor saves the context's state and the
 * destructor restores it, so the context must outlive the canvas.
 */
#include "platform/gui/Canvas.h"

#include <algorithm>

#include "platform/gui/Bitmap.h"

namespace kq {

namespace {

// Pixels of character height (negative, as GDI takes it) for a size in points.
// The screen's pixels per inch are the system's, fixed for the process; read
// once, as each screen DC is a trip to the window server.
int PointsToHeight(int points) {
  static const int ppi = [] {
    HDC screen = GetDC(nullptr);
    const int v = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return v;
  }();
  // 8 points at 96 pixels per inch give MulDiv(8, 96, 72) = 11 (10.67 rounded), so the height is
  // -11.
  return -MulDiv(points, ppi, 72);
}

HFONT MakeFont(const std::wstring& name, int height, std::uint8_t style, BYTE charset, BYTE quality) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & fsItalic) != 0;
  lf.lfUnderline = (style & fsUnderline) != 0;
  lf.lfStrikeOut = (style & fsStrikeOut) != 0;
  lf.lfCharSet = charset;
  lf.lfQuality = quality;
  // LF_FACESIZE counts the terminator, so a longer face name is cut to 31 characters.
  lstrcpynW(lf.lfFaceName, name.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

}  // namespace

HFONT CreatePointFont(const std::wstring& name, int points, std::uint8_t style, BYTE quality, BYTE charset) {
  return MakeFont(name, PointsToHeight(points), style, charset, quality);
}

TFont::~TFont() { Free(); }

void TFont::Free() const {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

// Copies the description but not the GDI handle: each TFont deletes its own, and a shared one
// would be deleted twice. An existing handle_ stays until Handle() finds that the made fields
// differ.
void TFont::Assign(const TFont& o) {
  if (this == &o) return;
  Name = o.Name;
  Size = o.Size;
  Height = o.Height;
  Style = o.Style;
  Charset = o.Charset;
  Quality = o.Quality;
  Color = o.Color;
}

// Compares the public fields with those the cached font was made from, so callers may change them
// at any time. Color is left out, as Prepare applies it with SetTextColor. The TFont keeps
// ownership: a returned handle must not be used after a later call has replaced it.
HFONT TFont::Handle() const {
  if (handle_ && madeName_ == Name && madeSize_ == Size && madeHeight_ == Height &&
      madeStyle_ == Style && madeCharset_ == Charset && madeQuality_ == Quality)
    return handle_;
  Free();
  handle_ = MakeFont(Name, Height != 0 ? Height : PointsToHeight(Size), Style, Charset, Quality);
  madeName_ = Name;
  madeSize_ = Size;
  madeHeight_ = Height;
  madeStyle_ = Style;
  madeCharset_ = Charset;
  madeQuality_ = Quality;
  return handle_;
}

TCanvas::TCanvas(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}

// Font is a member, so its handle is deleted after this body, when RestoreDC has already
// deselected it. The device context itself is left to its owner.
TCanvas::~TCanvas() {
  RestoreDC(dc_, saved_);  // deselects our objects before they are deleted
  if (pen_) DeleteObject(pen_);
  if (brush_) DeleteObject(brush_);
}

void TCanvas::Prepare(bool pen, bool brush, bool font) {
  if (pen) {
    if (!pen_ || madePen_.Color != Pen.Color || madePen_.Width != Pen.Width || madePen_.Style != Pen.Style) {
      // The order must follow TPenStyle, whose value is the index: Dot is 2 and picks PS_DOT.
      static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_NULL};
      HPEN made = CreatePen(kStyles[static_cast<int>(Pen.Style)], Pen.Width, Pen.Color);
      // The new pen goes in first, because a pen must not be deleted while it is selected into a
      // device context.
      SelectObject(dc_, made);
      if (pen_) DeleteObject(pen_);
      pen_ = made;
      madePen_ = Pen;
    }
  }
  if (brush) {
    if (!brush_ || madeBrush_.Color != Brush.Color || madeBrush_.Clear != Brush.Clear) {
      // A clear brush is kept as null, so the stock NULL_BRUSH, which needs no deleting, is
      // selected again on each such call.
      HBRUSH made = Brush.Clear ? nullptr : CreateSolidBrush(Brush.Color);
      SelectObject(dc_, made ? made : GetStockObject(NULL_BRUSH));
      if (brush_) DeleteObject(brush_);
      brush_ = made;
      madeBrush_ = Brush;
    }
  }
  if (font) {
    SelectObject(dc_, Font.Handle());
    // Set on every text call, so colour and transparency changes need no cache. Brush.Color shows
    // behind the letters only in OPAQUE mode.
    SetTextColor(dc_, Font.Color);
    SetBkMode(dc_, transparentText_ ? TRANSPARENT : OPAQUE);
    SetBkColor(dc_, Brush.Color);
  }
}

void TCanvas::FillRect(const TRect& r) {
  if (Brush.Clear) return;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  HBRUSH b = CreateSolidBrush(Brush.Color);
  ::FillRect(dc_, &rc, b);
  DeleteObject(b);
}

void TCanvas::FrameRect(const TRect& r) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  HBRUSH b = CreateSolidBrush(Pen.Color);
  ::FrameRect(dc_, &rc, b);
  DeleteObject(b);
}

void TCanvas::Rectangle(const TRect& r) {
  Prepare(true, true, false);
  ::Rectangle(dc_, r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvas::RoundRect(const TRect& r, int cw, int ch) {
  Prepare(true, true, false);
  ::RoundRect(dc_, r.Left, r.Top, r.Right, r.Bottom, cw, ch);
}

void TCanvas::Ellipse(const TRect& r) {
  Prepare(true, true, false);
  ::Ellipse(dc_, r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(dc_, x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  Prepare(true, false, false);
  ::LineTo(dc_, x, y);
}

void TCanvas::Polygon(const std::vector<POINT>& pts) {
  if (pts.empty()) return;
  Prepare(true, true, false);
  ::Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
}

void TCanvas::Polyline(const std::vector<POINT>& pts) {
  if (pts.empty()) return;
  Prepare(true, false, false);
  ::Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
}

// One band per pixel line, colours from BlendColor, so both builds agree on
// the exact colours of a gradient.
void TCanvas::GradientFill(const TRect& r, TColor from, TColor to, bool vertical) {
  const int n = vertical ? r.Height() : r.Width();
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 lets the last band reach `to`: with n = 5 the steps run from 0 to 4 of 4
    // and band 2 is halfway. For n = 1 the divisor stays 1 and the single band is `from`.
    HBRUSH b = CreateSolidBrush(BlendColor(from, to, i, std::max(1, n - 1)));
    RECT band = vertical ? RECT{r.Left, r.Top + i, r.Right, r.Top + i + 1}
                         : RECT{r.Left + i, r.Top, r.Left + i + 1, r.Bottom};
    ::FillRect(dc_, &band, b);
    DeleteObject(b);
  }
}

TColor TCanvas::Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
void TCanvas::SetPixel(int x, int y, TColor c) { SetPixelV(dc_, x, y, c); }

void TCanvas::SetTransparentText(bool transparent) { transparentText_ = transparent; }

void TCanvas::TextOut(int x, int y, const std::wstring& text) {
  Prepare(false, false, true);
  ::TextOutW(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
}

int TCanvas::TextWidth(const std::wstring& text) {
  Prepare(false, false, true);
  SIZE sz{};
  GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &sz);
  return sz.cx;
}

int TCanvas::TextHeight(const std::wstring& text) {
  Prepare(false, false, true);
  SIZE sz{};
  // An empty string would measure 0, so W is measured instead and an empty line still has a
  // height.
  GetTextExtentPoint32W(dc_, text.empty() ? L"W" : text.c_str(),
                        text.empty() ? 1 : static_cast<int>(text.size()), &sz);
  return sz.cy;
}

int TCanvas::DrawText(const std::wstring& text, TRect& r, UINT flags) {
  Prepare(false, false, true);
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  const int h = ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &rc, flags);
  // With DT_CALCRECT, GDI fits rc to the text instead of drawing, and the caller needs that result
  // in r.
  r = {rc.left, rc.top, rc.right, rc.bottom};
  return h;
}

bool TCanvas::Draw(int x, int y, const TBitmap& bmp) {
  if (bmp.Empty()) return false;
  return BitBlt(dc_, x, y, bmp.Width(), bmp.Height(), bmp.DC(), 0, 0, SRCCOPY) != FALSE;
}

void TCanvas::StretchDraw(const TRect& d, const TBitmap& bmp, bool smooth) {
  if (bmp.Empty()) return;
  const int oldMode = SetStretchBltMode(dc_, smooth ? HALFTONE : COLORONCOLOR);
  POINT oldOrg;
  SetBrushOrgEx(dc_, 0, 0, &oldOrg);  // HALFTONE needs the brush origin reset
  StretchBlt(dc_, d.Left, d.Top, d.Width(), d.Height(), bmp.DC(), 0, 0, bmp.Width(), bmp.Height(), SRCCOPY);
  SetBrushOrgEx(dc_, oldOrg.x, oldOrg.y, nullptr);
  SetStretchBltMode(dc_, oldMode);
}

void TCanvas::CopyRect(const TRect& d, const TCanvas& src, const TRect& s) {
  // Equal sizes take BitBlt, which the context's stretch mode does not affect.
  if (d.Width() == s.Width() && d.Height() == s.Height())
    BitBlt(dc_, d.Left, d.Top, d.Width(), d.Height(), src.dc_, s.Left, s.Top, SRCCOPY);
  else
    StretchBlt(dc_, d.Left, d.Top, d.Width(), d.Height(), src.dc_, s.Left, s.Top, s.Width(), s.Height(), SRCCOPY);
}

bool TCanvas::DrawTransparent(int x, int y, const TBitmap& bmp, TColor transparent) {
  if (bmp.Empty()) return false;
  // gdi32's own entry: msimg32's TransparentBlt only forwards to it, and
  // importing msimg32 costs every start a library load.
  return GdiTransparentBlt(dc_, x, y, bmp.Width(), bmp.Height(), bmp.DC(), 0, 0, bmp.Width(), bmp.Height(),
                           transparent) != FALSE;
}

}  // namespace kq
