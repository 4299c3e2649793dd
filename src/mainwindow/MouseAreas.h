#pragma once
// The six hot areas along the edges of the video panel: where they lie, which
// one a point hits, what a click in one runs and what a drag in one sets.
// Platform-free: the window feeds in the panel's geometry and the cursor.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

class CXMLPrefs;

enum : int32_t { kAreaNone = 0, kAreaLeft = 1, kAreaTop = 2, kAreaRight = 3, kAreaBottom = 4, kAreaLeftTop = 5,
                 kAreaRightTop = 6 };

// Function codes of an area (click and drag).
enum : int32_t { kAreaFnNone = 0, kAreaFnVolume = 1, kAreaFnBrightness = 2, kAreaFnContrast = 3,
                 kAreaFnSaturation = 4, kAreaFnAudioDelay = 5, kAreaFnSpeed = 6, kAreaFnSeek = 7,
                 kAreaFnTimeLine = 11, kAreaFnZoomToggle = 12, kAreaFnMouseSettings = 13 };

// Pen of the hover frame and its division marks.
enum class TAreaPen : uint8_t { Dash, Dot, Solid };

// What the loader reads; the defaults are the built-in settings'.
struct TMouseAreaSettings {
  bool stGlobalAllRejim = true;  // "Mouse.Area.AllRejim" inverted
  bool stFrame = false;
  bool stDeltaShow = true;
  int32_t stColorArea = 65535, stWidthArea = 1;
  TAreaPen stStyleArea = TAreaPen::Dot;
  int32_t stColorZonaArea = 16776960, stWidthZonaArea = 1;
  TAreaPen stStyleZonaArea = TAreaPen::Dash;
  bool stRamkaArea = true, stZonaArea = true;
  bool stHintLeft = true, stHintTop = true, stHintRight = true, stHintBottom = true, stHintLeftTop = true,
       stHintRightTop = true;
  bool stMoveMin = true;
  int32_t stSpeedDelta1 = 10, stSpeedDelta2 = 13, stSpeedDelta3 = 20;
  bool stArea1 = true, stArea3 = false, stArea2 = false, stArea4 = true, stArea5 = true, stArea6 = true;
  bool stShowAreaRC = false, stRejimWheel = true;

  bool Enabled(int32_t area) const;
  bool Hint(int32_t area) const;
};

// Loads the table above in its order. Runs when "Mouse.Area.Global" is on.
void ReadMouseAreaSettings(CXMLPrefs& prefs, TMouseAreaSettings& s);
// The running program's copy.
TMouseAreaSettings& MouseAreaSettings();

// The areas work when switched on and in full screen, or in every mode when
// so set.
inline bool HotAreasOn(bool global, bool fullScreen, bool allRejim) { return global && (fullScreen || allRejim); }

// The function settings, read at each event.
struct TAreaFunctions {
  int32_t Left = 1, Top = 0, Right = 0, LeftTopN = 1, RightTopN = 2;
};
TAreaFunctions ReadAreaFunctions(CXMLPrefs& prefs);

struct TAreaPoint {
  int32_t X = 0, Y = 0;
};
struct TAreaRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TAreaRect&) const = default;
};

// Where the texts of the grid are resolved: the video panel in screen
// coordinates, and the window's Left/Top the frame is made relative to.
struct TAreaGeometry {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t WindowLeft = 0, WindowTop = 0;
  bool FullScreen = false;
  const std::wstring (*Grid)[2] = nullptr;  // [4][2]: X and Y texts
};

// Integer division rounded to the nearest, halves to the even neighbour.
int64_t RoundDivEven(int64_t num, int64_t den);
// One coordinate text ("15%", "-10%", "-1", "0") against its base.
int32_t ResolveAreaCoord(std::wstring_view text, int32_t base, int32_t baseEnd, int32_t size);

