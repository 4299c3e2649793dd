// The window fit to the picture, the playlist width toggle and the window
// switches of the command line.
#include "mainwindow/WindowFit.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// The picture is scaled into the panel with its aspect kept, and the window loses the bars.
// 640x480 in an 800x450 panel is shown 600 wide; the 8 pixels by which the form exceeds the panel
// are added, giving 608.
TEST(WindowFit, FitRemovesTheBarsAndKeepsTheCentre) {
  TFitInput in;
  in.formLeft = 100;
  in.formTop = 50;
  in.formW = 808;
  in.formH = 557;
  in.panelW = 800;
  in.panelH = 450;
  in.videoW = 640;  // 4:3 in a 16:9 panel: bars at the sides
  in.videoH = 480;
  TFitResult r = FitWindowToVideoRect(in);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.width, 608);
  // The window loses 808 - 608 = 200 pixels, half on each side, so the left edge moves from 100 to
  // 200.
  EXPECT_EQ(r.left, 100 + 100);
  EXPECT_EQ(r.height, 557);
  in.playListW = 200;
  EXPECT_EQ(FitWindowToVideoRect(in).width, 808) << "the docked playlist is added";
  in.playListW = 0;
  in.keepCentre = false;
  EXPECT_EQ(FitWindowToVideoRect(in).left, 100);
  // 2.35:1 in 16:9: bars at top and bottom.
  in.keepCentre = true;
  // 1880x800 across 800 pixels is 340 high, rounded from 340.4. extraH and the same 8 pixels are
  // added, and the top moves down by 55 to hold the centre.
  in.videoW = 1880;
  in.videoH = 800;
  in.extraH = 99;
  r = FitWindowToVideoRect(in);
  EXPECT_EQ(r.height, 340 + 99 + 8);
  EXPECT_EQ(r.top, 50 + (557 - 447) / 2);
  EXPECT_EQ(r.width, 808);
  in.videoW = 1600;  // same aspect
  in.videoH = 900;
  EXPECT_FALSE(FitWindowToVideoRect(in).changed);
  // A height of 0 gives no aspect to work with; the answer is "no change" and not a failure.
  in.videoH = 0;
  EXPECT_FALSE(FitWindowToVideoRect(in).changed);
}

// st carries the remembered width from call to call, so the order of the calls matters: the first
// saves 300 and returns 1000 - 100 = 900, the second gives the 300 back. Later cases set st anew
// when they need a certain start.
TEST(WindowFit, PlaylistSizeToggleReturnsButNotBelowTheMinimum) {
  TPlaylistSizeInput in;
  in.formW = 1000;
  in.playListW = 300;
  in.minWidthPL = 150;
  in.playListVisible = true;
  TPlaylistSizeState st;
  EXPECT_EQ(TogglePlaylistSize(in, st), 900);
  in.playListW = 900;
  EXPECT_EQ(TogglePlaylistSize(in, st), 300);
  // Saved below the minimum video width: raised to it.
  st = {1, 40};
  EXPECT_EQ(TogglePlaylistSize(in, st), 100);
  // Window narrower than saved + 220: back to the playlist minimum.
  st = {1, 850};
  // 850 + 220 = 1070 is more than the form's 1000, so the saved width is dropped. The 300 above
  // was accepted because 520 fits.
  EXPECT_EQ(TogglePlaylistSize(in, st), 150);
  // Audio skin with the compact list and an audio file: all but 13 pixels.
  st = {};
  in.playListW = 300;
  in.minAudioList = in.audioSkin = in.audioFileOrNothing = true;
  EXPECT_EQ(TogglePlaylistSize(in, st), 987);
  st = {};
  // Full screen overrides the compact audio rule although its three flags are still set.
  in.fullScreen = true;
  EXPECT_EQ(TogglePlaylistSize(in, st), 900);
  in.hasVideo = false;
  EXPECT_EQ(TogglePlaylistSize(in, st), std::nullopt) << "compact audio view keeps its width";
}

