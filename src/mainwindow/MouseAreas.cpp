/*
 * Turns the panel's geometry and the cursor position into the hit area, and from that into a
 * function code, a command, a frame rectangle or a new setting value. Four grid lines per axis,
 * given as texts, are resolved to pixels and paired into areas by one table; the hover, press and
 * click tests all go through the same point test. They differ in which hit they keep where areas
 * share a boundary. A drag is first reduced to a delta and a reference range, which the regulators
 * scale and limit. The only state kept here is the settings object, filled by the loader; the rest
 * works from its arguments.
 */
#include "mainwindow/MouseAreas.h"

#include <algorithm>
#include <cstdlib>

#include "core/XMLPrefs.h"

namespace kq {

// The numbers in the stArea fields are the area codes, so 3 is the right band and 4 the bottom
// one. A code outside 1..6 counts as switched off.
bool TMouseAreaSettings::Enabled(int32_t area) const {
  switch (area) {
    case kAreaLeft: return stArea1;
    case kAreaTop: return stArea2;
    case kAreaRight: return stArea3;
    case kAreaBottom: return stArea4;
    case kAreaLeftTop: return stArea5;
    case kAreaRightTop: return stArea6;
    default: return false;
  }
}

bool TMouseAreaSettings::Hint(int32_t area) const {
  switch (area) {
    case kAreaLeft: return stHintLeft;
    case kAreaTop: return stHintTop;
    case kAreaRight: return stHintRight;
    case kAreaBottom: return stHintBottom;
    case kAreaLeftTop: return stHintLeftTop;
    case kAreaRightTop: return stHintRightTop;
    default: return false;
  }
}

namespace {
// Other values leave the pen as it was.
void ReadPen(CXMLPrefs& p, std::wstring_view key, TAreaPen& pen) {
  // The range check is what makes the cast valid: 0, 1 and 2 are the enumerators in declaration
  // order, so a new pen needs a wider check as well.
  const int32_t v = p.ReadInteger(key);
  if (v >= 0 && v <= 2) pen = static_cast<TAreaPen>(v);
}
}  // namespace

void ReadMouseAreaSettings(CXMLPrefs& p, TMouseAreaSettings& s) {
  s.stGlobalAllRejim = p.ReadInteger(L"Mouse.Area.AllRejim") == 0;
  s.stFrame = p.ReadBool(L"Mouse.Area.ShowFrame");
  s.stDeltaShow = p.ReadBool(L"Mouse.Area.DeltaShow");
  s.stColorArea = p.ReadInteger(L"Mouse.AreaStyle.ColorArea");
  s.stWidthArea = p.ReadInteger(L"Mouse.AreaStyle.WidthArea");
  ReadPen(p, L"Mouse.AreaStyle.StyleArea", s.stStyleArea);
  s.stColorZonaArea = p.ReadInteger(L"Mouse.AreaStyle.ColorZonaArea");
  s.stWidthZonaArea = p.ReadInteger(L"Mouse.AreaStyle.WidthZonaArea");
  ReadPen(p, L"Mouse.AreaStyle.StyleZonaArea", s.stStyleZonaArea);
  s.stRamkaArea = p.ReadBool(L"Mouse.AreaStyle.RamkaArea");
  s.stZonaArea = p.ReadBool(L"Mouse.AreaStyle.ZonaArea");
  s.stHintLeft = p.ReadBool(L"Mouse.AreaHint.HintLeft");
  s.stHintTop = p.ReadBool(L"Mouse.AreaHint.HintTop");
  s.stHintRight = p.ReadBool(L"Mouse.AreaHint.HintRight");
  s.stHintBottom = p.ReadBool(L"Mouse.AreaHint.HintBottom");
  s.stHintLeftTop = p.ReadBool(L"Mouse.AreaHint.HintLeftTop");
  s.stHintRightTop = p.ReadBool(L"Mouse.AreaHint.HintRightTop");
  s.stMoveMin = p.ReadBool(L"Mouse.AreaTL.MoveMin");
  s.stSpeedDelta1 = p.ReadInteger(L"Mouse.AreaSpeed.Delta1");
  s.stSpeedDelta2 = p.ReadInteger(L"Mouse.AreaSpeed.Delta2");
  s.stSpeedDelta3 = p.ReadInteger(L"Mouse.AreaSpeed.Delta3");
  // The function code doubles as the switch: 0 or a negative code turns the area off, 1 and above
  // turns it on. ReadAreaFunctions reads the same five keys for the code itself. The bottom band
  // has no choice of function, so its key is a plain flag.
  s.stArea1 = p.ReadInteger(L"Mouse.Area.AreaLeft") >= 1;
  s.stArea3 = p.ReadInteger(L"Mouse.Area.AreaRight") >= 1;
  s.stArea2 = p.ReadInteger(L"Mouse.Area.AreaTop") >= 1;
  s.stArea4 = p.ReadBool(L"Mouse.Area.AreaBottom");
  s.stArea5 = p.ReadInteger(L"Mouse.Area.AreaLeftTopN") >= 1;
  s.stArea6 = p.ReadInteger(L"Mouse.Area.AreaRightTopN") >= 1;
  s.stShowAreaRC = p.ReadBool(L"Mouse.Area.ShowAreaRC");
  s.stRejimWheel = p.ReadBool(L"Mouse.Area.RejimWheel");
}

// Built with the header's defaults on the first call; callers share this one object by reference,
// so a reload is seen by whoever reads it next.
TMouseAreaSettings& MouseAreaSettings() {
  static TMouseAreaSettings settings;
  return settings;
}

// The values are matched to the fields by position, so this order must follow the declaration of
// TAreaFunctions.
TAreaFunctions ReadAreaFunctions(CXMLPrefs& p) {
  return {p.ReadInteger(L"Mouse.Area.AreaLeft"), p.ReadInteger(L"Mouse.Area.AreaTop"),
          p.ReadInteger(L"Mouse.Area.AreaRight"), p.ReadInteger(L"Mouse.Area.AreaLeftTopN"),
          p.ReadInteger(L"Mouse.Area.AreaRightTopN")};
}

// den must not be 0; callers with a variable divisor check it first. Example: -5 / 2 gives q = -2,
// r = -1, the floor step makes it -3 and 1, and the tie on an odd q raises it to -2.
int64_t RoundDivEven(int64_t num, int64_t den) {
  if (den < 0) num = -num, den = -den;
  int64_t q = num / den, r = num % den;
  if (r < 0) --q, r += den;  // floor
  const int64_t twice = 2 * r;
  // After the floor step r lies in 0..den-1, so comparing its double with den decides the rounding
  // without fractions, for negative quotients too.
  if (twice > den || (twice == den && (q & 1) != 0)) ++q;
  return q;
}

// The minus sign does two jobs: it selects the far edge as base, and it stays in the number so
// that adding moves inwards. With 100, 500 and size 400, "-10%" gives 500 - 40 = 460 and "-1"
// gives 499. An empty text yields the base itself.
int32_t ResolveAreaCoord(std::wstring_view text, int32_t base, int32_t baseEnd, int32_t size) {
  const bool fromEnd = !text.empty() && text.front() == L'-';
  const size_t pct = text.find(L'%');
  // The copy is needed because wcstoll wants a terminated string, which a view does not promise.
  // Without a percent sign the whole text is taken.
  const std::wstring number(text.substr(0, pct));
  const int64_t n = std::wcstoll(number.c_str(), nullptr, 10);
  const int64_t v = pct == std::wstring_view::npos ? n : RoundDivEven(n * size, 100);
  return static_cast<int32_t>((fromEnd ? baseEnd : base) + v);
}

namespace {

// Grid indices X from..to, Y from..to of each area.
struct TSpan {
  int xa, xb, ya, yb;
};
constexpr TSpan kSpans[7] = {{0, 0, 0, 0}, {0, 1, 1, 2}, {1, 2, 0, 1}, {2, 3, 1, 2},
                             {0, 3, 2, 3}, {0, 1, 0, 1}, {2, 3, 0, 1}};

struct TResolved {
  int32_t xa, ya, xb, yb;
};

// Indexes the table and the grid unchecked: call ValidArea first.
TResolved Resolve(const TAreaGeometry& g, int32_t area) {
  const TSpan s = kSpans[area];
  const int32_t right = g.Left + g.Width, bottom = g.Top + g.Height;
  return {ResolveAreaCoord(g.Grid[s.xa][0], g.Left, right, g.Width),
          ResolveAreaCoord(g.Grid[s.ya][1], g.Top, bottom, g.Height),
          ResolveAreaCoord(g.Grid[s.xb][0], g.Left, right, g.Width),
          ResolveAreaCoord(g.Grid[s.yb][1], g.Top, bottom, g.Height)};
}

bool ValidArea(const TAreaGeometry& g, int32_t area) { return g.Grid && area >= kAreaLeft && area <= kAreaRightTop; }

}  // namespace

TAreaHit PointInArea(TAreaPoint p, const TAreaGeometry& g, int32_t area) {
  if (!ValidArea(g, area)) return {};
  const TResolved r = Resolve(g, area);
  // An empty span has to leave here, as its length is a divisor below. A reversed span is turned
  // away by the next test, since no point lies in it.
  if (r.xb == r.xa || r.yb == r.ya) return {};
  if (p.X < r.xa || p.X > r.xb || p.Y < r.ya || p.Y > r.yb) return {};
  // Y is flipped because screen coordinates grow downwards: in a band from 95 to 305, a cursor at
  // 95 reads 100 and one at 305 reads 0.
  return {true, static_cast<int32_t>(RoundDivEven(int64_t{p.X - r.xa} * 100, r.xb - r.xa)),
          100 - static_cast<int32_t>(RoundDivEven(int64_t{p.Y - r.ya} * 100, r.yb - r.ya))};
}

TAreaRect AreaFrameRect(const TAreaGeometry& g, int32_t area) {
  if (!ValidArea(g, area)) return {};
  const TSpan s = kSpans[area];
  TResolved r = Resolve(g, area);
  // "-1" resolves to the last pixel inside the panel, which suits the hit test; the frame takes
  // the full edge instead. Only this exact text is replaced.
  if (g.Grid[s.xb][0] == L"-1") r.xb = g.Left + g.Width;
  if (g.Grid[s.yb][1] == L"-1") r.yb = g.Top + g.Height;
  TAreaRect f{r.xa - g.WindowLeft, r.ya - g.WindowTop, r.xb - g.WindowLeft, r.yb - g.WindowTop};
  if (!g.FullScreen) f.Left += 3, f.Top += 2, f.Right += 4, f.Bottom += 3;
  return f;
}

// Frame, percentages and function all belong to the first enabled hit. Without a hit the defaults
// come back, with area and function 0 and percentages -1.
TAreaTest TestArea(TAreaPoint p, const TAreaGeometry& g, const TMouseAreaSettings& s, const TAreaFunctions& f) {
  TAreaTest t;
  for (int32_t area = kAreaLeft; area <= kAreaRightTop; ++area) {
    if (!s.Enabled(area)) continue;
    const TAreaHit hit = PointInArea(p, g, area);
    if (!hit.Hit) continue;
    t.Area = area;
    t.Frame = AreaFrameRect(g, area);
    t.PctX = hit.PctX, t.PctY = hit.PctY;
    if (area <= kAreaRight) {
      const int32_t fn = area == kAreaLeft ? f.Left : area == kAreaTop ? f.Top : f.Right;
      t.Func = fn >= 1 ? fn : kAreaFnNone;
      // For a band with marks the divider is its own area code; the bottom band's 4 below fits the
      // same numbering.
      t.Divider = t.Func == kAreaFnVolume || t.Func == kAreaFnSpeed ? area : 0;
    } else if (area == kAreaBottom) {
      t.Func = kAreaFnTimeLine;
      t.Divider = 4;
    } else {
      // The corners report a fixed function here, whatever LeftTopN and RightTopN hold; those two
      // count only in AreaClickAt.
      t.Func = area == kAreaLeftTop ? kAreaFnZoomToggle : kAreaFnMouseSettings;
    }
    t.HintWanted = s.Hint(area);
    break;
  }
  return t;
}

// The loop runs on after a hit, so on a shared boundary a corner, having the higher code, replaces
// the band.
int32_t AreaAtPress(TAreaPoint p, const TAreaGeometry& g, const TMouseAreaSettings& s) {
  int32_t found = kAreaNone;
  for (int32_t area = kAreaLeft; area <= kAreaRightTop; ++area)
    if (s.Enabled(area) && PointInArea(p, g, area).Hit) found = area;
  return found;
}

// The marks repeat the limits used elsewhere: 33 and 66 those of SpeedZoneRate, 50 the split of
// TimeLineClick in frame mode. Change them together.
TFrameMarks FrameMarks(int32_t func, bool moveMin, bool shift) {
  if (func == kAreaFnSpeed) return {33, 66};
  if (func == kAreaFnVolume) return {50, 0};
  if (func == kAreaFnTimeLine) return TimeLineJumpMode(moveMin, shift) ? TFrameMarks{0, 0} : TFrameMarks{50, 0};
  return {0, 0};
}

TAreaClick AreaClickAt(TAreaPoint p, const TAreaGeometry& g, const TAreaFunctions& f, bool shift) {
  TAreaClick c;
  // Corner numbers 1..9 become codes 12..20: 1 is the zoom toggle, 2 the mouse settings, and 3..9
  // give the 14..20 that CornerCommand translates.
  auto corner = [](int32_t n) { return n >= 1 && n <= 9 ? 11 + n : kAreaFnNone; };
  for (int32_t area = kAreaLeft; area <= kAreaRightTop; ++area) {
    const TAreaHit hit = PointInArea(p, g, area);
    if (!hit.Hit) continue;
    switch (area) {
      // A band without a function still reports its position, so a position other than -1 does not
      // mean there is something to run.
      case kAreaLeft: c = {f.Left > 0 ? f.Left : kAreaFnNone, hit.PctY}; break;
      case kAreaTop: c = {f.Top > 0 ? f.Top : kAreaFnNone, hit.PctX}; break;
      case kAreaRight: c = {f.Right > 0 ? f.Right : kAreaFnNone, hit.PctY}; break;
      case kAreaBottom: c = {kAreaFnTimeLine, hit.PctX}; break;
      case kAreaLeftTop: c = {shift ? kAreaFnZoomToggle : corner(f.LeftTopN), hit.PctX}; break;
      default: c = {shift ? kAreaFnMouseSettings : corner(f.RightTopN), hit.PctX}; break;
    }
  }
  return c;
}

int32_t CornerCommand(int32_t code) {
  switch (code) {
    case 14: return 352;
    case 15: return 254;
    case 16: return 255;
    case 17: return 405;
    case 18: return 353;
    case 19: return 401;
    case 20: return 355;
    default: return 0;
  }
}

// Both limits belong to the lower zone: 33 takes the first rate, 34 and 66 the second, 67 the
// third.
int32_t SpeedZoneRate(int32_t position, const TMouseAreaSettings& s) {
  return position <= 33 ? s.stSpeedDelta1 : position <= 66 ? s.stSpeedDelta2 : s.stSpeedDelta3;
}

TTimeLineClick TimeLineClick(int32_t position, bool jumpMode, bool dinamicDelta, int32_t tl1, int32_t tl2,
                             int32_t tl3) {
  if (!jumpMode) return {position < 50 ? TTimeLineClick::FrameBack : TTimeLineClick::FrameForward, 0};
  // The position itself sets the length of the jump: 95 gives 57000 ms.
  if (dinamicDelta) return {TTimeLineClick::Jump, int64_t{position} * 600};
  int64_t seconds;
  if (position <= 10) seconds = -int64_t{tl3};
  else if (position <= 30) seconds = -int64_t{tl2};
  else if (position <= 50) seconds = -int64_t{tl1};
  else if (position <= 70) seconds = tl1;
  else if (position <= 90) seconds = tl2;
  else seconds = tl3;
  return {TTimeLineClick::Jump, seconds * 1000};
}

// saved is kept after a restore, so repeated calls switch between 100 percent and the last other
// zoom.
void ToggleZoom(TZoomToggle& current, TZoomToggle& saved) {
  if (current.Percent != 100) {
    saved = current;
    current = {100, 0, 0};
  } else {
    current = saved;
  }
}

// Upward drags on the side bands count as positive, hence press minus cursor. The range is not
// always the length along the drag: the top band uses the height and the right one the width.
TDragDelta AreaDragDelta(int32_t area, TAreaPoint press, TAreaPoint cursor, int32_t panelW, int32_t panelH) {
  switch (area) {
    case kAreaLeft: return {press.Y - cursor.Y, panelH};
    case kAreaTop: return {cursor.X - press.X, panelH};
    case kAreaRight: return {press.Y - cursor.Y, panelW};
    case kAreaBottom: return {cursor.X - press.X, panelW};
    default: return {};
  }
}

namespace {
int32_t Factor(uint8_t modifier, int32_t shift, int32_t ctrl, int32_t none) {
  return modifier == 1 ? shift : modifier == 2 ? ctrl : none;
}
int32_t Clamp32(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi)); }
}  // namespace

