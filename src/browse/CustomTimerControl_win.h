#pragma once
// A custom control that owns a timer and forwards its ticks: the scroll
// bar's auto-repeat while a part of it is held.
#include "platform/gui/CustomControl.h"

namespace kq {

class TCustomTimerControl : public TCustomControl {
 public:
  TCustomTimerControl();
  ~TCustomTimerControl() override;
  TNotifyEvent OnTimer;
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool TimerEnabled() const { return timerOn_; }
  void SetTimerEnabled(bool on);

 protected:
  virtual void Timer();  // a tick: OnTimer
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  int interval_ = 100;
  bool timerOn_ = false;
};

}  // namespace kq
