#include "skin/PickerList_win.h"

#include "platform/gui/Canvas.h"

namespace kq {

bool TPickerList::CreatePicker(TControl& parent, const TRect& bounds, int rowHeight) {
  CreateArgs a;
  a.Bounds = bounds;
  a.OwnerDraw = true;
  a.ItemHeight = rowHeight;
  if (!TListBox::Create(parent, a)) return false;
  OnDblClick = [this](TControl&) {
    if (ItemIndex() >= 0 && OnAcceptItem) OnAcceptItem(*this);
  };
  OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_RETURN && ItemIndex() >= 0 && OnAcceptItem) OnAcceptItem(*this);
  };
  return true;
}

void TPickerList::SetCurrentItem(int index) {
  current_ = index;
  Invalidate();
}

void TPickerList::FillRow(TCanvas& c, const TRect& r, bool selected) {
  c.Brush.Color = GetSysColor(selected ? COLOR_GRADIENTACTIVECAPTION : COLOR_WINDOW);
  c.FillRect(r);
}

void TPickerList::FrameFocus(TCanvas& c, const TRect& r, std::uint8_t state) {
  if (!(state & odFocused)) return;
  const RECT fr{r.Left, r.Top, r.Right, r.Bottom};
  DrawFocusRect(c.Handle(), &fr);
}

}  // namespace kq
