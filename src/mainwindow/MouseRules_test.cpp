/*
 * Runs the mouse rules as plain functions. Each test fills in preferences, held keys and a window
 * state by hand, calls a rule and compares the decision it returns, so no window, cursor or
 * settings store takes part. The table tests carry a label or the input value into the failure
 * message in most cases. Where a rule changes the state it is given, as the activation, caption
 * paint and button repair rules do, one state runs through the whole test, so the order of those
 * statements matters. Expected numbers sit on both sides of a limit where the rule has one.
 */
#include "mainwindow/MouseRules.h"

#include <gtest/gtest.h>

#include <string>

namespace kq {
namespace {

// One press per row, decided from the preference, the held keys and two window flags. The rows
// show the precedence: an existing wheel zoom overrides the window drag of preference 1, and
// Shift, Ctrl or Alt replaces what preference 0 would have done.
TEST(MouseRules, LeftPressByModifierAndPreference) {
  struct Case {
    const char* name;
    int32_t left;
    // Filled by position in the order shift, ctrl, alt, so {true} is Shift, {false, true} is Ctrl
    // and {false, false, true} is Alt. Reordering the fields of TMouseKeys would silently change
    // what these rows test.
    TMouseKeys keys;
    bool notMoveVideo, fsDown, global, pauseMoveWindow, wheelZoomed;
    TMouseAction action;
    int32_t command;
    // A press with a modifier leaves the shared position alone even if it results in no action, as
    // in the row with Ctrl and the picture fixed. The rewind is armed only in the row with
    // preference 3, full screen and the global areas off.
    bool activation, rewind, shared;
  };
  using A = TMouseAction;
  const Case cases[] = {
      {"plain default", 3, {}, false, false, false, false, false, A::maNone, 0, false, false, true},
      {"plain default in full screen arms the rewind", 3, {}, false, true, false, false, false, A::maNone, 0, false, true, true},
      {"areas on: no rewind", 3, {}, false, true, true, false, false, A::maNone, 0, false, false, true},
      {"0 plays at once", 0, {}, false, false, false, false, false, A::maNone, 0, true, false, true},
      {"1 drags the window", 1, {}, false, false, false, false, false, A::maMoveWindow, 0, false, false, true},
      {"2 mutes", 2, {}, false, false, false, false, false, A::maNone, 405, false, false, true},
      {"4 without its switch", 4, {}, false, false, false, false, false, A::maNone, 0, false, false, true},
      {"4 windowed", 4, {}, false, false, false, true, false, A::maMoveWindow, 0, false, false, true},
      {"4 full screen", 4, {}, false, true, false, true, false, A::maNone, 102, false, false, true},
      {"Shift drags the window", 0, {true}, false, false, false, false, false, A::maMoveWindow, 0, false, false, false},
      {"Ctrl moves the picture", 0, {false, true}, false, false, false, false, false, A::maMoveMovie, 0, false, false, false},
      {"Alt zooms the picture", 0, {false, false, true}, false, false, false, false, false, A::maZoomMovie, 0, false, false, false},
      {"Ctrl with the picture fixed", 0, {false, true}, true, false, false, false, false, A::maNone, 0, false, false, false},
      {"wheel-zoomed wins", 1, {}, false, false, false, false, true, A::maZoomMovie, 0, false, false, true},
  };
  for (const Case& c : cases) {
    TMousePrefs p;
    p.Left = c.left;
    p.NotMoveVideo = c.notMoveVideo;
    p.Global = c.global;
    p.PauseMoveWindow = c.pauseMoveWindow;
    // Hot areas are off and the area code is 0, so no row can end as an area press. The row named
    // for areas differs by the Global preference alone, which keeps the rewind from being armed.
    const TLeftPress r = DecideLeftPress(p, c.keys, false, 0, c.fsDown, c.wheelZoomed);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.Action, c.action);
    EXPECT_EQ(r.Command, c.command);
    EXPECT_EQ(r.ActivationPlay, c.activation);
    EXPECT_EQ(r.ArmRewind, c.rewind);
    EXPECT_EQ(r.SetSharedPos, c.shared);
    EXPECT_FALSE(r.AreaPress);
  }
  // A press in a hot area is the area's and nothing else, wheel zoom or not.
  const TLeftPress area = DecideLeftPress({}, {}, true, 4, false, true);
  // The call passes a wheel zoom as well, which in the table gives maZoomMovie; here the action
  // stays maNone, so the area is decided before the zoom.
  EXPECT_TRUE(area.AreaPress);
  EXPECT_EQ(area.Action, TMouseAction::maNone);
  EXPECT_FALSE(area.SetSharedPos);
}

// One state passes through every step, and each call depends on the fields the one before left
// behind.
TEST(MouseRules, ActivationClickAndPopupSwallow) {
  TMainFormState s;
  s.appWasInAct = 2;  // painted inactive, no repaint since
  s.inactiveTime = 0;
  EXPECT_EQ(ActivationClick(s, false), TClickPlay::Nothing);
  // A click that only activates leaves the mark at 2, so further clicks keep doing nothing until
  // enough active paints have been counted.
  EXPECT_EQ(s.appWasInAct, 2);
  s.inactiveTime = 2;  // active again for a while
  EXPECT_EQ(ActivationClick(s, false), TClickPlay::Toggle);
  // A toggle clears the inactive mark: appWasInAct goes back to 1 and inactiveTime to -1, the
  // value at which active paints are not counted.
  EXPECT_EQ(s.appWasInAct, 1);
  EXPECT_EQ(s.inactiveTime, -1);
  s.PopupJustShown = true;
  EXPECT_EQ(ActivationClick(s, false), TClickPlay::SwallowPopup);
  // The flag is used up by the click it swallows, which is why the very next click toggles again.
  EXPECT_FALSE(s.PopupJustShown);
  EXPECT_EQ(ActivationClick(s, false), TClickPlay::Toggle);
  // "Mouse.PauseNotActive" toggles on every click, a popup or not.
  s.appWasInAct = 2;
  s.inactiveTime = 0;
  s.PopupJustShown = true;
  EXPECT_EQ(ActivationClick(s, true), TClickPlay::Toggle);
  // With the preference on, the popup flag is not even consumed. It stays set for a later click
  // that runs with the preference off.
  EXPECT_TRUE(s.PopupJustShown);
}

// The caption's paints drive the same fields: painted inactive, the next
// click only activates; two active paints later a click plays again.
TEST(MouseRules, CaptionPaintsDecideWhetherAClickOnlyActivates) {
  TMainFormState s;
  s.appWasInAct = 1;
  s.inactiveTime = -1;
  CaptionPaintSeen(s, true);  // never seen inactive: nothing to count
  EXPECT_EQ(s.inactiveTime, -1);
  CaptionPaintSeen(s, false);
  EXPECT_EQ(s.appWasInAct, 2);
  EXPECT_EQ(s.inactiveTime, 0);
  // The first active paint after the inactive one brings the count from 0 to 1, still too few for
  // a click to play.
  CaptionPaintSeen(s, true);
  EXPECT_EQ(ActivationClick(s, false), TClickPlay::Nothing);
  CaptionPaintSeen(s, true);
  // Seven active paints have followed the inactive one by the end of this loop, yet the count
  // stays at 4.
  for (int i = 0; i < 5; ++i) CaptionPaintSeen(s, true);
  EXPECT_EQ(s.inactiveTime, 4);  // stops counting at 4
  EXPECT_EQ(ActivationClick(s, false), TClickPlay::Toggle);
}

// The table covers the click and drag decision; the steps after it reuse the same state and
// preferences with a few fields changed, so they must stay in this order.
TEST(MouseRules, LeftReleaseClickDragAndRewind) {
  TMousePrefs p;  // "Mouse.Left" 3
  TMainFormState s;
  // Both reference points are the same, so a row's cursor gives its distance from the press
  // whichever of the two a test measures from.
  s.SharedCurPos = s.MouseDownPos = {500, 300};
  struct Case {
    const char* name;
    TMainPoint cursor;
    TMouseAction action;
    bool fullScreen;
    bool activation;
    int32_t command;
  };
  const Case cases[] = {
      {"still", {500, 300}, TMouseAction::maNone, false, true, 0},
      {"5 px is a click", {505, 295}, TMouseAction::maNone, false, true, 0},
      {"6 px is a drag", {506, 300}, TMouseAction::maNone, false, false, 0},
      {"6 px down is a drag", {500, 306}, TMouseAction::maNone, false, false, 0},
      {"a window drag never toggles", {500, 300}, TMouseAction::maMoveWindow, false, false, 0},
      {"a drag in full screen still pauses", {510, 300}, TMouseAction::maNone, true, false, 102},
  };
  for (const Case& c : cases) {
    s.MouseAction = c.action;
    // Two ticks of activity keep the fresh window rule out of the table, and the full screen value
    // serves for both the current mode and the mode at the press.
    const TLeftRelease r = DecideLeftRelease(p, s, c.cursor, 2, c.fullScreen, c.fullScreen);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.ActivationPlay, c.activation);
    EXPECT_EQ(r.Command, c.command);
    // The farthest cursor in the table is 10 pixels away, well short of the distance a seek needs.
    EXPECT_FALSE(r.Rewind);
  }
  s.MouseAction = TMouseAction::maNone;
  // The click that activated the window a tick ago, with "Nastr.DeltaActive".
  p.DeltaActive = true;
  p.PauseNotActive = false;
  // At one tick the release ends early and cancels the double click; the same release at two ticks
  // is an ordinary click again.
  TLeftRelease fresh = DecideLeftRelease(p, s, {500, 300}, 1, false, false);
  EXPECT_TRUE(fresh.End);
  EXPECT_TRUE(fresh.CancelDblClick);
  EXPECT_FALSE(fresh.ActivationPlay);
  EXPECT_TRUE(DecideLeftRelease(p, s, {500, 300}, 2, false, false).ActivationPlay);
  // Its double click does not count either.
  struct {
    bool deltaActive;
    int32_t ticks;
    bool counts;
  } dbl[] = {{true, 0, false}, {true, 1, false}, {true, 2, true}, {false, 0, true}};
  for (const auto& c : dbl) EXPECT_EQ(MovieDblClickCounts(c.deltaActive, c.ticks), c.counts) << c.deltaActive << c.ticks;
  // Far drags in full screen seek: to the left forward, to the right back.
  s.flRewindStart = true;
  TLeftRelease left = DecideLeftRelease(p, s, {400, 300}, 2, true, true);
  EXPECT_TRUE(left.Rewind);
  // Each pixel is worth 10 ms, measured from the press towards the left: (500 - 400) * 10 = 1000.
  EXPECT_EQ(left.RewindMs, 1000);
  // 41 pixels is just past the 40-pixel limit, and to the right the sign turns: (500 - 541) * 10 =
  // -410.
  EXPECT_EQ(DecideLeftRelease(p, s, {541, 300}, 2, true, true).RewindMs, -410);
  // The same drag in a window does not seek, although flRewindStart is still set.
  EXPECT_FALSE(DecideLeftRelease(p, s, {541, 300}, 2, false, false).Rewind);
}

