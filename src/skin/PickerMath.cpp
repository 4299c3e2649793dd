/*
 * Works out offsets, scroll-bar settings, hit cards and key results from the values passed in,
 * keeping no state of its own. A scroll function takes a snapshot of the list and returns an
 * offset, which the caller has to store itself. Offsets it moves go through Clamp and so stay
 * between 0 and MaxOffset.
 */
#include "skin/PickerMath.h"

#include <algorithm>

namespace kq {

// Cards shorter than the list would give a negative limit, and std::clamp needs an upper bound no
// lower than the lower one.
int TPickerScroll::MaxOffset() const { return std::max(0, Extent() - clientHeight); }

int TPickerScroll::Clamp(int newOffset) const { return std::clamp(newOffset, 0, MaxOffset()); }

TPickerScrollBar PickerScrollBar(const TPickerScroll& s) {
  if (s.Fits()) return {0, 1000, 999, 0};
  return {0, s.Extent(), s.clientHeight, std::min(s.offset, s.Extent() - s.clientHeight)};
}

int PickerScrolled(const TPickerScroll& s, TPickerScrollCode code, int lineStep, int track) {
  switch (code) {
    case TPickerScrollCode::LineUp: return s.Clamp(s.offset - lineStep);
    case TPickerScrollCode::LineDown: return s.Clamp(s.offset + lineStep);
    case TPickerScrollCode::PageUp: return s.Clamp(s.offset - s.clientHeight);
    case TPickerScrollCode::PageDown: return s.Clamp(s.offset + s.clientHeight);
    case TPickerScrollCode::Track: return s.Clamp(track);
    case TPickerScrollCode::Other: break;
  }
  return s.offset;
}

int PickerWheeled(const TPickerScroll& s, int delta, int step) {
  if (delta == 0) return s.offset;
  return s.Clamp(delta < 0 ? s.offset + step : s.offset - step);
}

int PickerOffsetShowing(const TPickerScroll& s, int index) {
  if (index < 0) return s.offset;
  int offset = s.offset;
  if ((index + 1) * s.cardHeight - offset > s.clientHeight) offset = (index + 1) * s.cardHeight - s.clientHeight;
  // Tested after the bottom edge so that the top wins for a card taller than the list: with 300 px
  // cards in 250 px, index 1 goes to 350, then back to 300.
  if (index * s.cardHeight - offset < 0) offset = index * s.cardHeight;
  return s.Clamp(offset);
}

int PickerCardAt(const TPickerScroll& s, int y) {
  // A zero height would divide by zero, and a y just above the list could still land on a card.
  if (s.cardHeight <= 0 || y < 0) return -1;
  const int card = (y + s.offset) / s.cardHeight;
  return card < s.count ? card : -1;
}

int SkinCardHeight(int textHeight, int imageHeight) { return std::max(7 * textHeight, imageHeight + 8); }

int SkinLineStep(int cardHeight) { return std::clamp(cardHeight, 10, 500); }

TPickerRect SkinUrlLine(int cardBottom, int imageWidth, int textHeight, int textWidth) {
  const int left = imageWidth + 12;
  return {left, cardBottom - 2 * textHeight - 8, left + textWidth, cardBottom - textHeight - 8};
}

TPickerKey PickerKeyDown(unsigned key, int index, int count) {
  constexpr unsigned kEnter = 13, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
  switch (key) {
    case kLeft:
    case kUp: return {index > 0 ? index - 1 : index, false, true};
    case kRight:
    case kDown: return {index + 1 < count ? index + 1 : index, false, true};
    // Index -1 turns both flags off, so Enter without a selection is not consumed.
    case kEnter: return {index, index >= 0, index >= 0};
    default: return {index, false, false};
  }
}

std::uint32_t ClampValue(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
  return value < low ? low : value > high ? high : value;
}

std::uint32_t MakeColorValue(std::uint32_t b, std::uint32_t g, std::uint32_t r) { return r + g * 256 + b * 65536; }

std::uint32_t AdjustBrightness(std::uint32_t color, int delta) {
  const auto channel = [&](int shift) {
    // Signed, so max can stop a darkened channel at 0; cast straight to unsigned, it would wrap
    // and be capped at 255.
    const int v = static_cast<int>((color >> shift) & 0xFF) + delta;
    return ClampValue(static_cast<std::uint32_t>(std::max(v, 0)), 0, 255);
  };
  return MakeColorValue(channel(16), channel(8), channel(0));
}

}  // namespace kq
