// Bitmaps, canvas operations, regions, image lists, the clipboard and the
// screen, checked pixel by pixel where pixels are the behaviour.
#include <gtest/gtest.h>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/Region.h"
#include "platform/gui/Screen.h"

namespace kq {
namespace {

#include "platform/gui/testdata/ImageFixtures.inc"

TEST(Bitmap, PixelsRoundTripIn24And32BitsWithPaddedRows) {
  for (int bpp : {24, 32}) {
    // A row takes 3 x 3 = 9 bytes at 24 bits and is padded to 12, since DIB rows end on 4-byte
    // boundaries; at 32 bits it is 12 without padding.
    TBitmap bmp(3, 2, bpp);  // 3 pixels of 24 bits need a padded row
    ASSERT_FALSE(bmp.Empty());
    bmp.SetPixel(2, 1, MakeColor(1, 2, 3));
    EXPECT_EQ(bmp.Pixel(2, 1), MakeColor(1, 2, 3));
    EXPECT_EQ(bmp.Pixel(0, 0), clBlack);
    const std::uint8_t* row = bmp.ScanLine(1);
    // Pixel 2 starts at byte 6 with 24 bits and at byte 8 with 32.
    const int at = 2 * (bpp / 8);
    EXPECT_EQ(row[at + 0], 3);  // B, G, R order
    EXPECT_EQ(row[at + 2], 1);
    EXPECT_EQ(bmp.Pixel(9, 9), clBlack);  // outside: no crash, black
  }
  TBitmap bad;
  // A zero side, an oversized side and an unsupported depth are each refused with false.
  EXPECT_FALSE(bad.SetSize(0, 5));
  EXPECT_FALSE(bad.SetSize(100000, 5));
  EXPECT_FALSE(bad.SetSize(5, 5, 16));
}

TEST(Bitmap, LoadsFilesIntoExactPixelsAndRefusesBadOnes) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  // The process id keeps test runs going on at the same time from sharing one file.
  const std::wstring path = std::wstring(dir) + L"kq-gfx-" + std::to_wstring(GetCurrentProcessId()) + L".png";
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, kAlphaPng, sizeof kAlphaPng, &written, nullptr);
  CloseHandle(f);
  TBitmap bmp;
  ASSERT_TRUE(bmp.LoadFromFile(path));
  // Deleted straight after loading, which also sets up the missing-file check below.
  DeleteFileW(path.c_str());
  EXPECT_EQ(bmp.Width(), 2);
  EXPECT_EQ(bmp.BitsPerPixel(), 32);
  EXPECT_EQ(bmp.Pixel(1, 1), MakeColor(0x11, 0x22, 0x33));
  EXPECT_EQ(bmp.Alpha(1, 0), 128);
  EXPECT_FALSE(bmp.LoadFromFile(path));  // gone
  const unsigned char junk[] = {1, 2, 3};
  EXPECT_FALSE(bmp.LoadFromMemory(junk, sizeof junk));
  EXPECT_EQ(bmp.Width(), 2);  // a failed load leaves the picture alone

  TBitmap part;
  // The picture is 2 x 2, so from column 1 only one column and two rows remain of the 5 x 5 asked
  // for. Pixel 0,1 of the part is therefore pixel 1,1 of the source.
  ASSERT_TRUE(part.CopyFrom(bmp, 1, 0, 5, 5));  // clipped to 1 x 2
  EXPECT_EQ(part.Width(), 1);
  EXPECT_EQ(part.Height(), 2);
  EXPECT_EQ(part.Pixel(0, 1), MakeColor(0x11, 0x22, 0x33));
}

