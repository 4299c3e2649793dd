#pragma once
// The playlist search box's idle state and its key and tick decisions. The
// window feeds its events in and applies the answers.
#include <cstdint>
#include <string>

namespace kq {

struct TSearchBoxState {
  std::wstring SearchText;         // empty while idle
  bool SearchActive = false;       // entered and not yet left
  int32_t SearchIdleTicks = 0;     // seconds since the last typing
  bool SearchHintWriting = false;  // the program writes the hint: no search
};

// One second of the box's timer: true when the box goes back to its hint.
bool SearchTickResets(TSearchBoxState& st, int32_t timeOut, bool autoReset);

enum class TSearchKey {
  Swallow,          // Up and Down: the window's key preview moved already
  ToCommandCenter,  // bound to a playlist command that works while typing
  Reset,            // Escape
  Pass,
};

// A key pressed in the box; `boundCommand` is the command its key text runs (0 none).
TSearchKey PlanSearchKey(TSearchBoxState& st, uint16_t key, int32_t boundCommand);

}  // namespace kq
