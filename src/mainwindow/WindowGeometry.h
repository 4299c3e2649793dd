#pragma once
// Where the main window goes: start placement, fit and zoom to the video,
// full screen, maximise, the nearest monitor, sizing minimums, the aspect
// lock and the wheel zoom of the picture. A list of monitors goes in, a
// rectangle comes out; the window code only measures and moves.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Layout.h"

namespace kq {

struct TMonitorInfo {
  TRect Bounds;    // the whole monitor
  TRect WorkArea;  // without the taskbar
  bool Primary = false;
};
using TMonitorList = std::vector<TMonitorInfo>;

// Nearest by the distance of the centres relative to each monitor's size;
// the first on ties; -1 without monitors.
int NearestMonitorIndex(const TMonitorList& mons, const TRect& window);
// The nearest monitor's bounds as a rectangle (right and bottom are
// coordinates); `screen` when there are none.
TRect NearestMonitorRect(const TMonitorList& mons, const TRect& window, const TRect& screen);
// The monitor holding the point, -1 when none does.
int MonitorAtPoint(const TMonitorList& mons, int x, int y);

// Pull a window back when its right (bottom) edge passes the work area.
int ClampToWorkAreaX(int x, int width, const TMonitorInfo& m);
int ClampToWorkAreaY(int y, int height, const TMonitorInfo& m);

// Half to the even neighbour.
int RoundEven(double v);

// The window sized to the video: scale in percent, -1 to fit.
struct TScaleRequest {
  int Scale = 100;
  int VideoW = 0, VideoH = 0;
  int ChromeW = 0, ChromeH = 0;  // window minus video panel
  TRect Window;                  // current window rectangle
  int MaxW = 0, MaxH = 0;        // "OnOpen.MaxWidthResize"/"MaxHeightResize", 0 none
  bool LimitMax = true;          // apply MaxW/MaxH
  bool KeepInWorkArea = true;    // "OnOpen.ResizeMaxInDesktop" or "FrontEnd.DoNotAcrossWorkArea"
  TRect Taskbar;                 // the taskbar found at creation
};
TRect ScaledWindowRect(const TScaleRequest& r, const TMonitorInfo& m);

// The window of size w x h placed in the work area: 1 centred, 2 top left,
// 3 top right, 4 bottom left, 5 bottom right, other values at (0, 0).
TRect PlaceInWorkArea(int place, const TRect& workArea, int w, int h);

// The full-screen rectangle: `monitorPref` counts from 1 (0: the window's).
TRect FullScreenRect(const TMonitorList& mons, const TRect& window, int monitorPref, const TRect& virtualScreen);

// The start rectangle of the video area from the stored one.
struct TStartRequest {
  TRect Stored;  // "FrontEnd.Pos.*"
  bool OriginalSize = false;
  int MonitorIndex = 0;         // "OnStart.Monitor"
  bool AlwaysPrimary = true;    // "OnStart.AlwaysPrMonitor"
  bool OnLastUsed = false;      // "OnStart.OnLastUsedMonitor"
  bool Center = true;           // "OnStart.Center"
  int Resize = 1;               // "OnStart.Resize"
  int InitW = 0, InitH = 0;     // the skin's initial size
  int CaptionH = 0, PanelH = 0;
};
// `trace` gets the placement's log lines, one for each step.
using TStartTrace = std::function<void(const std::wstring&)>;
TRect StartVideoRect(const TStartRequest& r, const TMonitorList& mons, const TStartTrace& trace = {});

// Minimum window size while the user drags an edge.
struct TSizingState {
  bool PlayListVisible = false, CompactAudio = false, CaptionVisible = false, ControlVisible = false;
  int PlayListW = 0, PlayListBottomH = 0, CaptionH = 0, ControlH = 0;
  int SkinMinW = 0, SkinMinH = 0;
  int DeltaH220 = 220;
};
struct TSize2 {
  int W = 0, H = 0;
  bool operator==(const TSize2&) const = default;
};
TSize2 SizingMinimum(const TSizingState& s);
// WMSZ_* edge codes: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right.
TRect ApplySizingMinimum(const TRect& proposed, int edge, TSize2 min);
bool SizingByWidth(int edge);

// The size the form may take: aspect lock, minimums and the monitor cap.
struct TCanResizeState {
  bool AspectLock = false;  // every condition of the lock holds
  double Aspect = 0;        // video width / height
  bool ByWidth = true;
  int PanelW = 0, PanelH = 0;   // the video panel's current size
  int PlayListW = 0;            // visible playlist width, else 0
  int PanelsH = 0;              // visible caption and control panel
  int MonitorW = 0, MonitorH = 0;
  bool MinVideoWidthRule = false;  // playlist visible, not compact audio, with video
  int MinVideoWidth = 100;
  TSizingState Sizing;
  bool CapAtMonitor = true;
};
TSize2 CanResize(TSize2 proposed, const TCanResizeState& s);

// Whether a drag is held to the nearest monitor's size, and that size.
struct TMonitorCapState {
  TMonitorList Monitors;
  TRect Window;
  bool DisableCheckSize = false;  // "Nastr.Size.DisableCheckSize"
  int MonitorForFullScr = 0;      // "Video.MonitorForFullScr"
};
struct TMonitorCap {
  bool Cap = false;
  TSize2 Size;  // the nearest monitor's
};
// With several monitors and a full-screen monitor named among them, the
// window may span them; with one it never outgrows it.
TMonitorCap MonitorSizeCap(const TMonitorCapState& s);

// One wheel step of picture zoom.
struct TWheelZoom {
  int Zoom = 100;
  int OfsX = 0, OfsY = 0;
  bool Zoomed = false;
};
TWheelZoom WheelZoomStep(int currentZoom, int dir, int step, int maxZoom, int minZoom, bool pointZoom, int x, int y,
                         int panelW, int panelH);

}  // namespace kq
