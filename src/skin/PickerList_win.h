#pragma once
// The owner-drawn, pixel-scrolled card list under the skin and language
// pickers: one card an entry, the card under the mouse lit, the entry in use
// and the selection in their own colours. Arrows select, Enter or a double
// click accepts. The derived lists draw the cards and keep the entries.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Canvas.h"
#include "platform/gui/CustomControl.h"
#include "skin/PickerMath.h"

namespace kq {

struct TPickerColors {
  TColor Caption = GetSysColor(COLOR_WINDOWTEXT);
  TColor Info = GetSysColor(COLOR_GRAYTEXT);
  TColor SelectedCaption = GetSysColor(COLOR_WINDOWTEXT);
  TColor SelectedInfo = GetSysColor(COLOR_HIGHLIGHTTEXT);
  TColor Selected = GetSysColor(COLOR_HIGHLIGHT);
  TColor Highlight = GetSysColor(COLOR_HOTLIGHT);
  TColor HighlightURL = RGB(0, 0, 255);
  // Ordinary cards: the selection's colour made light.
  TColor Current = AdjustBrightness(GetSysColor(COLOR_HIGHLIGHT), 180);
  TColor Background = RGB(255, 255, 255);  // below the last card
};

// The settings' and the first-start dialog's cards, in the system's colours.
TPickerColors DialogPickerColors();

class TPickerList : public TCustomControl {
 public:
  using TSelectEvent = std::function<void(TControl& sender, int index)>;

  int ItemIndex() const { return itemIndex_; }
  // Scrolls the card into view and tells OnSelectItem (-1: none).
  void SetItemIndex(int index);
  int CurrentItem() const { return currentItem_; }
  void SetCurrentItem(int index);  // outside the list: none
  virtual int ItemCount() const = 0;
  void BeginUpdate() { ++lockUpdate_; }
  void EndUpdate();
  void ScrollIntoView(int index);
  const TPickerColors& Colors() const { return colors_; }
  void SetColors(const TPickerColors& c);
  int HoverItem() const { return hoverItem_; }
  int ScrollOffset() const { return vscroll_; }
  int CardHeight() const { return cardHeight_; }

  TSelectEvent OnSelectItem;
  TNotifyEvent OnAcceptItem;

 protected:
  bool CreatePicker(TControl& parent, const TRect& bounds);
  // The entries changed: a new scroll range and a repaint, unless locked.
  void Changed();
  bool Locked() const { return lockUpdate_ > 0; }
  void InvalidateCard(int index);
  TRect CardRect(int index) const;
  TPickerScroll Scroll() const;
  void SetCardHeight(int h) { cardHeight_ = h; }

  virtual int MeasureCardHeight(TCanvas& c) = 0;
  virtual void PaintCard(TCanvas& c, int index, const TRect& card) = 0;
  virtual int LineStep() const = 0;
  virtual int WheelStep() const = 0;
  // The mouse moved to (x, y) over card `card`; true when the pointer is on a link there.
  virtual bool OnLink(int card, int x, int y);
  virtual void LinkClicked(int card);
  virtual bool HandCursor() const { return false; }
  // The ground of card `index` by its state.
  TColor CardGround(int index) const;
  bool Focus() const { return focused_; }
  int hoverLink_ = -1;  // the card whose link is under the mouse

  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  void UpdateScrollRange();
  void ScrollTo(int offset);
  void MouseMoved(int x, int y);
  int EnsureCardHeight();

  TPickerColors colors_;
  int cardHeight_ = 0;
  int itemIndex_ = -1, hoverItem_ = -1, currentItem_ = -1;
  int lockUpdate_ = 0;
  bool focused_ = false;
  int vscroll_ = 0;
};

}  // namespace kq
