/*
 * Checks DecodeImage against small embedded pictures, mostly by comparing PixelArgb values in
 * 0xAARRGGBB form. Decode handles the fixtures that must succeed; the test for bad data calls
 * DecodeImage directly, since it expects false. PNG, BMP and GIF pixels must match exactly, while
 * JPEG is allowed a small difference.
 */
#include "platform/gui/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kq {
namespace {

#include "platform/gui/testdata/ImageFixtures.inc"

// Taking the array by reference keeps its length in N. ASSERT macros need a void function, so a
// failure is only recorded here and the image is returned anyway.
template <size_t N>
TDecodedImage Decode(const unsigned char (&bytes)[N]) {
  TDecodedImage img;
  std::string error;
  EXPECT_TRUE(DecodeImage(bytes, N, img, &error)) << error;
  return img;
}

TEST(ImageDecoder, PalettePngWithTransparencyGivesExactColoursAndAlpha) {
  const TDecodedImage img = Decode(kPalettePng);
  ASSERT_EQ(img.Width, 3);
  ASSERT_EQ(img.Height, 2);
  EXPECT_TRUE(img.HasAlpha);
  EXPECT_EQ(img.PixelArgb(0, 0), 0xFFFF0000u);
  EXPECT_EQ(img.PixelArgb(1, 0), 0xFF00FF00u);
  EXPECT_EQ(img.PixelArgb(2, 0), 0x800A141Eu);  // alpha from tRNS, colour untouched
  EXPECT_EQ(img.PixelArgb(0, 1), 0x00FF01FFu);  // clear pixel keeps its colour
  // Memory order is B, G, R, A.
  EXPECT_EQ(img.Bgra[8], 30);
  // Pixel 2 of the first row starts at byte 8, so its colour 0x0A141E has blue 0x1E = 30 there and
  // red 0x0A = 10 at byte 10.
  EXPECT_EQ(img.Bgra[10], 10);
}

TEST(ImageDecoder, AlphaAndGammaChunksLeaveStoredValuesAlone) {
  const TDecodedImage rgba = Decode(kAlphaPng);
  EXPECT_TRUE(rgba.HasAlpha);
  EXPECT_EQ(rgba.PixelArgb(0, 0), 0xFFFF0000u);
  EXPECT_EQ(rgba.PixelArgb(1, 0), 0x8000FF00u);  // not premultiplied
  EXPECT_EQ(rgba.PixelArgb(0, 1), 0x000000FFu);
  EXPECT_EQ(rgba.PixelArgb(1, 1), 0xC8112233u);
  const TDecodedImage rgb = Decode(kRgbGammaPng);
  EXPECT_FALSE(rgb.HasAlpha);
  EXPECT_EQ(rgb.PixelArgb(0, 0), 0xFFC86432u);
  EXPECT_EQ(rgb.PixelArgb(1, 0), 0xFF000102u);
  const TDecodedImage grey = Decode(kGrey16Png);
  EXPECT_EQ(grey.PixelArgb(0, 0), 0xFF121212u);  // 16-bit samples keep the high byte
  EXPECT_EQ(grey.PixelArgb(1, 0), 0xFFFFFFFFu);
}

TEST(ImageDecoder, BmpAndGifDecodeExactly) {
  for (const TDecodedImage& img : {Decode(kBmp24), Decode(kGif)}) {
    ASSERT_EQ(img.Width, 2);
    ASSERT_EQ(img.Height, 2);
    EXPECT_EQ(img.PixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img.PixelArgb(1, 0), 0xFF00FF00u);
    EXPECT_EQ(img.PixelArgb(0, 1), 0xFF0000FFu);
    EXPECT_EQ(img.PixelArgb(1, 1), 0xFF0C2238u);
  }
}

TEST(ImageDecoder, JpegDecodesCloseToTheSource) {
  const TDecodedImage img = Decode(kJpegGrey);
  ASSERT_EQ(img.Width, 16);
  const std::uint32_t p = img.PixelArgb(7, 9);
  // JPEG stores no alpha, so the decoder fills in 255.
  EXPECT_EQ(p >> 24, 0xFFu);
  // Compression is lossy, so each channel may be off by 2 from the source colour 100, 150, 200.
  EXPECT_LE(std::abs(int((p >> 16) & 0xFF) - 100), 2);
  EXPECT_LE(std::abs(int((p >> 8) & 0xFF) - 150), 2);
  EXPECT_LE(std::abs(int(p & 0xFF) - 200), 2);
}

TEST(ImageDecoder, DamagedTruncatedAndHugeImagesAreRefused) {
  TDecodedImage img;
  std::string error;
  EXPECT_FALSE(DecodeImage(nullptr, 0, img, &error));
  // The cut falls after 8 bytes of signature, 8 of chunk length and type and 4 of width, so the
  // height is missing.
  EXPECT_FALSE(DecodeImage(kPalettePng, 20, img, &error));  // header only
  const unsigned char text[] = "not an image at all";
  EXPECT_FALSE(DecodeImage(text, sizeof text, img, &error));
  EXPECT_FALSE(error.empty());
  // A PNG header claiming 20000 x 20000: refused before any pixel memory.
  std::vector<unsigned char> huge(kPalettePng, kPalettePng + sizeof kPalettePng);
  // PNG stores width and height as big-endian 32-bit numbers at bytes 16 and 20. 0x4E20 is 20000,
  // above kMaxImageSide.
  huge[16] = 0; huge[17] = 0; huge[18] = 0x4E; huge[19] = 0x20;
  huge[20] = 0; huge[21] = 0; huge[22] = 0x4E; huge[23] = 0x20;
  EXPECT_FALSE(DecodeImage(huge.data(), huge.size(), img, &error));
}

}  // namespace
}  // namespace kq