// The result is computed from the values at the press, not from the previous step, so rounding
// does not build up during a drag. maxVolume must not be below 0, as std::clamp needs ordered
// limits.
std::optional<int32_t> RegulatorValue(int32_t func, uint8_t modifier, const TRegulatorStart& start, TDragDelta d,
                                      int32_t maxVolume) {
  if (d.Range == 0) return std::nullopt;
  auto scaled = [&](int32_t factor) { return RoundDivEven(int64_t{d.Delta} * factor, d.Range); };
  switch (func) {
    case kAreaFnVolume: return Clamp32(start.Volume + scaled(Factor(modifier, 100, 400, 200)), 0, maxVolume);
    case kAreaFnBrightness: return Clamp32(start.Brightness + scaled(Factor(modifier, 200, 800, 400)), -100, 100);
    case kAreaFnContrast: return Clamp32(start.Contrast + scaled(Factor(modifier, 200, 800, 400)), 2, 200);
    case kAreaFnSaturation: return Clamp32(start.Saturation + scaled(Factor(modifier, 200, 800, 400)), 0, 300);
    case kAreaFnAudioDelay:
      return Clamp32(start.AudioDelay + int64_t{d.Delta} * Factor(modifier, 5, 20, 10), -30000, 30000);
    case kAreaFnSpeed: {
      const int64_t step = scaled(Factor(modifier, 10, 100, 20));
      // Leaving before the rounding to tens keeps a tiny Ctrl drag from changing a rate such as 13
      // to 10.
      if (step == 0) return std::nullopt;
      int64_t rate = start.SpeedRate + step;
      if (modifier == 2) rate = std::max<int64_t>(RoundDivEven(rate, 10) * 10, 10);
      return Clamp32(rate, 1, 1000);
    }
    default: return std::nullopt;
  }
}

// The factor is minutes per full range, so half a range with Shift moves one minute. The target is
// not limited here and can be negative.
int64_t SeekDragTarget(uint8_t modifier, const TRegulatorStart& start, TDragDelta d) {
  if (d.Range == 0) return start.Position;
  return RoundDivEven(int64_t{d.Delta} * Factor(modifier, 2, 10, 5) * 60000, d.Range) + start.Position;
}

int64_t TimeLineDragTarget(int32_t delta, bool ctrl, int32_t panelW, int64_t start) {
  if (panelW <= 0) return start;
  return RoundDivEven(int64_t{delta} * (ctrl ? 20 : 10) * 60000, panelW) + start;
}

}  // namespace kq
