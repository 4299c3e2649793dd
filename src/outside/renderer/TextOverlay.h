#pragma once
// A text box drawn over the video: a child window of the video panel kept
// above the renderer's window. Used for on-screen messages and subtitles.
#include <windows.h>

#include <string>

#include "outside/renderer/OverlayWindow.h"

namespace kq {

struct OverlayStyle {
  std::wstring fontName = L"Arial";
  int fontSize = 20;  // pixels
  bool bold = false;
  COLORREF text = RGB(255, 255, 255);
  COLORREF outline = 0;                 // drawn as a one-pixel halo; 0 none
  COLORREF background = RGB(0, 0, 0);   // the box behind the text
  // 1..3 bottom left/centre/right, 4..6 top left/centre/right, 7..9 middle.
  int position = 2;
  // Room left free at the panel's left, top, right and bottom edges in
  // pixels; a negative side keeps the default.
  RECT margins{-1, -1, -1, -1};

  bool operator==(const OverlayStyle& o) const {
    return fontName == o.fontName && fontSize == o.fontSize && bold == o.bold && text == o.text &&
           outline == o.outline && background == o.background && position == o.position &&
           EqualRect(&margins, &o.margins);
  }
};

// A place on the numeric keypad (1 bottom left .. 9 top right) as a position.
constexpr int KeypadToPosition(int keypad) {
  return keypad >= 7 && keypad <= 9 ? keypad - 3 : keypad >= 4 && keypad <= 6 ? keypad + 3
         : keypad >= 1 && keypad <= 3 ? keypad : 2;
}

class TextOverlay : public OverlayWindow {
 public:
  ~TextOverlay() override { Destroy(); }

  // Shows text over the panel; an empty text hides the box.
  void Show(HWND panel, const std::wstring& text, const OverlayStyle& style);
  void Hide();
  // Places the box again after the panel changed size.
  void Relayout();
  void Destroy();
  const std::wstring& Text() const { return text_; }
  const OverlayStyle& Style() const { return style_; }

 private:
  void Paint(HDC dc, const RECT& client) const override;
  HFONT MakeFont() const;

  std::wstring text_;
  OverlayStyle style_;
};

}  // namespace kq
