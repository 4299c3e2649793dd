/*
 * Draws languages as cards on top of TPickerList, which does the scrolling, selection and mouse
 * work. Changes to the entries end in Changed(), which sets the scroll range and repaints, or
 * waits for the last EndUpdate() while the list is locked. The flags come from one strip shared
 * between lists, from which each card copies its own slice.
 */
#include "skin/KQLangList_win.h"

#include "platform/Resource.h"
#include "platform/gui/Canvas.h"

namespace kq {

int FlagIndexOf(const std::wstring& flagCode) {
  // Six digits at most keep the sum at 999999 or less, so it can't overflow an int.
  if (flagCode.empty() || flagCode.size() > 6) return -1;
  int n = 0;
  for (wchar_t ch : flagCode) {
    if (ch < L'0' || ch > L'9') return -1;
    n = n * 10 + (ch - L'0');
  }
  return n;
}

std::shared_ptr<const TBitmap> BuiltInLangFlags() {
  // Decoded once and shared by every language list of the run.
  static const std::shared_ptr<const TBitmap> flags = []() -> std::shared_ptr<const TBitmap> {
    std::string_view png;
    // A missing or unreadable picture gives null, and that result is kept for the run as well.
    if (!FindRcData(L"LANG_FLAGS", png)) return nullptr;
    auto bmp = std::make_shared<TBitmap>();
    if (!bmp->LoadFromMemory(png.data(), png.size()) || bmp->Empty()) return nullptr;
    return bmp;
  }();
  return flags;
}

bool TKQLangList::Create(TControl& parent, const TRect& bounds) {
  flags_ = BuiltInLangFlags();
  return CreatePicker(parent, bounds);
}

// The returned reference holds only until the entries change again, as the vector may move them.
// Edits made through it don't repaint the card.
TKQLangListItem& TKQLangList::AddItem(TKQLangListItem item) {
  items_.push_back(std::move(item));
  Changed();
  return items_.back();
}

bool TKQLangList::Delete(int n) {
  if (n < 0 || n >= ItemCount()) return false;
  items_.erase(items_.begin() + n);
  // Compared with the count after the erase: when the selected card 19 of 20 goes, 19 >= 19 clears
  // the selection and tells OnSelectItem.
  if (ItemIndex() >= ItemCount()) SetItemIndex(-1);
  if (CurrentItem() >= ItemCount()) SetCurrentItem(-1);
  Changed();
  return true;
}

void TKQLangList::Clear() {
  // Reset while the entries still exist, so that no index points past the end when OnSelectItem
  // runs.
  SetItemIndex(-1);
  SetCurrentItem(-1);
  items_.clear();
  Changed();
}

void TKQLangList::SetFlags(std::shared_ptr<const TBitmap> strip) {
  // A null strip leaves the present one in place.
  if (strip) flags_ = std::move(strip);
  Invalidate();
}

int TKQLangList::MeasureCardHeight(TCanvas& c) {
  // PaintCard uses the same font name and size; change both together or the lines won't fit the
  // card.
  c.Font.Name = L"Tahoma";
  c.Font.Size = 8;
  c.Font.Style = 0;
  return LangCardHeight(c.TextHeight(L"M"));
}

void TKQLangList::Paint(TCanvas& canvas) {
  // A list being filled shows its ground only.
  if (!Locked()) {
    TPickerList::Paint(canvas);
    return;
  }
  canvas.Brush.Color = Colors().Background;
  canvas.FillRect(ClientRect());
}

void TKQLangList::PaintCard(TCanvas& c, int index, const TRect& card) {
  const TKQLangListItem& it = items_[static_cast<size_t>(index)];
  const TPickerColors& k = Colors();
  const bool selected = index == ItemIndex();
  const int left = card.Left + 4, top = card.Top + 4, right = card.Right - 4;
  // The whole flag must lie within the strip: index 3 needs a strip at least 64 pixels wide.
  if (flags_ && it.FlagIndex >= 0 && (it.FlagIndex + 1) * kFlagWidth <= flags_->Width())
    BitBlt(c.Handle(), left, top, kFlagWidth, kFlagHeight, flags_->DC(), it.FlagIndex * kFlagWidth, 0, SRCCOPY);
  c.Font.Name = L"Tahoma";
  c.Font.Size = 8;
  c.Font.Style = fsBold;
  const int th = c.TextHeight(L"M");
  c.Font.Color = it.IsBuiltIn ? RGB(255, 0, 0)
                 : it.OldVersion ? ColorOldVersionTitle
                 : selected ? k.SelectedCaption
                            : k.Caption;
  c.TextOut(left + 19, top - 1, it.Caption.empty() ? it.Lang : it.Caption);
  // Here OldVersion comes before IsBuiltIn, the reverse of the title's colour: an entry with both
  // has a red title and the old-version mark.
  const std::wstring& mark = it.OldVersion ? OldVersionText : it.IsBuiltIn ? BuiltInText : std::wstring();
  if (!mark.empty()) {
    c.Font.Color = it.OldVersion ? ColorOldVersionDescAndStatus : RGB(255, 0, 0);
    c.TextOut(right - c.TextWidth(mark), top - 1, mark);
  }
  c.Font.Style = 0;
  c.Font.Color = it.OldVersion ? ColorOldVersionDescAndStatus : selected ? k.SelectedInfo : k.Info;
  c.TextOut(left + 19, top - 1 + th, it.Author);
  if (!it.UpdatedBy.empty()) {
    c.Font.Style = fsUnderline;
    c.TextOut(left + 19, top - 1 + 2 * th + 4, L"Updated by " + it.UpdatedBy);
  }
}

}  // namespace kq
