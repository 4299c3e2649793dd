/*
 * Pins down the display's rules by calling the layout functions directly with hand-built inputs,
 * so no window, player or renderer is needed. Placement, panel mapping and routing run as tables
 * of cases through a loop, and each case carries a `what` text that names it when an expectation
 * fails. The remaining tests feed small fonts, pictures and zone sizes whose results can be worked
 * out by hand. No state is shared between tests; within a test, later inputs are often copies of
 * an earlier one with a field or two changed, so editing a base input shifts the cases built from
 * it.
 */
#include "mainwindow/OsdLayout.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// The panel spans 0..800 across and 27..477 down, and the picture is 200 x 40. Centred, the left
// edge is (800 - 200) / 2 = 300; at the right it is 800 - 200 - 2 = 598. At the bottom the top
// edge is 477 - 40 - 2 = 435, while a transparent display at the top starts at 27 - 2 = 25. A
// regulator bar of 30 adds its full height: 25 + 30 = 55.
TEST(OsdLayout, AlignmentOverThePanel) {
  struct Case {
    const char* what;
    int pos;
    bool transparent, caption, fullScreen, hover;
    int regBar;
    int left, top;
    TVAlign align;
    // False just for position 9, where the place falls back to 0, 0 with top alignment, so a
    // caller must look at Known before relying on VAlign.
    bool known;
  } cases[] = {
      {"top left", 0, true, false, false, false, 0, 2, 25, TVAlign::vaTopLeft, true},
      {"top", 1, true, false, false, false, 0, 300, 25, TVAlign::vaTop, true},
      {"top right", 2, true, false, false, false, 0, 598, 25, TVAlign::vaTopRight, true},
      {"bottom left", 3, true, false, false, false, 0, 2, 435, TVAlign::vaBottomLeft, true},
      {"bottom, 2 above the edge", 4, true, false, false, false, 0, 300, 435, TVAlign::vaBottom, true},
      {"bottom right", 5, true, false, false, false, 0, 598, 435, TVAlign::vaBottomRight, true},
      {"unknown position", 9, true, false, false, false, 0, 0, 0, TVAlign::vaTop, false},
      {"a box below a caption is spaced", 1, false, true, false, false, 0, 300, 32, TVAlign::vaTop, true},
      {"full screen with the caption hovering", 1, false, true, true, true, 0, 300, 61, TVAlign::vaTop, true},
      {"the top zone bar pushes it down", 1, true, false, false, false, 30, 300, 55, TVAlign::vaTop, true},
  };
  for (const Case& c : cases) {
    TOsdAlignInput in;
    in.Pos = c.pos;
    in.Panel = Bounds(0, 27, 800, 450);
    in.BmpW = 200;
    in.BmpH = 40;
    in.TransparentBg = c.transparent;
    in.CaptionVisible = c.caption;
    in.FullScreen = c.fullScreen;
    in.CaptionHoverShown = c.hover;
    in.CaptionH = 27;
    in.RegBarH = c.regBar;
    const TOsdPlace p = OsdAlign(in);
    EXPECT_EQ(p.Left, c.left) << c.what;
    EXPECT_EQ(p.Top, c.top) << c.what;
    EXPECT_EQ(p.VAlign, c.align) << c.what;
    EXPECT_EQ(p.Known, c.known) << c.what;
  }
}

