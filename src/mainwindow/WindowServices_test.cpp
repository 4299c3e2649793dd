/*
 * Checks the window-free decisions of WindowServices.h by feeding plain values and comparing the
 * results with fixed numbers, so no window or tray icon has to exist. Small rules are run as
 * tables of input and expected output, with the failing input streamed into the message or traced
 * by name. The drop test instead builds on a few shared places and preference sets, changing one
 * setting at a time to show which one alters the plan.
 */
#include "mainwindow/WindowServices.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace kq {
namespace {

TEST(TrayRules, ActionsAndWheel) {
  EXPECT_EQ(TrayActionCommand(0), 0);  // minimize/restore is the window's own
  EXPECT_EQ(TrayActionCommand(1), 102);
  EXPECT_EQ(TrayActionCommand(2), 254);
  EXPECT_EQ(TrayActionCommand(3), 255);
  EXPECT_EQ(TrayActionCommand(4), 405);
  EXPECT_EQ(TrayActionCommand(5), 0);
  // Inversion comes before the comparison with +120: in mode 0 an inverted -120 counts as up and
  // gives 403, while an inverted +120 gives 404.
  struct Case {
    int mode;
    int64_t delta;
    bool invert;
    int want;
  } cases[] = {
      {0, 120, false, 403}, {0, -120, false, 404}, {0, 240, false, 404},  // only exactly 120 is up
      {0, 120, true, 404},  {0, -120, true, 403},  {1, 120, false, 152}, {1, -120, false, 153},
      {2, 120, false, 106}, {2, -120, false, 107}, {3, 120, false, 0},   {7, 120, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrayWheelCommand(c.mode, c.delta, c.invert), c.want) << c.mode << " " << c.delta << " " << c.invert;
  // The limit of 4 pixels is inclusive and holds for either axis: (104, 96) is 4 away on both and
  // still near, while 5 on a single axis is already off the icon.
  EXPECT_TRUE(NearTrayIcon(104, 96, 100, 100));
  EXPECT_FALSE(NearTrayIcon(105, 100, 100, 100));
  EXPECT_FALSE(NearTrayIcon(100, 95, 100, 100));
  EXPECT_EQ(CutText(std::wstring(100, L'a'), 63).size(), 63u);
  EXPECT_EQ(CutText(L"short", 63), L"short");
}

TEST(ExtraButtons, EachRowBackwardFirst) {
  // Values outside rows 0 to 5, negative ones included, must give 0 for both buttons. In row 0 the
  // first button gives 404, the same command the tray wheel gives for a turn down in mode 0.
  struct Case {
    int additional, first, second;
  } cases[] = {{0, 404, 403}, {1, 255, 254}, {2, 153, 152}, {3, 155, 154}, {4, 506, 507}, {5, 107, 106},
               {6, 0, 0},     {7, 0, 0},     {-1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ExtraButtonCommand(c.additional, false), c.first) << c.additional;
    EXPECT_EQ(ExtraButtonCommand(c.additional, true), c.second) << c.additional;
  }
}

// LooseAudio is derived from the kind, so names made here are audio under both precise and loose
// typing, or under neither. A case where the two disagree has to fill in TDropName directly.
TDropName N(const wchar_t* name, TDropKind kind, bool dir = false) { return {name, kind, kind == TDropKind::Audio, dir}; }

TEST(DropPlan, WhatADropDoes) {
  const TDropPrefs defaults;
  TDropPlace video;
  // FileLoaded stays false here, which is why a subtitle dropped on this place later joins the
  // list instead of the media.
  video.OverVideo = true;
  // One long name on the video: added and played, the list kept.
  const std::wstring longName = L"C:\\" + std::wstring(300, L'x') + L".mkv";
  // The path is 3 + 300 + 4 = 307 characters, longer than the classic Windows limit of 260, and
  // must come through uncut.
  TDropPlan p = PlanDrop({{longName, TDropKind::Video, false, false}}, video, defaults);
  ASSERT_EQ(p.Accepted.size(), 1u);
  EXPECT_EQ(p.Accepted[0], longName);
  EXPECT_EQ(p.Action, TDropAction::AddElsewhere);
  EXPECT_TRUE(p.Play);
  EXPECT_FALSE(p.Clear);
  EXPECT_TRUE(p.SingleFile);

  // Replacing when dropped on the video; only appended on the caption bar.
  TDropPrefs replaceOnVideo;
  replaceOnVideo.AddReplacing = 1;
  EXPECT_TRUE(PlanDrop({N(L"a.mkv", TDropKind::Video)}, video, replaceOnVideo).Clear);
  // A default TDropPlace has no flag set, which stands for a drop outside the video, the playlist
  // and the controls.
  const TDropPlan caption = PlanDrop({N(L"a.mkv", TDropKind::Video)}, TDropPlace{}, replaceOnVideo);
  EXPECT_FALSE(caption.Clear);
  EXPECT_FALSE(caption.Play);
  TDropPrefs always;
  // With 2 the list is cleared and played even at the place where 1 only appended.
  always.AddReplacing = 2;
  const TDropPlan a = PlanDrop({N(L"a.mkv", TDropKind::Video)}, TDropPlace{}, always);
  EXPECT_TRUE(a.Clear);
  EXPECT_TRUE(a.Play);

  // A text file among videos is left out; alone it is taken.
  p = PlanDrop({N(L"a.mkv", TDropKind::Video), N(L"b.txt", TDropKind::Other), N(L"c", TDropKind::Other, true)}, video,
               defaults);
  // The folder "c" has kind Other just like b.txt, yet it is kept: IsDir exempts it from the type
  // filter.
  EXPECT_EQ(p.Accepted, (std::vector<std::wstring>{L"a.mkv", L"c"}));
  EXPECT_EQ(p.Unknown, (std::vector<std::wstring>{L"b.txt"}));
  EXPECT_EQ(PlanDrop({N(L"b.txt", TDropKind::Other)}, video, defaults).Accepted.size(), 1u);
  TDropPrefs loose;
  loose.ExtPrecise = false;
  p = PlanDrop({N(L"a.mkv", TDropKind::Video), N(L"b.txt", TDropKind::Other)}, video, loose);
  EXPECT_EQ(p.Accepted.size(), 2u);
  EXPECT_FALSE(p.SingleFile);

  // Tracks for the playing media.
  TDropPlace control;
  control.OverControl = control.OverControlWithVideo = control.FileLoaded = true;
  // Passing the "always replace" preferences makes the Clear check below meaningful, since they
  // clear the list for an ordinary drop.
  p = PlanDrop({N(L"x.wav", TDropKind::Audio)}, control, always);
  EXPECT_EQ(p.Action, TDropAction::SoundExternal);
  EXPECT_FALSE(p.Clear);  // a track never clears the list it plays from
  EXPECT_EQ(p.Last, L"x.wav");
  EXPECT_EQ(PlanDrop({N(L"x.srt", TDropKind::Subtitle)}, control, defaults).Action, TDropAction::SubsExternal);
  TDropPlace loadedVideo = video;
  loadedVideo.FileLoaded = true;
  EXPECT_EQ(PlanDrop({N(L"x.srt", TDropKind::Subtitle)}, loadedVideo, defaults).Action, TDropAction::SubsExternal);
  // A subtitle while nothing is loaded joins the list like any name.
  EXPECT_EQ(PlanDrop({N(L"x.srt", TDropKind::Subtitle)}, video, defaults).Action, TDropAction::AddElsewhere);

  // On the docked playlist: the menu may ask; "always replace" replaces without playing.
  TDropPlace list;
  list.OverPlaylist = list.PlaylistButtonDown = true;
  p = PlanDrop({N(L"a.mkv", TDropKind::Video), N(L"b.mkv", TDropKind::Video)}, list, defaults);
  EXPECT_EQ(p.Action, TDropAction::AddAskFirst);
  EXPECT_TRUE(p.Ask);
  // 3 is the default of DragToPL, handed on as the add position.
  EXPECT_EQ(p.AddPosition, 3);
  p = PlanDrop({N(L"a.mkv", TDropKind::Video)}, list, always);
  EXPECT_EQ(p.Action, TDropAction::ReplaceNoPlay);
  EXPECT_TRUE(p.Clear);
  EXPECT_FALSE(p.Play);
  TDropPrefs negative;
  // A negative AddReplacing turns the drop into Nothing even though the name itself is a known
  // video.
  negative.AddReplacing = -1;
  EXPECT_EQ(PlanDrop({N(L"a.mkv", TDropKind::Video)}, video, negative).Action, TDropAction::Nothing);
  // Being taken despite an unknown type is reserved for a lone name; with two, both are left out
  // and nothing remains to add.
  EXPECT_EQ(PlanDrop({N(L"b.txt", TDropKind::Other), N(L"c.txt", TDropKind::Other)}, video, defaults).Action,
            TDropAction::Nothing);
}

TEST(QuarterMarks, IntervalsAndPercents) {
  const int64_t d = 40 * 60000;  // 40 minutes: quarters of 10
  // A quarter is 2400000 / 4 = 600000 ms, so at 590000 the wait is the 10000 ms left to the first
  // mark.
  EXPECT_EQ(PosDurInterval(d, 0), 600000);
  EXPECT_EQ(PosDurInterval(d, 590000), 10000);
  EXPECT_EQ(PosDurInterval(d, 599001), 600000);  // 999 ms left waits a whole quarter
  EXPECT_EQ(PosDurInterval(d, 599000), 1000);
  EXPECT_EQ(PosDurInterval(3, 0), 0);
  // The factor 101 gives 1200000 * 101 / 2400000 = 50.5, cut to 50. For the early tick below,
  // 595000 * 101 / 2400000 is about 25.04 and reads 25, where a factor of 100 would give 24.
  EXPECT_EQ(PosDurPercent(d / 2, d), 50);
  EXPECT_EQ(PosDurPercent(d / 4, d), 25);
  EXPECT_EQ(PosDurPercent(d - d / 4, d), 75);
  EXPECT_EQ(PosDurPercent(d / 4 - 5000, d), 25);  // a tick a little early still reads 25
  EXPECT_TRUE(PosDurShows(d * 3 / 4, d));
  EXPECT_FALSE(PosDurShows(d * 95 / 100, d));
  EXPECT_FALSE(PosDurShows(0, 0));
}

TEST(Chapters, StartFromTheName) {
  // 12 minutes 30 seconds are 750 s, hence 750000 ms. The closing bracket is required, but neither
  // a space nor any text has to follow it.
  struct Case {
    const wchar_t* name;
    int64_t want;
  } cases[] = {{L"[0:12:30] Middle", 750000}, {L"[1:00:05]x", 3605000}, {L"Opening", 0},
               {L"[a:bc:de] odd", 0},        {L"[0:12:30]", 750000},  {L"[0:12:30", 0}, {L"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ChapterStartMs(c.name), c.want) << std::string(c.name, c.name + wcslen(c.name));
}

TEST(Dialogs, FormsToFrontInTheirOrderAndTheSchedulerLast) {
  using V = std::vector<std::wstring>;
  EXPECT_EQ(FormsToFront({}), V{});
  // The result follows the program's fixed order, not the order of the input. The scheduler case
  // below expects that class twice: at its own place and again at the end.
  EXPECT_EQ(FormsToFront({L"KQInfo", L"TfrVideoProps", L"KQOpenURL"}), (V{L"KQOpenURL", L"TfrVideoProps", L"KQInfo"}));
  EXPECT_EQ(FormsToFront({L"TfrSubtitles", L"TfrScheduler", L"TfrmAutoSeek"}),
            (V{L"TfrmAutoSeek", L"TfrScheduler", L"TfrSubtitles", L"TfrScheduler"}));
  EXPECT_EQ(FormsToFront({L"CorvalynFront", L"KQConfig"}), V{}) << "the main window and others stay where they are";
  EXPECT_EQ(FormsToFront({L"KQRadioSettings", L"KQFavoriteFolders", L"KQRadioStations"}),
            (V{L"KQRadioStations", L"KQFavoriteFolders", L"KQRadioSettings"}));
}

TEST(Dialogs, CentredOnTheHostInsideItsWorkArea) {
  const TMainRect work{0, 0, 1920, 1040};
  // In the first case the left edge is 100 + (800 - 400) / 2 = 300. In the second, centring would
  // give 1420 to 1980, so the dialog is shifted left to end at 1920, and its top rises from -88 to
  // 0. The oversized dialog keeps its full size and runs past the right and bottom edges.
  struct Case {
    const char* name;
    TMainRect host;
    int32_t w, h;
    TMainRect want;
  } cases[] = {
      {"over the host's middle", {100, 100, 900, 700}, 400, 200, {300, 300, 700, 500}},
      {"held at the work area's corner", {1500, 0, 1900, 300}, 560, 476, {1360, 0, 1920, 476}},
      {"host partly off the left edge", {-500, 200, 100, 600}, 400, 200, {0, 300, 400, 500}},
      {"dialog larger than the area keeps its top-left", {0, 0, 1920, 1040}, 2000, 1200, {0, 0, 2000, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMainRect r = CentredOnHost(c.w, c.h, c.host, work);
    EXPECT_EQ(r.Left, c.want.Left);
    EXPECT_EQ(r.Top, c.want.Top);
    EXPECT_EQ(r.Right, c.want.Right);
    EXPECT_EQ(r.Bottom, c.want.Bottom);
  }
}

}  // namespace
}  // namespace kq
