#pragma once
// The shut-down countdown: 30 seconds to cancel before the computer goes off.
#include <windows.h>

#include <functional>
#include <memory>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

class TfrShutdown {
 public:
  // `powerOff` runs when the count reaches 0 (or "Shut down now" was pressed).
  explicit TfrShutdown(std::function<void()> powerOff);
  ~TfrShutdown();
  TfrShutdown(const TfrShutdown&) = delete;
  TfrShutdown& operator=(const TfrShutdown&) = delete;
  // Modal; returns once cancelled or powered off.
  void ShowModal(HWND owner);

  int Countdown = 30;

 private:
  void SetTexts();
  void TimerTimer();

  std::function<void()> powerOff_;
  std::unique_ptr<TForm> form_;
  TLabel* lbShutdown = nullptr;
  TButton* btCancel = nullptr;
  TButton* bbShutdown = nullptr;
  TTimer Timer;
  HFONT labelFont_ = nullptr, boldFont_ = nullptr;
};

// The power-off command's countdown; at its end the player stops, the
// computer is shut down and the window closes.
void ShowShutdownCountdown(HWND owner);

}  // namespace kq
