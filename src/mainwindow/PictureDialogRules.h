#pragma once
// The decisions of the picture dialogs (video properties, custom ratio)
// that need no window: ratio texts and radio choices, bar positions,
// percentage captions, turns and the pan map's scale.
#include <cstdint>
#include <string>
#include <utility>

namespace kq {

using TRatioPair = std::pair<int32_t, int32_t>;

// "21 : 9" -> 21, 9; a part that is not a whole number counts as 1.
TRatioPair ParseRatioText(const std::wstring& text);

// The ratio radio button (1..6) of a model ratio; 0 for none.
int RatioRadio(TRatioPair ratio);
// The model ratio of a radio button; `custom` is the user ratio's caption.
TRatioPair RadioRatio(int radio, const std::wstring& custom);

// The vertical zoom bar is drawn upside down.
inline int ZoomYBarPosition(int zoom) { return 350 - zoom; }
inline int ZoomYFromBar(int position) { return 350 - position; }
std::wstring ZoomText(int zoomX, int zoomY);  // "150% x 100%"

// Percentages the colour bars show: brightness -100..100, contrast 0..200,
// saturation 0..300 each become 0..100.
inline int BrightnessPercent(int v) { return (v + 100) / 2; }
inline int ContrastPercent(int v) { return v / 2; }
inline int SaturationPercent(int v) { return v / 3; }
// "Brightness: 50%" from a language label that may end in its own colon.
std::wstring PercentCaption(const std::wstring& label, int percent);

// A quarter turn; a full turn is 0 again.
int TurnLeft(int degrees);
int TurnRight(int degrees);

// The closest ratio of two whole numbers up to 100 for a picture size;
// "0:0" (and 0, 0) when both sides are below 1 or the height is.
struct TApproxRatio {
  int32_t N = 0, D = 0;
  std::wstring Text;
};
TApproxRatio ApproximateRatio(int32_t width, int32_t height);

// Custom ratio edits: only digits and Backspace; a key in an empty field
// first puts `fill` there. Returns the character to keep (0 to drop it).
wchar_t FilterRatioKey(wchar_t key, bool fieldEmpty, const wchar_t* fill, std::wstring& put);

// The pan map: one factor for every rectangle, the smaller of the box's
// size over the union's, and each rectangle moved to the union's corner.
struct TMapRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TMapRect&) const = default;
};
struct TPanMap {
  double Factor = 0;
  TMapRect Union;
  TMapRect Scaled(const TMapRect& r) const;
};
// The thumbnail sheet preview: the cell of row r, column c in a box.
TMapRect ThumbCell(int boxWidth, int boxHeight, int rows, int cols, int r, int c);

TPanMap MakePanMap(const TMapRect* rects, int count, int boxWidth, int boxHeight);
TMapRect Intersection(const TMapRect& a, const TMapRect& b);

}  // namespace kq
