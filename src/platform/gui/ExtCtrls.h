#pragma once
// Controls of our own window classes: panel, splitter, scroll box, paint box,
// image, and the timer (no window of its own).
#include <memory>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/CustomControl.h"

namespace kq {

// A plain area that holds other controls, with an optional caption and frame.
class TPanel : public TCustomControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    TAlign Align = TAlign::None;
    std::wstring Caption;
    bool Border = false;
    bool DoubleBuffered = false;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  TColor FontColor = clBlack;

 protected:
  void Paint(TCanvas& canvas) override;  // background, frame, caption, then OnPaint
  bool border_ = false;
};

// Draws only what OnPaint draws, always double-buffered.
class TPaintBox : public TCustomControl {
 public:
  bool Create(TControl& parent, const TRect& bounds);
};

// Shows a bitmap: at the top left, centred, or stretched (HALFTONE).
class TImage : public TCustomControl {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  TBitmap Picture;
  bool Stretch = false;
  bool Center = false;
  bool Transparent = false;  // leaves out Picture.TransparentColor

 protected:
  void Paint(TCanvas& canvas) override;
};

// Dragging it resizes the aligned control on the side it is aligned to
// (the one docked just before it on that side).
class TSplitter : public TPanel {
 public:
  bool Create(TControl& parent, TAlign align, int thickness);
  int MinSize = 30;
  TNotifyEvent OnMoved;
  TControl* Target() const;

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void Follow();
  POINT start_{};
  int startSize_ = 0;
  bool dragging_ = false;
};

// Children placed beyond its client area scroll into view with the bars.
class TScrollBox : public TPanel {
 public:
  bool Create(TControl& parent, const CreateArgs& a);
  // Sets the scrolled extent; call after adding or moving children.
  void UpdateScrollRange();
  POINT ScrollPos() const { return pos_; }
  void ScrollTo(int x, int y);

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void Scroll(int bar, WPARAM wp);
  POINT pos_{0, 0};
  SIZE extent_{0, 0};
};

// Runs OnTimer every Interval milliseconds on the GUI thread while enabled.
// A timer without a handler when enabled only records its state: it keeps no
// system timer waking the thread.
class TTimer {
 public:
  TTimer() = default;
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  void SetInterval(unsigned ms);
  unsigned Interval() const { return interval_; }
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  std::function<void(TTimer&)> OnTimer;
  std::wstring Name;

 private:
  static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD);
  void Arm(bool on);
  unsigned interval_ = 1000;
  UINT_PTR id_ = 0;
  bool enabled_ = false;
  bool wanted_ = false;
};

}  // namespace kq
