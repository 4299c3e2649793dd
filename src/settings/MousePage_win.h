#pragma once
// The Mouse page: buttons, wheel, the active areas of the video and the edge
// sliders, on four tabs.
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPMouse : public TBoundPage {
 public:
  TCPMouse();
  void ReadPrefs() override;
  void UpdateLang() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;

 private:
  void OblEnable(bool on);
  void RegEnable(bool on);
  TRadioButton *minutes_ = nullptr, *frames_ = nullptr;
};

}  // namespace kq
