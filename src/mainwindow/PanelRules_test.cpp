// Hovering, the caption rule, the time line, the state rules on start and
// around a mode switch, and the video's move above the control panel.
#include "mainwindow/PanelRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(PanelRules, HoverChangesOnlyWhatDiffersAndYieldsToTheRegulators) {
  THoverInput in;
  EXPECT_FALSE(HoverCPanel(in, false, false).act) << "same states: nothing";
  THoverResult r = HoverCPanel(in, true, false);
  EXPECT_TRUE(r.act);
  EXPECT_TRUE(r.controlPanel && r.cpanelHoverShown && !r.caption && !r.captionHoverShown && !r.alignVideo);
  in.hoverCCaption = true;
  EXPECT_TRUE(HoverCPanel(in, true, false).caption) << "the caption comes with the panel";
  in.alwaysHideCaptionInFS = true;
  EXPECT_FALSE(HoverCPanel(in, true, true).caption) << "the caption is not touched";
  in.audioSkinLoaded = true;
  EXPECT_FALSE(HoverCPanel(in, true, false).cpanelHoverShown) << "the audio skin keeps the flag";
  in.playListVisible = true;
  EXPECT_TRUE(HoverCPanel(in, true, false).alignVideo);
  in.enableReg = true;
  in.regBottomZone = true;
  EXPECT_FALSE(HoverCPanel(in, true, false).act);
  in.regBottomZone = false;
  EXPECT_TRUE(HoverCPanel(in, true, false).act) << "regulators without the top or bottom zone";
}

TEST(PanelRules, FullScreenBottomEdgeShowsThePanelOnceAndAwayHidesIt) {
  TFullScreenHoverInput in;
  in.fullScreen = true;
  in.monitor = {-1280, 0, 0, 1024};  // a monitor left of the primary one
  in.cpHeight = 60;
  in.capHeight = 20;
  struct Case {
    int32_t x, y;
    bool last, call, enabled, newLast;
  } cases[] = {
      {-640, 1000, false, true, true, true},    // at the bottom edge: shown
      {-640, 964, false, true, true, true},     // the panel's top line counts
      {-640, 1000, true, false, false, true},   // still there: no second call
      {-640, 500, true, true, false, false},    // away: hidden
      {-640, 500, false, false, false, false},
      {100, 1000, false, false, false, false},  // another monitor's bottom
  };
  for (const Case& c : cases) {
    in.x = c.x;
    in.y = c.y;
    in.lastHover = c.last;
    const TFullScreenHoverResult r = FullScreenHover(in);
    EXPECT_EQ(r.call, c.call) << c.x << "," << c.y;
    EXPECT_EQ(r.enabled, c.enabled) << c.x << "," << c.y;
    EXPECT_EQ(r.lastHover, c.newLast) << c.x << "," << c.y;
  }
  in.x = -640;
  in.y = 1000;
  in.lastHover = false;
  TFullScreenHoverInput off = in;
  off.fullScreen = false;  // windowed: never
  EXPECT_FALSE(FullScreenHover(off).call);
  off = in;
  off.controlPanelVisible = true;  // shown by the user: left alone
  EXPECT_FALSE(FullScreenHover(off).call);
  off.cpanelHoverShown = true;
  EXPECT_TRUE(FullScreenHover(off).call);
  off = in;
  off.hoverCPanel = false;  // hovering off: nothing to show
  EXPECT_FALSE(FullScreenHover(off).call);
  off = in;
  off.playListVisible = true;  // under the playlist: remembered, but the playlist's own rules apply
  off.window = in.monitor;
  off.plWidth = off.plBottomWidth = 300;
  off.plHeight = 1024;
  off.x = -100;
  EXPECT_FALSE(FullScreenHover(off).call);
  EXPECT_TRUE(FullScreenHover(off).lastHover);
  off.x = -640;  // beside it: shown
  EXPECT_TRUE(FullScreenHover(off).call);
}