TEST(Canvas, FillsShapesAndGradientsGiveExactColours) {
  TBitmap bmp(40, 20, 24);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = MakeColor(10, 20, 30);
  c.FillRect(Bounds(0, 0, 40, 20));
  c.Pen.Color = clRed;
  c.Brush.Color = clBlue;
  // Right and bottom edges are exclusive: the shape covers 5 to 14, so 14,14 is still frame and
  // 15,15 is background.
  c.Rectangle(Bounds(5, 5, 10, 10));
  // GDI may batch drawing calls, so they are flushed before pixels are read back.
  GdiFlush();
  EXPECT_EQ(bmp.Pixel(0, 0), MakeColor(10, 20, 30));
  EXPECT_EQ(bmp.Pixel(5, 5), clRed);   // the pen's frame
  EXPECT_EQ(bmp.Pixel(14, 14), clRed);
  EXPECT_EQ(bmp.Pixel(9, 9), clBlue);  // the brush inside
  EXPECT_EQ(bmp.Pixel(15, 15), MakeColor(10, 20, 30));

  // Eleven columns, 20 to 30, make ten steps. Both end colours are hit exactly, and column 25 is
  // step 5 of 10. The final false makes the colour change along x.
  c.GradientFill(Bounds(20, 0, 11, 20), clBlack, MakeColor(100, 200, 250), false);
  GdiFlush();
  EXPECT_EQ(bmp.Pixel(20, 3), clBlack);
  EXPECT_EQ(bmp.Pixel(30, 3), MakeColor(100, 200, 250));
  EXPECT_EQ(bmp.Pixel(25, 3), BlendColor(clBlack, MakeColor(100, 200, 250), 5, 10));
}

TEST(Canvas, TransparentCopiesLeaveTheKeyColourOut) {
  TBitmap sprite(2, 1, 24);
  sprite.SetPixel(0, 0, clLime);
  sprite.SetPixel(1, 0, MakeColor(7, 8, 9));
  TBitmap dest(4, 1, 24);
  dest.Canvas().Brush.Color = clWhite;
  dest.Canvas().FillRect(Bounds(0, 0, 4, 1));
  // Drawn at x = 1, the lime pixel falls on column 1, which stays white, and the other pixel lands
  // on column 2.
  dest.Canvas().DrawTransparent(1, 0, sprite, clLime);
  GdiFlush();
  EXPECT_EQ(dest.Pixel(1, 0), clWhite);
  EXPECT_EQ(dest.Pixel(2, 0), MakeColor(7, 8, 9));

  // Plain copies and 2x stretching without smoothing keep exact values.
  TBitmap big(4, 2, 24);
  // Each source pixel becomes a 2 x 2 block, so 0,1 comes from the left pixel and 3,0 from the
  // right one.
  big.Canvas().StretchDraw(Bounds(0, 0, 4, 2), sprite, false);
  GdiFlush();
  EXPECT_EQ(big.Pixel(0, 1), clLime);
  EXPECT_EQ(big.Pixel(3, 0), MakeColor(7, 8, 9));
}

TEST(Canvas, TextIsMeasuredAndDrawn) {
  TBitmap bmp(200, 40, 24);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect(Bounds(0, 0, 200, 40));
  c.Font.Name = L"Tahoma";
  c.Font.Size = 10;
  // Exact text sizes depend on the installed fonts, so the checks compare sizes or use loose
  // limits.
  const int narrow = c.TextWidth(L"iii");
  c.Font.Style = fsBold;
  const int wide = c.TextWidth(L"WWW");
  EXPECT_GT(wide, narrow);
  // Even empty text has the height of a line.
  EXPECT_GT(c.TextHeight(L""), 5);
  c.Font.Color = clBlack;
  c.TextOut(2, 2, L"\u0416\u00E9");
  GdiFlush();
  // Counts the pixels in the left 60 columns that are no longer white; smoothed edges count too.
  int dark = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) dark += bmp.Pixel(x, y) != clWhite;
  EXPECT_GT(dark, 10);
  // DT_CALCRECT only measures. The 60-pixel width forces a wrap, so the result must be taller than
  // one line.
  TRect r = Bounds(0, 0, 60, 0);
  EXPECT_GT(c.DrawText(L"several words that wrap", r, DT_WORDBREAK | DT_CALCRECT), c.TextHeight(L"W"));
}

TEST(Canvas, FontsAreRemadeOnlyWhenChanged) {
  TFont f;
  const HFONT first = f.Handle();
  EXPECT_EQ(f.Handle(), first);
  f.Style = fsItalic;
  // The new handle is not compared with the first, because GDI may reuse the value of a deleted
  // font. The italic flag read back shows that the font was remade.
  const HFONT second = f.Handle();
  LOGFONTW lf{};
  GetObjectW(second, sizeof lf, &lf);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
}

