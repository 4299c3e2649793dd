/*
 * Checks the pickers' arithmetic with plain numbers, so no window is needed. The scrolling tests
 * pass small TPickerScroll snapshots and compare the returned offsets, mostly at the ends of the
 * range where clamping sets in. The others cover hit testing, card heights, keys and colour
 * channels.
 */
#include "skin/PickerMath.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// Three skin cards of 100 px in a 250 px list: 50 px can scroll.
constexpr TPickerScroll kThree{3, 100, 250, 0};

// Two 100 px cards in 250 px fit and get the fixed bar; the later cases use the cards' total
// height as the range.
TEST(PickerScrolling, ABarThatCannotMoveWhenTheCardsFitElseTheListsPixels) {
  const TPickerScrollBar fit = PickerScrollBar({2, 100, 250, 0});
  EXPECT_EQ(fit.max, 1000);
  EXPECT_EQ(fit.page, 999);
  EXPECT_EQ(fit.pos, 0);
  // Exactly filled counts as not fitting: the bar spans the cards.
  const TPickerScrollBar full = PickerScrollBar({5, 50, 250, 0});
  EXPECT_EQ(full.max, 250);
  EXPECT_EQ(full.page, 250);
  // A position beyond the end after a delete comes back to the end.
  const TPickerScrollBar shrunk = PickerScrollBar({3, 100, 250, 200});
  EXPECT_EQ(shrunk.max, 300);
  EXPECT_EQ(shrunk.pos, 50);
}

TEST(PickerScrolling, CodesWheelAndTrackStayWithinTheList) {
  struct Case {
    TPickerScroll s;
    TPickerScrollCode code;
    int track, want;
  };
  // Only 50 px can scroll, so from 30 a line of 100 px or a page of 250 px overshoots either way
  // and lands on 0 or 50.
  const TPickerScroll at30{3, 100, 250, 30};
  for (const Case& c : {Case{kThree, TPickerScrollCode::LineDown, 0, 50}, Case{at30, TPickerScrollCode::LineUp, 0, 0},
                        Case{at30, TPickerScrollCode::PageDown, 0, 50}, Case{at30, TPickerScrollCode::PageUp, 0, 0},
                        Case{kThree, TPickerScrollCode::Track, 40, 40}, Case{kThree, TPickerScrollCode::Track, 900, 50},
                        Case{at30, TPickerScrollCode::Other, 0, 30}})
    EXPECT_EQ(PickerScrolled(c.s, c.code, SkinLineStep(c.s.cardHeight), c.track), c.want)
        << static_cast<int>(c.code) << " from " << c.s.offset;
  // Ten cards leave 750 px to scroll, so steps from 100 are not clamped and the results show the
  // bare step: 100 + 100 and 100 + 20.
  const TPickerScroll tall{10, 100, 250, 100};
  EXPECT_EQ(PickerScrolled(tall, TPickerScrollCode::LineDown, SkinLineStep(100), 0), 200);
  EXPECT_EQ(PickerScrolled(tall, TPickerScrollCode::LineDown, kLangScrollStep, 0), 120);
  // The wheel: down for a negative delta, 53 px a message; nothing for 0.
  EXPECT_EQ(PickerWheeled(tall, -120, kSkinWheelStep), 153);
  EXPECT_EQ(PickerWheeled(tall, 120, kSkinWheelStep), 47);
  EXPECT_EQ(PickerWheeled(tall, 0, kSkinWheelStep), 100);
  EXPECT_EQ(PickerWheeled(tall, -120 * 40, kSkinWheelStep), 153) << "one step a message, whatever the delta";
  // Cards that fit never move.
  EXPECT_EQ(PickerWheeled({2, 100, 250, 0}, -120, kSkinWheelStep), 0);
  EXPECT_EQ(PickerScrolled({2, 100, 250, 0}, TPickerScrollCode::PageDown, 100, 0), 0);
}

// Heights of 4 and 900 are pulled to the limits, while 158 passes through unchanged.
TEST(PickerScrolling, LineStepIsOneCardWithinLimits) {
  EXPECT_EQ(SkinLineStep(4), 10);
  EXPECT_EQ(SkinLineStep(158), 158);
  EXPECT_EQ(SkinLineStep(900), 500);
}

// At offset 100 the list shows pixels 100 to 350, so cards 1 and 2 are whole. Card 3 ends at 400
// and needs 400 - 250 = 150.
TEST(PickerScrolling, SelectingACardScrollsJustEnoughToShowIt) {
  const TPickerScroll tall{10, 100, 250, 100};
  EXPECT_EQ(PickerOffsetShowing(tall, 1), 100) << "already whole";
  EXPECT_EQ(PickerOffsetShowing(tall, 3), 150) << "below: its bottom on the list's bottom";
  EXPECT_EQ(PickerOffsetShowing(tall, 0), 0) << "above: its top on the list's top";
  // The last card ends at 1000, which puts the offset at 750, the furthest the list can go.
  EXPECT_EQ(PickerOffsetShowing(tall, 9), 750);
  // No card to show leaves the offset alone.
  EXPECT_EQ(PickerOffsetShowing(tall, -1), 100);
  // A card taller than the list shows its top.
  EXPECT_EQ(PickerOffsetShowing({3, 300, 250, 0}, 1), 300);
}