TEST(MouseRules, MiddleAndDoubleClickCommands) {
  // The index is the preference value. The -1 at index 4 is not a command but the request to move
  // on to the next wheel function, and the zeros at 7 and 9 send nothing.
  const int32_t middle[] = {204, 202, 102, 200, -1, 203, 405, 0, 254, 0};
  for (int32_t v = 0; v < 10; ++v) EXPECT_EQ(MiddleCommand(v), middle[v]) << v;
  EXPECT_EQ(MiddleCommand(-1), 0);
  EXPECT_EQ(DblClickCommand(0, 3), 0);
  EXPECT_EQ(DblClickCommand(0, 0), 0);
  // Double click preference 0 gives nothing for left preferences 3 and 0, but 102 when the left
  // preference is 1, the one whose press drags the window.
  EXPECT_EQ(DblClickCommand(0, 1), 102);
  EXPECT_EQ(DblClickCommand(1, 3), 204);
  EXPECT_EQ(DblClickCommand(2, 3), 200);
  EXPECT_EQ(DblClickCommand(3, 3), 0);
}

// The search starts just after the current function and goes round the 15 flags, ending on the
// current one last.
TEST(MouseRules, NextWheelFunctionWraps) {
  bool on[15] = {};
  on[4] = on[5] = on[6] = true;
  // From 6 nothing is enabled up to 14, so the search goes on from 0 and stops at 4.
  EXPECT_EQ(NextWheelFunction(6, on), 4);
  EXPECT_EQ(NextWheelFunction(4, on), 5);
  EXPECT_EQ(NextWheelFunction(0, on), 4);
  EXPECT_EQ(NextWheelFunction(99, on), 4);  // out of range counts as 0
  bool none[15] = {};
  // With no flag set the current function is returned unchanged, so the search ends even then.
  EXPECT_EQ(NextWheelFunction(7, none), 7);
  bool only[15] = {};
  only[2] = true;
  // The sole enabled function is found again after a full turn.
  EXPECT_EQ(NextWheelFunction(2, only), 2);
}

