// Buttons and models after each playback action, the enable rules, the
// previous/next buttons and the pause text.
#include "mainwindow/PlaybackButtons.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kq {
namespace {

std::wstring Dump(const TPlayActionStates& s) {
  std::wstring out;
  for (const TDownChange& b : s.buttons) out += std::to_wstring(b.command) + (b.down ? L"v " : L"^ ");
  for (const TModelChange& m : s.models)
    out += std::wstring(m.name) + L"=" + std::to_wstring(m.value) + (m.updating ? L" " : L"! ");
  return out;
}

TEST(PlaybackButtons, StatesByAction) {
  const struct {
    TPlayAction a;
    const wchar_t* want;
  } cases[] = {
      {TPlayAction::Stop,
       L"100^ 101v 104^ 67^ App.SuperPlay=0! Playback.Stop=0 Playback.Play=0 Player.SpeedPlay=0 "},
      {TPlayAction::Pause,
       L"100^ 101v 104^ 67^ App.SuperPlay=0 Playback.Stop=1 Playback.Play=0 Player.SpeedPlay=0 "},
      {TPlayAction::PlayLoaded,
       L"100v 101^ 104^ 67^ 150^ App.SuperPlay=1 Playback.Stop=0 Playback.Play=1 Player.SpeedPlay=0 "},
      {TPlayAction::PlayNothing, L"100^ App.SuperPlay=0! Playback.Play=0! "},
      {TPlayAction::SpeedPlay, L"100^ 101^ 104v 67^ App.SuperPlay=1 Playback.Stop=0 Playback.Play=0 "
                               L"Player.SpeedPlay=1 Player.RadioRecord=0 "},
      {TPlayAction::SpeedChosen,
       L"100^ 101^ 104v App.SuperPlay=1 Playback.Play=0 Player.SpeedPlay=1 Playback.Stop=0 "},
      {TPlayAction::AfterFrameStep,
       L"100^ 101v 104^ App.SuperPlay=0! Playback.Stop=0 Playback.Play=0 Player.SpeedPlay=0 "},
  };
  for (const auto& c : cases) EXPECT_EQ(Dump(StatesAfter(c.a)), c.want);
}

TEST(PlaybackButtons, EnableRules) {
  auto map = [](const TEnableInput& in) {
    std::map<int, bool> m;
    for (const TEnableChange& c : EnabledButtonsFor(in)) m[c.command] = c.enabled;
    return m;
  };
  TEnableInput video{true, true, true, true, true, 3};
  auto m = map(video);
  EXPECT_TRUE(m[100] && m[101] && m[104] && m[402] && m[300] && m[356] && m[105] && m[60] && m[150] && m[301]);
  TEnableInput audio{true, true, true, false, true, 1};
  m = map(audio);
  EXPECT_TRUE(m[402]);
  EXPECT_FALSE(m[300] || m[150] || m[301]) << "no picture: no properties, frame step or screenshot";
  TEnableInput stopped{false, true, false, false, false, 0};
  m = map(stopped);
  EXPECT_TRUE(m[100] && m[402]);
  EXPECT_FALSE(m[101] || m[104] || m[356] || m[105] || m[60] || m[300]);
  TEnableInput noHelper{true, false, true, true, true, 1};
  m = map(noHelper);
  EXPECT_TRUE(m[402] && m[300]);
  EXPECT_FALSE(m[150] || m[301]);
}

// The button follows a pause the library made itself on a disc, and its
// end; a pause the player made, or one on another file, it leaves alone.
TEST(PlaybackButtons, FaceFollowsALibrarysOwnPause) {
  using S = TFaceStep;
  const struct {
    int32_t last, state;
    bool disc, shown;
    TFaceStep want;
  } cases[] = {
      {1, 3, true, false, S::ShowPaused},   // a disc's still waits
      {1, 3, false, false, S::None},        // a file passing through a pause
      {-1, 3, true, false, S::None},        // the player paused it
      {3, 3, true, true, S::None},          // the still holds on
      {3, 1, true, true, S::ShowPlaying},   // the still ended
      {3, 1, true, false, S::None},         // the player's own pause: its play sets the button
      {-1, 1, true, true, S::None},         // the player played: it set the button
      {1, 0, true, false, S::None},         // stopped
      {4, 3, true, false, S::None},         // speed play is the player's
  };
  for (const auto& c : cases)
    EXPECT_EQ(FaceForLibraryState(c.last, c.state, c.disc, c.shown), c.want)
        << c.last << "->" << c.state << " disc " << c.disc << " shown " << c.shown;
}

TEST(PlaybackButtons, PreviousAndNext) {
  const struct {
    int count, pos;
    bool prev, next;
  } cases[] = {{1, 0, false, false}, {3, 0, false, true}, {3, 2, true, false},
               {3, 1, true, true},   {0, -1, true, true}, {3, -1, true, true}};
  for (const auto& c : cases) {
    bool prev = false, next = false;
    PlaylistNavEnabled(c.count, c.pos, prev, next);
    EXPECT_EQ(prev, c.prev) << c.count << "/" << c.pos;
    EXPECT_EQ(next, c.next) << c.count << "/" << c.pos;
  }
}

TEST(PlaybackButtons, PauseText) {
  TPauseText t;
  t.commandText = L"Pause";
  t.position = 30000;
  t.duration = 120000;
  t.fileName = L"Clip.mkv";
  EXPECT_EQ(PauseOsdText(t), L"");
  t.showNamePause = true;
  EXPECT_EQ(PauseOsdText(t), L"CLIP.MKV");
  t.showPauseTime = true;
  EXPECT_EQ(PauseOsdText(t), L"Pause: 0:00:30 (25%)\\r\\nCLIP.MKV");
  t.showTotalTime = true;
  t.showNamePause = false;
  EXPECT_EQ(PauseOsdText(t), L"Pause: 0:00:30 / 0:02:00 (25%)");
  t.position = 1000;
  EXPECT_EQ(PauseOsdText(t), L"Pause: 0:00:01 / 0:02:00 (0%)") << "a second or less: 0 %";
}

}  // namespace
}  // namespace kq
