#pragma once
// The seek preview's rules without a window: which position a point of the
// seek bar stands for, where the preview goes above the bar, its size for the
// video's shape and under the wheel, and when hovering asks for it.
#include <cstdint>

namespace kq {

// The media position (ms) at x of a seek bar `barWidth` wide: the bar's
// 12-pixel ends count as its start and end.
int64_t PreviewPositionAt(int x, int barWidth, int64_t durationMs);

// The preview's left edge for cursor x (screen), `previewW` wide, kept on the
// monitor (left, width) and within the main window (left, width) where the
// cursor is near one of its edges.
int PreviewLeft(int x, int previewW, int monitorLeft, int monitorWidth, int formLeft, int formWidth);

// The window's height for a client width: the picture's shape inside a
// 4-pixel frame; `fallback` without a known video size.
int PreviewHeightFor(int width, int videoW, int videoH, int fallback);

// One wheel notch over the preview: 10 pixels wider or narrower, never
// below 50 nor wider than the monitor; the height follows the video.
struct TPreviewSize {
  int W = 0, H = 0;
};
TPreviewSize PreviewWheelSize(TPreviewSize now, int wheelDelta, int monitorWidth, int videoW, int videoH);

// Whether hovering shows the preview in a mode of "Mouse.Preview.Enabled":
// 1 always, 2 while the middle button is held, 3 while switched on.
bool PreviewModeAllows(int mode, bool middleHeld, bool switchedOn);

// What the preview follower does on its tick.
enum class TPreviewFollow { kNothing, kRender, kRefresh, kClose };
struct TPreviewFollowState {
  bool wanted = false;    // a hover still asks for the preview
  bool idle = true;       // no render in progress
  bool visible = false;   // the window shows
  int64_t wantedPos = 0;  // the position asked for
  int64_t shownPos = -1;  // the position last rendered
};
TPreviewFollow PreviewFollowStep(const TPreviewFollowState& s);

// "Mouse.Preview.Algoritm" 0 renders at the hover itself and lets the tick
// only show and place the window. Whether a hover renders (mode 1 and 3
// once per showing, mode 2 while shown or the middle button is held), and
// whether it asks for the window.
struct TDirectHover {
  bool render = false;
  bool want = false;  // the preview is wanted from now on
};
TDirectHover DirectPreviewHover(int mode, int statusPreview, bool middleHeld, bool switchedOn);
// The tick of that algorithm: nothing, show (and place) the window, or close it.
enum class TDirectTick { kNothing, kShow, kClose };
TDirectTick DirectPreviewTick(bool wanted, bool exists, bool available, int cursorX, int lastX);

}  // namespace kq
