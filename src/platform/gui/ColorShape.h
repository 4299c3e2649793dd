#pragma once
// A framed colour swatch that opens the colour dialog when clicked: the
// settings pages and the history's settings dialog share it.
#include <functional>
#include <optional>
#include <string>

#include "platform/gui/ExtCtrls.h"

namespace kq {

class TColorShape : public TPanel {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  TColor Value = clBlack;
  // Set for a line colour: the swatch shows a frame in that colour and style.
  std::optional<TPenStyle> Outline;
  // After the user picked a colour in the dialog (not after a cancel).
  TNotifyEvent OnChange;
  // Called with true before the colour dialog opens and false after it
  // closed: a window kept on top gives up its place meanwhile.
  std::function<void(bool open)> OnDialog;

 protected:
  void Paint(TCanvas& canvas) override;
  std::wstring DescribeState() const override;
};

}  // namespace kq
