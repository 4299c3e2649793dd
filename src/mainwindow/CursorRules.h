#pragma once
// When the mouse cursor shows over the window, and how the system's show
// count is brought there without unbounded loops.
#include <cstdint>
#include <functional>

namespace kq {

struct TCursorState {
  bool hideBlocked = false;       // a context menu is open or a gesture runs
  bool fullScreenLayout = false;  // the full-screen button is down
  bool playListVisible = false;
  bool windowActive = true;
  bool showMouseFSp = false;  // "Mouse.ShowMouseFSp"
  bool controlPanelVisible = false, captionVisible = false;
  bool cpanelHoverShown = false, captionHoverShown = false;
  bool isFullScreen = false;
  int32_t mouseTimeOut = 0;  // ticks left before hiding
};

// True: the cursor shows; the first rule that applies decides.
bool CursorVisibleFor(const TCursorState& s);

// Calls showCursor (ShowCursor's shape: takes show, returns the new count)
// until the count is >= 0 (show) or < 0 (hide), at most `limit` times, so a
// count that never moves (another thread's balance, a broken hook) cannot
// hang the window. Returns the last count.
int32_t BalanceCursor(bool show, const std::function<int32_t(bool)>& showCursor, int32_t limit = 16);

}  // namespace kq
