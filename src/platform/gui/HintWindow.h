#pragma once
// The small pop-up that shows a control's hint. The application makes one
// through TApplication::HintWindowClass; derive from it to draw your own.
#include <string>

#include "platform/gui/Control.h"

namespace kq {

class THintWindow : public TControl {
 public:
  THintWindow();
  // Shows `text` with its top-left corner at a screen point (kept on the monitor).
  virtual void ActivateHint(POINT at, const std::wstring& text);
  virtual void ReleaseHint();
  bool Showing() const { return Visible(); }
  // The size the text needs.
  virtual SIZE CalcHintSize(const std::wstring& text);

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace kq
