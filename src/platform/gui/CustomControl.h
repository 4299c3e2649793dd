#pragma once
// A control of our own window class that paints itself on a canvas: the base
// of panels and paint boxes and of the program's own drawn controls. Presses
// capture the mouse until the release, and press-release makes a click.
#include <string>

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"

namespace kq {

class TCustomControl : public TControl {
 public:
  TCustomControl();
  // A visible child window of the class (registered on first use).
  bool CreateCustom(TControl& parent, const TRect& bounds, const std::wstring& text = L"",
                    const wchar_t* className = L"KQCustomControl", DWORD style = 0, DWORD exStyle = 0);
  TColor Color = FaceColor();
  bool DoubleBuffered = false;  // paint into a bitmap first: no flicker
  TPaintEvent OnPaint;

 protected:
  // Fills with Color, then runs OnPaint; derived controls draw more.
  virtual void Paint(TCanvas& canvas);
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace kq
