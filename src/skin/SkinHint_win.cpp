#include "skin/SkinHint_win.h"

#include "skin/SkinControls_win.h"

namespace kq {

namespace {
constexpr int kPad = 4;
}  // namespace

// The frame is painted in the skin's line colour, so the system's is left off.
void TKQHintWindow::CreateParams(TCreateParams& params) {
  params.Style = WS_POPUP;
  params.ClassStyle = CS_SAVEBITS;
}

// The colours are read at paint time, so a hint shown after a skin switch
// already wears the new skin's.
void TKQHintWindow::Paint(TCanvas& canvas) {
  const TSkinGlobals& g = SkinGlobals();
  TRect r = ClientRect();
  canvas.Brush.Color = g.stHintBg;
  canvas.FillRect(r);
  canvas.Pen.Color = g.stHintLine;
  canvas.FrameRect(r);
  canvas.Font.Color = g.stHintFontClr;
  canvas.SetTransparentText(true);
  r = {r.Left + kPad, r.Top + kPad, r.Right - kPad, r.Bottom - kPad};
  canvas.DrawText(Text(), r, DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace kq
