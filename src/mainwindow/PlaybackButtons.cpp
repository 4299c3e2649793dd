/*
 * Maps playback actions, library states and file properties to button and model values, and builds
 * the pause text. Nothing here touches a button or model: callers pass in what they know and apply
 * the lists or flags that come back. The action tables are constant, and the other results depend
 * on the arguments alone.
 */
#include "mainwindow/PlaybackButtons.h"

#include <cmath>
#include <cwctype>

#include "core/SystemHelperFormat.h"

namespace kq {

// The tables are built on first use and live until the program ends, so the returned reference
// stays valid. A command or model missing from a table is to be left as it is, which makes an
// absent row different from a false or 0 one. The test compares rows in order.
const TPlayActionStates& StatesAfter(TPlayAction action) {
  static const TPlayActionStates kStop{{{100, false}, {101, true}, {104, false}, {67, false}},
                                       {{L"App.SuperPlay", 0, false},
                                        {L"Playback.Stop", 0, true},
                                        {L"Playback.Play", 0, true},
                                        {L"Player.SpeedPlay", 0, true}}};
  // The buttons match those of kStop; the difference lies in the models, where Playback.Stop
  // becomes 1 and App.SuperPlay is written with updating set.
  static const TPlayActionStates kPause{{{100, false}, {101, true}, {104, false}, {67, false}},
                                        {{L"App.SuperPlay", 0, true},
                                         {L"Playback.Stop", 1, true},
                                         {L"Playback.Play", 0, true},
                                         {L"Player.SpeedPlay", 0, true}}};
  static const TPlayActionStates kPlay{{{100, true}, {101, false}, {104, false}, {67, false}, {150, false}},
                                       {{L"App.SuperPlay", 1, true},
                                        {L"Playback.Stop", 0, true},
                                        {L"Playback.Play", 1, true},
                                        {L"Player.SpeedPlay", 0, true}}};
  // Only button 100 and two models are reset; the other buttons and models keep their values.
  static const TPlayActionStates kNothing{{{100, false}},
                                          {{L"App.SuperPlay", 0, false}, {L"Playback.Play", 0, false}}};
  static const TPlayActionStates kSpeed{{{100, false}, {101, false}, {104, true}, {67, false}},
                                        {{L"App.SuperPlay", 1, true},
                                         {L"Playback.Stop", 0, true},
                                         {L"Playback.Play", 0, true},
                                         {L"Player.SpeedPlay", 1, true},
                                         {L"Player.RadioRecord", 0, true}}};
  // A speed chosen in the menu: the radio recording goes on.
  static const TPlayActionStates kChosen{{{100, false}, {101, false}, {104, true}},
                                         {{L"App.SuperPlay", 1, true},
                                          {L"Playback.Play", 0, true},
                                          {L"Player.SpeedPlay", 1, true},
                                          {L"Playback.Stop", 0, true}}};
  // Like kStop but without button 67, which therefore keeps its state over a frame step.
  static const TPlayActionStates kStep{{{100, false}, {101, true}, {104, false}},
                                       {{L"App.SuperPlay", 0, false},
                                        {L"Playback.Stop", 0, true},
                                        {L"Playback.Play", 0, true},
                                        {L"Player.SpeedPlay", 0, true}}};
  switch (action) {
    case TPlayAction::Stop: return kStop;
    case TPlayAction::Pause: return kPause;
    case TPlayAction::PlayLoaded: return kPlay;
    case TPlayAction::PlayNothing: return kNothing;
    case TPlayAction::SpeedPlay: return kSpeed;
    case TPlayAction::SpeedChosen: return kChosen;
    case TPlayAction::AfterFrameStep: break;
  }
  // Reached by AfterFrameStep, and by a value outside the enum.
  return kStep;
}

// Only a disc pauses by itself; elsewhere a graph passing through a pause
// while it changes must not flip the button.
TFaceStep FaceForLibraryState(int32_t lastState, int32_t state, bool isDisc, bool pauseShown) {
  constexpr int32_t kPlaying = 1, kPaused = 3;
  // A lastState of -1 matches neither test, so a change the player made itself gives None.
  if (lastState == kPlaying && state == kPaused && isDisc) return TFaceStep::ShowPaused;
  // The disc flag is not asked for here; pauseShown alone tells a pause shown by the line above
  // from the player's own.
  if (lastState == kPaused && state == kPlaying && pauseShown) return TFaceStep::ShowPlaying;
  return TFaceStep::None;
}

std::vector<TEnableChange> EnabledButtonsFor(const TEnableInput& in) {
  bool sound = true, props = true;
  if (in.helperPresent) {
    // With no file loaded the sound button stays on, whatever hasAudio says.
    sound = in.fileLoaded ? in.hasAudio : true;
    props = in.hasVideo;
  }
  // Without the helper these two buttons go off, while sound and props above keep their default of
  // true.
  const bool video = in.helperPresent && in.hasVideo;
  return {{100, true},  {101, in.value},  {104, in.value},  {402, sound},
          {300, props}, {356, in.value},  {105, in.value},  {60, in.playlistCount > 0},
          {150, video}, {301, video}};
}

// An empty list, or a position of -1 in a list of several, leaves both on. With three entries,
// position 0 turns prev off and position 2 turns next off.
void PlaylistNavEnabled(int32_t count, int32_t pos, bool& prev, bool& next) {
  prev = next = true;
  if (count == 1) {
    prev = next = false;
  } else if (count > 1 && pos == count - 1) {
    next = false;
  } else if (count > 1 && pos == 0) {
    prev = false;
  }
}

// Without showPauseTime the result is the name alone, or empty if that is off too; showTotalTime
// then has no effect.
std::wstring PauseOsdText(const TPauseText& in) {
  std::wstring name;
  if (in.showNamePause) {
    name = in.fileName;
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  }
  if (!in.showPauseTime) return name;
  // Both values have to exceed 1000, which also keeps a zero duration out of the division. The
  // result is rounded down: 119000 of 120000 gives 99.
  const int64_t percent = in.duration > 1000 && in.position > 1000
                              ? static_cast<int64_t>(std::floor(100.0 / static_cast<double>(in.duration) *
                                                                static_cast<double>(in.position)))
                              : 0;
  // The doubled backslashes put the characters \r\n into the text as written, not a real line
  // break, and the test expects them so.
  const std::wstring tail = in.showNamePause ? L"\\r\\n" + name : std::wstring();
  std::wstring text = in.commandText + L": " + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, in.position);
  if (in.showTotalTime) text += L" / " + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, in.duration);
  return text + L" (" + std::to_wstring(percent) + L"%)" + tail;
}

}  // namespace kq
