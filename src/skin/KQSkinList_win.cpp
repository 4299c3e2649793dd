#include "skin/KQSkinList_win.h"

#include "platform/gui/Canvas.h"

namespace kq {

namespace {
constexpr int kRowHeight = 84, kPicW = 100, kPicH = 75;
}

bool TKQSkinList::Create(TControl& parent, const TRect& bounds) {
  if (!CreatePicker(parent, bounds, kRowHeight)) return false;
  OnDrawItem = [this](TControl&, TCanvas& c, int index, const TRect& r, std::uint8_t state) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    const TKQSkinItem& it = items_[static_cast<size_t>(index)];
    const bool selected = (state & odSelected) != 0;
    FillRow(c, r, selected);
    const TRect pic = Bounds(r.Left + 4, r.Top + (r.Height() - kPicH) / 2, kPicW, kPicH);
    if (it.Preview && !it.Preview->Empty()) {
      c.StretchDraw(pic, *it.Preview);
    } else {
      c.Brush.Color = GetSysColor(COLOR_BTNFACE);
      c.FillRect(pic);
    }
    c.Pen.Color = GetSysColor(COLOR_ACTIVEBORDER);
    c.Brush.Clear = true;
    c.Rectangle(pic);
    c.Brush.Clear = false;
    c.SetTransparentText(true);
    const int x = pic.Right + 10;
    c.Font.Name = L"Segoe UI";
    c.Font.Size = 10;
    c.Font.Style = index == current_ ? fsBold : 0;
    c.Font.Color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    c.TextOut(x, r.Top + 10, it.Caption.empty() ? it.Skin : it.Caption);
    c.Font.Size = 8;
    c.Font.Style = 0;
    // On the selection band grey would not read.
    c.Font.Color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT);
    c.TextOut(x, r.Top + 32, it.Author);
    if (!it.Version.empty()) c.TextOut(x, r.Top + 48, it.Version);
    if (!it.Comment.empty()) {
      // One line, cut at the row's right edge rather than running under the next row.
      TRect line{x, r.Top + 63, r.Right - 4, r.Top + 79};
      c.DrawText(it.Comment, line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    FrameFocus(c, r, state);
  };
  return true;
}

void TKQSkinList::SetItems(std::vector<TKQSkinItem> items) {
  items_ = std::move(items);
  current_ = -1;
  Clear();
  for (const TKQSkinItem& it : items_) AddItem(it.Skin);
}

}  // namespace kq
