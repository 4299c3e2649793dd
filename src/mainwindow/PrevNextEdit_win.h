#pragma once
// A small number box with an arrow button at each end that repeats, ever
// faster, while it is held; the wheel clicks the arrows too.
#include <functional>
#include <string>

#include "platform/gui/CustomControl.h"
#include "platform/gui/ExtCtrls.h"

namespace kq {

class TPrevNextBtn : public TCustomControl {
 public:
  bool Create(TControl& parent, const TRect& bounds, bool next);
  std::function<void()> OnClickStep;
  int iTickCount = 0;

 protected:
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  bool next_ = false;
  bool down_ = false;
  TTimer tmrClick;
};

class TPrevNextEdit : public TCustomControl {
 public:
  bool Create(TControl& parent, const TRect& bounds, const std::wstring& text);
  std::wstring Text() const { return text_; }
  void SetText(const std::wstring& text);
  void SetEnabled(bool on);
  std::function<void()> OnPrevClick, OnNextClick;

 protected:
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  std::wstring text_;
  TPrevNextBtn* btnPrev = nullptr;
  TPrevNextBtn* btnNext = nullptr;
};

}  // namespace kq
