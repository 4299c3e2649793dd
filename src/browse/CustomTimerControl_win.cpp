/*
 * Runs one Windows timer on the control's own window and turns its WM_TIMER messages into calls of
 * Timer, which calls OnTimer if one is set. timerOn_ records whether the timer runs; without a
 * window handle it cannot be switched on.
 */
#include "browse/CustomTimerControl_win.h"

#include <windows.h>

namespace kq {

namespace {
constexpr UINT_PTR kTimerId = 0x5C;
}  // namespace

TCustomTimerControl::TCustomTimerControl() { DoubleBuffered = true; }

TCustomTimerControl::~TCustomTimerControl() {
  if (timerOn_ && Handle()) KillTimer(Handle(), kTimerId);
}

void TCustomTimerControl::SetInterval(int ms) {
  interval_ = ms > 0 ? ms : 1;
  // SetTimer with the same id replaces the running timer, so the new interval counts from now.
  if (timerOn_ && Handle()) SetTimer(Handle(), kTimerId, static_cast<UINT>(interval_), nullptr);
}

void TCustomTimerControl::SetTimerEnabled(bool on) {
  if (!Handle()) return;
  if (on) SetTimer(Handle(), kTimerId, static_cast<UINT>(interval_), nullptr);
  else if (timerOn_) KillTimer(Handle(), kTimerId);
  timerOn_ = on;
}

void TCustomTimerControl::Timer() {
  if (OnTimer) OnTimer(*this);
}

bool TCustomTimerControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_TIMER && wp == kTimerId) {
    // A failing tick must not end the message loop; the next one tries again.
    try {
      Timer();
    } catch (...) {
    }
    result = 0;
    return true;
  }
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

}  // namespace kq
