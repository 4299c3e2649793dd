/*
 * Decides, without touching any window, which panels should show and where the video goes; callers
 * pass in the current state and apply the returned actions. The hover functions are built to run
 * tick after tick: FullScreenHover hands back lastHover, and the playlist variant takes the
 * control panel's decision as bottomHover. Around a mode switch, SwitchModesBefore records into a
 * TPanelMemory that SwitchModesAfter reads, so both need the same object, in that order.
 * VideoRectOnPanelShow and VideoRectOnPanelHide share a TVideoShift the same way.
 */
#include "mainwindow/PanelRules.h"

#include <algorithm>
#include <cstdlib>

namespace kq {

THoverResult HoverCPanel(const THoverInput& in, bool enabled, bool capVis) {
  THoverResult r;
  if (in.enableReg && (in.regTopZone || in.regBottomZone)) return r;
  if (in.controlPanelVisible == enabled && in.captionVisible == capVis) return r;
  r.act = true;
  r.alignVideo = in.cpanelPinned || in.playListVisible;
  r.controlPanel = enabled;
  // With an audio skin loaded the flag keeps its old value, so the panel's visibility can change
  // without being marked as hovering.
  r.cpanelHoverShown = in.audioSkinLoaded ? in.cpanelHoverShown : enabled;
  r.captionHoverShown = capVis;
  // The current caption state is the fallback: it survives only when the caption is always hidden
  // in full screen, otherwise the next line replaces it.
  r.caption = in.captionVisible;
  if (!in.alwaysHideCaptionInFS) r.caption = in.hoverCCaption && enabled ? true : capVis;
  return r;
}

bool CaptionVisibleFor(bool controlPanelVisible, bool fullScreenLayout, bool alwaysShowCaptionInWindowed,
                       bool alwaysHideCaptionInFS) {
  if (!fullScreenLayout && alwaysShowCaptionInWindowed) return true;
  if (fullScreenLayout && alwaysHideCaptionInFS) return false;
  return controlPanelVisible;
}

TFullScreenHoverResult FullScreenHover(const TFullScreenHoverInput& in) {
  TFullScreenHoverResult r;
  r.lastHover = in.lastHover;
  // A panel that is up without the hover flag ends the tick here, with lastHover passed through
  // unchanged.
  if (!in.fullScreen || (in.controlPanelVisible && !in.cpanelHoverShown)) return r;
  const TMainRect& m = in.monitor;
  const TMainRect& w = in.window;
  if (!in.hoverCPanel) return r;
  const bool captionHover = in.hoverCCaption && !in.alwaysHideCaptionInFS;
  bool v = captionHover && m.Top <= in.y && in.y <= m.Top + in.capHeight && in.ownWindowUnder;
  // Both vertical ends count: with the bottom at 1024 and a height of 60, y from 964 to 1024 hits.
  // The right edge is exclusive, so a neighbouring monitor's first column does not.
  if (!v) v = m.Bottom - in.cpHeight <= in.y && in.y <= m.Bottom && m.Left <= in.x && in.x < m.Right;
  // Acts only when the decision flips. The new value is stored even if a pinned panel or the
  // playlist suppresses the call, so that flip is not retried on the next tick.
  if (v != in.lastHover) {
    r.lastHover = v;
    r.enabled = v;
    r.capVis = in.y < in.capHeight && in.y >= m.Top;
    if (!in.playListVisible) {
      r.call = !in.cpanelPinned;
    } else {
      // Over the playlist the panels are left alone; beside or above it they follow.
      r.call = in.x < w.Right - in.plBottomWidth ||
               (m.Top <= in.y && in.y <= m.Bottom && in.y < (w.Bottom - w.Top) - in.plHeight);
    }
    return r;
  }
  // Without the caption's own hover the caption bar follows the pointer
  // along the top strip while the control panel stays down.
  if (in.hoverCCaption || in.alwaysHideCaptionInFS || in.controlPanelVisible) return r;
  if (in.playListVisible && !(in.x < w.Right - in.plWidth - 10)) return r;
  // Unlike the flip above, this asks again on each tick; HoverCPanel ignores a request that
  // matches both current states.
  r.call = true;
  r.enabled = false;
  r.capVis = in.y < in.capHeight && in.y >= m.Top && w.Left < in.x && in.x < w.Right;
  return r;
}

TPlaylistHoverResult FullScreenPlaylistHover(const TPlaylistHoverInput& in) {
  TPlaylistHoverResult r;
  r.showedByCmd = in.showedByCmd;
  r.hiddenByCmd = in.hiddenByCmd;
  r.fsPlayListWasVisible = in.fsPlayListWasVisible;
  if (!in.fullScreen || in.skip) return r;
  const TMainRect& m = in.monitor;
  const int32_t right = m.Right;
  bool v = in.bottomHover;
  if (!v) {
    // A shown playlist widens the strip to its own width plus 10, so the pointer can rest on it:
    // with right 1280 and width 300, x above 970 counts. Hidden, with a minimum of 160, only x
    // above 1120 does.
    const bool strip = in.lastPlVisible
                           ? (in.x > right - in.plWidth - 10 || in.x > right - in.plBottomWidth - 10)
                           : in.x > right - in.minWidthPL;
    v = strip && m.Top <= in.y && in.y <= m.Bottom;
  }
  if (!in.showOnMouseEnter || in.enableReg) return r;
  // Hovering takes over only when a command hid the playlist or fsPlayListWasVisible is set;
  // otherwise the sole effect is dropping showedByCmd once the playlist is gone.
  if (!((!r.showedByCmd && r.hiddenByCmd) || r.fsPlayListWasVisible)) {
    if (r.showedByCmd && !in.playListVisible) r.showedByCmd = false;
    return r;
  }
  if (r.showedByCmd && r.fsPlayListWasVisible) {
    r.showedByCmd = false;
    r.hiddenByCmd = true;
    r.fsPlayListWasVisible = false;
  }
  if (v != in.lastHover) {
    if (r.showedByCmd && !r.fsPlayListWasVisible) return r;
    bool show = v;
    // With two monitors, a hover that falls outside the window's own monitor turns into a hide,
    // not into no change.
    if (show && in.doubleMonitor)
      show = in.primaryMonitor ? in.x <= in.window.Right - in.window.Left : (m.Left < 0 ? in.x < 0 : in.x >= 0);
    r.show = show ? 1 : 0;
    r.fsPlayListWasVisible = false;
    if (!v && in.y > m.Bottom - m.Top - in.cpHeight && m.Top <= in.y && in.y <= m.Bottom && m.Left < in.x &&
        in.x < m.Right) {
      r.showPanel = true;
      r.panelCaption = in.y < in.capHeight;
    }
    return r;
  }
  const int32_t wRight = in.window.Right;
  // With the hover decision unchanged, a pointer left of both playlist widths still asks for a
  // hide.
  if (in.x <= wRight - in.plWidth - 10 && in.x <= wRight - in.plBottomWidth - 10 &&
      !(in.controlPanelVisible && r.fsPlayListWasVisible))
    r.show = 0;
  return r;
}

int64_t StripSeekTarget(int x, int width, int64_t duration) {
  if (width <= 0 || duration <= 0) return 0;
  const int64_t held = std::clamp(x, 0, width);
  // Adding half the width before dividing rounds to nearest: x 2 of 3 over 1000 gives (4000 + 3) /
  // 6 = 667. The 64-bit held keeps the product out of 32-bit range.
  return (held * duration * 2 + width) / (2 * static_cast<int64_t>(width));
}

bool TimeLineVisibleFor(bool minTL, bool isFullScreen, bool minTLWindow, bool controlPanelVisible, bool minTLAllowed,
                        int32_t playerState) {
  return minTL && (isFullScreen || minTLWindow) && !controlPanelVisible && minTLAllowed && playerState != 0 &&
         playerState != 5;
}

// Since 0 is a possible width, -1 marks no change. For 300, 160 and 400, 473 does not fit, so the
// result is 300 - 160 - 13 = 127.
int32_t PlaylistWidthAtStart(int32_t panelWidth, int32_t minListWidth, int32_t windowWidth) {
  if (panelWidth + minListWidth + 13 <= windowWidth) return -1;
  return std::max<int32_t>(0, panelWidth - minListWidth - 13);
}

TPanelAction OnPlayerStartAction(int32_t rule, bool fullScreenMode, bool panelVisible, bool lastState) {
  using A = TPanelAction;
  switch (rule) {
    case 0: return fullScreenMode && panelVisible ? A::TogglePanels : A::None;
    case 1:
      // Rule 1 steers the panel towards lastState, but brings a hidden one up only in full screen.
      if (fullScreenMode && lastState && !panelVisible) return A::Toggle;
      return !lastState && panelVisible ? A::Toggle : A::None;
    case 2: return !panelVisible ? A::Toggle : A::None;
    case 3: return panelVisible ? A::Toggle : A::None;
    default: return A::None;
  }
}

TPanelAction SwitchModesBefore(int32_t rule, bool leavingFullScreen, bool shown, TPanelMemory& m) {
  switch (rule) {
    case 1:
      if (!leavingFullScreen) m.keptWindowed = shown;
      else if (shown && !m.keptWindowed) return TPanelAction::TogglePanels;
      break;
    case 2: (leavingFullScreen ? m.fromFullScreen : m.fromWindowed) = shown; break;
    case 3:
      // Stores 1 or 2 so that 0 still means windowed mode was never left under this rule.
      if (leavingFullScreen) m.inFullScreen = shown;
      else m.inWindowed = shown ? 2 : 1;
      break;
    default: break;
  }
  return TPanelAction::None;
}

TPanelAction SwitchModesAfter(int32_t rule, bool enteringFullScreen, bool panelVisible, const TPanelMemory& m) {
  using A = TPanelAction;
  switch (rule) {
    case 1:
      if (enteringFullScreen) return panelVisible ? A::TogglePanelsRefresh : A::None;
      return m.keptWindowed && !panelVisible ? A::TogglePanels : A::None;
    case 2:
      // Rule 2 only ever shows a panel; one already visible stays, even if it was hidden in the
      // mode just left.
      return (enteringFullScreen ? m.fromWindowed : m.fromFullScreen) && !panelVisible ? A::TogglePanels : A::None;
    case 3:
      if (enteringFullScreen) {
        if (m.inFullScreen && !panelVisible) return A::TogglePanels;
        return !m.inFullScreen && panelVisible ? A::TogglePanelsRefresh : A::None;
      }
      if (m.inWindowed == 2 && !panelVisible) return A::TogglePanels;
      if (m.inWindowed == 1 && panelVisible) return A::TogglePanels;
      // With no windowed record yet, the panel is shown by default.
      return m.inWindowed == 0 && !panelVisible ? A::TogglePanels : A::None;
    default: return A::None;
  }
}

TMainRect VideoRectOnPanelShow(const TVideoShiftInput& in, TVideoShift& shift) {
  TMainRect vr = in.vr;
  // A height, compared with the rectangle's screen coordinates as it stands.
  const int32_t h = std::abs(in.workArea.Top - in.workArea.Bottom);
  const int32_t cp = in.cpHeight, cap = in.capHeight;
  if (!in.arvf) {
    // Only a video whose bottom lies within one panel height of h moves: 1000 + 72 reaches 1040,
    // so 500..1000 becomes 468..968.
    if (vr.Bottom + cp >= h && vr.Bottom <= h) {
      shift.saved = vr;
      shift.shifted = true;
      const int32_t vh = std::abs(shift.saved.Bottom - shift.saved.Top);
      if (in.workArea.Top == in.monitor.Top) {
        vr.Bottom = h - cp;
        vr.Top = vr.Bottom - vh;
      } else if (std::abs(vr.Bottom - vr.Top) + cp + cap <= h) {
        vr.Bottom = in.workArea.Top + h - cp;
        vr.Top = vr.Bottom - vh;
      } else if (in.captionVisible) {
        // Too tall to fit between caption and panel, so the video is pinned at the top and its
        // lower part may lie under the panel.
        vr.Top = in.workArea.Top + cap;
        vr.Bottom = vr.Top + vh;
      } else {
        vr.Top = in.workArea.Top;
        vr.Bottom = vr.Top + vh;
      }
    } else {
      // Clearing the flag stops a later hide from restoring a rectangle saved by an earlier show.
      shift.shifted = false;
    }
  }
  if (!in.alwaysShowCaptionInWindowed && vr.Top >= 0 && vr.Top < cap && !in.isFullScreen) {
    // Bottom has to move first, because the offset needs the old Top: 10..400 with a caption of 27
    // becomes 27..417.
    vr.Bottom += cap - vr.Top;
    vr.Top = cap;
  }
  return vr;
}

TMainRect VideoRectOnPanelHide(const TVideoShiftInput& in, const TVideoShift& shift) {
  const TMainRect& s = shift.saved;
  // Unchanged left and right edges mean no sideways move. Vertically, the top may sit up to one
  // panel height above the saved one: 468 passes against 500 - 72 = 428.
  if (!in.arvf && shift.shifted && in.vr.Left == s.Left && in.vr.Right == s.Right && s.Top - in.cpHeight <= in.vr.Top)
    return s;
  return in.vr;
}

}  // namespace kq
