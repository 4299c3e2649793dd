/*
 * Checks the hot areas against one fixed panel whose grid lines fall on round pixel values, so
 * expected results can be worked out by hand. Most tests run a table of points or drags through
 * one or two functions and compare codes, positions or limits. Points on shared boundaries and
 * values at zone limits are chosen on purpose, as the hover, press and click tests differ there.
 * The last test loads the settings from the default preferences document, then changes some keys
 * and loads again.
 */
#include "mainwindow/MouseAreas.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "DefaultDocs.inc"
#include "core/XMLPrefs.h"

namespace kq {
namespace {

// The grid the settings cache builds from the default band sizes.
const std::wstring kGrid[4][2] = {{L"0", L"0"}, {L"10%", L"15%"}, {L"-10%", L"-15%"}, {L"-1", L"-1"}};

// A 400 x 300 video panel at (100, 50) of a window at the same place:
// X 100 | 140 | 460 | 499, Y 50 | 95 | 305 | 349.
TAreaGeometry Panel(bool fullScreen = false, const std::wstring (*grid)[2] = kGrid) {
  // Window and panel share their top left corner here, so frame coordinates are plain offsets into
  // the panel unless a test moves the window. The grid is held by pointer and must outlive the
  // geometry.
  TAreaGeometry g;
  g.Left = 100, g.Top = 50, g.Width = 400, g.Height = 300;
  g.WindowLeft = 100, g.WindowTop = 50;
  g.FullScreen = fullScreen;
  g.Grid = grid;
  return g;
}

// The base stays 100 and the end 500 in each case; only the size changes. 5% of 410 is 20.5 and
// goes down to 20, 5% of 430 is 21.5 and goes up to 22, and -5% of 410 goes to -20, which gives
// 480.
TEST(MouseAreas, CoordinateTextsResolveAgainstTheirBaseWithHalvesToEven) {
  struct Case {
    const wchar_t* text;
    int size, want;
  } cases[] = {
      {L"0", 400, 100},  {L"10%", 400, 140}, {L"-10%", 400, 460}, {L"-1", 400, 499},
      {L"25", 400, 125}, {L"5%", 410, 120},  {L"5%", 430, 122},   {L"-5%", 410, 480},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveAreaCoord(c.text, 100, 500, c.size), c.want) << std::string(c.text, c.text + wcslen(c.text))
                                                                    << " of " << c.size;
}

// The point (120, 95) lies on the grid line between the left band and its corner, and is the one
// case where the two functions must disagree. At (120, 340) the bottom band answers although the
// point is in the left column, since that band spans the full width.
TEST(MouseAreas, HoverTakesTheFirstEnabledHitAndThePressTheLast) {
  TMouseAreaSettings s;  // left, bottom and both corners on
  const TAreaFunctions f;
  struct Case {
    TAreaPoint p;
    int hover, func, divider, press;
  } cases[] = {
      {{300, 200}, kAreaNone, 0, 0, kAreaNone},
      {{120, 200}, kAreaLeft, kAreaFnVolume, 1, kAreaLeft},
      // The band and the corner share their boundary: the hover sees the band, the press the corner.
      {{120, 95}, kAreaLeft, kAreaFnVolume, 1, kAreaLeftTop},
      {{300, 330}, kAreaBottom, kAreaFnTimeLine, 4, kAreaBottom},
      {{120, 340}, kAreaBottom, kAreaFnTimeLine, 4, kAreaBottom},
      {{110, 60}, kAreaLeftTop, kAreaFnZoomToggle, 0, kAreaLeftTop},
      {{490, 60}, kAreaRightTop, kAreaFnMouseSettings, 0, kAreaRightTop},
      {{300, 60}, kAreaNone, 0, 0, kAreaNone},  // the top band is off by default
      {{480, 200}, kAreaNone, 0, 0, kAreaNone},
      {{500, 200}, kAreaNone, 0, 0, kAreaNone},  // "-1": the last column is the panel's width - 1
  };
  for (const Case& c : cases) {
    const TAreaTest t = TestArea(c.p, Panel(), s, f);
    EXPECT_EQ(t.Area, c.hover) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(t.Func, c.func) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(t.Divider, c.divider) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(AreaAtPress(c.p, Panel(), s), c.press) << c.p.X << "," << c.p.Y;
  }
}

TEST(MouseAreas, BandFunctionsGiveTheirDividerAndHintFlag) {
  TMouseAreaSettings s;
  // Switching an area on and giving it a function are separate inputs to TestArea. That lets the
  // last check below have an enabled area that is hit and still reports no function.
  s.stArea2 = s.stArea3 = true;
  s.stHintRight = false;
  TAreaFunctions f;
  f.Top = kAreaFnSpeed, f.Right = kAreaFnContrast;
  TAreaTest t = TestArea({300, 60}, Panel(), s, f);
  EXPECT_EQ(t.Area, kAreaTop);
  EXPECT_EQ(t.Func, kAreaFnSpeed);
  EXPECT_EQ(t.Divider, 2);
  EXPECT_TRUE(t.HintWanted);
  t = TestArea({480, 200}, Panel(), s, f);
  EXPECT_EQ(t.Area, kAreaRight);
  EXPECT_EQ(t.Func, kAreaFnContrast);
  EXPECT_EQ(t.Divider, 0);  // only volume and speed have division marks
  EXPECT_FALSE(t.HintWanted);
  f.Right = -2;  // a negative code is no function
  EXPECT_EQ(TestArea({480, 200}, Panel(), s, f).Func, kAreaFnNone);
}

// The bottom band runs from X 100 to 499, so its length is 399: the point 300 is 200 pixels in,
// 50.1 percent, rounded to 50. The left band runs from Y 95 to 305, with 100 at its upper end.
TEST(MouseAreas, PositionInsideTheAreaRunsLeftToRightAndBottomToTop) {
  EXPECT_EQ(PointInArea({100, 320}, Panel(), kAreaBottom).PctX, 0);
  EXPECT_EQ(PointInArea({499, 320}, Panel(), kAreaBottom).PctX, 100);
  EXPECT_EQ(PointInArea({300, 320}, Panel(), kAreaBottom).PctX, 50);
  EXPECT_EQ(PointInArea({120, 95}, Panel(), kAreaLeft).PctY, 100);
  EXPECT_EQ(PointInArea({120, 305}, Panel(), kAreaLeft).PctY, 0);
  EXPECT_FALSE(PointInArea({300, 200}, Panel(), kAreaBottom).Hit);
  // A band of 0 % is an empty span and never hits, not even on its line.
  const std::wstring noLeft[4][2] = {{L"0", L"0"}, {L"0%", L"15%"}, {L"-10%", L"-15%"}, {L"-1", L"-1"}};
  // With "0%" the first two X lines both resolve to 100. The left band and its corner share that
  // column, so both become empty.
  EXPECT_FALSE(PointInArea({100, 200}, Panel(false, noLeft), kAreaLeft).Hit);
  EXPECT_FALSE(PointInArea({100, 60}, Panel(false, noLeft), kAreaLeftTop).Hit);
}

TEST(MouseAreas, FrameIsWindowRelativeReachesTheFullEdgeAndGetsTheWindowedMargins) {
  TAreaGeometry g = Panel(true);
  // The panel now starts 10 to the right of the window and 20 below it. The bottom band therefore
  // begins at 305 - 30 = 275 and ends at the full edges, 500 - 90 = 410 and 350 - 30 = 320, not
  // one pixel before them.
  g.WindowLeft = 90, g.WindowTop = 30;
  EXPECT_EQ(AreaFrameRect(g, kAreaBottom), (TAreaRect{10, 275, 410, 320}));
  EXPECT_EQ(AreaFrameRect(g, kAreaLeft), (TAreaRect{10, 65, 50, 275}));
  g.FullScreen = false;
  // Outside full screen the four sides move by 3, 2, 4 and 3, in the order left, top, right,
  // bottom.
  EXPECT_EQ(AreaFrameRect(g, kAreaBottom), (TAreaRect{13, 277, 414, 323}));
}

// Positions follow from the grid: (110, 60) is 10 of 40 pixels into the left corner, so 25; (490,
// 60) is 30 of 39, so 77; (130, 340) is 30 of 399, so 8. Corner number 6 becomes code 11 + 6 = 17.
TEST(MouseAreas, ClickCodesOverrideInOrderAndShiftPicksTheCornerSettings) {
  TAreaFunctions f;
  f.Top = kAreaFnSeek;
  f.LeftTopN = 6, f.RightTopN = 10;
  struct Case {
    TAreaPoint p;
    bool shift;
    int code, position;
  } cases[] = {
      {{300, 200}, false, kAreaFnNone, -1},
      {{120, 200}, false, kAreaFnVolume, 50},
      {{300, 60}, false, kAreaFnSeek, 50},
      {{120, 95}, false, 17, 50},  // the corner, tested after the band, wins
      {{110, 60}, true, kAreaFnZoomToggle, 25},
      {{490, 60}, false, kAreaFnNone, 77},  // corner number above 9: none
      {{490, 60}, true, kAreaFnMouseSettings, 77},
      {{130, 340}, false, kAreaFnTimeLine, 8},
  };
  for (const Case& c : cases) {
    const TAreaClick k = AreaClickAt(c.p, Panel(), f, c.shift);
    EXPECT_EQ(k.Code, c.code) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(k.Position, c.position) << c.p.X << "," << c.p.Y;
  }
  // Code 13 is included to show that a corner code below 14 has no command number.
  const int commands[][2] = {{13, 0}, {14, 352}, {15, 254}, {16, 255}, {17, 405}, {18, 353}, {19, 401}, {20, 355}};
  for (const auto& c : commands) EXPECT_EQ(CornerCommand(c[0]), c[1]) << c[0];
}

// The rates are the default deltas 10, 13 and 20; the positions stand on either side of each
// limit.
TEST(MouseAreas, SpeedZonesSplitAtAThirdAndTwoThirds) {
  const TMouseAreaSettings s;
  const int rates[][2] = {{0, 10}, {33, 10}, {34, 13}, {66, 13}, {67, 20}, {100, 20}};
  for (const auto& r : rates) EXPECT_EQ(SpeedZoneRate(r[0], s), r[1]) << r[0];
}

// The table holds both ends of nearly every zone, with jumps in seconds; the function returns
// milliseconds. The lengths 60, 150 and 300 count outwards from the middle, so the outermost zones
// jump farthest.
TEST(MouseAreas, TimeLineClickJumpsByZoneOrStepsAFrame) {
  const int zones[][2] = {{0, -300}, {10, -300}, {11, -150}, {30, -150}, {31, -60}, {50, -60},
                          {51, 60},  {70, 60},   {71, 150},  {90, 150},  {95, 300}, {100, 300}};
  for (const auto& z : zones) {
    const TTimeLineClick c = TimeLineClick(z[0], true, false, 60, 150, 300);
    EXPECT_EQ(c.What, TTimeLineClick::Jump) << z[0];
    EXPECT_EQ(c.DeltaMs, int64_t{z[1]} * 1000) << z[0];
  }
  // With the dynamic delta on, the three zone lengths passed in have no effect.
  EXPECT_EQ(TimeLineClick(95, true, true, 60, 150, 300).DeltaMs, 57000);  // position x 600 ms
  // Shift with the default jump mode makes it the frame mode.
  EXPECT_EQ(TimeLineClick(95, TimeLineJumpMode(true, true), false, 60, 150, 300).What, TTimeLineClick::FrameForward);
  EXPECT_EQ(TimeLineClick(49, false, false, 60, 150, 300).What, TTimeLineClick::FrameBack);
  EXPECT_TRUE(TimeLineJumpMode(false, true));
  EXPECT_FALSE(TimeLineJumpMode(false, false));
}

// The time line has a middle mark only in frame mode, which Shift selects here because the jump
// setting is on.
TEST(MouseAreas, FrameMarksFollowTheFunctionAndTheTimeLineMode) {
  EXPECT_EQ(FrameMarks(kAreaFnSpeed, true, false).First, 33);
  EXPECT_EQ(FrameMarks(kAreaFnSpeed, true, false).Second, 66);
  EXPECT_EQ(FrameMarks(kAreaFnVolume, true, false).First, 50);
  EXPECT_EQ(FrameMarks(kAreaFnTimeLine, true, false).First, 0);
  EXPECT_EQ(FrameMarks(kAreaFnTimeLine, true, true).First, 50);
  EXPECT_EQ(FrameMarks(kAreaFnContrast, false, false).First, 0);
}

// A fresh pair holds 100 percent on both sides, so the first toggle changes nothing. The third
// call shows that the offsets come back along with the percentage.
TEST(MouseAreas, ZoomToggleSavesAndRestoresAndStartsAtAHundred) {
  TZoomToggle current, saved;
  ToggleZoom(current, saved);  // at 100 %: restores the saved 100 %
  EXPECT_EQ(current.Percent, 100);
  current = {250, 12, -7};
  ToggleZoom(current, saved);
  EXPECT_EQ(current.Percent, 100);
  EXPECT_EQ(current.OffsetX, 0);
  ToggleZoom(current, saved);
  EXPECT_EQ(current.Percent, 250);
  EXPECT_EQ(current.OffsetX, 12);
  EXPECT_EQ(current.OffsetY, -7);
}

TEST(MouseAreas, DragDeltaAndRangeByArea) {
  // The cursor moves 30 to the right and 50 up, and the panel's width and height differ. Each
  // expected number thus tells which axis and which range was used.
  const TAreaPoint press{200, 200}, cursor{230, 150};
  EXPECT_EQ(AreaDragDelta(kAreaLeft, press, cursor, 400, 300).Delta, 50);
  EXPECT_EQ(AreaDragDelta(kAreaLeft, press, cursor, 400, 300).Range, 300);
  EXPECT_EQ(AreaDragDelta(kAreaTop, press, cursor, 400, 300).Delta, 30);
  EXPECT_EQ(AreaDragDelta(kAreaTop, press, cursor, 400, 300).Range, 300);  // the height, for the top too
  EXPECT_EQ(AreaDragDelta(kAreaRight, press, cursor, 400, 300).Range, 400);
  EXPECT_EQ(AreaDragDelta(kAreaBottom, press, cursor, 400, 300).Delta, 30);
  EXPECT_EQ(AreaDragDelta(kAreaLeftTop, press, cursor, 400, 300).Range, 0);
}

// Each case starts again from the same values in st. Examples: a quarter drag on brightness
// without a key adds 100 to 10 and is cut from 110 to 100; the same drag on speed adds 5 to 10; a
// full downward drag with Shift takes speed from 10 to 0, which is raised to 1.
TEST(MouseAreas, RegulatorsScaleByModifierAndStayInTheirLimits) {
  TRegulatorStart st;
  st.Volume = 50, st.Brightness = 10, st.Contrast = 100, st.Saturation = 100, st.AudioDelay = 0, st.SpeedRate = 10;
  const TDragDelta whole{300, 300}, quarter{75, 300}, tiny{1, 300};
  struct Case {
    int func;
    uint8_t modifier;
    TDragDelta d;
    int maxVolume;
    std::optional<int32_t> want;
  } cases[] = {
      {kAreaFnVolume, 3, whole, 300, 250},
      {kAreaFnVolume, 1, whole, 300, 150},
      {kAreaFnVolume, 2, whole, 300, 300},  // 450 limited by the maximum
      {kAreaFnVolume, 3, {-300, 300}, 300, 0},
      {kAreaFnBrightness, 3, quarter, 300, 100},
      {kAreaFnBrightness, 1, {-75, 300}, 300, -40},
      {kAreaFnContrast, 2, {-300, 300}, 300, 2},
      {kAreaFnSaturation, 3, whole, 300, 300},
      {kAreaFnAudioDelay, 2, {10, 300}, 300, 200},  // ms per pixel, no range
      {kAreaFnAudioDelay, 3, {-4000, 300}, 300, -30000},
      {kAreaFnSpeed, 2, quarter, 300, 40},  // 35 rounded half to even: 40
      {kAreaFnSpeed, 3, quarter, 300, 15},
      {kAreaFnSpeed, 3, tiny, 300, std::nullopt},  // no step, no change
      {kAreaFnSpeed, 2, {-300, 300}, 300, 10},  // Ctrl keeps at least 10
      {kAreaFnSpeed, 1, {-300, 300}, 300, 1},
      {kAreaFnSeek, 3, whole, 300, std::nullopt},  // not a value regulator
      {kAreaFnVolume, 3, {10, 0}, 300, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RegulatorValue(c.func, c.modifier, st, c.d, c.maxVolume), c.want)
        << c.func << " mod " << int(c.modifier) << " delta " << c.d.Delta;
  // 995 plus 100 is 1095, which rounds to 1100 in tens and is then cut to the upper limit. The
  // limit is applied after the rounding.
  st.SpeedRate = 995;
  EXPECT_EQ(RegulatorValue(kAreaFnSpeed, 2, st, whole, 300), 1000);
}

// Half a range backwards with Shift is half of 2 minutes, and a tenth with Ctrl is a tenth of 10
// minutes.
TEST(MouseAreas, SeekDragsCoverMinutesPerRange) {
  TRegulatorStart st;
  st.Position = 600000;
  EXPECT_EQ(SeekDragTarget(3, st, {300, 300}), 600000 + 5 * 60000);
  EXPECT_EQ(SeekDragTarget(1, st, {-150, 300}), 600000 - 60000);
  EXPECT_EQ(SeekDragTarget(2, st, {30, 300}), 600000 + 60000);
  // The bottom area: the panel's width is 10 minutes, 20 with Ctrl.
  EXPECT_EQ(TimeLineDragTarget(400, false, 400, 1000), 1000 + 600000);
  // A quarter of the width with Ctrl is a quarter of 20 minutes, so 300000 ms back.
  EXPECT_EQ(TimeLineDragTarget(-100, true, 400, 600000), 600000 - 300000);
  // One pixel of 400 is worth 600000 / 400 = 1500 ms.
  EXPECT_EQ(TimeLineDragTarget(1, false, 400, 0), 1500);
}

TEST(MouseAreas, LoaderReadsTheDefaultsAndItsRules) {
  CXMLPrefs prefs;
  prefs.LoadPrefsFromStream({reinterpret_cast<const char*>(kInitPrefs), sizeof(kInitPrefs)}, L"APP");
  ASSERT_TRUE(prefs.NDoc.Root);
  TMouseAreaSettings s;
  // These fields are set away from their defaults first; otherwise the checks would also pass if
  // the loader skipped them.
  s.stArea4 = false, s.stMoveMin = false, s.stSpeedDelta2 = 0;  // overwritten from the defaults
  ReadMouseAreaSettings(prefs, s);
  const TMouseAreaSettings d;
  EXPECT_TRUE(s.stGlobalAllRejim);  // "AllRejim" 0, stored inverted
  EXPECT_EQ(s.stArea1, d.stArea1);
  EXPECT_EQ(s.stArea4, d.stArea4);
  EXPECT_EQ(s.stArea6, d.stArea6);
  EXPECT_EQ(s.stMoveMin, d.stMoveMin);
  EXPECT_EQ(s.stSpeedDelta2, 13);
  EXPECT_EQ(s.stStyleArea, TAreaPen::Dot);
  EXPECT_EQ(s.stStyleZonaArea, TAreaPen::Dash);
  EXPECT_EQ(s.stColorZonaArea, 16776960);
  EXPECT_TRUE(s.stRejimWheel);

  // The second load goes into the same object, so a field that the loader leaves alone keeps its
  // value from the first load. That is how the pen with the unknown number 7 can still be expected
  // to be Dash.
  prefs.WriteInteger(L"Mouse.Area.AllRejim", 1);
  prefs.WriteInteger(L"Mouse.Area.AreaRight", 4);
  prefs.WriteInteger(L"Mouse.Area.AreaLeft", 0);
  prefs.WriteInteger(L"Mouse.Area.AreaRightTopN", 0);
  prefs.WriteInteger(L"Mouse.AreaStyle.StyleArea", 2);
  prefs.WriteInteger(L"Mouse.AreaStyle.StyleZonaArea", 7);  // unknown: the pen stays
  ReadMouseAreaSettings(prefs, s);
  EXPECT_FALSE(s.stGlobalAllRejim);
  EXPECT_TRUE(s.stArea3);
  EXPECT_FALSE(s.stArea1);
  EXPECT_FALSE(s.stArea6);
  EXPECT_EQ(s.stStyleArea, TAreaPen::Solid);
  EXPECT_EQ(s.stStyleZonaArea, TAreaPen::Dash);
  const TAreaFunctions f = ReadAreaFunctions(prefs);
  // The code 4 that switched the right band on above is read here as its function.
  EXPECT_EQ(f.Right, 4);
  EXPECT_EQ(f.LeftTopN, 1);

  // The master switch wins over both other flags; with it on, either full screen or the all-modes
  // flag is enough.
  EXPECT_FALSE(HotAreasOn(false, true, true));
  EXPECT_TRUE(HotAreasOn(true, true, false));
  EXPECT_FALSE(HotAreasOn(true, false, false));
  EXPECT_TRUE(HotAreasOn(true, false, true));
}

}  // namespace
}  // namespace kq
