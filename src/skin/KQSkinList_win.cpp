/*
 * Draws skin packs as cards on top of TPickerList and adds a clickable web address to each. The
 * base class asks OnLink whether the pointer is on the address, keeps the answer in hoverLink_ and
 * calls LinkClicked for a press there, which passes the address to OnURLClick. Painting and hit
 * testing must agree on where the address line is, so both take their line height from TextHeight.
 */
#include "skin/KQSkinList_win.h"

#include <shellapi.h>

#include <cstdlib>

#include "platform/TextCase.h"
#include "platform/gui/Canvas.h"

namespace kq {

namespace {
// Sum of the differences of the three colour channels, from 0 for equal colours to 765 for black
// against white.
int ColourDistance(TColor a, TColor b) {
  const auto d = [&](int shift) { return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)); };
  return d(0) + d(8) + d(16);
}
}  // namespace

bool OpenSkinsPage(HWND owner, const std::wstring& url) {
  const std::wstring lower = LowerCaseAscii(std::wstring_view(url).substr(0, 8));
  if (!lower.starts_with(L"http://") && !lower.starts_with(L"https://")) return false;
  keybd_event(VK_SHIFT, 0, 0, 0);
  const auto done = reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // Released whether or not the call worked; otherwise Shift would stay down for the whole system.
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  // ShellExecute reports success with a value above 32.
  return done > 32;
}

bool TKQSkinList::Create(TControl& parent, const TRect& bounds) { return CreatePicker(parent, bounds); }

TKQSkinListItem& TKQSkinList::AddItem(TKQSkinListItem item) {
  items_.push_back(std::move(item));
  Changed();
  return items_.back();
}

bool TKQSkinList::Delete(int n) {
  if (n < 0 || n >= ItemCount()) return false;
  items_.erase(items_.begin() + n);
  if (ItemIndex() >= ItemCount()) SetItemIndex(-1);
  if (CurrentItem() >= ItemCount()) SetCurrentItem(-1);
  Changed();
  return true;
}

void TKQSkinList::Clear() {
  SetItemIndex(-1);
  SetCurrentItem(-1);
  items_.clear();
  Changed();
}

void TKQSkinList::SetImageSize(int width, int height) {
  imageWidth_ = width;
  imageHeight_ = height;
  // Must come before Changed(), whose range update measures the card from the new picture size.
  SetCardHeight(0);  // measured again with the new picture
  Changed();
}

void TKQSkinList::SetNoImageText(const std::wstring& text) {
  noImageText_ = text;
  Invalidate();
}

// Also leaves the canvas on the regular 8-point font, which PaintCard and OnLink rely on after the
// call.
int TKQSkinList::TextHeight(TCanvas& c) {
  c.Font.Name = L"Tahoma";
  c.Font.Size = 8;
  c.Font.Style = 0;
  return c.TextHeight(L"M");
}

int TKQSkinList::MeasureCardHeight(TCanvas& c) { return SkinCardHeight(TextHeight(c), imageHeight_); }

bool TKQSkinList::OnLink(int card, int x, int y) {
  const std::wstring& url = items_[static_cast<size_t>(card)].URL;
  if (url.empty() || !Handle()) return false;
  // A mouse message brings no canvas, so the text is measured on a borrowed device context. The
  // inner block ends the canvas before the context is given back.
  HDC dc = GetDC(Handle());
  bool on = false;
  {
    TCanvas c(dc);
    const int th = TextHeight(c);
    on = SkinUrlLine(CardRect(card).Bottom, imageWidth_, th, c.TextWidth(url)).Contains(x, y);
  }
  ReleaseDC(Handle(), dc);
  return on;
}

void TKQSkinList::LinkClicked(int card) {
  if (OnURLClick) OnURLClick(*this, items_[static_cast<size_t>(card)].URL);
}

void TKQSkinList::PaintCard(TCanvas& c, int index, const TRect& card) {
  const TKQSkinListItem& it = items_[static_cast<size_t>(index)];
  const TPickerColors& k = Colors();
  const bool selected = index == ItemIndex();
  const int th = TextHeight(c);
  // Centred in the card: a picture 92 high in a card of 100 starts 50 - 46 = 4 below its top.
  TRect pic{4, card.Top + card.Height() / 2 - imageHeight_ / 2, 4 + imageWidth_, 0};
  pic.Bottom = pic.Top + imageHeight_;
  if (it.Image && !it.Image->Empty()) {
    c.StretchDraw(pic, *it.Image);
  } else {
    c.Pen.Color = k.Info;
    c.Brush.Clear = true;
    c.Rectangle(pic);
    c.Brush.Clear = false;
    c.Font.Color = k.Info;
    TRect line = pic;
    c.DrawText(noImageText_, line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  const int x = imageWidth_ + 8, right = card.Right - 4;
  const auto line = [&](const std::wstring& text, int y) {
    TRect r{x, y, right, y + th};
    c.DrawText(text, r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  };
  int y = card.Top + 4;
  c.Font.Color = selected ? k.SelectedCaption : k.Caption;
  c.Font.Style = fsBold;
  line(it.Caption.empty() ? it.Skin : it.Caption, y);
  c.Font.Style = 0;
  y += th;
  line(it.Author, y);
  // Moves the last three lines towards the bottom. With a card of 100 and lines of 13, the author
  // is at 17, the version at 17 + 35 = 52, the address at 65 and the comment at 78. SkinUrlLine
  // must give the same address line for OnLink.
  y += card.Height() - 5 * th;
  const TColor info = selected ? k.SelectedInfo : k.Info;
  c.Font.Color = info;
  line(it.Version, y);
  y += th;
  c.Font.Style = fsUnderline;
  // A lit link in the card's own ground colour would vanish: then the title's colour.
  const TColor ground = CardGround(index);
  // A link of RGB(0, 120, 215) on white differs by 255 + 135 + 40 = 430 and keeps its colour; one
  // equal to the ground differs by 0 and takes the title's.
  const bool readable = ColourDistance(k.HighlightURL, ground) >= 96;
  c.Font.Color = index != hoverLink_ ? info : readable ? k.HighlightURL : (selected ? k.SelectedCaption : k.Caption);
  line(it.URL, y);
  y += th;
  c.Font.Style = 0;
  c.Font.Color = info;
  line(it.Comment, y);
}

}  // namespace kq
