/*
 * Draws a text box with an arrow button at either end and turns the mouse into click callbacks. A
 * press starts the button's timer, whose ticks call OnClickStep in growing bursts, and a release
 * over the button adds one more call. The box passes these steps on as OnPrevClick or OnNextClick
 * and does not change its text itself: the owner works out the new value and hands it back through
 * SetText.
 */
#include "mainwindow/PrevNextEdit_win.h"

#include <windowsx.h>

#include "mainwindow/SchedulerRules.h"

namespace kq {

bool TPrevNextBtn::Create(TControl& parent, const TRect& bounds, bool next) {
  next_ = next;
  // At 300 ms a tick, HeldArrowClicks gives one click on ticks 0 to 5, two on 6 to 10 and five
  // from then on, so the speed first rises after about two seconds.
  tmrClick.SetInterval(300);
  tmrClick.OnTimer = [this](TTimer&) {
    const int clicks = HeldArrowClicks(iTickCount);
    for (int i = 0; i < clicks; ++i)
      if (OnClickStep) OnClickStep();
    // Counted after the clicks, so the first tick of a press sees 0.
    ++iTickCount;
  };
  if (!CreateCustom(parent, bounds, L"", L"TPrevNextBtn")) return false;
  // The button holds the mouse itself: the shared release on button-up would
  // end the press before the click is counted.
  autoCapture_ = false;
  return true;
}

void TPrevNextBtn::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  DrawFrameControl(canvas.Handle(), &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (down_ ? DFCS_PUSHED : 0));
  // An 8 x 7 filled triangle, its tip towards the arrow's side.
  const int x = (r.Width() - 8) / 2 + (down_ ? 1 : 0), y = (r.Height() - 7) / 2 + (down_ ? 1 : 0);
  const TColor ink = IsWindowEnabled(Handle()) ? clBlack : TColor(GetSysColor(COLOR_GRAYTEXT));
  canvas.Brush.Color = ink;
  canvas.Pen.Color = ink;
  if (next_)
    canvas.Polygon({{x + 1, y}, {x + 6, y + 3}, {x + 1, y + 6}});
  else
    canvas.Polygon({{x + 6, y}, {x + 1, y + 3}, {x + 6, y + 6}});
}

bool TPrevNextBtn::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    // Windows reports the second press of a quick pair as a double click; without this case that
    // press would be lost.
    case WM_LBUTTONDBLCLK:
      // With the capture held, the release arrives here even when the mouse has left the button.
      SetCapture(Handle());
      down_ = true;
      iTickCount = 0;
      tmrClick.SetEnabled(true);
      Invalidate();
      result = 0;
      return true;
    case WM_LBUTTONUP: {
      // The press was already ended by a lost capture, so this release must not click.
      if (!down_) break;
      tmrClick.SetEnabled(false);
      down_ = false;
      // Sends WM_CAPTURECHANGED back into this method before it returns; the click below therefore
      // depends on the release position and not on down_.
      ReleaseCapture();
      Invalidate();
      // The plain click happens on the release, over the button.
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const TRect r = ClientRect();
      if (p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom && OnClickStep) OnClickStep();
      result = 0;
      return true;
    }
    // Also reached when another window takes the mouse: the repeat stops without a final click.
    case WM_CAPTURECHANGED:
      tmrClick.SetEnabled(false);
      down_ = false;
      Invalidate();
      break;
    default:
      break;
  }
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

bool TPrevNextEdit::Create(TControl& parent, const TRect& bounds, const std::wstring& text) {
  DoubleBuffered = true;
  if (!CreateCustom(parent, bounds, text, L"TPrevNextEdit")) return false;
  text_ = text;
  const int side = bounds.Height();
  btnPrev = Own(new TPrevNextBtn());
  btnPrev->Create(*this, Bounds(0, 0, side, side), false);
  // OnPrevClick is looked up at click time, so the owner may assign it after Create.
  btnPrev->OnClickStep = [this] {
    if (OnPrevClick) OnPrevClick();
  };
  btnNext = Own(new TPrevNextBtn());
  btnNext->Create(*this, Bounds(bounds.Width() - side, 0, side, side), true);
  btnNext->OnClickStep = [this] {
    if (OnNextClick) OnNextClick();
  };
  return true;
}

void TPrevNextEdit::SetText(const std::wstring& text) {
  if (text == text_) return;
  text_ = text;
  // Also the window's text, for screen readers.
  SetWindowTextW(Handle(), text_.c_str());
  Invalidate();
}

void TPrevNextEdit::SetEnabled(bool on) {
  TCustomControl::SetEnabled(on);
  for (TPrevNextBtn* b : {btnPrev, btnNext})
    if (b) {
      // The arrow's colour depends on the enabled state, so the button is repainted along with the
      // switch.
      b->SetEnabled(on);
      b->Invalidate();
    }
  Invalidate();
}

void TPrevNextEdit::Paint(TCanvas& canvas) {
  const TRect all = ClientRect();
  const int side = all.Height();
  const TRect inner{side, 0, all.Width() - side, all.Height()};
  canvas.Brush.Color = TColor(GetSysColor(COLOR_WINDOW));
  canvas.FillRect(inner);
  canvas.Brush.Color = TColor(GetSysColor(COLOR_BTNSHADOW));
  canvas.FrameRect(inner);
  canvas.SetTransparentText(true);
  canvas.Font.Color = IsWindowEnabled(Handle()) ? TColor(GetSysColor(COLOR_WINDOWTEXT)) : TColor(GetSysColor(COLOR_GRAYTEXT));
  TRect r = inner;
  canvas.DrawText(text_, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

bool TPrevNextEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SIZE: {
      const int w = LOWORD(lp), h = HIWORD(lp);
      // A size message can come while the window is still being created, before the buttons exist.
      if (btnPrev) btnPrev->SetBounds(0, 0, h, h);
      if (btnNext) btnNext->SetBounds(w - h, 0, h, h);
      break;
    }
    case WM_MOUSEWHEEL:
      if (IsWindowEnabled(Handle())) {
        // Just the sign of the wheel movement counts: one message makes one click, however far the
        // wheel turned.
        if (GET_WHEEL_DELTA_WPARAM(wp) > 0) {
          if (OnPrevClick) OnPrevClick();
        } else if (OnNextClick) {
          OnNextClick();
        }
      }
      result = 0;
      return true;
    case WM_ERASEBKGND:
      // Reported as erased, because Paint fills the middle and the buttons cover the ends; erasing
      // first would flicker.
      result = 1;
      return true;
    default:
      break;
  }
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

}  // namespace kq
