// The main window's layout rules in the running player: the docked playlist
// takes its width from the video and gives it back exactly; the control
// panel follows the rule of a layout switch.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kPlay = 100, kControlPanel = 200, kFullScreen = 204, kPlayList = 206;
constexpr COLORREF kClip = RGB(0x33, 0x66, 0xCC);  // the clip's picture

// The pixels of a screen area near the clip's colour.
int ClipPixels(const RECT& area) {
  const ScreenImage img = GrabScreen(area);
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) {
      const COLORREF c = img.At(x, y);
      n += std::abs(GetRValue(c) - GetRValue(kClip)) <= 24 && std::abs(GetGValue(c) - GetGValue(kClip)) <= 24 &&
           std::abs(GetBValue(c) - GetBValue(kClip)) <= 24;
    }
  return n;
}

// The place of a window among its siblings, 0 the topmost.
int ZPlace(HWND w) {
  int i = 0;
  for (HWND h = GetWindow(GetParent(w), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT), ++i)
    if (h == w) return i;
  return -1;
}

class PanelStates : public PlayerTest {
 protected:
  void Start(void (*choose)(CXMLPrefs&)) { StartPlayer(choose, kMedia + L"long-a.mkv\r\n\r\n"); }
  void Cmd(int id) { TestCommand(id); }
  bool Shown(const std::wstring& name) {
    const ControlInfo c = Find(name);
    return c.Handle && !c.Has(L"hidden");
  }
  static std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
};

int switchRule = 0;

struct StartCase {
  int resize;        // "OnStart.Resize"
  bool closedInFull; // the last session ended in full screen
  bool full;
};
StartCase startCase;

// The start's layout: full screen when the start rule asks for it (2) or
// follows the last session (0) that ended in it; the window, centred first,
// comes back there, and a docked playlist takes its full-screen width.
TEST_F(PanelStates, StartRuleOpensInFullScreen) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  for (const StartCase c : {StartCase{2, false, true}, StartCase{0, true, true}, StartCase{0, false, false},
                            StartCase{1, true, false}}) {
    SCOPED_TRACE("rule " + std::to_string(c.resize) + (c.closedInFull ? ", closed in full screen" : ""));
    startCase = c;
    Start(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
      p.WriteInteger(L"OnStart.Resize", startCase.resize);
      p.WriteBool(L"FrontEnd.LastState.ClosedInFL", startCase.closedInFull);
      // Off the centre, where the stored place would put it.
      p.WriteInteger(L"FrontEnd.Pos.Left", 40);
      p.WriteInteger(L"FrontEnd.Pos.Top", 60);
      p.WriteInteger(L"FrontEnd.Pos.Right", 540);
      p.WriteInteger(L"FrontEnd.Pos.Bottom", 360);
      p.WriteBool(L"PlayList.OpenState.wasClosed", false);
      p.WriteInteger(L"Nastr.Size.WidthPLFS", 300);
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(session_->WaitForLog(L"-Core.LoadModules"));
    const RECT r = WindowRect(main_);
    const bool full = r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
    EXPECT_EQ(full, c.full) << Text(r);
    if (full && c.resize == 2) {
      EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 10000));
      const ControlInfo pl = Find(L"pnPlayList");
      EXPECT_EQ(pl.Bounds.right - pl.Bounds.left, 300) << "the full-screen width";
      Cmd(kFullScreen);
      RECT wa{};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
      RECT w{};
      EXPECT_TRUE(WaitUntil([&] {
        w = WindowRect(main_);
        return w.right - w.left < sw;
      }, 10000));
      EXPECT_NEAR(w.left - wa.left, (wa.right - wa.left - (w.right - w.left)) / 2, 1) << Text(w);
      EXPECT_NEAR(w.top - wa.top, (wa.bottom - wa.top - (w.bottom - w.top)) / 2, 1) << Text(w);
    }
    EXPECT_TRUE(session_->Exit());
    session_.reset();
    main_ = nullptr;
  }
}