TEST(Region, FromBitmapHoldsExactlyTheOpaquePixels) {
  TBitmap mask(5, 3, 24);
  mask.Canvas().Brush.Color = clLime;
  mask.Canvas().FillRect(Bounds(0, 0, 5, 3));
  // Black, red and white all count as opaque; only the key colour is left out. The later check at
  // 2,1 makes sure that the run in row 0 does not spread into the row below.
  mask.SetPixel(1, 0, clBlack);
  mask.SetPixel(2, 0, clRed);
  mask.SetPixel(4, 2, clWhite);
  const TRegion r = RegionFromBitmap(mask, clLime);
  ASSERT_FALSE(r.Empty());
  EXPECT_TRUE(r.Contains(1, 0));
  EXPECT_TRUE(r.Contains(2, 0));
  EXPECT_TRUE(r.Contains(4, 2));
  EXPECT_FALSE(r.Contains(0, 0));
  EXPECT_FALSE(r.Contains(3, 0));
  EXPECT_FALSE(r.Contains(2, 1));

  const TRegion round = RoundRectRegion(40, 40, 20, 20);
  EXPECT_TRUE(round.Contains(20, 20));
  EXPECT_FALSE(round.Contains(0, 0));  // the corner is cut
  // The middle of the left edge stays inside, since rounding removes only the corners.
  EXPECT_TRUE(round.Contains(0, 20));
}

TEST(ImageList, AddsPicturesWithTheirTransparentColour) {
  TImageList list(2, 1);
  TBitmap pic(2, 1, 24);
  pic.SetPixel(0, 0, clLime);
  pic.SetPixel(1, 0, clRed);
  // No key colour is passed, yet the lime pixel must come out transparent. Drawing index 1 below
  // shows that a picture added later is masked as well.
  EXPECT_EQ(list.Add(pic), 0);
  EXPECT_EQ(list.Add(pic), 1);
  EXPECT_EQ(list.Count(), 2);
  TBitmap dest(2, 1, 24);
  dest.Canvas().Brush.Color = clBlue;
  dest.Canvas().FillRect(Bounds(0, 0, 2, 1));
  list.Draw(dest.DC(), 0, 0, 1);
  GdiFlush();
  EXPECT_EQ(dest.Pixel(0, 0), clBlue);  // transparent
  EXPECT_EQ(dest.Pixel(1, 0), clRed);
}

TEST(Screen, MonitorsAndClipboard) {
  const std::vector<TMonitor> monitors = Monitors();
  ASSERT_FALSE(monitors.empty());
  const TMonitor& m = monitors.front();
  EXPECT_GT(m.Bounds.Width(), 0);
  EXPECT_GE(m.WorkArea.Left, m.Bounds.Left);
  EXPECT_LE(m.WorkArea.Right, m.Bounds.Right);
  // A point one pixel in from the corner is inside the monitor even when its origin is negative,
  // as on a screen left of the primary.
  EXPECT_EQ(MonitorFromScreenPoint({m.Bounds.Left + 1, m.Bounds.Top + 1}), m.Handle);

  // The last symbol lies beyond U+FFFF and takes two UTF-16 units, both of which must survive the
  // round trip. Running this test replaces the user's clipboard contents.
  const std::wstring text = L"clip \u00E9 \U0001F3B5 end";
  ASSERT_TRUE(ClipboardSetText(text));
  std::wstring back;
  ASSERT_TRUE(ClipboardGetText(back));
  EXPECT_EQ(back, text);
  TBitmap bmp(3, 3, 24);
  ASSERT_TRUE(ClipboardSetBitmap(bmp));
  EXPECT_TRUE(ClipboardHasBitmap());
}

TEST(Dialogs, FiltersBecomeThePairsTheSystemWants) {
  const std::wstring f = FilterToSystem(L"Playlists|*.kqp|All files|*.*");
  // The length is explicit because the constructor would otherwise stop at the first zero. The
  // parts add up as 10 + 6 + 10 + 3, and two zeros, the second ending the list, make 31.
  EXPECT_EQ(f, std::wstring(L"Playlists\0*.kqp\0All files\0*.*\0\0", 31));
}

}  // namespace
}  // namespace kq
