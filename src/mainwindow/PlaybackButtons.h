#pragma once
// What each playback action leaves on the fallback buttons and the state
// models, which buttons a loaded file enables, and the pause text.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

enum class TPlayAction : uint8_t { Stop, Pause, PlayLoaded, PlayNothing, SpeedPlay, SpeedChosen, AfterFrameStep };

// A button's Down state or a model's value; `set` false leaves it alone.
struct TDownChange {
  int32_t command = 0;
  bool down = false;
};
struct TModelChange {
  const wchar_t* name = nullptr;
  int32_t value = 0;
  bool updating = true;  // written with ModelsUpdating set
};
struct TPlayActionStates {
  std::vector<TDownChange> buttons;
  std::vector<TModelChange> models;
};
const TPlayActionStates& StatesAfter(TPlayAction action);

// What a tick does to the play button when the library changed its state
// by itself: a disc's still waiting for the user pauses it, and its end
// plays on. lastState: the state the last tick saw (-1 once the player
// acted since); pauseShown: the button shows such a pause.
enum class TFaceStep : uint8_t { None, ShowPaused, ShowPlaying };
TFaceStep FaceForLibraryState(int32_t lastState, int32_t state, bool isDisc, bool pauseShown);

struct TEnableInput {
  bool value = false;  // controls on
  bool helperPresent = true, fileLoaded = false, hasVideo = false, hasAudio = false;
  int32_t playlistCount = 0;
};
struct TEnableChange {
  int32_t command = 0;
  bool enabled = false;
};
std::vector<TEnableChange> EnabledButtonsFor(const TEnableInput& in);

// Previous (255) and next (254) entry buttons.
void PlaylistNavEnabled(int32_t count, int32_t pos, bool& prev, bool& next);

struct TPauseText {
  bool showPauseTime = false, showTotalTime = false, showNamePause = false;
  int64_t position = 0, duration = 0;
  std::wstring fileName;       // the loaded file's name part
  std::wstring commandText;    // the language text of the pause command
};
// The OSD line after a pause; empty: nothing shown.
std::wstring PauseOsdText(const TPauseText& in);

}  // namespace kq
