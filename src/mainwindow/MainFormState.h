#pragma once
// The run-time state the parts of the main window share, in one typed
// object instead of loose fields of the form. Platform-free.
#include <cstdint>
#include <string>

#include "playback/SkipIntervals.h"

namespace kq {

enum class TMouseAction : uint8_t { maNone, maMoveWindow, maMoveMovie, maZoomMovie };

struct TMainPoint {
  int32_t X = 0, Y = 0;
};

struct TMainRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TMainFormState {
  // Taskbar rectangle found at creation.
  int32_t FTaskbar_Left = 0, FTaskbar_Top = 0, FTaskbar_Width = 0, FTaskbar_Height = 0;
  // Playback position and duration (ms) cached by the tick; read instead of asking the engine.
  int64_t FGlobalPos = 0, FGlobalDur = 0;
  bool ControlDblClick = false, MovieDblClick = false;
  TMainPoint SharedCurPos, MouseVisibility_CurPos;
  bool flRewindStart = false;
  int32_t Tmr_Tryes = 0;
  int32_t FileDurationUpdate_Tick = 0;
  uint8_t StatusPreview = 0;
  bool lastPlVisible = false, LastPlayListState = false;
  bool FSPlayListWasVisible = false;  // the playlist was up when full screen began
  bool AltIsPressed = false, LWinPressed = false;
  bool PostponedPlay = false;
  bool Caption_from_Playfile = false;
  TMouseAction PLMouseAction = TMouseAction::maNone, MouseAction = TMouseAction::maNone;
  TMainPoint tekMousePos, MouseDownPos, MouseDownPosAdv, MousePrevPos, MouseDownFormPos;
  int32_t MouseTimeOut = 0, MouseTimeIn = 0;
  // "FrontEnd.MinimizeToTray": 0 none, 1 while minimized, 2 always, 3 always and no taskbar button.
  int32_t TrayUsed = 0;
  bool SSSupress = false;
  TMainRect VideoRect, lastRectBeforeZoom;
  bool ShowedByCmd = false, HiddenByCmd = false;
  bool bResiseInProgress = false;
  uint32_t Wmsg_Terminate = 0;  // the registered close message
  uint8_t appWasInAct = 0;      // 2 once painted inactive
  int32_t inactiveTime = -1;    // paints since active again, -1 unknown

  // Set at creation and read by later parts of the window.
  bool AeroEnabled = false;
  bool ShiftKeyDown = false, CtrlKeyDown = false, AltKeyDown = false;
  int32_t LastZoom = 100;
  bool PopupJustShown = false;
  bool WasMinimized = false;
  bool PlVisibleAtFullScreen = false;
  TSkipMarks AutoSeekMarks;  // the marking commands' pair, until merged
  std::wstring StartSkin;  // "FrontEnd.Skin" at start
  // 0 nothing pending, 1 paused because the window lost activation, 2 active again, still paused.
  int32_t PausedByDeactivation = 0;
  // Mouse on the panels and the playlist side.
  bool PopupClickHandled = false;  // a right press already did its job: the menu stays empty
  // A right release on the control panels: what it clears waits for the menu it opens.
  bool ControlMenuRelease = false;
  bool PlaylistMenuSuppressed = false;
  bool AdvDirPop = false;
  int32_t PlaylistPressed = 0;   // a press on the grid or the playlist panel waits for its release
  TMainPoint PlaylistGrabOffset;

  // The video panel's mouse: buttons held there, the gesture chosen at the
  // press and the wheel zoom.
  bool flagDown = false;  // left press on the panel: a window drag may follow
  bool LeftButtonDown = false, RightButtonDown = false;
  bool RightDragUsed = false;  // the right button panned or zoomed: its release opens nothing
  bool NotTimelineWheel = true;
  bool CursorHideBlocked = false;
  uint8_t AreaAtPress = 0, ModifierAtPress = 0;
  uint8_t HoverArea = 0, HoverAreaFunc = 0;  // what the hot-area test found last
  TMainPoint ZoomAnchor, LastMovePos;
  bool WheelZoomed = false;
  int32_t ZoomPercent = 100;
  // Speed play held by the middle button (or the right one) in the bottom area.
  bool SpeedGesture = false, SpeedLatched = false, SpeedKept = false;
  int64_t SpeedStartPos = 0;
  int32_t FrameStepIdle = 3;  // 1 while a wheel frame step runs
  // Win+Left / Win+Right: 0 not snapped, 1 left half, 2 right half; Win+Down clears it.
  uint8_t SnapState = 0;
  // Restarts the cyclic restart has made; the caption shows them as "{n} ".
  int32_t CyclicRestartCount = 0;
};

}  // namespace kq
