#pragma once
// The small pop-up that shows a control's hint. The application makes one
// through TApplication::HintWindowClass; derive from it to draw your own
// (CreateParams for the window styles, CalcHintSize and Paint for the look).
#include <string>

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"

namespace kq {

class THintWindow : public TControl {
 public:
  struct TCreateParams {
    std::wstring ClassName = L"KQHintWindow";
    UINT ClassStyle = CS_SAVEBITS | CS_DROPSHADOW;
    DWORD Style = WS_POPUP | WS_BORDER;
    DWORD ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  };

  // Shows `text` with its top-left corner at a screen point (kept on the monitor).
  virtual void ActivateHint(POINT at, const std::wstring& text);
  virtual void ReleaseHint();
  bool Showing() const { return Visible(); }
  // The size the text needs, frame included.
  virtual SIZE CalcHintSize(const std::wstring& text);

 protected:
  // The window is made on the first hint, with these parameters.
  virtual void CreateParams(TCreateParams& params);
  virtual void Paint(TCanvas& canvas);
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  bool EnsureHandle();
};

}  // namespace kq