// The rate grows linearly with the cursor's place across the panel, from 10 at the left edge. At
// the press the span is 310, with Ctrl 70 and with Alt 990, which gives 320, 80 and 1000 at the
// right edge.
TEST(MouseRules, SpeedGestureRatesAndWayBack) {
  EXPECT_EQ(SpeedRateAtPress(0, 800, false, false), 10);
  EXPECT_EQ(SpeedRateAtPress(800, 800, false, false), 320);
  EXPECT_EQ(SpeedRateAtPress(800, 800, true, false), 80);
  EXPECT_EQ(SpeedRateAtPress(800, 800, true, true), 1000);  // Alt wins at the press
  EXPECT_EQ(SpeedRateAtMove(800, 800, true, true, 310), 80);  // Ctrl wins while moving
  // Without keys the last argument is the span while moving: 10 + 500 * 400 / 800 = 260.
  EXPECT_EQ(SpeedRateAtMove(400, 800, false, false, 500), 260);
  // A panel of zero width must give the base rate and not divide by the width.
  EXPECT_EQ(SpeedRateAtPress(10, 0, false, false), 10);
  // At the release the way back is ten times the rate, 310 * 10 = 3100 ms. Otherwise it is a third
  // of a hundred times the rate, 31000 / 3 = 10333 cut to whole ms. Low rates return -1 in both
  // cases.
  EXPECT_EQ(SpeedLeaveBack(310, true), 3100);
  EXPECT_EQ(SpeedLeaveBack(30, true), -1);
  EXPECT_EQ(SpeedLeaveBack(310, false), 10333);
  EXPECT_EQ(SpeedLeaveBack(20, false), -1);
  EXPECT_EQ(SpeedLeaveTarget(0, 20000, 3100), 16900);
  // Never back to within 10 s of where the gesture began.
  EXPECT_EQ(SpeedLeaveTarget(10000, 20000, 3100), 19950);
}

