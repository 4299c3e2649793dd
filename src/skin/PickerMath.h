#pragma once
// The arithmetic of the skin and language pickers, free of windows: where a
// card sits, how far the list may scroll, what a scroll-bar code, a wheel
// turn or a key does, and the pickers' small colour helpers.
#include <cstdint>

namespace kq {

struct TPickerScroll {
  int count = 0;         // cards
  int cardHeight = 0;    // pixels
  int clientHeight = 0;  // the control's inner height
  int offset = 0;        // pixels scrolled

  int Extent() const { return count * cardHeight; }
  bool Fits() const { return Extent() < clientHeight; }
  int MaxOffset() const;
  int Clamp(int newOffset) const;
};

// What the vertical scroll bar is given: when every card fits the bar gets a
// range it cannot move in, else the list's height in pixels.
struct TPickerScrollBar {
  int min = 0, max = 0, page = 0, pos = 0;
};
TPickerScrollBar PickerScrollBar(const TPickerScroll& s);

enum class TPickerScrollCode : std::uint8_t { LineUp, LineDown, PageUp, PageDown, Track, Other };
// The offset after a scroll-bar code (`track` is the thumb's position).
int PickerScrolled(const TPickerScroll& s, TPickerScrollCode code, int lineStep, int track);
// One wheel message: a negative delta scrolls down, a positive one up.
int PickerWheeled(const TPickerScroll& s, int delta, int step);
// The offset that shows card `index` whole, the nearest to the current one.
int PickerOffsetShowing(const TPickerScroll& s, int index);
// The card under y (control coordinates), -1 below the last one.
int PickerCardAt(const TPickerScroll& s, int y);

// A skin card holds seven lines of text or the picture with a margin.
int SkinCardHeight(int textHeight, int imageHeight);
int SkinLineStep(int cardHeight);  // a scroll-bar line: one card, within 10..500
constexpr int kSkinWheelStep = 53, kLangScrollStep = 20;
inline int LangCardHeight(int textHeight) { return 4 * textHeight; }

// The web-address line of a card, in control coordinates.
struct TPickerRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
TPickerRect SkinUrlLine(int cardBottom, int imageWidth, int textHeight, int textWidth);

// A key on the list: the index it selects (unchanged when none) and whether
// it accepts the selection; `handled` false leaves the key to others.
struct TPickerKey {
  int index = -1;
  bool accept = false;
  bool handled = false;
};
TPickerKey PickerKeyDown(unsigned key, int index, int count);

// Colours as Windows stores them: red in the low byte.
std::uint32_t ClampValue(std::uint32_t value, std::uint32_t low, std::uint32_t high);
std::uint32_t MakeColorValue(std::uint32_t b, std::uint32_t g, std::uint32_t r);
std::uint32_t AdjustBrightness(std::uint32_t color, int delta);

}  // namespace kq
