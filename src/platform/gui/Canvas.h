#pragma once
// Drawing on a device context: fonts, pens, brushes and the operations the
// windows need (copies, stretching with HALFTONE, transparent-colour copies,
// gradients, text).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Color.h"
#include "platform/gui/Layout.h"

namespace kq {

class TBitmap;

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A GDI font of `points` at the screen's resolution (TFontStyle bits); the
// caller deletes it.
HFONT CreatePointFont(const std::wstring& name, int points, std::uint8_t style = 0,
                      BYTE quality = DEFAULT_QUALITY, BYTE charset = DEFAULT_CHARSET);

// A font description; the GDI font is made when first needed and again after a change.
class TFont {
 public:
  TFont() = default;
  ~TFont();
  TFont(const TFont& other) { Assign(other); }
  TFont& operator=(const TFont& other) { Assign(other); return *this; }

  std::wstring Name = L"Tahoma";
  int Size = 8;             // points; used when Height is 0
  int Height = 0;           // pixels, negative for character height
  std::uint8_t Style = 0;   // TFontStyle bits
  BYTE Charset = DEFAULT_CHARSET;
  BYTE Quality = DEFAULT_QUALITY;
  TColor Color = clBlack;

  HFONT Handle() const;
  void Assign(const TFont& other);

 private:
  void Free() const;
  mutable HFONT handle_ = nullptr;
  mutable std::wstring madeName_;
  mutable int madeSize_ = 0, madeHeight_ = 0;
  mutable std::uint8_t madeStyle_ = 0;
  mutable BYTE madeCharset_ = 0, madeQuality_ = 0;
};

enum class TPenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, Clear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::Solid;
};

struct TBrush {
  TColor Color = clWhite;
  bool Clear = false;  // draw no fill
};

class TCanvas {
 public:
  explicit TCanvas(HDC dc);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Handle() const { return dc_; }
  TFont Font;
  TPen Pen;
  TBrush Brush;

  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void Rectangle(const TRect& r);
  void RoundRect(const TRect& r, int cornerWidth, int cornerHeight);
  void Ellipse(const TRect& r);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polygon(const std::vector<POINT>& points);
  void Polyline(const std::vector<POINT>& points);
  void GradientFill(const TRect& r, TColor from, TColor to, bool vertical);
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor c);

  void TextOut(int x, int y, const std::wstring& text);
  int TextWidth(const std::wstring& text);
  int TextHeight(const std::wstring& text);
  // DrawText with its DT_ flags (word wrap, ellipsis, alignment...); returns the height drawn.
  int DrawText(const std::wstring& text, TRect& r, UINT flags);
  void SetTransparentText(bool transparent);

  // Copies a whole bitmap at (x, y); false when nothing could be drawn.
  bool Draw(int x, int y, const TBitmap& bmp);
  // Stretches a bitmap into `dest` with HALFTONE (smooth) or plain copying.
  void StretchDraw(const TRect& dest, const TBitmap& bmp, bool smooth = true);
  // Copies a part of another canvas.
  void CopyRect(const TRect& dest, const TCanvas& src, const TRect& srcRect);
  // Copies a bitmap leaving out the pixels of one colour; false when nothing could be drawn.
  bool DrawTransparent(int x, int y, const TBitmap& bmp, TColor transparent);

 private:
  void Prepare(bool pen, bool brush, bool font);
  HDC dc_;
  int saved_;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
  TPen madePen_;
  TBrush madeBrush_;
  bool transparentText_ = true;
};

}  // namespace kq
