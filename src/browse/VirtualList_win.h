#pragma once
// The large-font virtual list: it holds no items, only their number, and
// asks its owner for the text and colour of each row it paints. Its skinned
// scroll bar sits on the right edge while rows are hidden.
#include <functional>
#include <string>

#include "browse/VirtualList.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/CustomControl.h"

namespace kq {

class TSkinScroll;

class TVirtualListBox : public TCustomControl {
 public:
  TVirtualListBox();
  bool Create(TControl& parent, const TRect& bounds, int itemHeight);

  // Row text and its own colour (kNoRowColour: the list's colours decide).
  static constexpr TColor kNoRowColour = kNoColour;
  std::function<void(int index, std::wstring& text, TColor& colour)> OnGetItem;
  // The whole row, asked for in place of OnGetItem when set: a picture
  // drawn into the empty one handed over (PictureWidth x PictureHeight on
  // screen), the text, a sign line (room kept under the text while
  // ShowSign is on, never drawn) and the colour.
  struct TRow {
    TBitmap Picture;
    std::wstring Text, Sign;
    TColor Colour = kNoRowColour;
  };
  std::function<void(int index, TRow& row)> OnGetRow;
  // Before and after the selected row changes.
  TNotifyEvent OnItemIndexChanged, OnItemIndexChange;

  TFont Font, SignFont;
  bool ShowSign = true;
  int PictureWidth = 0, PictureHeight = 0;
  TColor SelectedColor = MakeColor(0, 0x80, 0xC0);
  // The selected row's text; kNoColour keeps each row's own.
  TColor FontColorUnderSelected = clWhite;
  // Rows "[name]" are folders; kNoColour in either leaves the font's colour.
  TColor DirsColor = MakeColor(192, 192, 192), FilesColor = clWhite;
  bool WheelScroll = true;
  bool PageKeys = true;   // Page Up / Page Down move the selection
  bool HomeEndKeys = true;  // Home / End move the selection
  bool EnterKey = true;     // Enter is a double click
  bool HideSelection = false;  // no selected row painted (an empty list's look)
  bool MouseSelectOff = false;  // ignores presses until the next release
  bool AnyButtonSelects = true;  // the right and middle buttons select a row too, not only the left
  bool FocusFrame = false;  // the selected row framed while the list has the focus

  int ItemIndex() const { return state_.ItemIndex; }
  void SetItemIndex(int row);
  int ItemsCount() const { return state_.ItemsCount; }
  void SetItemsCount(int count);
  int TopRow() const { return FirstShownRow(state_); }
  void SetTopRow(int row);
  // Scrolls so that `row` is one row below the top (row 0 stays on top).
  void ShowRowNearTop(int row);
  int ItemHeight() const { return state_.ItemHeight; }
  // The bar's picture: a copy goes to the bar, which takes it at once.
  bool SetSkinScrollImage(const TBitmap& picture);
  TSkinScroll& Scroll() const { return *scroll_; }
  // The row at a client point, or -1 where there is none.
  int RowAt(int x, int y) const;

 protected:
  void Paint(TCanvas& canvas) override;
  // The list's own keys first, then OnKeyDown sees the key.
  void HandleKeyDown(WORD& key, TShiftState shift) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  void Select(int row);
  // The row height from the fonts, the sign option and the picture size.
  void Measure();
  void GetRow(int index, TRow& row) const;
  // The bar shown while rows are hidden, its length and place those of the list.
  void SyncScroll();
  TVirtualListState state_;
  int askedItemHeight_ = 1;
  int textHeight_ = 0;
  TSkinScroll* scroll_ = nullptr;
  bool syncing_ = false;
};

}  // namespace kq