TEST(PanelRules, FullScreenTopEdgeBringsTheCaptionOverTheProgramsOwnWindow) {
  TFullScreenHoverInput in;
  in.fullScreen = true;
  in.monitor = in.window = {0, 0, 1280, 1024};
  in.cpHeight = 60;
  in.capHeight = 20;
  struct Case {
    const char* name;
    int32_t y;
    bool ownWindow, hoverCaption, alwaysHide, call, capVis;
  } cases[] = {
      {"top row over the player", 0, true, true, false, true, true},
      {"the caption's last row", 20, true, true, false, true, false},
      {"below the caption's strip", 21, true, true, false, false, false},
      {"over another program's window", 0, false, true, false, false, false},
      {"caption hover off: the caption alone follows", 0, true, false, false, false, true},
      {"caption never shown in full screen", 0, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in.x = 640;
    in.y = c.y;
    in.ownWindowUnder = c.ownWindow;
    in.hoverCCaption = c.hoverCaption;
    in.alwaysHideCaptionInFS = c.alwaysHide;
    in.lastHover = false;
    const TFullScreenHoverResult r = FullScreenHover(in);
    EXPECT_EQ(r.call && r.enabled, c.call);
    EXPECT_EQ(r.capVis && r.call, c.capVis);
  }
  // Without the caption's own hover the caption follows the pointer along the
  // top strip while the panel stays down.
  in.hoverCCaption = false;
  in.alwaysHideCaptionInFS = false;
  in.y = 5;
  in.lastHover = false;
  TFullScreenHoverResult r = FullScreenHover(in);
  EXPECT_TRUE(r.call);
  EXPECT_FALSE(r.enabled);
  EXPECT_TRUE(r.capVis);
  in.y = 500;
  r = FullScreenHover(in);
  EXPECT_TRUE(r.call);
  EXPECT_FALSE(r.capVis);
  in.controlPanelVisible = in.cpanelHoverShown = true;  // the panel is up: left alone
  EXPECT_FALSE(FullScreenHover(in).call);
}

TEST(PanelRules, FullScreenPlaylistAtTheRightEdge) {
  TPlaylistHoverInput in;
  in.fullScreen = in.showOnMouseEnter = in.hiddenByCmd = true;
  in.monitor = in.window = {0, 0, 1280, 1024};
  in.plWidth = 300;
  in.plBottomWidth = 300;
  struct Case {
    const char* name;
    int32_t x;
    bool lastPlVisible, playListVisible;
    int show;
  } cases[] = {
      {"within 160 pixels of the edge", 1130, false, false, 1},
      {"between the strip and the playlist", 1110, false, false, -1},
      {"over the shown playlist", 1000, true, true, 1},
      {"left of the shown playlist", 900, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in.x = c.x;
    in.y = 500;
    in.lastPlVisible = c.lastPlVisible;
    in.playListVisible = c.playListVisible;
    EXPECT_EQ(FullScreenPlaylistHover(in).show, c.show);
  }
  in.x = 1200;
  TPlaylistHoverInput off = in;
  off.enableReg = true;  // the edge zones own the right edge
  EXPECT_EQ(FullScreenPlaylistHover(off).show, -1);
  off = in;
  off.showOnMouseEnter = false;
  EXPECT_EQ(FullScreenPlaylistHover(off).show, -1);
  off = in;
  off.fullScreen = false;
  EXPECT_EQ(FullScreenPlaylistHover(off).show, -1);
  off = in;
  off.hiddenByCmd = false;  // shown by a command, and still up: left alone
  off.showedByCmd = true;
  off.playListVisible = true;
  EXPECT_EQ(FullScreenPlaylistHover(off).show, -1);
  off.playListVisible = false;  // gone since: the command no longer holds it
  EXPECT_FALSE(FullScreenPlaylistHover(off).showedByCmd);
  // Leaving the edge at the bottom brings up the control panel.
  off = in;
  off.lastHover = true;
  off.x = 600;
  off.y = 1010;
  off.cpHeight = 60;
  const TPlaylistHoverResult r = FullScreenPlaylistHover(off);
  EXPECT_EQ(r.show, 0);
  EXPECT_TRUE(r.showPanel);
}

TEST(PanelRules, CaptionAndTimeLine) {
  EXPECT_TRUE(CaptionVisibleFor(true, false, false, false));
  EXPECT_FALSE(CaptionVisibleFor(false, false, false, false));
  EXPECT_TRUE(CaptionVisibleFor(false, false, true, false));
  EXPECT_TRUE(CaptionVisibleFor(false, false, true, true)) << "hide-in-full-screen does not apply windowed";
  EXPECT_FALSE(CaptionVisibleFor(true, true, true, true));
  EXPECT_TRUE(TimeLineVisibleFor(true, true, false, false, true, 1));
  EXPECT_TRUE(TimeLineVisibleFor(true, false, true, false, true, 3));
  EXPECT_FALSE(TimeLineVisibleFor(true, false, false, false, true, 1)) << "windowed without the option";
  EXPECT_FALSE(TimeLineVisibleFor(true, true, false, true, true, 1));
  EXPECT_FALSE(TimeLineVisibleFor(true, true, false, false, true, 5));
  EXPECT_FALSE(TimeLineVisibleFor(true, true, false, false, true, 0));
  EXPECT_FALSE(TimeLineVisibleFor(false, true, false, false, true, 1));
}

TEST(PanelRules, StripSeekTargetScalesAndHoldsAtTheEnds) {
  struct Case {
    int x, width;
    int64_t duration, want;
  } cases[] = {
      {0, 1000, 60000, 0},          {500, 1000, 60000, 30000},   {1000, 1000, 60000, 60000},
      {1, 3, 1000, 333},            {2, 3, 1000, 667},           {-40, 1000, 60000, 0},
      {1300, 1000, 60000, 60000},   {10, 0, 60000, 0},           {10, 1000, 0, 0},
      {1279, 1280, 36000000000, 35971875000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripSeekTarget(c.x, c.width, c.duration), c.want) << c.x << " of " << c.width << " over " << c.duration;
}

TEST(PanelRules, PlaylistWidthAtStartLeavesRoomOrStays) {
  EXPECT_EQ(PlaylistWidthAtStart(300, 160, 400), 127);  // 300 + 160 + 13 > 400
  EXPECT_EQ(PlaylistWidthAtStart(200, 160, 373), -1);   // exactly fits
  EXPECT_EQ(PlaylistWidthAtStart(200, 160, 372), 27);
  EXPECT_EQ(PlaylistWidthAtStart(100, 160, 200), 0);    // never negative
}

TEST(PanelRules, OnPlayerStartTable) {
  using A = TPanelAction;
  const struct {
    int rule;
    bool fs, visible, last;
    A want;
  } cases[] = {
      {0, true, true, false, A::TogglePanels}, {0, false, true, false, A::None},
      {1, true, false, true, A::Toggle},       {1, true, true, false, A::Toggle},
      {1, false, false, true, A::None},  // windowed never shows a hidden panel
      {1, false, true, false, A::Toggle},      {1, false, true, true, A::None},
      {2, false, false, false, A::Toggle},     {2, true, true, false, A::None},
      {3, true, true, false, A::Toggle},       {3, false, false, false, A::None},
      {9, true, true, true, A::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OnPlayerStartAction(c.rule, c.fs, c.visible, c.last), c.want)
        << c.rule << " fs " << c.fs << " visible " << c.visible << " last " << c.last;
}

TEST(PanelRules, SwitchRulesRememberAndRestore) {
  using A = TPanelAction;
  TPanelMemory m;
  // Rule 1: the windowed state is kept; full screen hides, windowed brings back.
  EXPECT_EQ(SwitchModesBefore(1, false, true, m), A::None);
  EXPECT_TRUE(m.keptWindowed);
  EXPECT_EQ(SwitchModesAfter(1, true, true, m), A::TogglePanelsRefresh);
  EXPECT_EQ(SwitchModesBefore(1, true, false, m), A::None);
  EXPECT_EQ(SwitchModesAfter(1, false, false, m), A::TogglePanels);
  m = {};
  EXPECT_EQ(SwitchModesBefore(1, true, true, m), A::TogglePanels) << "shown in full screen, hidden windowed";
  // Rule 2: the state of the mode left goes into the mode entered.
  m = {};
  SwitchModesBefore(2, false, true, m);
  EXPECT_EQ(SwitchModesAfter(2, true, false, m), A::TogglePanels);
  SwitchModesBefore(2, true, false, m);
  EXPECT_EQ(SwitchModesAfter(2, false, false, m), A::None);
  // Rule 3: each mode remembers its own; windowed never seen shows the panel.
  m = {};
  EXPECT_EQ(SwitchModesAfter(3, false, false, m), A::TogglePanels);
  SwitchModesBefore(3, false, false, m);
  EXPECT_EQ(m.inWindowed, 1);
  EXPECT_EQ(SwitchModesAfter(3, true, true, m), A::TogglePanelsRefresh);
  SwitchModesBefore(3, true, true, m);
  EXPECT_EQ(SwitchModesAfter(3, false, true, m), A::TogglePanels) << "hidden when windowed was left";
  EXPECT_EQ(SwitchModesAfter(3, true, false, m), A::TogglePanels);
  EXPECT_EQ(SwitchModesAfter(0, true, false, m), A::None);
}

TEST(PanelRules, VideoMovesAboveThePanelAndBack) {
  TVideoShiftInput in;
  in.workArea = {0, 0, 1920, 1040};
  in.monitor = {0, 0, 1920, 1080};
  in.cpHeight = 72;
  in.capHeight = 27;
  in.vr = {100, 500, 900, 1000};  // bottom edge within a panel height of the work area's bottom
  TVideoShift shift;
  TMainRect up = VideoRectOnPanelShow(in, shift);
  EXPECT_TRUE(shift.shifted);
  EXPECT_EQ(up.Bottom, 1040 - 72);
  EXPECT_EQ(up.Bottom - up.Top, 500);
  in.vr = up;
  TMainRect back = VideoRectOnPanelHide(in, shift);
  EXPECT_EQ(back.Top, 500);
  EXPECT_EQ(back.Bottom, 1000);
  in.vr.Left += 10;
  in.vr.Right += 10;
  EXPECT_EQ(VideoRectOnPanelHide(in, shift).Top, up.Top) << "moved sideways: stays";
  // Clear of the bottom: no move, but room for the caption at the top.
  in.vr = {100, 10, 900, 400};
  TMainRect top = VideoRectOnPanelShow(in, shift);
  EXPECT_FALSE(shift.shifted);
  EXPECT_EQ(top.Top, 27);
  EXPECT_EQ(top.Bottom, 417);
}

}  // namespace
}  // namespace kq
