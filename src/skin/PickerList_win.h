#pragma once
// The owner-drawn picker list under the skin and language pickers: rows of
// one height, Enter or a double click accepts the selected row, and the row
// in use is remembered to be drawn apart.
#include <cstdint>

#include "platform/gui/Canvas.h"
#include "platform/gui/StdControls.h"

namespace kq {

class TPickerList : public TListBox {
 public:
  void SetCurrentItem(int index);
  int CurrentItem() const { return current_; }
  TNotifyEvent OnAcceptItem;

 protected:
  bool CreatePicker(TControl& parent, const TRect& bounds, int rowHeight);
  // The row's ground and, after the row is drawn, its focus frame.
  static void FillRow(TCanvas& c, const TRect& r, bool selected);
  static void FrameFocus(TCanvas& c, const TRect& r, std::uint8_t state);
  int current_ = -1;
};

}  // namespace kq