// Two rules that work together when panels change: which panel the display belongs to, then how
// far up a bottom display must move to clear the control panel.
TEST(OsdLayout, MappedToThePanelsAndKeptAboveTheControlPanel) {
  struct Case {
    const char* what;
    // `lastVisible` is the control panel's state at the previous call. Keep is expected where it
    // equals `visible` in full screen with the panel over the video; with `lastVisible` false the
    // same input maps to the video again.
    bool internalPl, plVisible, fullScreen, overVideo, visible, lastVisible;
    TOsdTarget target;
  } cases[] = {
      {"the video by default", false, false, false, false, false, false, TOsdTarget::Video},
      {"a docked playlist alone does not take it", false, true, false, false, false, false, TOsdTarget::Video},
      {"the internal playlist shown", true, true, true, true, true, true, TOsdTarget::PlayList},
      {"the internal playlist hidden", true, false, true, true, true, true, TOsdTarget::Video},
      {"full screen, panel over the video, unchanged", false, false, true, true, true, true, TOsdTarget::Keep},
      {"full screen, the panel just came", false, false, true, true, true, false, TOsdTarget::Video},
      {"full screen, panel not over the video", false, false, true, false, true, true, TOsdTarget::Video},
      {"windowed, panel over the video", false, false, false, true, true, true, TOsdTarget::Video},
  };
  for (const Case& c : cases) {
    TOsdMapInput in;
    in.InternalPlayList = c.internalPl;
    in.PlayListVisible = c.plVisible;
    in.FullScreen = c.fullScreen;
    in.CPanelOverVideo = c.overVideo;
    in.CPanelVisible = c.visible;
    in.LastCPanelVisible = c.lastVisible;
    EXPECT_EQ(OsdMapTarget(in), c.target) << c.what;
  }

  struct Edge {
    const char* what;
    bool fullScreen, overVideo, visible;
    int edge;
  } edges[] = {
      {"no panel over the video", true, false, true, -1},
      {"full screen, the panel's top", true, true, true, 1001},
      {"full screen, the panel gone: the window's bottom", true, true, false, 1080},
      {"windowed, the panel's top", false, true, true, 1001},
      {"windowed, the panel gone: the video's bottom", false, true, false, 600},
  };
  // The three heights differ (1001, 1080, 600), so the result tells which of them was picked. -1
  // means there is no line to stay above.
  for (const Edge& e : edges) {
    TOsdEdgeInput in;
    in.FullScreen = e.fullScreen;
    in.CPanelOverVideo = e.overVideo;
    in.CPanelVisible = e.visible;
    in.CPanelTop = 1001;
    in.WindowH = 1080;
    in.VideoBottom = 600;
    EXPECT_EQ(OsdPanelEdge(in), e.edge) << e.what;
  }
  // The bottom edge must end on the line: 1001 - 40 = 961, whichever side the display is aligned
  // to.
  for (TVAlign a : {TVAlign::vaBottom, TVAlign::vaBottomLeft, TVAlign::vaBottomRight})
    EXPECT_EQ(OsdTopAboveEdge(a, 1038, 40, 1001), 961);
  EXPECT_EQ(OsdTopAboveEdge(TVAlign::vaTop, 25, 40, 1001), 25) << "a display at the top stays";
  EXPECT_EQ(OsdTopAboveEdge(TVAlign::vaBottom, 1038, 40, -1), 1038) << "no panel over the video";
}