// Full screen asked for while the file still opens (the switch runs in the
// opening's message pump, where the picture cannot be laid out yet): once the
// file is open the picture fills the screen, under either panel rule.
TEST_F(PanelStates, PictureFillsFullScreenSwitchedWhileTheFileOpens) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The clip is 4:3: bands above and below, the picture across the middle.
  const RECT bottom{sw / 2 - 10, sh - 60, sw / 2 + 10, sh - 40}, right{sw - 60, sh / 2 - 10, sw - 40, sh / 2 + 10};
  for (const int rule : {0, 1}) {
    SCOPED_TRACE("rule " + std::to_string(rule));
    switchRule = rule;
    Start(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
      p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
      p.WriteString(L"OSD.WithVideo", L"0");
      p.WriteInteger(L"FrontEnd.ControlPanelStates.WhenSwitchingModes", switchRule);
    });
    if (HasFatalFailure()) return;
    Cmd(kPlay);
    Cmd(kFullScreen);
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));
    const std::wstring log = session_->Log();
    ASSERT_LT(log.find(L"To Fullscreen"), log.find(L"-TPlayer.PlayFile")) << "the switch came after the opening";
    EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnControl"); }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return ClipPixels(bottom) == 400 && ClipPixels(right) == 400; }, 10000))
        << ClipPixels(bottom) << " and " << ClipPixels(right) << " of 400 are the picture";
    EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-fullscreen-opening-" + std::to_wstring(rule) + L".png"));
    EXPECT_TRUE(session_->Exit());
    session_.reset();
    main_ = nullptr;
  }
}

TEST_F(PanelStates, PlaylistTakesItsRememberedWidthFromTheVideoAndGivesItBackExactly) {
  Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);  // starts hidden
    p.WriteInteger(L"Nastr.Size.WidthPLOkno", 260);
  });
  ASSERT_FALSE(Shown(L"pnPlayList"));
  const HWND video = Find(L"pnVideo").Handle;
  ASSERT_NE(video, nullptr);
  const RECT window = WindowRect(main_), before = WindowRect(video);

  Cmd(kPlayList);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 10000));
  EXPECT_TRUE(session_->WaitForLog(L"TfrMain.ShowPlayList(True, True)"));
  const ControlInfo pl = Find(L"pnPlayList"), sp = Find(L"spPlayList");
  EXPECT_EQ(pl.Bounds.right - pl.Bounds.left, 260) << "the remembered windowed width";
  EXPECT_FALSE(sp.Has(L"hidden"));
  const RECT shown = WindowRect(video), windowShown = WindowRect(main_);
  EXPECT_TRUE(EqualRect(&window, &windowShown)) << Text(windowShown) << " was " << Text(window);
  EXPECT_EQ(shown.left, before.left);
  EXPECT_EQ(before.right - shown.right, 260 + (sp.Bounds.right - sp.Bounds.left)) << Text(shown) << " was " << Text(before);
  // The playlist at the window's right edge, its splitter just left of it,
  // both above the video.
  const RECT plRect = WindowRect(pl.Handle), spRect = WindowRect(sp.Handle);
  EXPECT_EQ(spRect.right, plRect.left) << Text(spRect) << " " << Text(plRect);
  EXPECT_EQ(shown.right, spRect.left) << Text(shown) << " " << Text(spRect);
  EXPECT_LT(ZPlace(pl.Handle), ZPlace(video));
  EXPECT_LT(ZPlace(sp.Handle), ZPlace(video));

  // Hidden: the video has its exact rectangle back, the window never moved.
  Cmd(kPlayList);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"pnPlayList"); }, 10000));
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = WindowRect(video);
    return EqualRect(&now, &before) != FALSE;
  })) << Text(WindowRect(video)) << " want " << Text(before);
  const RECT windowAfter = WindowRect(main_);
  EXPECT_TRUE(EqualRect(&window, &windowAfter)) << Text(windowAfter) << " was " << Text(window);

  // Narrowed with the splitter (a real drag), hidden and shown again: the
  // narrower width is the one remembered.
  Cmd(kPlayList);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 10000));
  ASSERT_TRUE(BringToFront(main_));
  const POINT grip = Center(Find(L"spPlayList").Handle);
  Drag(grip, POINT{grip.x + 40, grip.y});
  ASSERT_TRUE(WaitUntil([&] { return Find(L"pnPlayList").Bounds.right - Find(L"pnPlayList").Bounds.left < 260; }, 10000));
  const int narrowed = Find(L"pnPlayList").Bounds.right - Find(L"pnPlayList").Bounds.left;
  Cmd(kPlayList);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"pnPlayList"); }, 10000));
  Cmd(kPlayList);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 10000));
  EXPECT_EQ(Find(L"pnPlayList").Bounds.right - Find(L"pnPlayList").Bounds.left, narrowed);
}

