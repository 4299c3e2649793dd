#include "browse/VirtualList.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(VirtualList, ScrollArithmetic) {
  TVirtualListState s;
  s.ItemHeight = 62;
  s.Height = 62 * 5 + 10;  // five rows fit
  SetItemsCount(s, 3);
  EXPECT_FALSE(ScrollBarVisible(s));  // fewer rows than fit: no bar
  EXPECT_EQ(ScrollLength(s), 0);
  SetItemsCount(s, 20);
  EXPECT_TRUE(ScrollBarVisible(s));
  EXPECT_EQ(ScrollLength(s), 15 * 8);
  SelectRow(s, 7);  // below the last shown row: scrolled so it is the last
  EXPECT_EQ(s.Position, 3 * 8);
  EXPECT_EQ(FirstShownRow(s), 3);
  SelectRow(s, 1);  // above the first: it becomes the first
  EXPECT_EQ(FirstShownRow(s), 1);
  SelectRow(s, 99);
  EXPECT_EQ(s.ItemIndex, 19);
  EXPECT_EQ(PaintedRows(s), 4);
  SetItemsCount(s, 4);  // the selection follows the new end
  EXPECT_EQ(s.ItemIndex, 3);
  EXPECT_EQ(s.Position, 0);
  SetItemsCount(s, 0);
  EXPECT_EQ(s.ItemIndex, 0);
  EXPECT_EQ(PaintedRows(s), 0);
}

TEST(VirtualList, Keys) {
  TVirtualListState s;
  s.ItemHeight = 10;
  s.Height = 50;
  SetItemsCount(s, 30);
  s.ItemIndex = 10;
  const struct {
    TListKey key;
    int32_t want;
  } cases[] = {{TListKey::Up, 9}, {TListKey::Down, 11}, {TListKey::Home, 0}, {TListKey::End, 29},
               {TListKey::PageUp, 6}, {TListKey::PageDown, 14}};
  for (const auto& c : cases) EXPECT_EQ(RowAfterKey(s, c.key), c.want);
  s.ItemIndex = 0;
  EXPECT_EQ(RowAfterKey(s, TListKey::Up), 0);
  EXPECT_EQ(RowAtY(s, 35), 3);
  SetItemsCount(s, 2);
  EXPECT_EQ(RowAtY(s, 45), 1);  // at most the last row
}

TEST(VirtualList, ScrollBarThumb) {
  // 200 high, arrows of 17, length 24.
  const int32_t thumb = ThumbHeight(200, 17, 24);
  EXPECT_EQ(thumb, static_cast<int32_t>(166 / (208.0 / 184.0)));
  EXPECT_EQ(ThumbTop(200, 17, 24, 0, thumb), 17);
  EXPECT_EQ(ThumbTop(200, 17, 24, 24, thumb), 200 - 17 - thumb);
  EXPECT_EQ(ThumbTop(200, 17, 24, 99, thumb), 200 - 17 - thumb);  // held at the end
  EXPECT_EQ(ThumbHeight(200, 17, 0), 166);
  EXPECT_EQ(ThumbHeight(20, 17, 10), 7);  // never below 7
  EXPECT_EQ(PositionAtY(200, 17, 24, thumb, 17 + thumb / 2), 0);
  EXPECT_EQ(PositionAtY(200, 17, 24, thumb, 500), 24);
}

TEST(VirtualList, ScrollBarPartsAndHeldSteps) {
  // 200 high, cells of 17, a thumb of 40 at 60.
  const struct {
    int32_t h, y;
    TBarPart want;
  } parts[] = {{200, 0, TBarPart::UpArrow},   {200, 16, TBarPart::UpArrow},  {200, 17, TBarPart::PageUp},
               {200, 60, TBarPart::Thumb},    {200, 99, TBarPart::Thumb},    {200, 100, TBarPart::PageDown},
               {200, 183, TBarPart::DownArrow}, {200, 200, TBarPart::None},  {200, -1, TBarPart::None},
               {34, 5, TBarPart::None},       {34, 30, TBarPart::None}};  // two cells high or less: only the track
  for (const auto& c : parts) EXPECT_EQ(BarPartAt(c.h, 17, 60, 40, c.y), c.want) << c.h << " " << c.y;
  EXPECT_FALSE(BarArrowsShown(34, 17));
  EXPECT_TRUE(BarArrowsShown(35, 17));

  const struct {
    TBarPart part;
    int32_t position, want;
  } steps[] = {{TBarPart::DownArrow, 10, 18}, {TBarPart::DownArrow, 100, 100},  // held at the end
               {TBarPart::UpArrow, 3, 0},     {TBarPart::PageDown, 10, 26},
               {TBarPart::PageUp, 10, 0},     {TBarPart::Thumb, 10, 10}};
  for (const auto& c : steps) EXPECT_EQ(BarStep(c.part, c.position, 100, 8, 16), c.want);
  EXPECT_EQ(BarStep(TBarPart::DownArrow, 5, 100, 0, 0), 6);  // changes below 1 count as 1
}