// The rows rank the outcomes: a finished pan comes before the menu, and a visible playlist is
// hidden before any edge is looked at. With ShowOnRClick off, the Right preference picks panel,
// menu, play/pause or nothing.
TEST(MouseRules, RightReleaseChoices) {
  struct Case {
    const char* name;
    int32_t right;
    bool showOnRClick, plVisible, fullScreen, wheelZoomed, moved;
    int32_t zoom, x, cursorX, monitorW;
    TRightRelease want;
  };
  using R = TRightRelease;
  // In a window the band starts past panel x 700 - 100, so 601 opens the playlist and 600 does
  // not. In full screen the screen position counts against the monitor, 1024 - 100 = 924, and the
  // panel x of 10 plays no part. With no monitor found the release does nothing and does not fall
  // back to the panel.
  const Case cases[] = {
      {"default toggles the panel", 0, false, false, false, false, false, 100, 600, 900, 1024, R::ControlPanel},
      {"menu", 1, false, false, false, false, false, 100, 10, 10, 1024, R::Popup},
      {"play/pause", 2, false, false, false, false, false, 100, 10, 10, 1024, R::PlayPause},
      {"other", 3, false, false, false, false, false, 100, 10, 10, 1024, R::Nothing},
      {"a pan of the zoomed picture", 1, false, false, false, true, true, 150, 10, 10, 1024, R::PanEnded},
      {"zoomed but still", 0, false, false, false, true, false, 150, 10, 10, 1024, R::ControlPanel},
      {"playlist shown: hide it", 0, true, true, false, false, false, 100, 10, 10, 1024, R::HidePlayList},
      {"right edge of a window", 0, true, false, false, false, false, 100, 601, 10, 1024, R::ShowPlayList},
      {"short of the edge", 0, true, false, false, false, false, 100, 600, 10, 1024, R::ControlPanel},
      {"zoomed: no playlist", 0, true, false, false, true, false, 100, 650, 10, 1024, R::ControlPanel},
      {"full screen right edge", 0, true, false, true, false, false, 100, 10, 925, 1024, R::ShowPlayListFullScreen},
      {"full screen elsewhere", 0, true, false, true, false, false, 100, 10, 924, 1024, R::ControlPanel},
      {"full screen, no monitor", 0, true, false, true, false, false, 100, 10, 999, -1, R::Nothing},
  };
  for (const Case& c : cases) {
    TMousePrefs p;
    p.Right = c.right;
    p.ShowOnRClick = c.showOnRClick;
    TMainFormState s;
    s.WheelZoomed = c.wheelZoomed;
    s.ZoomPercent = c.zoom;
    TRightReleaseIn in;
    in.x = c.x;
    // Mid-height lies well inside the vertical band, so x or the screen position alone decides the
    // edge rows; the vertical limits are tested after the loop.
    in.y = 200;
    in.panelW = 700;
    in.panelH = 400;
    in.cursorX = c.cursorX;
    in.monitorW = c.monitorW;
    in.fullScreen = c.fullScreen;
    in.playListVisible = c.plVisible;
    in.movedBeyond5 = c.moved;
    EXPECT_EQ(DecideRightRelease(p, s, in), c.want) << c.name;
  }
  TMousePrefs p;
  p.ShowOnRClick = true;
  TMainFormState s;
  // The band lies between DyT % + 30 and 30 from the bottom, both exclusive.
  EXPECT_FALSE(PlayListEdgeClick(p, s, 650, 90, 700, 400, 15));
  // With DyT 15 the top limit is 15 % of 400 plus 30, which is 90, and the bottom limit is 400 -
  // 30 = 370. Hence 91 is the first row inside, while 90 and 370 are outside.
  EXPECT_TRUE(PlayListEdgeClick(p, s, 650, 91, 700, 400, 15));
  EXPECT_FALSE(PlayListEdgeClick(p, s, 650, 370, 700, 400, 15));
  EXPECT_FALSE(PlayListEdgeClick(p, s, 600, 200, 700, 400, 15));
}

