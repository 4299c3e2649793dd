#pragma once
// Decodes PNG, JPEG, BMP and GIF (first frame) into 32-bit pixels exactly as
// stored: no gamma, no colour profile, so skins can read colours from pixels.
// Platform-free.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

// Pixels top row first, 4 bytes each in memory order B, G, R, A (the order of
// a 32-bit Windows DIB), alpha not premultiplied.
struct TDecodedImage {
  int Width = 0;
  int Height = 0;
  bool HasAlpha = false;  // the file carried transparency (alpha or tRNS)
  std::vector<std::uint8_t> Bgra;

  std::uint32_t PixelArgb(int x, int y) const;  // 0xAARRGGBB
};

// Larger images are refused: each side at most this many pixels, and at most
// kMaxImagePixels in all.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t(64) * 1024 * 1024;

// False with a short English reason when the data is not a supported image,
// is damaged or is too large.
bool DecodeImage(const std::uint8_t* data, size_t size, TDecodedImage& out, std::string* error = nullptr);

}  // namespace kq
