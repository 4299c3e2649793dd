/*
 * Checks the window geometry with literal numbers on a fixed pair of monitors, one of them at
 * negative coordinates, so that arithmetic relying on an origin at (0, 0) fails. Several tests
 * walk a table of cases and stream a value or text that names the failing row. Bounds takes left,
 * top, width and height, while a TRect in braces takes left, top, right and bottom; both forms
 * stand side by side in the expected values.
 */
#include "mainwindow/WindowGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {

// Rectangles in failure messages.
void PrintTo(const TRect& r, std::ostream* o) { *o << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")"; }

namespace {

// A primary 1920x1080 with a taskbar of 40 below, and a 1280x1024 monitor
// left of it and 200 higher: all of its coordinates are negative.
const TMonitorInfo kPrimary{Bounds(0, 0, 1920, 1080), Bounds(0, 0, 1920, 1040), true};
// The right edge is -1280 + 1280 = 0 and the bottom -200 + 1024 = 824, so it touches the primary
// monitor along x = 0; its work area ends at 784.
const TMonitorInfo kLeft{Bounds(-1280, -200, 1280, 1024), Bounds(-1280, -200, 1280, 984), false};
// The lists copy the monitors, so they have to be defined after them. Index 0 is the primary one,
// index 1 the left one.
const TMonitorList kOne{kPrimary}, kTwo{kPrimary, kLeft};

TEST(WindowGeometry, NearestMonitorIsARealRectangle) {
  struct Case {
    TRect window;
    int want;
  } cases[] = {{Bounds(100, 100, 640, 480), 0},
               {Bounds(-900, 0, 400, 300), 1},
               {Bounds(-300, 100, 400, 300), 1},  // mostly over the left one
               {Bounds(1800, 900, 400, 300), 0}};
  // The last window is centred at (2000, 1050), outside both monitors, and still gets the nearer
  // one.
  for (const Case& c : cases) EXPECT_EQ(NearestMonitorIndex(kTwo, c.window), c.want) << c.window.Left;
  EXPECT_EQ(NearestMonitorRect(kTwo, Bounds(-900, 0, 400, 300), {}), (TRect{-1280, -200, 0, 824}));
  EXPECT_EQ(NearestMonitorIndex({}, Bounds(0, 0, 10, 10)), -1);
  EXPECT_EQ(NearestMonitorRect({}, Bounds(0, 0, 10, 10), TRect{0, 0, 800, 600}), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(MonitorAtPoint(kTwo, -1, -1), 1);
  // x = 0 is past the left monitor and y = -1 is above the primary one, so the point falls into a
  // gap.
  EXPECT_EQ(MonitorAtPoint(kTwo, 0, -1), -1);
}

TEST(WindowGeometry, ClampPullsOnlyRightAndBottomEdgesBack) {
  EXPECT_EQ(ClampToWorkAreaX(100, 640, kPrimary), 100);
  // 1500 + 640 passes 1920, so x becomes 1920 - 640 = 1280.
  EXPECT_EQ(ClampToWorkAreaX(1500, 640, kPrimary), 1280);
  EXPECT_EQ(ClampToWorkAreaX(-50, 640, kPrimary), -50);
  EXPECT_EQ(ClampToWorkAreaY(700, 480, kPrimary), 560);
  EXPECT_EQ(ClampToWorkAreaX(-1200, 640, kLeft), -1200);
  EXPECT_EQ(ClampToWorkAreaX(-500, 640, kLeft), -640);
  EXPECT_EQ(ClampToWorkAreaY(-100, 800, kLeft), -100);
  // The bottom edge at 900 lies below the work area's 784; 984 - 200 - 800 = -16 brings it back to
  // that line.
  EXPECT_EQ(ClampToWorkAreaY(100, 800, kLeft), -16);
}

// A window with 10 pixels of chrome beside the video and 100 above and below it.
TScaleRequest Req(int scale, int vw, int vh, int left, int top, int maxW = 0) {
  TScaleRequest r;
  r.Scale = scale;
  r.VideoW = vw;
  r.VideoH = vh;
  r.ChromeW = 10;
  r.ChromeH = 100;
  // ScaledWindowRect reads the window's corner and not its size, so a 1x1 rectangle will do.
  r.Window = Bounds(left, top, 1, 1);
  r.MaxW = maxW;
  return r;
}

TEST(WindowGeometry, FitAndZoomToTheVideo) {
  TScaleRequest underBar = Req(100, 640, 360, 50, 0);
  underBar.Taskbar = Bounds(0, 0, 1920, 40);
  const TMonitorInfo topBar{Bounds(0, 0, 1920, 1080), Bounds(0, 40, 1920, 1040), true};
  struct Case {
    const char* what;
    TScaleRequest r;
    // A reference member: the monitor must outlive the table, which is why topBar is a named
    // object.
    const TMonitorInfo& m;
    TRect want;
  } cases[] = {
      {"max width 640", Req(-1, 1920, 1080, 100, 100, 640), kPrimary, Bounds(100, 100, 650, 460)},
      {"taller than the work area", Req(-1, 1920, 1080, 100, 100), kPrimary,
       Bounds(100, 0, 1681, 1040)},
      {"200% of a big video is the work area", Req(200, 1280, 720, 100, 100), kPrimary,
       Bounds(0, 0, 1920, 1040)},
      {"50% on the left monitor", Req(50, 1280, 720, -1200, -150), kLeft,
       Bounds(-1200, -150, 650, 460)},
      {"fit pulled back on the left monitor", Req(-1, 800, 600, -300, 400), kLeft,
       Bounds(-810, 84, 810, 700)},
      {"below a taskbar along the top",
       underBar, topBar,
       Bounds(50, 40, 650, 460)},
  };
  // Two rows traced: fitting 1920x1080 leaves 1040 - 100 = 940 for the picture's height, so 1671
  // for its width and 1681 with chrome. On the left monitor 810x700 at (-300, 400) passes both
  // edges and is pulled back to 0 - 810 and 784 - 700.
  for (const Case& c : cases) EXPECT_EQ(ScaledWindowRect(c.r, c.m), c.want) << c.what;
}

TEST(WindowGeometry, PlaceInTheWorkArea) {
  const TRect wa = kLeft.WorkArea;  // (-1280, -200, 0, 784)
  // The odd size shows the halving in whole numbers: (1280 - 641) / 2 = 319, so the centred left
  // edge is -1280 + 319 = -961.
  struct Case {
    int place;
    TRect want;
  } cases[] = {{1, Bounds(-961, 191, 641, 201)}, {2, Bounds(-1280, -200, 641, 201)}, {3, Bounds(-641, -200, 641, 201)},
               {4, Bounds(-1280, 583, 641, 201)}, {5, Bounds(-641, 583, 641, 201)},  {9, Bounds(0, 0, 641, 201)}};
  for (const Case& c : cases) EXPECT_EQ(PlaceInWorkArea(c.place, wa, 641, 201), c.want) << c.place;
}

TEST(WindowGeometry, FullScreenMonitor) {
  const TRect onPrimary = Bounds(100, 100, 640, 480), onLeft = Bounds(-900, 0, 400, 300);
  // Spans both monitors. The one-monitor row passes the primary's bounds instead, since
  // FullScreenRect hands the virtual screen back there.
  const TRect virt{-1280, -200, 1920, 1080};
  // Preferences 0, 5 and -3 name no monitor, so the window's own place decides; 1 and 2 win over
  // it.
  struct Case {
    const TMonitorList& mons;
    TRect window;
    int pref;
    TRect want;
  } cases[] = {{kTwo, onPrimary, 2, kLeft.Bounds},   {kTwo, onLeft, 0, kLeft.Bounds},
               {kTwo, onLeft, 1, kPrimary.Bounds},   {kTwo, onPrimary, 5, kPrimary.Bounds},
               {kTwo, onLeft, -3, kLeft.Bounds},     {kOne, onPrimary, 0, Bounds(0, 0, 1920, 1080)}};
  for (const Case& c : cases)
    EXPECT_EQ(FullScreenRect(c.mons, c.window, c.pref, c.mons.size() == 1 ? kPrimary.Bounds : virt), c.want)
        << c.window.Left << " pref " << c.pref;
}

TEST(WindowGeometry, StartPlacement) {
  // AlwaysPrimary and Center keep their defaults of true, so a case that wants another monitor has
  // to clear the first.
  auto req = [](TRect stored, int resize) {
    TStartRequest r;
    r.Stored = stored;
    r.Resize = resize;
    r.InitW = 640;
    r.InitH = 480;
    r.CaptionH = 27;
    r.PanelH = 72;
    return r;
  };
  TStartRequest centred = req({100, 100, 900, 600}, 1);
  // Left is (1920 - 640) / 2 = 640, top (1040 - 480) / 2 + 27 = 307 and height 480 - 27 - 72 =
  // 381.
  EXPECT_EQ(StartVideoRect(centred, kTwo), Bounds(640, 307, 640, 381));
  TStartRequest kept = req({100, 100, 900, 600}, 0);
  // The stored 800x500 is kept. Its top is (1040 - 500) / 2 + 27 - 49 = 248, where 49 is half of
  // 72 + 27 in whole pixels.
  EXPECT_EQ(StartVideoRect(kept, kTwo), Bounds(560, 248, 800, 500));
  // Resize 2 takes neither the skin's size nor the second centring, so a usable stored rectangle
  // comes through. OnLastUsed picks the left monitor by the stored corner; with index 0 the corner
  // would be moved to (0, 0).
  TStartRequest lastUsed = req({-1000, -100, -200, 400}, 2);
  lastUsed.OnLastUsed = true;
  lastUsed.AlwaysPrimary = false;
  EXPECT_EQ(StartVideoRect(lastUsed, kTwo), Bounds(-1000, -100, 800, 500));
  TStartRequest outside = req({3000, 50, 3800, 550}, 2);
  outside.AlwaysPrimary = false;
  // 3000 is right of the primary monitor and becomes its left edge; 50 is in range and stays.
  EXPECT_EQ(StartVideoRect(outside, kTwo), Bounds(0, 50, 800, 500));
  EXPECT_EQ(StartVideoRect(req({10, 10, 10, 400}, 2), kTwo), Bounds(640, 307, 640, 381)) << "no width stored";
  TStartRequest second = req({}, 1);
  second.MonitorIndex = 1;
  EXPECT_EQ(StartVideoRect(second, kTwo), Bounds(640, 307, 640, 381)) << "always the primary one";
  second.AlwaysPrimary = false;
  // -1280 + (1280 - 640) / 2 = -960 and -200 + (984 - 480) / 2 + 27 = 79.
  EXPECT_EQ(StartVideoRect(second, kTwo), Bounds(-960, 79, 640, 381));
  second.MonitorIndex = 7;
  EXPECT_EQ(StartVideoRect(second, kTwo), Bounds(640, 307, 640, 381)) << "unknown index: the first monitor";
}

TEST(WindowGeometry, StartPlacementLogsEveryStep) {
  TStartRequest r;
  r.Stored = {100, 100, 900, 600};
  r.InitW = 640;
  r.InitH = 480;
  r.CaptionH = 27;
  r.PanelH = 72;
  std::vector<std::wstring> lines;
  const TStartTrace keep = [&](const std::wstring& l) { lines.push_back(l); };
  StartVideoRect(r, kTwo, keep);
  // Text and order are compared exactly, so a step added or renamed in StartVideoRect has to be
  // entered here too.
  const std::vector<std::wstring> centred = {L" ->Selected Mon: 1 (2)",
                                             L"PosingWindow5a L=100 T=100 W=800 H=500",
                                             L"PosingWindow5b L=100 T=100 W=800 H=500",
                                             L"PosingWindow7 L=100 T=100 W=800 H=500",
                                             L"PosingWindow (MonitorFromPoint) R.Left=0 R.Top=0 R.Right=1920 R.Bottom=1040",
                                             L"PosingWindow L=100 T=100",
                                             L"Using stOnStartcenter #1",
                                             L"PosingWindow8 L=640 T=307 W=640 H=381",
                                             L"PosingWindow10 L=640 T=307 W=640 H=381",
                                             L"screen L=0 T=0 W=1920 H=1080",
                                             L"PosingWindow12a L=640 T=307 W=640 H=381",
                                             L"PosingWindowFinal L=640 T=307 W=640 H=381"};
  EXPECT_EQ(lines, centred);
  // Kept size on the left monitor: the second centring, and the screen is still the primary one.
  lines.clear();
  // The stored size is used now, so the three lines of the skin-size block are absent. 100 is
  // right of the left monitor's edge at 0 and becomes -1280; centring then gives -1280 + 240 =
  // -1040 and -200 + 242 + 27 - 49 = 20.
  r.Resize = 0;
  r.MonitorIndex = 1;
  r.AlwaysPrimary = false;
  StartVideoRect(r, kTwo, keep);
  const std::vector<std::wstring> kept = {L" ->Selected Mon: 2 (2)",
                                          L"PosingWindow5a L=100 T=100 W=800 H=500",
                                          L"PosingWindow5b L=100 T=100 W=800 H=500",
                                          L"PosingWindow7 L=-1280 T=100 W=800 H=500",
                                          L"PosingWindow8 L=-1280 T=100 W=800 H=500",
                                          L"Using stOnStartCenter #2",
                                          L"PosingWindow10 L=-1040 T=20 W=800 H=500",
                                          L"screen L=0 T=0 W=1920 H=1080",
                                          L"PosingWindow12a L=-1040 T=20 W=800 H=500",
                                          L"PosingWindowFinal L=-1040 T=20 W=800 H=500"};
  EXPECT_EQ(lines, kept);
}

TEST(WindowGeometry, SizingMinimums) {
  TSizingState all;
  all.PlayListVisible = all.CaptionVisible = all.ControlVisible = true;
  all.PlayListW = 300;
  all.PlayListBottomH = 48;
  all.CaptionH = 27;
  all.ControlH = 72;
  all.SkinMinW = 400;
  all.SkinMinH = 200;
  // In width, 300 + 175 = 475 beats the skin's 400. In height, 48 + 72 + 27 + 8 = 155 and the
  // skin's 200 both stay under the base of 220.
  EXPECT_EQ(SizingMinimum(all), (TSize2{475, 220}));
  TSizingState compact = all;
  compact.CompactAudio = true;
  // Compact audio drops the base height to 0, so the skin's 200 decides; the width is 400 + 15.
  EXPECT_EQ(SizingMinimum(compact), (TSize2{415, 200}));
  EXPECT_EQ(SizingMinimum(TSizingState{}), (TSize2{220, 220}));

  const TRect r{100, 100, 300, 500};
  // r is 200x400. A left drag to 475 keeps the right edge at 300 and moves the left one to -175.
  // The last row asks for less than r has and must return it unchanged.
  struct Case {
    int edge;
    TSize2 min;
    TRect want;
  } cases[] = {{1, {475, 220}, {-175, 100, 300, 500}}, {2, {475, 220}, {100, 100, 575, 500}},
               {7, {475, 220}, {-175, 100, 300, 500}}, {3, {100, 500}, {100, 0, 300, 500}},
               {6, {100, 500}, {100, 100, 300, 600}},  {8, {100, 100}, r}};
  for (const Case& c : cases) EXPECT_EQ(ApplySizingMinimum(r, c.edge, c.min), c.want) << "edge " << c.edge;
  for (int edge = 1; edge <= 8; ++edge) EXPECT_EQ(SizingByWidth(edge), edge != 3 && edge != 5 && edge != 6);
}

TEST(WindowGeometry, AspectLockAndMinimums) {
  TCanResizeState s;
  s.MonitorW = 1920;
  s.MonitorH = 1080;
  s.Sizing.SkinMinW = 400;
  s.Sizing.SkinMinH = 200;
  EXPECT_EQ(CanResize({100, 50}, s), (TSize2{400, 200}));
  EXPECT_EQ(CanResize({3000, 2000}, s), (TSize2{1920, 1080})) << "one monitor caps the size";
  s.AspectLock = true;
  s.Aspect = 16.0 / 9.0;
  s.PanelW = 800;
  s.PanelH = 450;
  s.PanelsH = 99;
  s.PlayListW = 300;
  // The proposed height is replaced: 800 / (16 / 9) = 450, plus 99 for the panels and 8.
  EXPECT_EQ(CanResize({800, 300}, s), (TSize2{800, 557}));
  s.ByWidth = false;
  // Now the height leads: 450 * 16 / 9 = 800, plus the playlist's 300 and 8.
  EXPECT_EQ(CanResize({800, 300}, s), (TSize2{1108, 300}));
  s.ByWidth = true;
  s.PanelW = 2000;
  // A panel 2000 wide would need 1125 + 99 + 8 = 1232, so the monitor's 1080 is taken.
  EXPECT_EQ(CanResize({800, 300}, s), (TSize2{800, 1080}));
  s.AspectLock = false;
  s.MinVideoWidthRule = true;
  // The rule reads the playlist width in Sizing, not s.PlayListW: 500 + 100 = 600.
  s.Sizing.PlayListW = 500;
  EXPECT_EQ(CanResize({450, 300}, s), (TSize2{600, 300}));
}

// A window may be dragged across monitors only while the full-screen
// monitor setting names one of several; the cap is the nearest monitor's.
TEST(WindowGeometry, MonitorCapOfADrag) {
  const TRect onPrimary = Bounds(100, 100, 640, 480), onLeft = Bounds(-900, 0, 400, 300);
  // The empty list in the last row is a temporary; brace initialisation of an aggregate makes it
  // live as long as the table.
  struct Case {
    const TMonitorList& mons;
    TRect window;
    int pref;
    bool disabled;
    bool cap;
    TSize2 size;
  } cases[] = {{kOne, onPrimary, 0, false, true, {1920, 1080}},   {kOne, onPrimary, 1, false, true, {1920, 1080}},
               {kOne, onPrimary, 0, true, false, {1920, 1080}},   {kTwo, onPrimary, 0, false, false, {1920, 1080}},
               {kTwo, onLeft, 1, false, false, {1280, 1024}},     {kTwo, onLeft, 2, false, true, {1280, 1024}},
               {kTwo, onPrimary, -1, false, true, {1920, 1080}},  {kTwo, onLeft, 7, true, false, {1280, 1024}},
               {{}, onPrimary, 0, false, false, {0, 0}}};
  for (const Case& c : cases) {
    const TMonitorCap got = MonitorSizeCap({c.mons, c.window, c.disabled, c.pref});
    EXPECT_EQ(got.Cap, c.cap) << c.mons.size() << " monitors, pref " << c.pref << " disabled " << c.disabled;
    EXPECT_EQ(got.Size, c.size) << c.window.Left;
  }
  // The rule's answer is what the drag gets.
  TCanResizeState s;
  // Setting 1 lifts the cap with two monitors; 2 brings it back below, and the width 3000 comes
  // down to the left monitor's 1280.
  const TMonitorCap uncapped = MonitorSizeCap({kTwo, onLeft, false, 1});
  s.MonitorW = uncapped.Size.W;
  s.MonitorH = uncapped.Size.H;
  s.CapAtMonitor = uncapped.Cap;
  EXPECT_EQ(CanResize({3000, 1000}, s), (TSize2{3000, 1000}));
  s.CapAtMonitor = MonitorSizeCap({kTwo, onLeft, false, 2}).Cap;
  EXPECT_EQ(CanResize({3000, 1000}, s), (TSize2{1280, 1000}));
}

TEST(WindowGeometry, WheelZoomSteps) {
  // The last row goes outside the accepted ranges: step 0 becomes 1, maximum 1000 becomes 500 and
  // minimum 10 becomes 50, so 501 wraps to 50. Arriving at 100 counts as not zoomed.
  struct Case {
    int cur, dir, step, max, min;
    int want;
    bool zoomed;
  } cases[] = {{100, 1, 10, 200, 50, 110, true}, {200, 1, 10, 200, 50, 50, true},  {50, -1, 10, 200, 50, 200, true},
               {105, -1, 10, 200, 50, 90, true}, {90, 1, 10, 200, 50, 100, false}, {500, 1, 0, 1000, 10, 50, true}};
  for (const Case& c : cases) {
    const TWheelZoom z = WheelZoomStep(c.cur, c.dir, c.step, c.max, c.min, false, 0, 0, 800, 600);
    EXPECT_EQ(z.Zoom, c.want) << c.cur << " " << c.dir;
    EXPECT_EQ(z.Zoomed, c.zoomed) << c.cur << " " << c.dir;
  }
  // The point under the cursor stays; the offset never shows past the picture.
  TWheelZoom z = WheelZoomStep(100, 1, 100, 200, 50, true, 400, 200, 800, 600);
  EXPECT_EQ(z.Zoom, 200);
  EXPECT_EQ(z.OfsX, 0);
  EXPECT_EQ(z.OfsY, 200);
  z = WheelZoomStep(100, 1, 100, 200, 50, true, 100, 200, 800, 600);
  // x = 100 would give (400 - 100) * 2 = 600, which is held to the limit of 400.
  EXPECT_EQ(z.OfsX, 400);
  EXPECT_EQ(WheelZoomStep(90, 1, 10, 200, 50, true, 100, 200, 800, 600).OfsX, 0) << "100% has no offset";
}

}  // namespace
}  // namespace kq
