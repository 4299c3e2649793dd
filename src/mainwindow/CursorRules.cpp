/*
 * Decides from a plain state whether the mouse cursor shows, and moves a show count to its target
 * in a bounded number of calls.
 */
#include "mainwindow/CursorRules.h"

namespace kq {

bool CursorVisibleFor(const TCursorState& s) {
  if (s.hideBlocked) return true;
  if (!s.fullScreenLayout || s.playListVisible || !s.windowActive) return true;
  const bool panels = s.controlPanelVisible || s.captionVisible;
  if ((s.showMouseFSp && panels) || s.cpanelHoverShown || s.captionHoverShown) return true;
  if (!panels && s.mouseTimeOut <= 0) return false;
  if (!s.showMouseFSp && panels && s.mouseTimeOut <= 0 && s.isFullScreen) return false;
  return true;
}

int32_t BalanceCursor(bool show, const std::function<int32_t(bool)>& showCursor, int32_t limit) {
  int32_t count = showCursor(show);
  // The first call has already run, so counting starts at 1 to keep the total within `limit`.
  for (int32_t i = 1; i < limit && (show ? count < 0 : count >= 0); ++i) count = showCursor(show);
  return count;
}

}  // namespace kq