// The repair only clears flags and goes by what is held at the event, so the steps run from both
// buttons held to none held.
TEST(MouseRules, StaleButtonsAreRepairedByTheHeldState) {
  TMainFormState s;
  s.RightButtonDown = s.RightDragUsed = s.WheelZoomed = s.LeftButtonDown = true;
  RepairButtons(s, true, true);
  EXPECT_TRUE(s.RightButtonDown && s.LeftButtonDown && s.WheelZoomed);
  // The wheel no longer zooms as with the right button held.
  RepairButtons(s, true, false);
  EXPECT_FALSE(s.RightButtonDown || s.RightDragUsed || s.WheelZoomed);
  // With RightButtonDown still set this notch would zoom the picture as a right-button zoom, so
  // the repair has to come before the routing.
  EXPECT_EQ(RouteWheel({}, s, {}), TWheelRoute::General);
  RepairButtons(s, false, false);
  EXPECT_FALSE(s.LeftButtonDown);
  s.RightButtonDown = true;
  s.WheelZoomed = true;  // zoomed, but the right button did not serve it
  // RightDragUsed was cleared by the earlier repair and not set again. That is what lets the zoom
  // flag survive here, where the first right-button repair removed it.
  RepairButtons(s, false, false);
  EXPECT_TRUE(s.WheelZoomed);
}

