#pragma once
// Which of the window's panels show: hovering, the caption rule, the
// minimal time line, the rules applied when a file starts and around a
// switch between windowed and full-screen layout, and where the video goes
// when the control panel comes up near the bottom of the work area.
#include <cstdint>

#include "mainwindow/MainFormState.h"

namespace kq {

// --- hovering ---
struct THoverInput {
  bool enableReg = false, regTopZone = false, regBottomZone = false;  // "Mouse.Reg.*"
  bool controlPanelVisible = false, captionVisible = false;
  bool cpanelPinned = false, playListVisible = false;
  bool audioSkinLoaded = false;
  bool alwaysHideCaptionInFS = false, hoverCCaption = false;
  bool cpanelHoverShown = false, captionHoverShown = false;
};
struct THoverResult {
  bool act = false;            // false: nothing changes (and nothing is logged)
  bool alignVideo = false;     // the video fills the client area
  bool controlPanel = false;   // the new visibility
  bool caption = false;        // the caption bar's new visibility
  bool cpanelHoverShown = false, captionHoverShown = false;
};
THoverResult HoverCPanel(const THoverInput& in, bool enabled, bool capVis);

// Full screen: the pointer at the monitor's bottom edge (or at its top edge
// over one of the program's windows, for the caption bar) shows the control
// panel (with the seek bar) for hovering, and away from it hides it again.
struct TFullScreenHoverInput {
  bool fullScreen = false, hoverCPanel = true;
  bool hoverCCaption = true, alwaysHideCaptionInFS = false;  // "Mouse.HoverCCaption", the caption rule
  bool ownWindowUnder = false;       // a window of the program lies under the pointer
  bool controlPanelVisible = false, cpanelHoverShown = false;  // a panel the user showed stays
  bool playListVisible = false, cpanelPinned = false;
  int32_t x = 0, y = 0;              // the pointer, screen
  TMainRect monitor;                 // the monitor nearest the window
  TMainRect window;                  // the main window
  int32_t cpHeight = 0, capHeight = 0;
  int32_t plWidth = 0, plBottomWidth = 0, plHeight = 0;  // the docked playlist, when shown
  bool lastHover = false;            // the previous tick's decision
};
struct TFullScreenHoverResult {
  bool call = false;  // HoverCPanelShow(enabled, capVis)
  bool enabled = false, capVis = false;
  bool lastHover = false;
};
TFullScreenHoverResult FullScreenHover(const TFullScreenHoverInput& in);

// Full screen: the pointer at the monitor's right edge shows the docked
// playlist, and leaving it (left of the playlist) hides it again.
struct TPlaylistHoverInput {
  bool fullScreen = false, skip = false;  // skip: the control panel is up, not by hovering
  bool showOnMouseEnter = false, enableReg = false;
  bool bottomHover = false;  // the control panel's decision of this tick
  bool lastHover = false;    // the hover decision kept between ticks
  int32_t x = 0, y = 0;
  TMainRect monitor, window;
  int32_t minWidthPL = 160, plWidth = 0, plBottomWidth = 0, cpHeight = 0, capHeight = 0;
  bool lastPlVisible = false, playListVisible = false, controlPanelVisible = false;
  bool showedByCmd = false, hiddenByCmd = false, fsPlayListWasVisible = false;
  // "Video.DoubleMonitor": shown only while the pointer is on the window's monitor.
  bool doubleMonitor = false, primaryMonitor = true;
};
struct TPlaylistHoverResult {
  int show = -1;          // ShowPlayList: -1 untouched, 0 hide, 1 show
  bool showPanel = false, panelCaption = false;  // HoverCPanelShow(true, panelCaption)
  bool showedByCmd = false, hiddenByCmd = false, fsPlayListWasVisible = false;
};
TPlaylistHoverResult FullScreenPlaylistHover(const TPlaylistHoverInput& in);

// The caption bar's visibility by the caption rule.
bool CaptionVisibleFor(bool controlPanelVisible, bool fullScreenLayout, bool alwaysShowCaptionInWindowed,
                       bool alwaysHideCaptionInFS);

// The position a press at x on the minimal time line of `width` pixels seeks
// to; a drag past either end holds at that end.
int64_t StripSeekTarget(int x, int width, int64_t duration);

// The minimal time line: shown only with the option, a hidden control
// panel and something playing.
bool TimeLineVisibleFor(bool minTL, bool isFullScreen, bool minTLWindow, bool controlPanelVisible, bool minTLAllowed,
                        int32_t playerState);

// --- the state rules ---
enum class TPanelAction : uint8_t { None, Toggle, TogglePanels, TogglePanelsRefresh };
struct TPanelMemory {
  bool keptWindowed = false, fromWindowed = false, fromFullScreen = false, inFullScreen = false;
  uint8_t inWindowed = 0;  // 0 never, 1 hidden, 2 shown
};
// "Shown" means visible and not only by hovering.
TPanelAction OnPlayerStartAction(int32_t rule, bool fullScreenMode, bool panelVisible, bool lastState);
// Before leaving a mode (leavingFullScreen: the mode being left is full screen).
TPanelAction SwitchModesBefore(int32_t rule, bool leavingFullScreen, bool shown, TPanelMemory& m);
// After entering a mode (enteringFullScreen: the mode entered is full screen).
TPanelAction SwitchModesAfter(int32_t rule, bool enteringFullScreen, bool panelVisible, const TPanelMemory& m);

// The playlist panel's width at start when the window leaves it too little
// room beside the smallest list; -1 when it stays. Never below zero.
int32_t PlaylistWidthAtStart(int32_t panelWidth, int32_t minListWidth, int32_t windowWidth);

// --- the video rectangle when the panel comes up (windowed) ---
struct TVideoShiftInput {
  TMainRect vr;  // the video rectangle
  TMainRect workArea, monitor;
  int32_t cpHeight = 0, capHeight = 0;
  bool captionVisible = false;
  bool arvf = false;
  bool alwaysShowCaptionInWindowed = false;
  bool isFullScreen = false;
};
struct TVideoShift {
  bool shifted = false;
  TMainRect saved;
};
// The rectangle after the panel was shown; `shift` remembers the move.
TMainRect VideoRectOnPanelShow(const TVideoShiftInput& in, TVideoShift& shift);
// The rectangle after the panel was hidden: the move undone when the window
// was not moved sideways.
TMainRect VideoRectOnPanelHide(const TVideoShiftInput& in, const TVideoShift& shift);

}  // namespace kq