// Full screen has a playlist width of its own; back in the window the
// playlist has its windowed width again.
TEST_F(PanelStates, PlaylistTakesItsWindowedWidthBackAfterFullScreen) {
  Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
    p.WriteInteger(L"Nastr.Size.WidthPLOkno", 260);
    p.WriteInteger(L"Nastr.Size.WidthPLFS", 400);
  });
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 10000));
  auto width = [&] { return Find(L"pnPlayList").Bounds.right - Find(L"pnPlayList").Bounds.left; };
  ASSERT_EQ(width(), 260);
  Cmd(kFullScreen);
  EXPECT_TRUE(WaitUntil([&] { return width() == 400; }, 10000)) << width() << ": not the full-screen width";
  Cmd(kFullScreen);
  EXPECT_TRUE(WaitUntil([&] { return width() == 260; }, 10000)) << width() << ": not the windowed width";
  EXPECT_TRUE(session_->WaitForLog(L"Correct playlist width else"));
}

// "Always show the caption in windowed mode": the caption bar comes back
// with the window even when the control panel stays hidden.
TEST_F(PanelStates, CaptionComesBackWithTheWindowWhileThePanelStaysHidden) {
  Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteInteger(L"FrontEnd.ControlPanelStates.WhenSwitchingModes", 1);
    p.WriteBool(L"FrontEnd.ControlPanelStates.AlwaysShowCaptionInWindowed", true);
  });
  ASSERT_TRUE(Shown(L"pnControl"));
  Cmd(kControlPanel);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"pnControl"); }, 10000));
  ASSERT_TRUE(Shown(L"KQCaption")) << "windowed: the caption stays";
  Cmd(kFullScreen);
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"KQCaption"); }, 10000)) << "full screen kept the caption";
  Cmd(kFullScreen);
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"KQCaption"); }, 10000)) << "the window came back without its caption";
  EXPECT_FALSE(Shown(L"pnControl"));
}

TEST_F(PanelStates, ControlPanelFollowsTheLayoutSwitchRule) {
  Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
    p.WriteInteger(L"FrontEnd.ControlPanelStates.WhenSwitchingModes", 1);  // full screen without, windowed as kept
  });
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(Shown(L"pnControl"));

  // Full screen takes the panel away; windowed mode brings it back.
  const RECT window = WindowRect(main_);
  Cmd(kFullScreen);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
  }, 10000)) << Text(WindowRect(main_));
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnControl"); }, 10000)) << "full screen kept the panel";
  EXPECT_FALSE(Shown(L"KQCaption"));
  // The video fills the screen.
  const RECT video = WindowRect(Find(L"pnVideo").Handle);
  EXPECT_EQ(video.bottom - video.top, sh) << Text(video);

  Cmd(kFullScreen);
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnControl"); }, 10000)) << "windowed mode did not bring the panel back";
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = WindowRect(main_);
    return EqualRect(&now, &window) != FALSE;
  }, 10000)) << Text(WindowRect(main_)) << " was " << Text(window);
  EXPECT_TRUE(Shown(L"KQCaption"));
  EXPECT_TRUE(session_->WaitForLog(L"+TfrMain.TogglePanels"));
}