// With 50 px scrolled away only the lower half of card 0 is visible: y 49 is list pixel 99, still
// card 0, and y 50 is pixel 100, the first of card 1.
TEST(PickerHits, CardUnderThePointerAndTheAddressLine) {
  const TPickerScroll s{3, 100, 250, 50};
  EXPECT_EQ(PickerCardAt(s, 0), 0);
  EXPECT_EQ(PickerCardAt(s, 49), 0);
  EXPECT_EQ(PickerCardAt(s, 50), 1);
  EXPECT_EQ(PickerCardAt(s, 249), 2);
  EXPECT_EQ(PickerCardAt({2, 100, 250, 0}, 210), -1) << "below the last card";
  EXPECT_EQ(PickerCardAt({0, 100, 250, 0}, 10), -1);
  // The address: two lines above the card's bottom, right of the picture.
  const TPickerRect url = SkinUrlLine(200, 161, 13, 120);
  // The picture's 161 px plus a gap of 12 give the left edge; the top is 200 - 2 * 13 - 8 and the
  // bottom one text height lower.
  EXPECT_EQ(url.left, 173);
  EXPECT_EQ(url.right, 293);
  EXPECT_EQ(url.top, 166);
  EXPECT_EQ(url.bottom, 179);
  EXPECT_TRUE(url.Contains(173, 166));
  // The right and bottom edges are outside the rectangle, the left and top ones inside.
  EXPECT_FALSE(url.Contains(293, 170));
  EXPECT_FALSE(url.Contains(200, 179));
}

TEST(PickerHeights, CardsFollowTheFontAndThePicture) {
  // Seven lines of 13 px make 91, less than the picture's 92 + 8; at 16 px they make 112 and
  // outgrow the 50 px picture.
  EXPECT_EQ(SkinCardHeight(13, 92), 100) << "the picture and its margin";
  EXPECT_EQ(SkinCardHeight(13, 150), 158);
  EXPECT_EQ(SkinCardHeight(16, 50), 112) << "seven lines of text";
  EXPECT_EQ(LangCardHeight(13), 52);
}

TEST(PickerKeys, ArrowsMoveWithinTheListEnterAcceptsASelection) {
  struct Case {
    unsigned key;
    int index, count, want;
    bool accept, handled;
  };
  // Keys are Windows virtual-key codes: 37 to 40 are the arrows, 13 is Enter and 65 the letter A.
  // An arrow at either end keeps the index yet still counts as handled, and Down from -1 selects
  // card 0 unless the list is empty.
  for (const Case& c : {Case{38, 2, 3, 1, false, true}, Case{37, 1, 3, 0, false, true}, Case{38, 0, 3, 0, false, true},
                        Case{40, 1, 3, 2, false, true}, Case{39, 2, 3, 2, false, true}, Case{40, -1, 3, 0, false, true},
                        Case{40, -1, 0, -1, false, true}, Case{13, 1, 3, 1, true, true}, Case{13, -1, 3, -1, false, false},
                        Case{65, 1, 3, 1, false, false}}) {
    const TPickerKey k = PickerKeyDown(c.key, c.index, c.count);
    EXPECT_EQ(k.index, c.want) << c.key << " at " << c.index;
    EXPECT_EQ(k.accept, c.accept) << c.key << " at " << c.index;
    EXPECT_EQ(k.handled, c.handled) << c.key << " at " << c.index;
  }
}

TEST(PickerColours, HelpersCapEachChannel) {
  EXPECT_EQ(ClampValue(5, 10, 20), 10u);
  EXPECT_EQ(ClampValue(25, 10, 20), 20u);
  // Read as a signed number this would be -1 and come out as 0.
  EXPECT_EQ(ClampValue(0xFFFFFFFFu, 0, 255), 255u) << "unsigned comparison";
  // Arguments run blue, green, red, and red ends up in the low byte. In the lightened colour
  // below, 215 + 180 and 120 + 180 both stop at 255, while 0 + 180 stays 180.
  EXPECT_EQ(MakeColorValue(0x30, 0x20, 0x10), 0x302010u);
  // The highlight colour made lighter for the ordinary cards: each channel capped.
  EXPECT_EQ(AdjustBrightness(MakeColorValue(215, 120, 0), 180), MakeColorValue(255, 255, 180));
  EXPECT_EQ(AdjustBrightness(0, 0), 0u);
}

}  // namespace
}  // namespace kq
