/*
 * Paints a framed swatch of Value, or two nested frames in the Outline style, and on a click runs
 * the colour dialog. OnDialog brackets the dialog even when it is cancelled; a pick stores Value
 * and asks for a repaint before OnChange runs, so handlers already see the new colour.
 */
#include "platform/gui/ColorShape.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Dialogs.h"

namespace kq {

bool TColorShape::Create(TControl& parent, const TRect& bounds) {
  TPanel::CreateArgs a;
  a.Bounds = bounds;
  if (!TPanel::Create(parent, a)) return false;
  OnClick = [this](TControl&) {
    TColorDialog d;
    d.Color = Value;
    if (OnDialog) OnDialog(true);
    const bool picked = d.Execute(this);
    if (OnDialog) OnDialog(false);
    if (!picked) return;
    Value = d.Color;
    Invalidate();
    if (OnChange) OnChange(*this);
  };
  return true;
}

void TColorShape::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  canvas.Brush.Color = Outline ? clWhite : Value;
  canvas.Pen.Color = clBlack;
  canvas.Rectangle(r);
  if (!Outline) return;
  canvas.Brush.Clear = true;
  canvas.Pen.Color = Value;
  canvas.Pen.Style = *Outline;
  // Two lines, so that a dotted frame still reads as its colour.
  for (int inset : {3, 4}) canvas.Rectangle(TRect{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset});
  // Put back for whatever draws on this canvas next; the frames above needed no fill and their own
  // pen style.
  canvas.Brush.Clear = false;
  canvas.Pen.Style = TPenStyle::Solid;
}

std::wstring TColorShape::DescribeState() const {
  std::wstring s = L"color=" + std::to_wstring(Value);
  if (Outline) s += L" outline=" + std::to_wstring(static_cast<int>(*Outline));
  return s;
}

}  // namespace kq
