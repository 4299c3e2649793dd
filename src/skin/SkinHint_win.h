#pragma once
// The player's hint window: the skin's hint colours (ground, frame line,
// text) instead of the system's tooltip colours.
#include "platform/gui/HintWindow.h"

namespace kq {

class TKQHintWindow : public THintWindow {
 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint(TCanvas& canvas) override;
};

}  // namespace kq