// The built-in skin, quiet, switch rule 1 and the minimal time line on.
void MinTimeLinePrefs(CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OnOpen.SearchForNewFiles", L"0");
    p.WriteInteger(L"FrontEnd.ControlPanelStates.WhenSwitchingModes", 1);
    p.WriteBool(L"Mouse.Area.MinTL", true);
}

// With the minimal time line on, full screen without the panels shows the
// thin strip along the video's bottom edge: the played part orange, the rest
// grey, the orange part growing as the clip plays.
TEST_F(PanelStates, MinimalTimeLineRunsAlongTheBottomInFullScreen) {
  Start(&MinTimeLinePrefs);
  EXPECT_FALSE(Shown(L"pnTL")) << "nothing plays yet";
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_FALSE(Shown(L"pnTL")) << "the control panel is shown";
  Cmd(kFullScreen);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnTL") && !Shown(L"pnControl"); }, 10000));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  RECT strip{};
  ASSERT_TRUE(WaitUntil([&] {
    strip = WindowRect(Find(L"pnTL").Handle);
    return strip.left == 0 && strip.right == sw && strip.bottom == sh;
  }, 10000)) << Text(strip);
  EXPECT_EQ(strip.bottom - strip.top, 5);
  auto orange = [&] {
    const ScreenImage img = GrabScreen(strip);
    int n = 0;
    for (int x = 0; x < img.Width; ++x) {
      const COLORREF c = img.At(x, 2);
      n += GetRValue(c) > 230 && GetGValue(c) > 100 && GetGValue(c) < 160 && GetBValue(c) < 40;
    }
    return n;
  };
  int first = 0;
  ASSERT_TRUE(WaitUntil([&] { return (first = orange()) > 0; }, 10000))
      << "no played part";
  EXPECT_TRUE(WaitUntil([&] { return orange() > first + 10; }, 15000)) << first << " -> " << orange();
  const ScreenImage img = GrabScreen(strip);
  const COLORREF rest = img.At(img.Width - 2, 2);
  EXPECT_TRUE(GetRValue(rest) == 128 && GetGValue(rest) == 128 && GetBValue(rest) == 128)
      << std::hex << rest;
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-min-timeline.png"));

  // Windowed with its panel again, the strip goes.
  Cmd(kFullScreen);
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnControl") && !Shown(L"pnTL"); }, 10000));
}

// A press on the minimal time line seeks there and a drag along it seeks
// as it goes: the played part follows the mouse.
TEST_F(PanelStates, MinimalTimeLineSeeksWherePressedAndDragged) {
  Start(+[](CXMLPrefs& p) {
    MinTimeLinePrefs(p);
    p.WriteBool(L"Mouse.HoverCPanel", false);  // the bottom edge keeps the strip
  });
  Cmd(kPlay);
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));
  Cmd(kFullScreen);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(WaitUntil([&] {
    const RECT strip = WindowRect(Find(L"pnTL").Handle);
    return Shown(L"pnTL") && strip.left == 0 && strip.right == sw && strip.bottom == sh;
  }, 10000));
  ASSERT_TRUE(BringToFront(main_));
  auto played = [&] { return Find(L"pnTL_Left").Bounds.right - Find(L"pnTL_Left").Bounds.left; };
  ASSERT_LT(played(), sw / 2) << "a 30 s clip just started";

  // The press lands on the rest of the strip, three quarters along (22.5 s).
  Click(POINT{sw * 3 / 4, sh - 2});
  EXPECT_TRUE(session_->WaitForLog(L"TfrMain.StripSeekTo(", 10000));
  EXPECT_TRUE(WaitUntil([&] { return played() >= sw * 70 / 100 && played() <= sw * 85 / 100; }, 10000))
      << played() << " of " << sw;

  // Dragged back from there along the played part to a fifth.
  Drag(POINT{sw * 3 / 4, sh - 2}, POINT{sw / 5, sh - 2}, 20);
  EXPECT_TRUE(WaitUntil([&] { return played() >= sw * 15 / 100 && played() <= sw * 32 / 100; }, 10000))
      << played() << " of " << sw;
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-min-timeline-seek.png"));
}

}  // namespace
}  // namespace kq::test