TEST(MouseRules, WindowDragStickyAndInside) {
  // With a window of 400 by 300 the farthest place inside is 1024 - 400 = 624 and 738 - 300 = 438,
  // the numbers the right and bottom rows expect.
  const TMainRect work{0, 0, 1024, 738};
  const int32_t w = 400, h = 300;
  struct Case {
    const char* name;
    TMainPoint pos;
    bool sticky, inside;
    TMainPoint want;
  };
  // The snap distance is strict: with size 10, offsets of 5 and -9 snap and 10 does not. At {620,
  // 430} the right edge is 4 pixels short and the bottom 8, so both axes snap. Sticky alone lets a
  // window go far outside; only inside pulls it back.
  const Case cases[] = {
      {"free", {5, 200}, false, false, {5, 200}},
      {"snaps to the left edge", {5, 200}, true, false, {0, 200}},
      {"snaps from outside too", {-9, 200}, true, false, {0, 200}},
      {"too far to snap", {10, 200}, true, false, {10, 200}},
      {"snaps to the bottom right", {620, 430}, true, false, {624, 438}},
      {"crosses the edge freely", {-50, -50}, true, false, {-50, -50}},
      {"inside and sticky: pulled back", {-50, -50}, true, true, {0, 0}},
      {"inside and sticky: beyond the right", {700, 500}, true, true, {624, 438}},
      {"inside only: may touch", {5, 200}, false, true, {5, 200}},
      {"inside only: never crosses", {-3, 900}, false, true, {0, 438}},
  };
  for (const Case& c : cases) {
    const TMainPoint r = DragPlace(c.pos, w, h, work, c.sticky, c.inside, 10);
    EXPECT_EQ(r.X, c.want.X) << c.name;
    EXPECT_EQ(r.Y, c.want.Y) << c.name;
  }
}

// At 200 % the picture exceeds a 640 by 360 panel by one panel size, half of it on each side, so
// Alt limits the offset to 320 and 180 either way. Without Alt the move is simply added: 300 + 100
// = 400.
TEST(MouseRules, PanLimitedWithAlt) {
  TMainPoint o = PanOffset({300, 170}, 100, 100, true, 640, 360, 200);
  EXPECT_EQ(o.X, 320);
  EXPECT_EQ(o.Y, 180);
  o = PanOffset({-300, -170}, -100, -100, true, 640, 360, 200);
  EXPECT_EQ(o.X, -320);
  EXPECT_EQ(o.Y, -180);
  o = PanOffset({300, 170}, 100, 100, false, 640, 360, 200);
  EXPECT_EQ(o.X, 400);
  EXPECT_EQ(o.Y, 270);
}

