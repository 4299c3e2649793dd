#pragma once
// The time under the pointer while a range is marked on the seek bar: a
// small borderless window above everything that never takes the focus (the
// seek bar keeps the mouse).
#include <windows.h>

#include <string>

#include "platform/gui/Canvas.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

class TfrTimeline_Hint : public TForm {
 public:
  TfrTimeline_Hint();
  TLabel lblPos;
  // Shows (or moves) it with `text`: centred on cursor x within the monitor
  // of `mainWindow`, its top at `top`.
  void ShowAt(int cursorX, int top, const std::wstring& text, HWND mainWindow);
  void CloseHint();
  bool Shown() const { return shown_; }

 private:
  void FormActivate();
  TFont font_;
  bool firstActivation_ = true, shown_ = false;
};

}  // namespace kq