// Paging while the track is held goes towards the cursor tick by tick and
// ends with the thumb under it, never jumping past and coming back.
TEST(VirtualList, PagingStopsAtTheThumb) {
  const struct {
    int32_t h, length, large, start, cursor;
  } cases[] = {
      {200, 100, 16, 0, 190 - 17},  // down to the cursor near the bottom
      {200, 1000, 400, 0, 60},      // a step longer than the way to the cursor
      {200, 1000, 400, 1000, 130},  // the same upwards
      {200, 1000, 16, 1000, 20},    // up to the cursor just under the arrow
      {600, 24, 16, 0, 500},        // the list's own bar: two rows a page
  };
  for (const auto& c : cases) {
    const int32_t thumb = ThumbHeight(c.h, 17, c.length);
    const bool down = c.cursor >= ThumbTop(c.h, 17, c.length, c.start, thumb) + thumb;
    int32_t pos = c.start;
    for (int tick = 0; tick < 500; ++tick) {
      const int32_t next = PageStep(c.h, 17, c.length, pos, c.large, c.cursor);
      ASSERT_TRUE(down ? next >= pos : next <= pos) << "paging turned back at " << pos << ", cursor " << c.cursor;
      if (next == pos) break;
      pos = next;
    }
    const int32_t top = ThumbTop(c.h, 17, c.length, pos, thumb);
    const bool atEnd = pos == (down ? c.length : 0);
    EXPECT_TRUE(atEnd || (c.cursor >= top && c.cursor < top + thumb))
        << "stopped at " << pos << " with the thumb at " << top << "+" << thumb << ", cursor " << c.cursor;
  }
  // On an arrow, outside the bar, or on a bar with no room for arrows: no step.
  EXPECT_EQ(PageStep(200, 17, 100, 50, 16, 5), 50);
  EXPECT_EQ(PageStep(200, 17, 100, 50, 16, 250), 50);
  EXPECT_EQ(PageStep(34, 17, 100, 50, 16, 20), 50);
}

TEST(VirtualList, RowTextColours) {
  const TColor font = 1, dirs = 2, files = 3, own = 4, under = 5;
  const struct {
    const wchar_t* text;
    TColor dirs, files, own;
    bool selected;
    TColor under, want;
  } cases[] = {
      {L"[music]", dirs, files, kNoColour, false, under, dirs},
      {L"song.mp3", dirs, files, kNoColour, false, under, files},
      {L"[", dirs, files, kNoColour, false, under, files},  // one bracket is no folder
      {L"[C:\\]", kNoColour, files, kNoColour, false, under, font},  // switched off: the font's
      {L"[C:\\]", kNoColour, kNoColour, own, false, under, own},     // the row's own first
      {L"[music]", dirs, files, own, true, under, under},            // selected: always its colour
      {L"song.mp3", dirs, files, own, true, kNoColour, own},         // none set: the row keeps its own
  };
  for (const auto& c : cases)
    EXPECT_EQ(RowTextColour(c.text, font, c.dirs, c.files, c.own, c.selected, c.under), c.want) << c.text;
}

TEST(VirtualList, RowHeightMakesRoomForTextSignAndPicture) {
  const struct {
    int32_t requested, text, sign;
    bool showSign;
    int32_t picture, want;
  } cases[] = {
      {62, 40, 15, false, 0, 62},   // the large browser font fits the asked height
      {29, 25, 15, false, 0, 34},   // text + 9
      {29, 18, 15, true, 0, 42},    // text + sign + 9
      {29, 18, 15, false, 32, 38},  // picture + 6
      {0, 0, 0, false, 0, 9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListRowHeight(c.requested, c.text, c.sign, c.showSign, c.picture), c.want) << c.requested << " " << c.text;
}

TEST(VirtualList, RowPictureAndTextPlaces) {
  const TRowLayout plain = RowLayout(124, 62, 40, 0, 0);
  EXPECT_EQ(plain.TextX, 9);
  EXPECT_EQ(plain.TextY, 124 + 11);
  const TRowLayout pictured = RowLayout(124, 62, 40, 32, 24);
  EXPECT_EQ(pictured.PictureX, 3);
  EXPECT_EQ(pictured.PictureY, 124 + 19);
  EXPECT_EQ(pictured.TextX, 41);  // right of the picture
}

TEST(VirtualList, TopRowAfterADelete) {
  const struct {
    int32_t top, deleted, selected, want;
  } cases[] = {
      {20, 22, 22, 20},  // a row below the top: the view stays
      {20, 20, 20, 19},  // the top row itself: the next one shows one below the top
      {0, 0, 0, 0},
      {5, 5, 4, 3},      // the last row went and the selection moved up
  };
  for (const auto& c : cases) EXPECT_EQ(TopRowAfterDelete(c.top, c.deleted, c.selected), c.want) << c.top << " " << c.deleted;
}

}  // namespace
}  // namespace kq
