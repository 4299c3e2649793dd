#pragma once
// The large-font virtual list: it holds no items, only their number, and
// asks its owner for the text and colour of each row it paints. A scroll
// bar of its own, with arrows that repeat while held, sits on the right
// edge while rows are hidden.
#include <functional>
#include <string>

#include "browse/VirtualList.h"
#include "browse/CustomTimerControl_win.h"
#include "platform/gui/Bitmap.h"

namespace kq {

class TVirtualListBox : public TCustomTimerControl {
 public:
  bool Create(TControl& parent, const TRect& bounds, int itemHeight);

  // Row text and its own colour (kNoRowColour: the list's colours decide).
  static constexpr TColor kNoRowColour = 0xFFFFFFFF;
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
  TNotifyEvent OnItemIndexChange;

  TFont Font, SignFont;
  bool ShowSign = false;
  int PictureWidth = 0, PictureHeight = 0;
  TColor SelectedColor = MakeColor(0, 0x80, 0xC0);
  TColor FontColorUnderSelected = clWhite;
  TColor DirsColor = MakeColor(192, 192, 192), FilesColor = clWhite;  // rows "[name]" are folders
  TColor ScrollColor = MakeColor(0x40, 0x40, 0x40), ThumbColor = MakeColor(0x90, 0x90, 0x90);
  bool WheelScroll = false;
  bool PageKeys = true;   // Page Up / Page Down move the selection
  bool HideSelection = false;  // no selected row painted (an empty list's look)
  bool MouseSelectOff = false;  // ignores presses until the next release

  int ItemIndex() const { return state_.ItemIndex; }
  void SetItemIndex(int row);
  int ItemsCount() const { return state_.ItemsCount; }
  void SetItemsCount(int count);
  int TopRow() const { return FirstShownRow(state_); }
  void SetTopRow(int row);
  // Scrolls so that `row` is one row below the top (row 0 stays on top).
  void ShowRowNearTop(int row);
  int ItemHeight() const { return state_.ItemHeight; }
  // The row at a client point, or -1 where there is none.
  int RowAt(int x, int y) const;

 protected:
  void Paint(TCanvas& canvas) override;
  void Timer() override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  void Select(int row);
  // The row height from the fonts, the sign option and the picture size.
  void Measure();
  void GetRow(int index, TRow& row) const;
  void PaintBar(TCanvas& canvas, const TRect& bar);
  void PaintSkinnedBar(TCanvas& canvas, const TRect& bar, const TBitmap& skin);
  TBarPart PartAt(int y) const;
  TVirtualListState state_;
  int askedItemHeight_ = 1;
  int textHeight_ = 0;
  bool draggingThumb_ = false;
  int thumbOffset_ = 0;  // where in the thumb it was pressed
  TBarPart held_ = TBarPart::None;
};

}  // namespace kq
