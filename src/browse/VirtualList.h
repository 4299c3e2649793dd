#pragma once
// The arithmetic of the large-font virtual list and its skinned scroll bar:
// eight scroll positions a row, the rows a key moves to, the thumb's place.
#include <cstdint>
#include <string_view>

#include "platform/gui/Color.h"

namespace kq {

inline constexpr int32_t kScrollPerRow = 8;

struct TVirtualListState {
  int32_t ItemsCount = 0;
  int32_t ItemHeight = 62;
  int32_t Height = 0;
  int32_t ItemIndex = 0;
  int32_t Position = 0;  // scroll position, kScrollPerRow a row
};

int32_t VisibleItems(const TVirtualListState& s);
bool ScrollBarVisible(const TVirtualListState& s);
int32_t ScrollLength(const TVirtualListState& s);  // 0 while the bar is hidden
int32_t FirstShownRow(const TVirtualListState& s);
// Rows painted after the first: one partly visible row more than fit.
int32_t PaintedRows(const TVirtualListState& s);

// Selects `row` (clamped to the list) and scrolls so that it is fully shown.
void SelectRow(TVirtualListState& s, int32_t row);
// A new count: a selection past the end moves to the last row.
void SetItemsCount(TVirtualListState& s, int32_t count);

enum class TListKey { Up, Down, Home, End, PageUp, PageDown };
int32_t RowAfterKey(const TVirtualListState& s, TListKey key);
// The row under a point of the list, on screen: y div row height, at most the last.
int32_t RowAtY(const TVirtualListState& s, int32_t y);

// The row height in use: the one asked for, raised so that the text (and
// the sign line under it when shown) has 9 pixels to spare and the row's
// picture 6.
int32_t ListRowHeight(int32_t requested, int32_t textHeight, int32_t signHeight, bool showSign, int32_t pictureHeight);
// Where a row's picture and text go: the picture 3 pixels in and centred
// in the row, the text 9 pixels right of the picture's width, centred by
// the font's height.
struct TRowLayout {
  int32_t PictureX = 0, PictureY = 0, TextX = 0, TextY = 0;
};
TRowLayout RowLayout(int32_t rowTop, int32_t rowHeight, int32_t textHeight, int32_t pictureWidth, int32_t pictureHeight);
// The top row once the selected row was deleted and the list read again:
// kept, unless the deleted row was the top one; then the new selection
// shows one row below the top.
int32_t TopRowAfterDelete(int32_t top, int32_t deletedRow, int32_t selected);

// The scroll bar: H its height, SH one arrow cell, L its length.
int32_t ThumbHeight(int32_t h, int32_t sh, int32_t length);
int32_t ThumbTop(int32_t h, int32_t sh, int32_t length, int32_t position, int32_t thumb);
// The position that puts the thumb's centre at y.
int32_t PositionAtY(int32_t h, int32_t sh, int32_t length, int32_t thumb, int32_t y);

// The parts of the bar a press can hold; a bar not higher than two cells
// shows only its track, and a press there holds nothing.
enum class TBarPart { None, UpArrow, DownArrow, Thumb, PageUp, PageDown };
bool BarArrowsShown(int32_t h, int32_t sh);
TBarPart BarPartAt(int32_t h, int32_t sh, int32_t thumbTop, int32_t thumb, int32_t y);
// One tick of a held part: the arrows step by `small`, the track pages by
// `large`; the result stays within 0 ... length.
int32_t BarStep(TBarPart part, int32_t position, int32_t length, int32_t small, int32_t large);
// One tick of paging while the track is held at `cursorY`: towards the
// cursor by `large`, never past it; the thumb under the cursor stops it.
int32_t PageStep(int32_t h, int32_t sh, int32_t length, int32_t position, int32_t large, int32_t cursorY);

// No colour: a row without one of its own, or the folder and file colours switched off.
inline constexpr TColor kNoColour = 0xFFFFFFFF;
// The text colour of a row: the font's, or the folder colour for "[name]"
// and the file colour for other rows when both are set; the row's own
// colour before those; the selected row always in `underSelected` (unless
// that is no colour: then the row keeps its own).
TColor RowTextColour(std::wstring_view text, TColor font, TColor dirs, TColor files, TColor own, bool selected,
                     TColor underSelected);

}  // namespace kq
