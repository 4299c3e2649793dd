#pragma once
// The taskbar thumbnail's five buttons, the overlay icon and the progress
// state, decided from what the window knows. The window only applies them.
#include <array>
#include <cstdint>

namespace kq {

// Icons of the thumbnail image list.
enum TThumbIcon : int32_t {
  kThumbIconPrev = 0,
  kThumbIconStop = 1,
  kThumbIconPause = 2,
  kThumbIconPlay = 3,
  kThumbIconNext = 4,
  kThumbIconFullScreen = 5,
  kThumbIconNone = -1,
};

enum class TThumbProgress { None, Normal, Paused };

struct TThumbButton {
  bool enabled = false;  // else shown but not clickable
  int32_t icon = kThumbIconNone;
};

struct TThumbBar {
  std::array<TThumbButton, 5> buttons{};
  int32_t overlay = kThumbIconNone;
  TThumbProgress progress = TThumbProgress::None;
};

// Commands of the buttons, by index: previous, stop, play/pause, next, full screen.
inline constexpr std::array<int32_t, 5> kThumbCommands = {255, 103, 102, 254, 204};

struct TThumbInput {
  bool initPhase = false;
  bool hasPlaylist = false;
  int32_t playPos = -1;    // the list's play position
  int32_t selIndex = -1;   // the grid's selected row
  int32_t count = 0;       // entries in the list
  bool fileLoaded = false;
  int32_t searchForNewFiles = 0;  // "OnOpen.SearchForNewFiles"
  int32_t playerState = 0;        // 0 stopped, 1 playing, 3 paused, 4 speed play, 5 closing
};

// The bar after a refresh of `last`: at start every button is worked out;
// later only stop and play/pause follow the state.
TThumbBar RefreshThumbBar(const TThumbBar& last, const TThumbInput& in);

}  // namespace kq