// First who may show a message at all, then where a message that passed is drawn and for how long.
TEST(OsdLayout, GateAndRoute) {
  TOsdGate g;
  g.PanelWidth = 400;
  EXPECT_TRUE(OsdPasses(g, false));
  TOsdGate notReady = g, busy = g, off = g, narrow = g, paused = g;
  notReady.Ready = false;
  busy.PlaylistBusy = true;
  off.Enabled = false;
  narrow.PanelWidth = 100;
  paused.TemporarilyDisabled = true;
  // A forced message gets past these three conditions, which are passing states of the program.
  // The switched-off setting and the narrow panel below stop even a forced one.
  for (const TOsdGate& held : {notReady, busy, paused}) {
    EXPECT_FALSE(OsdPasses(held, false));
    EXPECT_TRUE(OsdPasses(held, true)) << "a forced message passes";
  }
  for (const TOsdGate& never : {off, narrow}) EXPECT_FALSE(OsdPasses(never, true));

  // Base input for a file with a picture on screen. The cases copy it and change one or two
  // fields, so each expectation shows the effect of that change alone.
  auto playing = [] {
    TOsdRouteInput in;
    in.HasVideo = in.FileLoaded = in.PlayerExists = true;
    in.Text = L"Volume 50%";
    return in;
  };
  struct Case {
    const char* what;
    TOsdRouteInput in;
    bool toRenderer;
    std::wstring text;
    int interval;
    std::wstring route;
    bool eraseOwn, clearRenderer;
  };
  std::vector<Case> cases;
  cases.push_back({"video: the renderer draws it", playing(), true, L"", 0, L"WithVideo", true, false});
  // LastRoute is still the default "1" here, so the renderer may be holding a message and is
  // cleared. The zoomed case starts from "OverVideoOnly" and expects no clearing.
  TOsdRouteInput over = playing();
  over.OverVideoOnly = true;
  cases.push_back({"over video only", over, false, L"Volume 50%", 3000, L"OverVideoOnly", false, true});
  TOsdRouteInput zoomed = playing();
  zoomed.Zoomed = true;
  zoomed.LastRoute = L"OverVideoOnly";
  cases.push_back({"zoomed picture", zoomed, false, L"Volume 50%", 3000, L"OverVideoOnly", false, false});
  // The own window draws the text, yet the remembered route is "WithVideo", and neither side is
  // asked to erase. Buffering gives the same result.
  TOsdRouteInput mad = playing();
  mad.MadVR = true;
  cases.push_back({"a renderer without text", mad, false, L"Volume 50%", 3000, L"WithVideo", false, false});
  TOsdRouteInput buffering = playing();
  buffering.Buffering = true;
  cases.push_back({"buffering", buffering, false, L"Volume 50%", 3000, L"WithVideo", false, false});
  TOsdRouteInput idle;
  idle.Text = L"Hello";
  cases.push_back({"nothing loaded", idle, false, L"Hello", 3000, L"OverVideoOnly", false, false});
  // With a duration of 0 the text comes back empty and the interval is 100 ms rather than 0, so
  // the erase step still follows soon. A single space keeps its text but gets the same short
  // interval.
  TOsdRouteInput zero = idle;
  zero.Dur = 0;
  cases.push_back({"no display time", zero, false, L"", 100, L"OverVideoOnly", false, false});
  TOsdRouteInput blank = idle;
  blank.Text = L" ";
  cases.push_back({"a blank clears soon", blank, false, L" ", 100, L"OverVideoOnly", false, false});
  // An information line uses InfoLineDur, 5 by default, in place of Dur, and the extra 2 seconds
  // are added: 7000 ms.
  TOsdRouteInput info = idle;
  info.IsInfoLine = true;
  info.AdditionalDur = 2;
  cases.push_back({"information line", info, false, L"Hello", 7000, L"OverVideoOnly", false, false});
  // With drawing by the renderer switched off the route memory stays as it came in, "1".
  TOsdRouteInput own = playing();
  own.WithVideo = false;
  cases.push_back({"drawing by the renderer off", own, false, L"Volume 50%", 3000, L"1", false, false});
  TOsdRouteInput back = playing();
  back.LastRoute = L"OverVideoOnly";
  cases.push_back({"back to the renderer", back, true, L"", 0, L"WithVideo", true, false});
  for (const Case& c : cases) {
    const TOsdRoute r = OsdRoute(c.in);
    EXPECT_EQ(r.ToRenderer, c.toRenderer) << c.what;
    EXPECT_EQ(r.Text, c.text) << c.what;
    EXPECT_EQ(r.IntervalMs, c.interval) << c.what;
    EXPECT_EQ(r.Route, c.route) << c.what;
    EXPECT_EQ(r.EraseOwn, c.eraseOwn) << c.what;
    EXPECT_EQ(r.ClearRenderer, c.clearRenderer) << c.what;
  }
  // Only the full four-character sequence is replaced; the lone backslash r at the end stays as
  // two characters.
  EXPECT_EQ(OsdExpandLineBreaks(L"one\\r\\ntwo\\r"), L"one\r\ntwo\\r");
}

// The fake measure makes width plus height equal 11 * size + 6. Size 18 gives 204, over the 200
// available, and 17 gives 193, so 17 is the first that fits.
TEST(OsdLayout, FontShrinksToFitAndStopsAtTheMinimum) {
  int calls = 0;
  auto measure = [&](int size) {
    ++calls;
    return TTextSize{size * 10, size + 6};
  };
  EXPECT_EQ(OsdFitFontSize(20, 6, 200, measure), 17);
  EXPECT_EQ(OsdFitFontSize(20, 6, 1000, measure), 20);
  calls = 0;
  EXPECT_EQ(OsdFitFontSize(20, 6, 10, measure), 6) << "a text that never fits";
  // One measurement for each size from 20 down to 6, which is 15. Render creates a font per
  // measurement, so extra calls would cost real work.
  EXPECT_EQ(calls, 15);
  // A width of 0 stops the shrinking at once, although the height of 26 alone exceeds the 10
  // available.
  EXPECT_EQ(OsdFitFontSize(20, 6, 10, [](int) { return TTextSize{0, 26}; }), 20) << "nothing to measure";
}

