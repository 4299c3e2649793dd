/*
 * Draws a list of two-line rows with an optional picture. Create routes the list box's draw event
 * to DrawItem and sets the row height from the current font and pictures. After either changes,
 * UpdateItemHeight has to be called again, since drawing centres its content in whatever height
 * the row has.
 */
#include "browse/SimpleList_win.h"

#include <windows.h>

#include "browse/Favorites.h"
#include "platform/gui/Canvas.h"

namespace kq {

bool CKQSimpList::Create(TControl& parent, const TRect& bounds) {
  CreateArgs a;
  a.Bounds = bounds;
  a.OwnerDraw = true;
  a.ItemHeight = 40;
  if (!TListBox::Create(parent, a)) return false;
  // The handler holds this object's address, so the object must not move while it is set.
  OnDrawItem = [this](TControl&, TCanvas& c, int i, const TRect& r, std::uint8_t st) { DrawItem(c, i, r, st); };
  UpdateItemHeight();
  return true;
}

void CKQSimpList::SetColor(int which, TColor c) {
  TColor* colours[] = {&Color_div, &Color_sel, &Color_sel_font, &Color_sel_line};
  // An unknown index changes nothing and skips the repaint.
  if (which < 0 || which > 3) return;
  *colours[which] = c;
  Invalidate();
}

void CKQSimpList::UpdateItemHeight() {
  HDC dc = GetDC(Handle());
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
  // A fresh device context does not carry the list's font, so it is selected for measuring and the
  // old one put back before release.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE sz{};
  GetTextExtentPoint32W(dc, L"W", 1, &sz);
  if (old) SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  int iw = 0, ih = 0;
  if (ImageList) ImageList_GetIconSize(ImageList, &iw, &ih);
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, SimpListItemHeight(sz.cy, ih, ImageList != nullptr));
}

void CKQSimpList::DrawItem(TCanvas& c, int i, const TRect& r, std::uint8_t state) {
  c.Brush.Color = (state & odSelected) ? Color_sel : Background;
  c.FillRect(r);
  // With no valid item, only the background is painted.
  if (i < 0 || i >= Count()) return;
  if (state & odFocused) {
    c.Brush.Color = Color_sel_line;
    c.FillRect(TRect{r.Left, r.Top, 2, r.Bottom});
  }
  const std::wstring text = Item(i);
  int iw = 0, ih = 0;
  if (ImageList) {
    ImageList_GetIconSize(ImageList, &iw, &ih);
    const int image = SimpListImageIndex(i, ImageList_GetImageCount(ImageList), ExtractIndex, text);
    // A negative index draws no picture, yet the text below stays indented because that depends on
    // the image list alone.
    if (image >= 0) ImageList_Draw(ImageList, image, c.Handle(), r.Left + 8, r.Top + (r.Height() - ih) / 2, ILD_TRANSPARENT);
  }
  c.Brush.Color = Color_div;
  c.FillRect(TRect{0, r.Bottom - 1, r.Right, r.Bottom});
  c.SetTransparentText(true);
  c.Font.Color = (state & odSelected) ? Color_sel_font : clBlack;
  const int x = ImageList ? r.Left + iw + 16 : r.Left + 8;
  const int t = c.TextHeight(L"W");
  // Places both lines around the row's middle with a 4-pixel gap: for a 40-pixel row at top 0 and
  // text 16 high, they start at 2 and 22.
  const int y = r.Top + r.Height() / 2 - t - 2;
  c.Font.Style = fsBold;
  c.TextOut(x, y, L"[" + std::to_wstring(i + 1) + L"] " + ItemField(text, 1));
  c.Font.Style = 0;
  c.TextOut(x, y + t + 4, ItemField(text, 2));
}

}  // namespace kq
