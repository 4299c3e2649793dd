/*
 * Pins down the colour helpers at their edges: byte order, blending at and beyond both ends,
 * malformed hex text, and captions with doubled or trailing ampersands. Each test calls the
 * functions directly and needs no window.
 */
#include "platform/gui/Color.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(Color, PartsRoundTripInColorrefOrder) {
  constexpr TColor c = MakeColor(0x12, 0x34, 0x56);
  // Red sits in the low byte, so the hex digits read blue, green, red.
  EXPECT_EQ(c, 0x563412u);
  EXPECT_EQ(RedOf(c), 0x12);
  EXPECT_EQ(GreenOf(c), 0x34);
  EXPECT_EQ(BlueOf(c), 0x56);
  EXPECT_EQ(clKeyColor, 0xFF01FFu);
}

TEST(Color, BlendEndsAreExactAndMiddleRoundsToNearest) {
  EXPECT_EQ(BlendColor(clBlack, clWhite, 0, 10), clBlack);
  EXPECT_EQ(BlendColor(clBlack, clWhite, 10, 10), clWhite);
  EXPECT_EQ(BlendColor(clBlack, clWhite, 1, 2), MakeColor(128, 128, 128));  // 127.5 up
  // One step of three: red (0 + 255 + 1) / 3 = 85, green (20 + 0 + 1) / 3 = 7, blue (510 + 0 + 1)
  // / 3 = 170, each cut to a whole number.
  EXPECT_EQ(BlendColor(MakeColor(0, 10, 255), MakeColor(255, 0, 0), 1, 3), MakeColor(85, 7, 170));
  EXPECT_EQ(BlendColor(clRed, clBlue, 5, 0), clBlue);   // no steps: the end colour
  EXPECT_EQ(BlendColor(clRed, clBlue, -3, 4), clRed);   // out of range clamps
}

TEST(Color, HtmlColorsParseAndFormat) {
  struct Case {
    const wchar_t* text;
    bool ok;
    TColor color;
  } cases[] = {{L"#FF0102", true, MakeColor(255, 1, 2)}, {L"00ff00", true, clLime},
               {L"#abcdeF", true, MakeColor(0xAB, 0xCD, 0xEF)}, {L"#12345", false, 0},
               {L"#12345G", false, 0}, {L"", false, 0}, {L"##123456", false, 0}};
  for (const Case& c : cases) {
    TColor out = 0xDEAD;
    EXPECT_EQ(ParseHtmlColor(c.text, out), c.ok) << c.text;
    // `out` is compared only after a successful parse.
    if (c.ok) {
      EXPECT_EQ(out, c.color) << c.text;
    }
  }
  EXPECT_EQ(HtmlColor(MakeColor(255, 1, 0xAB)), L"#FF01AB");
}

TEST(Color, CaptionsSplitAtTheTabAndLoseAccelerators) {
  EXPECT_EQ(StripAccelerator(L"&Open"), L"Open");
  EXPECT_EQ(StripAccelerator(L"Save && Quit"), L"Save & Quit");
  EXPECT_EQ(StripAccelerator(L"A&"), L"A&");
  EXPECT_EQ(StripAccelerator(L"&&&x"), L"&x");
  EXPECT_EQ(CaptionPart(L"Play\tSpace"), L"Play");
  EXPECT_EQ(ShortcutPart(L"Play\tSpace"), L"Space");
  EXPECT_EQ(ShortcutPart(L"Play\t "), L" ");  // a command without a key keeps the blank
  EXPECT_EQ(ShortcutPart(L"Play"), L"");
}

}  // namespace
}  // namespace kq