TEST(WindowFit, AudioFileOrNothingGoesByTheAudioMasks) {
  // Case is ignored, and an extension has to match a whole entry, so .mp does not pass for .MP3.
  // It is taken from the last part of the path: the dot in the folder Music.ogg does not count.
  const std::wstring masks = L"*.MP3;*.OGG;*.FLAC;";
  struct Case {
    const wchar_t* file;
    bool audio;
  } const cases[] = {
      {L"", true},
      {L"C:\\Music\\song.mp3", true},
      {L"C:\\Music\\Song.Flac", true},
      {L"C:\\Video\\clip.mp4", false},  // a video, even shown as a cover
      {L"C:\\Music\\part.mp", false},    // only a prefix of a mask
      {L"C:\\Music\\noext", false},
      {L"C:\\Music.ogg\\noext", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AudioFileOrNothing(c.file, masks), c.audio) << c.file;
  EXPECT_FALSE(AudioFileOrNothing(L"song.mp3", L"")) << "no audio types known";
}

TEST(WindowFit, ShowPlayListKeepsTheWindowWidthAndRemembersTheWindowedWidth) {
  TShowPlayListInput base;
  base.windowW = 800;
  base.videoPanelH = 400;
  base.playListBottomH = 30;
  // The panel's present width differs from the remembered 300 on purpose: the result then shows
  // which of the two was used.
  base.panelW = 240;
  base.widthPLOkno = 300;
  base.minWidthPL = 160;
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain function pointer, so a row states just what
    // differs from base.
    void (*set)(TShowPlayListInput&);
    bool skip;
    int32_t growH, panelW, widthPLOkno;
    bool splitter, corrected;
  } cases[] = {
      {"show: the remembered width", [](TShowPlayListInput& i) { i.visibility = true; }, false, 0, 300, 300, true, false},
      {"shown already, button down: nothing", [](TShowPlayListInput& i) { i.visibility = i.panelVisible = i.buttonDown = true; },
       true, 0, 240, 300, true, false},
      {"shown but button up: done again", [](TShowPlayListInput& i) { i.visibility = i.panelVisible = true; }, false, 0, 300,
       300, true, false},
      {"hide: the width is remembered", [](TShowPlayListInput& i) { i.panelVisible = i.buttonDown = true; }, false, 0, 240,
       240, false, false},
      {"hide in full screen: not remembered",
       [](TShowPlayListInput& i) { i.panelVisible = i.buttonDown = i.fullScreen = true; }, false, 0, 240, 300, false, false},
      {"show in full screen: the panel keeps its width",
       [](TShowPlayListInput& i) { i.visibility = i.fullScreen = true; }, false, 0, 240, 300, true, false},
      {"a low video panel: the window grows",
       [](TShowPlayListInput& i) { i.visibility = true, i.videoPanelH = 20; }, false, 25, 300, 300, true, false},
      {"narrower than the minimum: corrected", [](TShowPlayListInput& i) { i.visibility = true, i.widthPLOkno = 100; },
       false, 0, 160, 100, true, true},
      {"audio view: the whole window", [](TShowPlayListInput& i) { i.visibility = i.audioView = true; }, false, 0, 800, 300,
       true, false},
      {"audio view in full screen: no splitter",
       [](TShowPlayListInput& i) { i.visibility = i.audioView = i.fullScreen = true; }, false, 0, 800, 300, false, false},
      {"compact audio list: all but the frame",
       [](TShowPlayListInput& i) { i.visibility = i.compactAudio = true; }, false, 0, 790, 300, true, true},
  };
  for (const Case& c : cases) {
    // A fresh copy keeps the flags set by one case out of the next.
    TShowPlayListInput in = base;
    c.set(in);
    const TShowPlayListResult r = ShowPlayListLayout(in);
    EXPECT_EQ(r.skip, c.skip) << c.what;
    // With skip set there is no layout to apply, so the row's remaining expected values are not
    // compared.
    if (c.skip) continue;
    EXPECT_EQ(r.growH, c.growH) << c.what;
    EXPECT_EQ(r.panelW, c.panelW) << c.what;
    EXPECT_EQ(r.widthPLOkno, c.widthPLOkno) << c.what;
    EXPECT_EQ(r.splitterVisible, c.splitter) << c.what;
    EXPECT_EQ(r.widthCorrected, c.corrected) << c.what;
  }
  // With UseAlign: a full-screen picture keeps its size when the playlist
  // comes over it, unless a panel was shown by hovering.
  TShowPlayListInput fs = base;
  // alignDecided tells whether alignVideo carries an answer at all. Here it does, and the answer
  // is no until hoverShown is set.
  fs.visibility = fs.useAlign = fs.panelsShown = fs.fullScreen = true;
  EXPECT_TRUE(ShowPlayListLayout(fs).alignDecided);
  EXPECT_FALSE(ShowPlayListLayout(fs).alignVideo);
  fs.hoverShown = true;
  EXPECT_TRUE(ShowPlayListLayout(fs).alignVideo);
  // hoverShown is still set, so clearing panelsShown alone takes the decision away.
  fs.panelsShown = false;
  EXPECT_FALSE(ShowPlayListLayout(fs).alignDecided) << "no panels shown: left as it is";
}

TEST(WindowFit, LeavingFullScreenGivesThePlaylistItsWindowedWidthBack) {
  struct Case {
    int32_t windowW, okno;
    bool compact, visible;
    // An empty optional means that the panel keeps the width it has, which is not the same as a
    // width of 0.
    std::optional<int32_t> want;
  } cases[] = {
      {800, 260, false, true, 260},   // room enough: the remembered width
      {800, 600, false, true, 600},   // exactly 200 left
      {800, 601, false, true, 600},   // too wide: all but 200
      {200, 50, false, true, std::nullopt},  // a window of 200 or less keeps it
      {800, 260, true, true, 790},    // the compact audio list: all but its strip
      {800, 260, true, false, 260},   // hidden: the windowed width
  };
  for (const Case& c : cases) {
    TWindowedPlaylistInput in;
    in.windowW = c.windowW;
    in.widthPLOkno = c.okno;
    in.compactAudio = c.compact;
    in.playListVisible = c.visible;
    EXPECT_EQ(WindowedPlaylistWidth(in).width, c.want) << c.windowW << " " << c.okno << " " << c.compact;
  }
}

TEST(WindowFit, CommandLineZoomAndRatio) {
  // The steps are the percentage minus 50. One number serves both axes; a colon separates x from
  // y.
  EXPECT_EQ(CmdLineZoomSteps(L"100").x, 50);
  EXPECT_EQ(CmdLineZoomSteps(L"100").y, 50);
  EXPECT_EQ(CmdLineZoomSteps(L"120:80").x, 70);
  EXPECT_EQ(CmdLineZoomSteps(L"120:80").y, 30);
  EXPECT_EQ(CmdLineZoomSteps(L"big").x, -50) << "not a number counts as 0";
  // A ratio needs both sides, so a single number gives no value. A side that is not a number still
  // makes a pair, with 0 in its place.
  EXPECT_EQ(CmdLineRatio(L"16"), std::nullopt);
  EXPECT_EQ(CmdLineRatio(L"16:9"), std::make_pair(16, 9));
  EXPECT_EQ(CmdLineRatio(L"x:9"), std::make_pair(0, 9));
}

}  // namespace
}  // namespace kq
