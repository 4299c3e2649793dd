#pragma once
// The player's hint window: the skin's hint colours (ground, frame line,
// text), command hints in the language's words with their key, and the
// small tag markup of the hint texts.
#include "platform/gui/HintWindow.h"
#include "skin/DialogHintColors_win.h"
#include "skin/HintLayout.h"

namespace kq {

class TKQHintWindow : public THintWindow {
 public:
  TKQHintWindow();
  ~TKQHintWindow() override;
  // The caption is turned into the shown text; the window sits by the cursor.
  void ActivateHint(POINT at, const std::wstring& text) override;
  SIZE CalcHintSize(const std::wstring& text) override;

  THintSources Sources;
  int MaxHeight = 600;  // wrap width
  bool LeftMouse = false;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  HFONT FontFor(std::uint8_t style);
  THintLayout layout_;
  HFONT fonts_[16] = {};
  bool placing_ = false;
  TPoint place_;
};

}  // namespace kq