// Each of the eight combinations has its own preference. Those with two or more keys default to
// 15, which lies outside the wheel functions 0 to 14 and therefore does nothing.
TEST(MouseRules, WheelModifierCombinationFromTheKeysAtTheEvent) {
  struct Case {
    bool alt, ctrl, shift;
    const wchar_t* key;
    int32_t def;
  };
  const Case cases[] = {
      {false, false, false, L"Mouse.Wheel", 0},          {true, false, false, L"Mouse.WheelAlt", 1},
      {false, true, false, L"Mouse.WheelCtrl", 8},        {false, false, true, L"Mouse.WheelShift", 4},
      {true, true, false, L"Mouse.WheelAltCtrl", 15},     {false, true, true, L"Mouse.WheelCtrlShift", 15},
      {true, false, true, L"Mouse.WheelAltShift", 15},    {true, true, true, L"Mouse.WheelAltCtrlShift", 15},
  };
  for (const Case& c : cases) {
    TMouseKeys k;
    k.alt = c.alt;
    k.ctrl = c.ctrl;
    k.shift = c.shift;
    const TWheelPref p = WheelPrefFor(k);
    // Wrapped in a string so that the characters are compared; the bare pointers of two equal
    // literals need not match.
    EXPECT_EQ(std::wstring(p.Key), c.key);
    EXPECT_EQ(p.Default, c.def);
  }
  // The defaults: plain volume, Alt seeks, Ctrl zooms, Shift brightness, two or more nothing.
  EXPECT_EQ(WheelFunctionAction(0, true, false).Command, 403);
  EXPECT_EQ(WheelFunctionAction(0, false, false).Command, 404);
  EXPECT_EQ(WheelFunctionAction(1, true, false).Command, 152);
  EXPECT_EQ(WheelFunctionAction(8, false, false).Kind, TWheelKind::Zoom);
  EXPECT_EQ(WheelFunctionAction(8, false, false).Amount, -1);
  EXPECT_EQ(WheelFunctionAction(4, false, false).Command, 322);
  EXPECT_EQ(WheelFunctionAction(15, true, false).Kind, TWheelKind::None);
  // The range check comes before the held left button: an unknown function stays without effect
  // even then.
  EXPECT_EQ(WheelFunctionAction(-1, true, true).Kind, TWheelKind::None);
}

// Covers the functions the defaults above do not touch. Functions 11 and 12, and likewise 13 and
// 14, differ only in their step of 1000 or 100 ms.
TEST(MouseRules, WheelFunctionsUpAndDown) {
  struct Case {
    int32_t function;
    TWheelKind kind;
    int32_t up, down;  // command, or amount where the kind has none
  };
  using K = TWheelKind;
  const Case cases[] = {
      {2, K::Command, 154, 155},     {3, K::FrameStep, 1, -1},       {5, K::Command, 323, 324},
      {6, K::Command, 325, 326},     {7, K::Aspect, 1, -1},          {9, K::WindowScale, 1, -1},
      {10, K::CoreCommand, 106, 107}, {11, K::AudioDelay, 1000, -1000}, {12, K::AudioDelay, 100, -100},
      {13, K::SubsDelay, 1000, -1000}, {14, K::SubsDelay, 100, -100},
  };
  for (const Case& c : cases) {
    const TWheelAction u = WheelFunctionAction(c.function, true, false), d = WheelFunctionAction(c.function, false, false);
    EXPECT_EQ(u.Kind, c.kind) << c.function;
    // Only one of Command and Amount means something for a given kind, so the kind picks which of
    // the two is compared.
    const bool byCommand = c.kind == K::Command || c.kind == K::CoreCommand;
    EXPECT_EQ(byCommand ? u.Command : u.Amount, c.up) << c.function;
    EXPECT_EQ(byCommand ? d.Command : d.Amount, c.down) << c.function;
  }
  // A held left button makes every function the speed.
  EXPECT_EQ(WheelFunctionAction(0, true, true).Command, 106);
  EXPECT_EQ(WheelFunctionAction(3, false, true).Command, 107);
}

