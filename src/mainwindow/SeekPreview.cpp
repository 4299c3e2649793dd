/*
 * Works out where a seek preview points and sits, how large it is, and when to render, show or
 * close it. The functions keep no state: the caller passes in current values and carries out the
 * answer. Sizes and positions are in pixels, times in milliseconds.
 */
#include "mainwindow/SeekPreview.h"

#include <algorithm>
#include <cmath>

namespace kq {

// Twelve pixels at each end lie outside the scale: x = 112 on a 224-pixel bar over 60000 ms gives
// 100 * 60000 / 200 = 30000. Positions beyond the scale clamp to its ends.
int64_t PreviewPositionAt(int x, int barWidth, int64_t durationMs) {
  if (barWidth - 24 <= 0 || durationMs <= 0) return 0;
  const int64_t pos = int64_t(x - 12) * durationMs / (barWidth - 24);
  return std::clamp<int64_t>(pos, 0, durationMs);
}

// Each rule may override the one before: the monitor first, then the
// window's edges, so a preview near an edge lines up with the window.
int PreviewLeft(int x, int p, int ml, int mw, int fl, int fw) {
  int left = x - p / 2;
  if (ml >= left) left = ml;
  if (mw < x + p - ml - p / 2) left = ml + mw - p;
  if (p >= mw) left = ml;
  if (x > fl + fw - p / 2) left = fl + fw - p;
  // Tested last, so the window's left edge wins when the preview fits neither side.
  if (x < fl + p / 2) left = fl;
  return left;
}

// Eight pixels stay out of the ratio: width 328 at 16:9 gives 320 / (16 / 9) = 180, plus 8 is 188.
int PreviewHeightFor(int width, int videoW, int videoH, int fallback) {
  if (videoW <= 0 || videoH <= 0) return fallback;
  return static_cast<int>(std::lround((width - 8) / (double(videoW) / videoH))) + 8;
}

TPreviewSize PreviewWheelSize(TPreviewSize now, int wheelDelta, int monitorWidth, int videoW, int videoH) {
  const int sign = wheelDelta > 0 ? 1 : wheelDelta < 0 ? -1 : 0;
  TPreviewSize s = now;
  s.W = std::max(now.W + 10 * sign, 50);
  // Applied after the minimum of 50, so a narrower monitor still wins.
  if (monitorWidth > 0) s.W = std::min(s.W, monitorWidth);
  if (videoW > 0 && videoH > 0) s.H = static_cast<int>(std::lround(s.W / (double(videoW) / videoH)));
  return s;
}

bool PreviewModeAllows(int mode, bool middleHeld, bool switchedOn) {
  return mode == 1 || (mode == 2 && middleHeld) || (mode == 3 && switchedOn);
}

TDirectHover DirectPreviewHover(int mode, int statusPreview, bool middleHeld, bool switchedOn) {
  TDirectHover h;
  const bool fresh = statusPreview == 0;
  h.render = (mode == 1 && fresh) || (mode == 2 && (statusPreview == 1 || middleHeld)) ||
             (mode == 3 && fresh && switchedOn);
  // In mode 2 a status of 1 keeps rendering after the middle button is released, but the preview
  // is no longer wanted.
  h.want = h.render && (mode != 2 || middleHeld);
  return h;
}

TDirectTick DirectPreviewTick(bool wanted, bool exists, bool available, int cursorX, int lastX) {
  if (wanted && exists && available) return cursorX == lastX ? TDirectTick::kNothing : TDirectTick::kShow;
  return TDirectTick::kClose;
}

TPreviewFollow PreviewFollowStep(const TPreviewFollowState& s) {
  if (!s.wanted) return s.visible ? TPreviewFollow::kClose : TPreviewFollow::kNothing;
  if (!s.idle || !s.visible) return TPreviewFollow::kNothing;
  return s.shownPos == s.wantedPos ? TPreviewFollow::kRefresh : TPreviewFollow::kRender;
}

}  // namespace kq
