/*
 * Draws a box of wrapped text in its own window above the video panel. Show keeps the text and
 * style, attaches the window and has Relayout size and place it; a later paint works from the same
 * stored members. Both measuring and painting take their font from MakeFont, so lines break alike
 * in the two, and both must leave the same padding.
 */
#include "outside/renderer/TextOverlay.h"


namespace kq {

namespace {

constexpr wchar_t kClassName[] = L"KQRendererText";
constexpr int kPadding = 6;
constexpr int kMargin = 10;

}  // namespace

HFONT TextOverlay::MakeFont() const {
  // The minus sign makes fontSize the height of the characters; a positive value would mean the
  // whole cell, leading included.
  return CreateFontW(-style_.fontSize, 0, 0, 0, style_.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     ANTIALIASED_QUALITY, DEFAULT_PITCH, style_.fontName.c_str());
}

void TextOverlay::Show(HWND panel, const std::wstring& text, const OverlayStyle& style) {
  if (text.empty() || !panel) {
    Hide();
    return;
  }
  text_ = text;
  style_ = style;
  if (!Attach(panel, kClassName)) return;
  Relayout();
  SetWindowTextW(window_, text_.c_str());  // readable by accessibility tools
  ShowWindow(window_, SW_SHOWNA);
  InvalidateRect(window_, nullptr, TRUE);
}

void TextOverlay::Relayout() {
  if (!window_ || !panel_) return;
  RECT panel{};
  GetClientRect(panel_, &panel);
  HDC dc = GetDC(window_);
  HFONT font = MakeFont();
  HGDIOBJ old = SelectObject(dc, font);
  RECT text{0, 0, panel.right - 2 * (kMargin + kPadding), 0};
  // DT_CALCRECT draws nothing and only fills in the size the wrapped text needs.
  DrawTextW(dc, text_.c_str(), int(text_.size()), &text, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  // The font must leave the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(window_, dc);
  const int w = text.right + 2 * kPadding, h = text.bottom + 2 * kPadding;
  // Position 5 gives column 1 and row 1, the top centre; a 200-pixel box in an 800-pixel panel
  // then starts at x 300.
  const int column = (style_.position - 1) % 3;  // 0 left, 1 centre, 2 right
  const int row = (style_.position - 1) / 3;     // 0 bottom, 1 top, 2 middle
  const RECT& m = style_.margins;
  const int left = m.left >= 0 ? m.left : kMargin, right = m.right >= 0 ? m.right : kMargin;
  const int top = m.top >= 0 ? m.top : kMargin, bottom = m.bottom >= 0 ? m.bottom : kMargin;
  const int x = column == 0 ? left : column == 1 ? (panel.right - w) / 2 : panel.right - w - right;
  const int y = row == 1 ? top : row == 2 ? (panel.bottom - h) / 2 : panel.bottom - h - bottom;
  SetWindowPos(window_, HWND_TOP, x, y, w, h, SWP_NOACTIVATE);
}

void TextOverlay::Hide() {
  text_.clear();
  if (window_) ShowWindow(window_, SW_HIDE);
}

void TextOverlay::Destroy() {
  OverlayWindow::Destroy();
  text_.clear();
}

void TextOverlay::Paint(HDC dc, const RECT& client) const {
  HBRUSH brush = CreateSolidBrush(style_.background);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  HFONT font = MakeFont();
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT r{client.left + kPadding, client.top + kPadding, client.right - kPadding,
         client.bottom - kPadding};
  const UINT flags = DT_WORDBREAK | DT_CENTER;
  if (style_.outline) {
    SetTextColor(dc, style_.outline);
    // Four copies, each one pixel off diagonally, form the halo; the text itself goes on top of
    // them last.
    for (int dx = -1; dx <= 1; dx += 2)
      for (int dy = -1; dy <= 1; dy += 2) {
        RECT o = r;
        OffsetRect(&o, dx, dy);
        DrawTextW(dc, text_.c_str(), int(text_.size()), &o, flags);
      }
  }
  SetTextColor(dc, style_.text);
  DrawTextW(dc, text_.c_str(), int(text_.size()), &r, flags);
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace kq
