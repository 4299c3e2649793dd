/*
 * Does the sums for a list that scrolls by whole rows and for its bar, touching no window. The
 * list functions form a chain: the rows that fit give the scroll length, this bounds the position,
 * and the position divided by kScrollPerRow gives the top row. After changing a height by hand,
 * call SetItemsCount to clamp the position again. The bar functions keep no state: the caller
 * passes the height from ThumbHeight on to ThumbTop and PositionAtY, which are each other's
 * inverse up to rounding.
 */
#include "browse/VirtualList.h"

#include <algorithm>

namespace kq {

int32_t VisibleItems(const TVirtualListState& s) { return s.ItemHeight > 0 ? s.Height / s.ItemHeight : 0; }

bool ScrollBarVisible(const TVirtualListState& s) { return VisibleItems(s) < s.ItemsCount; }

int32_t ScrollLength(const TVirtualListState& s) {
  return ScrollBarVisible(s) ? (s.ItemsCount - VisibleItems(s)) * kScrollPerRow : 0;
}

// The stored position may be out of range after a resize, so it is clamped here too. One between
// rows rounds down: 13 gives row 1.
int32_t FirstShownRow(const TVirtualListState& s) {
  return std::clamp(s.Position, 0, ScrollLength(s)) / kScrollPerRow;
}

// With 20 rows, 5 fitting and row 3 on top, min(5, 16) = 5 rows follow the first; with row 15 on
// top only 4 are left. An empty list would give -1, hence the outer max.
int32_t PaintedRows(const TVirtualListState& s) {
  return std::max(0, std::min(VisibleItems(s), s.ItemsCount - FirstShownRow(s) - 1));
}

void SelectRow(TVirtualListState& s, int32_t row) {
  if (s.ItemsCount <= 0) {
    s.ItemIndex = 0;
    s.Position = 0;
    return;
  }
  row = std::clamp(row, 0, s.ItemsCount - 1);
  s.ItemIndex = row;
  const int32_t first = FirstShownRow(s), visible = std::max(VisibleItems(s), 1);
  // With 5 rows fitting and row 0 on top, row 7 gives (7 - 5 + 1) * 8 = 24, so rows 3 to 7 show.
  if (row > first + visible - 1)
    s.Position = (row - visible + 1) * kScrollPerRow;
  else if (row < first)
    s.Position = row * kScrollPerRow;
  s.Position = std::clamp(s.Position, 0, ScrollLength(s));
}

void SetItemsCount(TVirtualListState& s, int32_t count) {
  s.ItemsCount = std::max(count, 0);
  // An empty list keeps index 0, so compare the index with the count before asking for that row.
  if (s.ItemIndex >= s.ItemsCount) s.ItemIndex = std::max(s.ItemsCount - 1, 0);
  s.Position = std::clamp(s.Position, 0, ScrollLength(s));
}

int32_t RowAfterKey(const TVirtualListState& s, TListKey key) {
  const int32_t visible = VisibleItems(s);
  int32_t row = s.ItemIndex;
  switch (key) {
    case TListKey::Up: row -= 1; break;
    case TListKey::Down: row += 1; break;
    case TListKey::Home: row = 0; break;
    case TListKey::End: row = s.ItemsCount - 1; break;
    // A page is one row less than fits, but at least one, so the key still moves when a single row
    // fits.
    case TListKey::PageUp: row -= std::max(visible - 1, 1); break;
    case TListKey::PageDown: row += std::max(visible - 1, 1); break;
  }
  return std::clamp(row, 0, std::max(s.ItemsCount - 1, 0));
}

int32_t RowAtY(const TVirtualListState& s, int32_t y) {
  if (s.ItemHeight <= 0 || y < 0) return 0;
  // On an empty list this is -1.
  return std::min(y / s.ItemHeight, s.ItemsCount - 1);
}

int32_t ListRowHeight(int32_t requested, int32_t textHeight, int32_t signHeight, bool showSign, int32_t pictureHeight) {
  const int32_t text = textHeight + (showSign ? signHeight : 0) + 9;
  return std::max({requested, text, pictureHeight + 6, 1});
}

TRowLayout RowLayout(int32_t rowTop, int32_t rowHeight, int32_t textHeight, int32_t pictureWidth, int32_t pictureHeight) {
  TRowLayout l;
  l.PictureX = 3;
  l.PictureY = rowTop + (rowHeight - pictureHeight) / 2;
  l.TextX = pictureWidth + 9;
  l.TextY = rowTop + (rowHeight - textHeight) / 2;
  return l;
}

int32_t TopRowAfterDelete(int32_t top, int32_t deletedRow, int32_t selected) {
  return top == deletedRow ? std::max(selected - 1, 0) : top;
}

int32_t ThumbHeight(int32_t h, int32_t sh, int32_t length) {
  int32_t t;
  if (sh >= h || length < 1) {
    t = h - 2 * sh;
  } else {
    // A longer list shrinks the thumb: h 200, sh 17 and length 24 give 208 / 184 = 1.13, and 166 /
    // 1.13 is cut to 146.
    const double ratio = static_cast<double>(h + length - sh + 1) / (h - sh + 1);
    t = static_cast<int32_t>((h - 2 * sh) / ratio);
  }
  return std::max(t, 7);
}

int32_t ThumbTop(int32_t h, int32_t sh, int32_t length, int32_t position, int32_t thumb) {
  const int32_t c = h - 2 * sh - thumb;
  position = std::clamp(position, 0, std::max(length, 0));
  // c is the thumb's free travel. With the thumb of 146 above it is 20, and position 10 of 24
  // lands at 17 + 8 = 25.
  int32_t top = (c < 1 || length < 1) ? sh : sh + static_cast<int32_t>(static_cast<double>(c) / length * position);
  return std::max(sh, std::min(top, h - sh - thumb));
}

int32_t PositionAtY(int32_t h, int32_t sh, int32_t length, int32_t thumb, int32_t y) {
  const int32_t track = h - 2 * sh - thumb;
  if (track <= 0 || length <= 0) return 0;
  const double perPos = static_cast<double>(track) / length;
  return std::clamp(static_cast<int32_t>((y - sh - thumb / 2) / perPos), 0, length);
}

bool BarArrowsShown(int32_t h, int32_t sh) { return sh > 0 && 2 * sh < h; }

TBarPart BarPartAt(int32_t h, int32_t sh, int32_t thumbTop, int32_t thumb, int32_t y) {
  if (y < 0 || y >= h || !BarArrowsShown(h, sh)) return TBarPart::None;
  if (y < sh) return TBarPart::UpArrow;
  if (y >= h - sh) return TBarPart::DownArrow;
  // The arrows are ruled out by now, so only the track and the thumb remain.
  if (y < thumbTop) return TBarPart::PageUp;
  if (y >= thumbTop + thumb) return TBarPart::PageDown;
  return TBarPart::Thumb;
}

int32_t BarStep(TBarPart part, int32_t position, int32_t length, int32_t small, int32_t large) {
  small = std::max(small, 1);
  large = std::max(large, 1);
  switch (part) {
    case TBarPart::UpArrow: position -= small; break;
    case TBarPart::DownArrow: position += small; break;
    case TBarPart::PageUp: position -= large; break;
    case TBarPart::PageDown: position += large; break;
    default: break;
  }
  return std::clamp(position, 0, std::max(length, 0));
}

int32_t PageStep(int32_t h, int32_t sh, int32_t length, int32_t position, int32_t large, int32_t cursorY) {
  if (!BarArrowsShown(h, sh) || length < 1 || cursorY < sh || cursorY >= h - sh) return position;
  const int32_t thumb = ThumbHeight(h, sh, length);
  const int32_t top = ThumbTop(h, sh, length, position, thumb);
  if (cursorY >= top && cursorY < top + thumb) return position;
  const bool down = cursorY >= top + thumb;
  const int32_t next = BarStep(down ? TBarPart::PageDown : TBarPart::PageUp, position, length, large, large);
  const int32_t nextTop = ThumbTop(h, sh, length, next, thumb);
  // A step that would carry the thumb over the cursor ends with the thumb on it.
  if (down ? cursorY < nextTop : cursorY >= nextTop + thumb) {
    // With h 200, sh 17, length 1000 and the cursor at 60, a step of 400 from 0 would put the
    // thumb of 25 at 73. PositionAtY gives 219 instead, the thumb covers 47 to 71, and the next
    // tick stays there.
    const int32_t at = PositionAtY(h, sh, length, thumb, cursorY);
    return down ? std::max(at, position) : std::min(at, position);
  }
  return next;
}

TColor RowTextColour(std::wstring_view text, TColor font, TColor dirs, TColor files, TColor own, bool selected,
                     TColor underSelected) {
  if (selected && underSelected != kNoColour) return underSelected;
  if (own != kNoColour) return own;
  if (dirs == kNoColour || files == kNoColour) return font;
  // The size test keeps a lone bracket from counting as both ends, and front and back from being
  // read on an empty text.
  const bool folder = text.size() > 1 && text.front() == L'[' && text.back() == L']';
  return folder ? dirs : files;
}

}  // namespace kq