// Right and bottom are exclusive, so pixels 1 and 2 of the first row become {1, 0, 3, 1}. The
// second row is all key colour and adds nothing.
TEST(OsdLayout, RegionRunsAndOutline) {
  const std::uint32_t k = kOsdKeyColor, a = 0xFFFFFF;
  const TOsdImage img{5, 3, {k, a, a, k, a, k, k, k, k, k, a, a, a, a, a}};
  const std::vector<TRect> want = {{1, 0, 3, 1}, {4, 0, 5, 1}, {0, 2, 5, 3}};
  EXPECT_EQ(OsdRegionRuns(img), want);
  EXPECT_TRUE(OsdRegionRuns(TOsdImage{2, 1, {k, k}}).empty());
  EXPECT_EQ(OsdOutlineOffsets(0), (std::vector<std::pair<int, int>>{{0, 0}}));
  const auto two = OsdOutlineOffsets(2);
  // Thickness 2 yields eight copies, against the single copy at the place itself for 0. The first
  // and last offsets fix the order as well.
  ASSERT_EQ(two.size(), 8u);
  EXPECT_EQ(two.front(), (std::pair<int, int>{-2, -2}));
  EXPECT_EQ(two.back(), (std::pair<int, int>{0, -2}));
}

// The scan reads values it has already changed. The middle 100 pulls both zeros to 50, then the
// right pixel, now 50, pulls the middle down to 75. A percentage of 0 changes nothing.
TEST(OsdLayout, AntialiasPullsNeighboursAlongTheScan) {
  TOsdImage img{3, 1, {0, 100, 0}};
  OsdAntialias(img, 50);
  EXPECT_EQ(img.Px, (std::vector<std::uint32_t>{50, 75, 50}));
  TOsdImage same{3, 1, {0, 100, 0}};
  OsdAntialias(same, 0);
  EXPECT_EQ(same.Px, (std::vector<std::uint32_t>{0, 100, 0}));
  // Blue alone: the black pixel is pulled to 67, then, as the wrapped right
  // neighbour of the same pixel, again to 111.
  TOsdImage blue{2, 1, {0, 0xC80000}};
  OsdAntialias(blue, 25);
  // Blue sits in the third byte: 0x6F is 111 and 0xC8 is 200.
  EXPECT_EQ(blue.Px[0], 0x6F0000u);
  EXPECT_EQ(blue.Px[1], 0xC80000u);
}

// Percentages become positions along the divided side: 50 and 25 of a height of 100 give y = 50
// and y = 25, and the 0 between them draws no line. For this radius of 2 the ends are inset by 2
// in the shape pass and by 1 otherwise.
TEST(OsdLayout, ZoneDividers) {
  const int p[3] = {50, 0, 25};
  EXPECT_EQ(ZoneDividers(1, 200, 100, 2, p, true), (std::vector<TLine>{{2, 50, 198, 50}, {2, 25, 198, 25}}));
  EXPECT_EQ(ZoneDividers(3, 200, 100, 2, p, false), (std::vector<TLine>{{1, 50, 199, 50}, {1, 25, 199, 25}}));
  const int third[3] = {33, 0, 0};
  // Layout 2 divides the width, so 33 percent of 200 puts a vertical line at x = 66.
  EXPECT_EQ(ZoneDividers(2, 200, 100, 2, third, true), (std::vector<TLine>{{66, 2, 66, 98}}));
  EXPECT_EQ(ZoneDividers(4, 200, 100, 2, p, false), (std::vector<TLine>{{100, 1, 100, 99}}));
  const int none[3] = {0, 0, 0};
  // With all percentages at 0, layout 4 falls back to five lines of its own, the second at x = 60.
  // A layout of 7 yields no lines.
  EXPECT_EQ(ZoneDividers(4, 200, 100, 2, none, true).size(), 5u);
  EXPECT_EQ(ZoneDividers(4, 200, 100, 2, none, true)[1], (TLine{60, 2, 60, 98}));
  EXPECT_TRUE(ZoneDividers(7, 200, 100, 2, p, true).empty());
}

}  // namespace
}  // namespace kq