struct TAreaHit {
  bool Hit = false;
  int32_t PctX = -1, PctY = -1;  // 0 left .. 100 right; 100 top .. 0 bottom
};
// Inclusive test of one area; an empty span never hits.
TAreaHit PointInArea(TAreaPoint p, const TAreaGeometry& g, int32_t area);
// The area's rectangle relative to the window, as the frame is drawn.
TAreaRect AreaFrameRect(const TAreaGeometry& g, int32_t area);

// The hover test: enabled areas 1..6 in order, the first hit wins.
struct TAreaTest {
  int32_t Area = kAreaNone, Func = kAreaFnNone, Divider = 0;
  bool HintWanted = false;
  TAreaRect Frame;
  int32_t PctX = -1, PctY = -1;
};
TAreaTest TestArea(TAreaPoint p, const TAreaGeometry& g, const TMouseAreaSettings& s, const TAreaFunctions& f);
// The press test: enabled areas 1..6, the last hit wins.
int32_t AreaAtPress(TAreaPoint p, const TAreaGeometry& g, const TMouseAreaSettings& s);
// 1 Shift, else 2 Ctrl, else 3.
inline uint8_t AreaModifier(bool shift, bool ctrl) { return shift ? 1 : ctrl ? 2 : 3; }
// The bottom area's jump mode: the setting, inverted by Shift.
inline bool TimeLineJumpMode(bool moveMin, bool shift) { return moveMin != shift; }

// Division marks of the hover frame.
struct TFrameMarks {
  int32_t First = 0, Second = 0;
};
TFrameMarks FrameMarks(int32_t func, bool moveMin, bool shift);

// What a click at the release point runs: every hit overrides the previous.
struct TAreaClick {
  int32_t Code = kAreaFnNone;
  int32_t Position = -1;  // percent along the area, -1 when nothing hit
};
TAreaClick AreaClickAt(TAreaPoint p, const TAreaGeometry& g, const TAreaFunctions& f, bool shift);
// Command a corner code 14..20 sends (0 for others).
int32_t CornerCommand(int32_t code);
// The speed area's rate for a click position.
int32_t SpeedZoneRate(int32_t position, const TMouseAreaSettings& s);

// A click in the bottom area.
struct TTimeLineClick {
  enum Kind : uint8_t { Jump, FrameBack, FrameForward } What = Jump;
  int64_t DeltaMs = 0;  // relative to the playing position
};
TTimeLineClick TimeLineClick(int32_t position, bool jumpMode, bool dinamicDelta, int32_t tl1, int32_t tl2, int32_t tl3);

// The zoom toggle of corner function 1.
struct TZoomToggle {
  int32_t Percent = 100, OffsetX = 0, OffsetY = 0;
};
// Applies the toggle to the current zoom and the saved one.
void ToggleZoom(TZoomToggle& current, TZoomToggle& saved);

// Regulators: what a drag from the press point sets.
struct TRegulatorStart {
  int32_t Volume = 0;
  int64_t Position = 0;
  int32_t SpeedRate = 10, Brightness = 0, Contrast = 100, Saturation = 100, AudioDelay = 0;
};
struct TDragDelta {
  int32_t Delta = 0, Range = 0;
};
// The drag's pixels and reference length by area; Range 0 for the corners.
TDragDelta AreaDragDelta(int32_t area, TAreaPoint press, TAreaPoint cursor, int32_t panelW, int32_t panelH);
// The new value of a side regulator (functions 1..6), or none when the drag
// changes nothing.
std::optional<int32_t> RegulatorValue(int32_t func, uint8_t modifier, const TRegulatorStart& start, TDragDelta d,
                                      int32_t maxVolume);
// The seek drag of function 7 in jump mode: minutes per range by modifier.
int64_t SeekDragTarget(uint8_t modifier, const TRegulatorStart& start, TDragDelta d);
// The bottom area's drag in jump mode: the panel's width covers 10 minutes,
// 20 with Ctrl.
int64_t TimeLineDragTarget(int32_t delta, bool ctrl, int32_t panelW, int64_t start);

}  // namespace kq
