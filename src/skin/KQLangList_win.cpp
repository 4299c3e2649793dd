#include "skin/KQLangList_win.h"

#include "platform/gui/Canvas.h"

namespace kq {

namespace {
constexpr int kRowHeight = 36;
}

bool TKQLangList::Create(TControl& parent, const TRect& bounds) {
  if (!CreatePicker(parent, bounds, kRowHeight)) return false;
  OnDrawItem = [this](TControl&, TCanvas& c, int index, const TRect& r, std::uint8_t state) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    const TKQLangItem& it = items_[static_cast<size_t>(index)];
    const bool selected = (state & odSelected) != 0;
    FillRow(c, r, selected);
    c.SetTransparentText(true);
    c.Font.Name = L"Segoe UI";
    c.Font.Size = 9;
    c.Font.Style = index == current_ ? fsBold : 0;
    c.Font.Color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : it.Old ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    c.TextOut(r.Left + 6, r.Top + 2, it.Caption.empty() ? it.Lang : it.Caption);
    c.Font.Size = 8;
    c.Font.Style = 0;
    c.Font.Color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT);
    c.TextOut(r.Left + 6, r.Top + 19, it.Info);
    FrameFocus(c, r, state);
  };
  return true;
}

void TKQLangList::SetItems(std::vector<TKQLangItem> items) {
  items_ = std::move(items);
  current_ = -1;
  Clear();
  for (const TKQLangItem& it : items_) AddItem(it.Lang);
}

}  // namespace kq