// Everything that could claim the notch is switched on at first. Each step then removes the
// current winner, so the next route in order must show, and the flags stay off for the steps after
// it.
TEST(MouseRules, WheelPrecedence) {
  TMainFormState s;
  TMouseKeys none, alt, right;
  alt.alt = true;
  right.right = true;
  TWheelIn all;
  all.previewShown = all.seekBarPressed = all.previewStepOn = all.zoneBarWheel = true;
  all.playerState = 4;
  all.inSpeedButton = all.inSeekBar = all.inVolumeSlider = all.sliderWheel = all.areasOn = all.areaWheel = true;
  // This is the window's own flag, apart from the right button held at the event. The flag alone
  // leads to RightZoom, while PreviewWheel takes the button in the keys.
  s.RightButtonDown = true;
  EXPECT_EQ(RouteWheel(all, s, right), TWheelRoute::PreviewWheel);
  EXPECT_EQ(RouteWheel(all, s, alt), TWheelRoute::PreviewStep);
  EXPECT_EQ(RouteWheel(all, s, none), TWheelRoute::Zone);  // the preview steps only with a key
  all.zoneBarWheel = false;
  EXPECT_EQ(RouteWheel(all, s, none), TWheelRoute::RightZoom);
  all.notZoomRW = true;
  EXPECT_EQ(RouteWheel(all, s, none), TWheelRoute::SpeedButton);
  all.playerState = 1;  // the speed button counts only in speed play
  EXPECT_EQ(RouteWheel(all, s, none), TWheelRoute::SeekBar);
  all.inSeekBar = false;
  EXPECT_EQ(RouteWheel(all, s, none), TWheelRoute::VolumeSlider);
  // The cursor is still over the slider, but without its wheel setting the slider passes the notch
  // on to the hot area.
  all.sliderWheel = false;
  EXPECT_EQ(RouteWheel(all, s, none), TWheelRoute::HotArea);
  all.areasOn = false;
  EXPECT_EQ(RouteWheel(all, s, none), TWheelRoute::General);
}

// One input is changed step by step, so the direction and the code carry over from one check to
// the next.
TEST(MouseRules, WheelOverHotAreasAndTheSeekBar) {
  TMouseKeys none, shift, ctrl, alt;
  shift.shift = true;
  ctrl.ctrl = true;
  alt.alt = true;
  TAreaWheelIn in;
  in.up = true;
  in.fileLoaded = true;
  in.code = 1;
  EXPECT_EQ(AreaWheel(in, none).Command, 403);
  in.code = 5;
  EXPECT_EQ(AreaWheel(in, none).Command, 407);
  in.code = 11;
  // For code 11 Shift sends a command, while the other keys jump by the three steps in seconds: 5
  // plain, 30 with Ctrl and 60 with Alt. Turning the wheel down makes the jump negative.
  EXPECT_EQ(AreaWheel(in, shift).Command, 150);
  EXPECT_EQ(AreaWheel(in, ctrl).JumpMs, 30000);
  in.up = false;
  EXPECT_EQ(AreaWheel(in, alt).JumpMs, -60000);
  EXPECT_EQ(AreaWheel(in, none).JumpMs, -5000);
  in.code = 12;
  EXPECT_EQ(AreaWheel(in, none).Kind, TWheelKind::Zoom);
  // Speed and seek need a file; without one the general wheel takes the notch.
  in.fileLoaded = false;
  for (int32_t code : {6, 7, 11, 0, 8, 13}) {
    in.code = code;
    EXPECT_EQ(AreaWheel(in, none).Kind, TWheelKind::None) << code;
  }
  EXPECT_EQ(SeekBarWheelStep(true, none, false, 5, 30, 60), 5000);
  // TimelinePop swaps the plain step of 5 s for the third one, 60 s. A held key keeps its own
  // step, so Ctrl still gives 30 s below.
  EXPECT_EQ(SeekBarWheelStep(true, none, true, 5, 30, 60), 60000);
  EXPECT_EQ(SeekBarWheelStep(false, ctrl, true, 5, 30, 60), -30000);
}

}  // namespace
}  // namespace kq
