/*
 * Decides what mouse presses, releases, double clicks, wheel turns and window drags should do,
 * from preferences, keys and state passed in. Nothing here calls the window or the player: answers
 * go back as small structs, enum values or command ids for the caller to carry out. Press and
 * release are tied together by TMainFormState, where DecideLeftRelease finds the press area, the
 * start positions and the rewind flag. ActivationClick, CaptionPaintSeen and RepairButtons change
 * that state, while the other functions only read it. For the wheel, RouteWheel picks the
 * receiver, and the functions after it turn the notch into an action.
 */
#include "mainwindow/MouseRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kq {

namespace {
// Halves go to the even neighbour, as the rest of the window rounds.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

// Each axis is tested alone and the limit itself still counts as unmoved: with px 5, a shift of
// (5, 5) is not beyond, (6, 0) is.
bool MovedBeyond(TMainPoint a, TMainPoint b, int32_t px) {
  return std::abs(a.X - b.X) > px || std::abs(a.Y - b.Y) > px;
}

// Nothing leaves the state untouched. After an inactive paint has set appWasInAct to 2 and
// inactiveTime to 0, two active paints bring inactiveTime to 2 and the click counts again.
TClickPlay ActivationClick(TMainFormState& s, bool pauseNotActive) {
  // A click on a window that was inactive only activates it, unless the
  // window was painted active a few times since or the preference says so.
  if (!(s.appWasInAct < 2 || s.inactiveTime > 1 || pauseNotActive)) return TClickPlay::Nothing;
  TClickPlay r = TClickPlay::Toggle;
  // The popup flag swallows one click and is then used up. With pauseNotActive it is neither
  // looked at nor cleared.
  if (s.PopupJustShown && !pauseNotActive) {
    s.PopupJustShown = false;
    r = TClickPlay::SwallowPopup;
  }
  s.appWasInAct = 1;
  // -1 stops the counting in CaptionPaintSeen until the window is next painted inactive.
  s.inactiveTime = -1;
  return r;
}

void CaptionPaintSeen(TMainFormState& s, bool active) {
  if (active) {
    // The count stops at 4, so repeated repaints can't run it up without end.
    if (s.inactiveTime >= 0 && s.inactiveTime < 4) ++s.inactiveTime;
  } else {
    s.appWasInAct = 2;
    s.inactiveTime = 0;
  }
}

TLeftPress DecideLeftPress(const TMousePrefs& p, const TMouseKeys& k, bool areasOn, uint8_t areaAtPress,
                           bool fullScreenDown, bool wheelZoomed) {
  TLeftPress r;
  // A hot area wins over the modifier keys and over a wheel zoom, as this returns before either is
  // looked at.
  if (areasOn && areaAtPress != 0) {
    r.AreaPress = true;
    return r;
  }
  if (k.shift) {
    r.Action = TMouseAction::maMoveWindow;
  } else if (k.ctrl) {
    if (!p.NotMoveVideo) r.Action = TMouseAction::maMoveMovie;
  } else if (k.alt) {
    if (!p.NotMoveVideo) r.Action = TMouseAction::maZoomMovie;
  } else if (!(p.Global && areaAtPress != 0)) {
    // The shared start position is asked for only on a plain press without modifiers;
    // DecideLeftRelease measures the horizontal travel from it.
    r.SetSharedPos = true;
    switch (p.Left) {
      case 0: r.ActivationPlay = true; break;
      case 1: r.Action = TMouseAction::maMoveWindow; break;
      case 2: r.Command = 405; break;
      case 3: r.ArmRewind = fullScreenDown && !p.Global; break;
      case 4:
        if (p.PauseMoveWindow) {
          if (fullScreenDown)
            r.Command = 102;
          else
            r.Action = TMouseAction::maMoveWindow;
        }
        break;
      default: break;
    }
  }
  // This comes last on purpose: a zoom by wheel replaces whatever action was chosen above, while a
  // command or flag already set stays.
  if (wheelZoomed) r.Action = TMouseAction::maZoomMovie;
  return r;
}

// The preference is an index into the table: 2 gives 102. Values outside 0 to 8 give 0, the same
// as entry 7.
int32_t MiddleCommand(int32_t middle) {
  static constexpr int32_t kCommands[] = {204, 202, 102, 200, -1, 203, 405, 0, 254};
  return middle >= 0 && middle < 9 ? kCommands[middle] : 0;
}

// Searches upward from the current function, then wraps round and ends on the current one itself.
// With 2 and 13 enabled, 13 leads to 2. If nothing is enabled, the current one comes back, and an
// invalid one counts as 0.
int32_t NextWheelFunction(int32_t current, const bool enabled[15]) {
  if (current < 0 || current > 14) current = 0;
  for (int32_t n = current + 1; n <= 14; ++n)
    if (enabled[n]) return n;
  for (int32_t n = 0; n <= current; ++n)
    if (enabled[n]) return n;
  return current;
}

// The rate grows in a straight line from 10 at the left edge. On a panel 800 wide, x 400 without
// keys gives 400 * 310 / 800 + 10 = 165. A panel without width gives 10 instead of dividing by
// zero.
int32_t SpeedRateAtPress(int32_t x, int32_t panelWidth, bool ctrl, bool alt) {
  if (panelWidth <= 0) return 10;
  const int32_t k = alt ? 990 : ctrl ? 70 : 310;
  return RoundEven(static_cast<double>(x) * k / panelWidth + 10);
}

// While moving, the caller's maxSpeedMiddle sets the slope when no key is held. With 186, x 200 of
// 800 gives 56.5, which rounds to the even 56.
int32_t SpeedRateAtMove(int32_t x, int32_t panelWidth, bool ctrl, bool alt, int32_t maxSpeedMiddle) {
  if (panelWidth <= 0) return 10;
  const int32_t k = ctrl ? 70 : alt ? 990 : maxSpeedMiddle;
  return RoundEven(static_cast<double>(x) * k / panelWidth + 10);
}

// The result is milliseconds to step back, and -1 marks a rate too low for it. At release, rate 40
// gives 400 and 30 gives -1; otherwise 30 gives 1000 and 20 gives -1.
int64_t SpeedLeaveBack(int32_t rate, bool atRelease) {
  if (atRelease) return rate > 30 ? int64_t{rate} * 10 : -1;
  return rate > 20 ? RoundEven(rate / 10.0 * 1000 / 3) : -1;
}

// The full step back is taken only if it lands over 10 seconds past the start. From 0, with a step
// of 400, position 60000 goes to 59600, but 10300 goes to 10250.
int64_t SpeedLeaveTarget(int64_t startPos, int64_t pos, int64_t back) {
  return startPos + 10000 < pos - back ? pos - back : pos - 50;
}

bool MovieDblClickCounts(bool deltaActive, int32_t activeTicks) { return !deltaActive || activeTicks >= 2; }

TLeftRelease DecideLeftRelease(const TMousePrefs& p, const TMainFormState& s, TMainPoint cursor, int32_t activeTicks,
                               bool fullScreen, bool fullScreenDown) {
  TLeftRelease r;
  // 40 pixels of sideways travel from the shared position split a click from a rewind drag;
  // vertical travel doesn't count here.
  if (std::abs(cursor.X - s.SharedCurPos.X) <= 40) {
    if (p.Left == 3 && s.AreaAtPress == 0) {
      if (activeTicks >= 2 || !p.DeltaActive || p.PauseNotActive) {
        // A still click leads to the play toggle. A press that travelled, or moved the window,
        // sends a command instead, and only in full screen.
        if (!MovedBeyond(cursor, s.MouseDownPos, 5) && s.MouseAction != TMouseAction::maMoveWindow)
          r.ActivationPlay = true;
        else if (fullScreen)
          r.Command = 102;
      } else {
        // The click that made the window active: no play toggle, no double click.
        r.CancelDblClick = true;
        r.End = true;
      }
    }
  } else if (fullScreenDown && s.flRewindStart) {
    r.Rewind = true;
    // Ten milliseconds per pixel, positive when dragged to the left: from x 500 to 400 gives 1000.
    r.RewindMs = int64_t{s.SharedCurPos.X - cursor.X} * 10;
  }
  return r;
}

int32_t DblClickCommand(int32_t leftDbl, int32_t left) {
  switch (leftDbl) {
    // Single click choices 0 and 3 already lead to the activation play, so the double click adds
    // no command for them.
    case 0: return left == 0 || left == 3 ? 0 : 102;
    case 1: return 204;
    case 2: return 200;
    default: return 0;
  }
}

TRightRelease DecideRightRelease(const TMousePrefs& p, const TMainFormState& s, const TRightReleaseIn& in) {
  // Letting go after panning a zoomed picture must not also open a menu or panel, so this comes
  // before the right button preference.
  if (s.WheelZoomed && s.ZoomPercent != 100 && in.movedBeyond5) return TRightRelease::PanEnded;
  switch (p.Right) {
    case 0:
      if (!p.ShowOnRClick) return TRightRelease::ControlPanel;
      if (in.playListVisible) return TRightRelease::HidePlayList;
      if (in.fullScreen) {
        if (in.monitorW < 0) return TRightRelease::Nothing;
        return in.cursorX > in.monitorW - 100 ? TRightRelease::ShowPlayListFullScreen : TRightRelease::ControlPanel;
      }
      // The playlist strip is the last 100 pixels: on a panel 800 wide x 701 opens it and 700 does
      // not. Small panels are left out, as the strip would cover much of them.
      return in.x > in.panelW - 100 && in.panelW > 200 && in.panelH > 100 && !s.WheelZoomed
                 ? TRightRelease::ShowPlayList
                 : TRightRelease::ControlPanel;
    case 1: return TRightRelease::Popup;
    case 2: return TRightRelease::PlayPause;
    default: return TRightRelease::Nothing;
  }
}

bool PlayListEdgeClick(const TMousePrefs& p, const TMainFormState& s, int32_t x, int32_t y, int32_t panelW,
                       int32_t panelH, int32_t areaDyT) {
  // The strip begins 30 pixels below the top area, whose height is a percentage of the panel. With
  // 20 percent of 600 the top is 150, so y from 151 to 569 counts.
  const double top = static_cast<double>(areaDyT) * panelH / 100 + 30;
  return p.Right == 0 && p.ShowOnRClick && x > panelW - 100 && panelW > 200 && panelH > 100 && !s.WheelZoomed &&
         y > top && y < panelH - 30;
}

// Brings the flags back in line when a release was not seen, for instance outside the window. It
// only clears flags and never sets one, so a held button alone doesn't start a press.
void RepairButtons(TMainFormState& s, bool leftHeld, bool rightHeld) {
  if (s.RightButtonDown && !rightHeld) {
    s.RightButtonDown = false;
    if (s.RightDragUsed) {
      s.WheelZoomed = false;
      s.RightDragUsed = false;
    }
  }
  if (s.LeftButtonDown && !leftHeld) s.LeftButtonDown = false;
}

TMainPoint DragPlace(TMainPoint pos, int32_t w, int32_t h, const TMainRect& work, bool sticky, bool inside,
                     int32_t size) {
  int32_t left = pos.X, top = pos.Y;
  if (sticky) {
    // An edge snaps when closer than size. With a work area from 0 to 1920, a width of 800 and
    // size 10, left 1112 puts the right edge at 1912, so left becomes 1120.
    if (std::abs(left - work.Left) < size || (inside && left < work.Left)) left = work.Left;
    if (std::abs(top - work.Top) < size || (inside && top < work.Top)) top = work.Top;
    if (std::abs(left + w - work.Right) < size || (inside && left > work.Right - w)) left = work.Right - w;
    if (std::abs(top + h - work.Bottom) < size || (inside && top > work.Bottom - h)) top = work.Bottom - h;
  } else if (inside) {
    left = std::max(left, work.Left);
    top = std::max(top, work.Top);
    // Right and bottom are applied after left and top and so win: a window wider than the work
    // area ends flush at the right.
    left = std::min(left, work.Right - w);
    top = std::min(top, work.Bottom - h);
  }
  return {left, top};
}

TMainPoint PanOffset(TMainPoint ofs, int32_t dx, int32_t dy, bool alt, int32_t panelW, int32_t panelH,
                     int32_t zoomPercent) {
  TMainPoint r{ofs.X + dx, ofs.Y + dy};
  if (alt) {
    // The limit is half the difference between zoomed and plain size: 800 at 150 percent gives 200
    // either way. Below 100 percent the difference is negative, and abs keeps the lower bound of
    // std::clamp from passing the upper one.
    const int32_t lx = std::abs(RoundEven((static_cast<double>(panelW) * zoomPercent / 100 - panelW) / 2));
    const int32_t ly = std::abs(RoundEven((static_cast<double>(panelH) * zoomPercent / 100 - panelH) / 2));
    r.X = std::clamp(r.X, -lx, lx);
    r.Y = std::clamp(r.Y, -ly, ly);
  }
  return r;
}

TWheelRoute RouteWheel(const TWheelIn& in, const TMainFormState& s, const TMouseKeys& k) {
  // The order of the tests is the priority. An open preview comes first, but falls through to the
  // rest when neither of its conditions holds.
  if (in.previewShown) {
    if (k.right && in.seekBarPressed) return TWheelRoute::PreviewWheel;
    if (in.previewStepOn && (k.alt || k.ctrl || k.shift)) return TWheelRoute::PreviewStep;
  }
  if (in.zoneBarWheel) return TWheelRoute::Zone;
  if (!in.notZoomRW && s.RightButtonDown) return TWheelRoute::RightZoom;
  if (in.playerState == 4 && in.inSpeedButton) return TWheelRoute::SpeedButton;
  if (in.sliderWheel && in.inSeekBar) return TWheelRoute::SeekBar;
  if (in.sliderWheel && in.inVolumeSlider) return TWheelRoute::VolumeSlider;
  if (in.areasOn && in.areaWheel) return TWheelRoute::HotArea;
  return TWheelRoute::General;
}

TWheelPref WheelPrefFor(const TMouseKeys& k) {
  // Combinations must be tested before single keys, or Alt alone would catch Alt+Ctrl. The 15
  // beside them lies outside the 0 to 14 that WheelFunctionAction accepts, so it gives an empty
  // action there.
  if (k.alt && k.ctrl && k.shift) return {L"Mouse.WheelAltCtrlShift", 15};
  if (k.alt && k.ctrl) return {L"Mouse.WheelAltCtrl", 15};
  if (k.ctrl && k.shift) return {L"Mouse.WheelCtrlShift", 15};
  if (k.alt && k.shift) return {L"Mouse.WheelAltShift", 15};
  if (k.alt) return {L"Mouse.WheelAlt", 1};
  if (k.ctrl) return {L"Mouse.WheelCtrl", 8};
  if (k.shift) return {L"Mouse.WheelShift", 4};
  return {L"Mouse.Wheel", 0};
}

TWheelAction WheelFunctionAction(int32_t function, bool up, bool leftButtonDown) {
  if (function < 0 || function > 14) return {};
  // The held left button overrides the function only after the range check, so an invalid function
  // still does nothing.
  if (leftButtonDown) function = 10;
  const int32_t sign = up ? 1 : -1;
  auto cmd = [up](int32_t a, int32_t b) { return TWheelAction{TWheelKind::Command, up ? a : b, 0}; };
  switch (function) {
    case 0: return cmd(403, 404);
    case 1: return cmd(152, 153);
    case 2: return cmd(154, 155);
    case 3: return {TWheelKind::FrameStep, 0, sign};
    case 4: return cmd(321, 322);
    case 5: return cmd(323, 324);
    case 6: return cmd(325, 326);
    case 7: return {TWheelKind::Aspect, 329, sign};
    case 8: return {TWheelKind::Zoom, 0, sign};
    case 9: return {TWheelKind::WindowScale, 0, sign};
    case 10: return {TWheelKind::CoreCommand, up ? 106 : 107, 0};
    case 11: return {TWheelKind::AudioDelay, 0, sign * 1000};
    case 12: return {TWheelKind::AudioDelay, 0, sign * 100};
    case 13: return {TWheelKind::SubsDelay, 0, sign * 1000};
    default: return {TWheelKind::SubsDelay, 0, sign * 100};
  }
}

TAreaWheel AreaWheel(const TAreaWheelIn& in, const TMouseKeys& k) {
  TAreaWheel r;
  // Fills the outer result and returns it, taking the first id for a turn up and the second for a
  // turn down.
  auto cmd = [&](TWheelKind kind, int32_t a, int32_t b) {
    r.Kind = kind;
    r.Command = in.up ? a : b;
    return r;
  };
  switch (in.code) {
    case 1: return cmd(TWheelKind::Command, 403, 404);
    case 2: return cmd(TWheelKind::Command, 321, 322);
    case 3: return cmd(TWheelKind::Command, 323, 324);
    case 4: return cmd(TWheelKind::Command, 325, 326);
    case 5: return cmd(TWheelKind::CoreCommand, 407, 406);
    case 6:
      if (!in.fileLoaded) return r;
      return cmd(TWheelKind::CoreCommand, 106, 107);
    case 7:
    case 11:
      if (!in.fileLoaded) return r;
      if (k.shift) return cmd(TWheelKind::CoreCommand, 150, 151);
      r.Kind = TWheelKind::Command;  // a jump, not a command id
      r.Jump = true;
      // Passing false for the timeline popup makes tlDelta1 the step unless Ctrl or Alt is held.
      r.JumpMs = SeekBarWheelStep(in.up, k, false, in.tlDelta1, in.tlDelta2, in.tlDelta3);
      return r;
    // The result carries no direction for zoom, so the caller has to take it from the wheel
    // itself.
    case 12: r.Kind = TWheelKind::Zoom; return r;
    default: return r;
  }
}

int64_t SeekBarWheelStep(bool up, const TMouseKeys& k, bool timelinePop, int32_t d1, int32_t d2, int32_t d3) {
  // Ctrl goes before Alt, and Alt before the popup. The step is in seconds: with d1 at 5, a plain
  // turn down gives -5000 ms. The product is worked out in 64 bits, so a large step doesn't
  // overflow.
  const int32_t sec = k.ctrl ? d2 : k.alt ? d3 : timelinePop ? d3 : d1;
  return (up ? 1 : -1) * int64_t{sec} * 1000;
}

}  // namespace kq
