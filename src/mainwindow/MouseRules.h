#pragma once
// What the video panel's presses, releases, moves and wheel notches do, as
// arithmetic over the window's state, the preferences read at the event and
// the keys and buttons held at that event. The window code reads the cursor
// and the settings, asks here and carries the answer out.
#include <cstdint>

#include "mainwindow/MainFormState.h"

namespace kq {

// Keys and buttons as they were at the event (not the window's key flags:
// a key-up the window never saw leaves those set).
struct TMouseKeys {
  bool shift = false, ctrl = false, alt = false;
  bool left = false, right = false, middle = false;
};

// The preferences a press or release reads (the defaults are the built-in ones).
struct TMousePrefs {
  int32_t Left = 3, LeftDbl = 1, Middle = 0, Right = 0;
  bool ShowOnRClick = false;     // "Playlist.ShowOnMouseRClick"
  bool PauseMoveWindow = false;  // "Nastr.PauseMoveWindow"
  bool PauseNotActive = true;    // "Mouse.PauseNotActive"
  bool NotMoveVideo = false;     // "Nastr.NotMoveVideo"
  bool Global = false;           // "Mouse.Area.Global"
  bool ShowAreaRC = false;       // "Mouse.Area.ShowAreaRC"
  bool DeltaActive = false;      // "Nastr.DeltaActive"
};

// More than `px` pixels apart on either axis.
bool MovedBeyond(TMainPoint a, TMainPoint b, int32_t px);

// A click that may toggle play: whether it does, is swallowed by a popup that
// just closed, or only activated the window. Updates the activation fields.
enum class TClickPlay : uint8_t { Nothing, SwallowPopup, Toggle };
TClickPlay ActivationClick(TMainFormState& s, bool pauseNotActive);

// A double click on the video counts unless "Nastr.DeltaActive" is on and the
// window became active within the last two ticks.
bool MovieDblClickCounts(bool deltaActive, int32_t activeTicks);

// A caption text painted active counts up to 4 paints since the window was
// last seen inactive; painted inactive, it marks the window as inactive.
void CaptionPaintSeen(TMainFormState& s, bool active);

// The left press once the speed gesture has not taken it.
struct TLeftPress {
  TMouseAction Action = TMouseAction::maNone;
  bool AreaPress = false;       // the press is an area press: take the regulator snapshot, nothing else
  bool SetSharedPos = false;    // a plain press: the release's 40-pixel test starts here
  bool ActivationPlay = false;  // "Mouse.Left" 0: play/pause at once by the activation rule
  int32_t Command = 0;          // 102 or 405 to send now
  bool ArmRewind = false;       // a drag may rewind at the release
};
TLeftPress DecideLeftPress(const TMousePrefs& p, const TMouseKeys& k, bool areasOn, uint8_t areaAtPress,
                           bool fullScreenDown, bool wheelZoomed);

// "Mouse.Middle": the command to send, 0 for nothing, -1 for the next wheel function.
int32_t MiddleCommand(int32_t middle);
// The next wheel function after `current` whose "Mouse.WheelOpts.Wheel"+N flag is set, wrapping.
int32_t NextWheelFunction(int32_t current, const bool enabled[15]);

// The speed rate a middle press sets: Alt wins over Ctrl.
int32_t SpeedRateAtPress(int32_t x, int32_t panelWidth, bool ctrl, bool alt);
// The speed rate the cursor sets while the gesture runs: Ctrl wins over Alt.
int32_t SpeedRateAtMove(int32_t x, int32_t panelWidth, bool ctrl, bool alt, int32_t maxSpeedMiddle);
// How far (ms) leaving speed play jumps back; -1 for no jump by rate.
int64_t SpeedLeaveBack(int32_t rate, bool atRelease);
// Where leaving speed play lands: never before 10 s after the gesture began
// (then only 50 ms back).
int64_t SpeedLeaveTarget(int64_t startPos, int64_t pos, int64_t back);

// The left release.
struct TLeftRelease {
  bool End = false;             // stop here (the activating click of a fresh window)
  bool ActivationPlay = false;  // play/pause by the activation rule
  int32_t Command = 0;          // 102 in full screen after a drag
  bool CancelDblClick = false;
  bool Rewind = false;          // seek by the drag
  int64_t RewindMs = 0;
};
TLeftRelease DecideLeftRelease(const TMousePrefs& p, const TMainFormState& s, TMainPoint cursor, int32_t activeTicks,
                               bool fullScreen, bool fullScreenDown);
// The double click's command by "Mouse.LeftDbl" (0 for nothing).
int32_t DblClickCommand(int32_t leftDbl, int32_t left);

// The plain right release.
enum class TRightRelease : uint8_t {
  Nothing, PanEnded, ControlPanel, HidePlayList, ShowPlayList, ShowPlayListFullScreen, Popup, PlayPause
};
struct TRightReleaseIn {
  int32_t x = 0, y = 0, panelW = 0, panelH = 0;  // panel coordinates and size
  int32_t cursorX = 0;                            // screen
  int32_t monitorW = -1;                          // -1: no monitor found
  bool fullScreen = false, playListVisible = false, movedBeyond5 = false;
};
TRightRelease DecideRightRelease(const TMousePrefs& p, const TMainFormState& s, const TRightReleaseIn& in);
// A right click in the playlist's edge band of a window (the area frame does not take it).
bool PlayListEdgeClick(const TMousePrefs& p, const TMainFormState& s, int32_t x, int32_t y, int32_t panelW,
                       int32_t panelH, int32_t areaDyT);

// Button flags the window never saw go up are cleared by what the event says is held.
void RepairButtons(TMainFormState& s, bool leftHeld, bool rightHeld);

// A dragged window's new place: sticking to the work-area edges within
// `size` pixels and/or staying inside the work area.
TMainPoint DragPlace(TMainPoint pos, int32_t w, int32_t h, const TMainRect& work, bool sticky, bool inside,
                     int32_t size);

// The picture's offset after a right-drag pan by (dx, dy); with Alt it
// stays within the part of the zoomed picture beyond the panel.
TMainPoint PanOffset(TMainPoint ofs, int32_t dx, int32_t dy, bool alt, int32_t panelW, int32_t panelH,
                     int32_t zoomPercent);

// The wheel. Where a notch goes, first match wins.
enum class TWheelRoute : uint8_t {
  PreviewWheel, PreviewStep, Zone, RightZoom, SpeedButton, SeekBar, VolumeSlider, HotArea, General
};
struct TWheelIn {
  bool previewShown = false, seekBarPressed = false, previewStepOn = false;
  bool zoneBarWheel = false;
  bool notZoomRW = false;
  int32_t playerState = 0;
  bool inSpeedButton = false, inSeekBar = false, inVolumeSlider = false, sliderWheel = false;
  bool areasOn = false, areaWheel = false;
};
TWheelRoute RouteWheel(const TWheelIn& in, const TMainFormState& s, const TMouseKeys& k);

// The preference that names the general wheel's function for the keys held
// at the event, and its built-in default.
struct TWheelPref {
  const wchar_t* Key;
  int32_t Default;
};
TWheelPref WheelPrefFor(const TMouseKeys& k);

enum class TWheelKind : uint8_t {
  None, Command, CoreCommand, FrameStep, Aspect, Zoom, WindowScale, AudioDelay, SubsDelay
};
struct TWheelAction {
  TWheelKind Kind = TWheelKind::None;
  int32_t Command = 0;  // Command and CoreCommand
  int32_t Amount = 0;   // +1/-1 for steps, ms for the delays
};
// One notch of a wheel function (0..14; others do nothing). A held left
// button makes every function the speed.
TWheelAction WheelFunctionAction(int32_t function, bool up, bool leftButtonDown);

// A notch over a hot area by its function code; None when the general wheel takes it.
struct TAreaWheelIn {
  int32_t code = 0;
  bool up = false, fileLoaded = false;
  int32_t tlDelta1 = 5, tlDelta2 = 30, tlDelta3 = 60;  // s
};
struct TAreaWheel {
  TWheelKind Kind = TWheelKind::None;  // Command, CoreCommand, Zoom, or Jump below
  int32_t Command = 0;
  bool Jump = false;
  int64_t JumpMs = 0;  // signed
};
TAreaWheel AreaWheel(const TAreaWheelIn& in, const TMouseKeys& k);

// The seek bar's step (ms, signed) for the keys held; TimelinePop makes the plain step the long one.
int64_t SeekBarWheelStep(bool up, const TMouseKeys& k, bool timelinePop, int32_t d1, int32_t d2, int32_t d3);

}  // namespace kq
