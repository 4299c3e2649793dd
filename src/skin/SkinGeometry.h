#pragma once
// The arithmetic of the skinned controls: layout of an element in its
// parent, nine-slice and border cells, button state rows, the volume and
// seek formulas and the seek bar's scale. Platform-free.
#include <cstdint>
#include <functional>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Layout.h"
#include "skin/SkinPack.h"

namespace kq {

// One copy of a cell: source rectangle in the picture onto the target.
struct TCellCopy {
  TRect Src, Dst;
};

// The 3x3 cells of a nine-slice draw of `src` into `dst` with split (sx, sy):
// corners one to one, the single column and row at the split stretched.
std::vector<TCellCopy> NineSliceCells(const TRect& src, TPoint split, const TRect& dst);

// The 4x4 cells of the window border: picture BW x BH onto the form FW x FH
// with the split points lt (from the left-top) and rb (from the right-bottom).
std::vector<TCellCopy> BorderCells(int bw, int bh, int fw, int fh, TPoint lt, TPoint rb);

// Non-client hit test of a bordered form, (x, y) relative to the form.
enum THitCode : int {
  htClient = 1, htLeft = 10, htRight = 11, htTop = 12, htTopLeft = 13, htTopRight = 14,
  htBottom = 15, htBottomLeft = 16, htBottomRight = 17
};
int BorderHitTest(int x, int y, int fw, int fh);

// Where an element goes in its parent (the common layout step).
struct TPlacement {
  TRect Bounds;
  TAnchors Anchors = kDefaultAnchors;
  std::optional<TAlign> Dock;  // docked to a side when the element asks for it
  bool Centered = false;
};
// `current` is the control's place before layout (kept where no attribute says otherwise).
TPlacement PlaceElement(const std::wstring& pos, const std::wstring& size, const std::wstring& align,
                        bool hasPos, bool hasSize, bool hasAlign, int parentWidth, const TRect& current);

// Source of a state-grid button of size w x h: row by hover + press, the
// second column when its model is on.
TRect ButtonSource(const TRect& area, int w, int h, bool hovered, bool pressed, bool on);

// Volume slider: the volume a press at x sets on a bar of width w with
// ceiling m, and the right edge of the fill for volume v.
int VolumeFromX(int x, int w, int m);
int VolumeFillX(int w, int thumbWidth, std::int64_t v, int m);

// Seek bar: the position (ms) a press at x asks for on a bar of width w.
std::int64_t PositionFromX(int x, int w, std::int64_t durationMs);
// The fill's right edge for position/duration in 100-ns units.
int SeekFillX(int w, std::int64_t pos, std::int64_t max);
// Step between labels (100-ns units) for track width d and duration max.
std::int64_t ScaleStep(int d, std::int64_t max);

struct TScaleMark {
  int X = 0;
  bool Major = false;
  std::wstring Label;  // major marks only
  int LabelX = 0;
};
// Marks of the scale over a bar whose left is l and width w (end tick last).
std::vector<TScaleMark> ScaleMarks(int l, int w, std::int64_t max, int digitsX, int digitsXLong);
// "M:SS"-style label of a position in 100-ns units ("{M}:{S}" or "{H}:{M}:{S}").
std::wstring ScaleLabel(std::int64_t t);

// The right button on the seek bar: a drag of more than 10 pixels marks a
// range to skip, a shorter one is a click (deletion or the time-line menu).
struct TSeekBarRightDrag {
  bool Pressed = false;  // a right press is in progress
  bool Marking = false;  // a range is being marked
  bool Moved = false;    // the pointer went more than 10 pixels from the press
  int PressX = 0;
  enum class TRelease { None, Mark, Click };
  void Press(int x);
  // A move; true when the marked range shows (right held, a file with a
  // duration), false when a shown time tooltip closes.
  bool Move(int x, bool rightHeld, bool canMark);
  // The release at x; Mark gives the range in ms (start <= end) on a bar
  // w wide for a media of `durationMs`.
  TRelease Release(int x, bool fileLoaded, int w, std::int64_t durationMs, std::int64_t& startMs,
                   std::int64_t& endMs);
};
// The media position at seek-bar x, kept within [0, duration].
std::int64_t MarkPositionFromX(int x, int w, std::int64_t durationMs);
// "HH:MM:SS" of a position in ms, two digits at least each.
std::wstring TimelineHintText(std::int64_t ms);
// The time tooltip's left for cursor x, tooltip width p, on a monitor whose
// left is ml and width mw.
int TimelineHintLeft(int x, int p, int ml, int mw);

// Left and right x of a skip interval (ms) on a bar of width w.
std::pair<int, int> SkipBandX(std::int64_t startMs, std::int64_t endMs, std::int64_t durationMs, int w);

// The long-text display of a skin text: a text wider than `avail` shows its
// beginning and "..." until hovered; hovered it scrolls one pixel every 30 ms
// after 300 ms, rests 3 s once its end shows, then starts again. The two
// clocks are shared by all texts (0 = not running).
struct TMarqueeClock {
  std::uint32_t Start = 0, Pause = 0;
};
struct TMarqueeView {
  std::wstring Text;
  int X = 0;
};
TMarqueeView MarqueeText(std::wstring s, int avail, int marginL, bool hovered, bool& hoveredReload,
                         std::uint32_t now, TMarqueeClock& clock,
                         const std::function<int(std::wstring_view)>& width);

// Places a pack gives as written (not as laid out): the volume slider, the
// seek bar, the speed button, and the position text with its size.
struct TSkinPlaces {
  TPoint SliderPos, SeekerPos;
  TRect SpeedBtnRect;
  TPoint PosDurXY, PosDurLenXY;
};
// Scans the control panel's elements, then the caption's when the control
// panel has no position text; logs what it finds.
TSkinPlaces ScanSkinPlaces(const TXMLNode* ctlPanel, const TXMLNode* caption);

// The volume slider's boost switch (right button): the new boost setting,
// whether the volume may pass 100 and to what, and the volume to set.
struct TBoostToggle {
  bool Enabled = false, Allowed = false;
  int MaxVolume = 100, Volume = 0;
};
TBoostToggle ToggleBoost(bool enabled, int maxVolumeSetting, int volume);

}  // namespace kq
