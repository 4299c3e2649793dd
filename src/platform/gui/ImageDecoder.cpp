#include "platform/gui/ImageDecoder.h"

// stb_image decodes the stored values and ignores gAMA/iCCP chunks, which is
// what skins need. Under Wine the system imaging component gave the same
// pixels for our fixtures; stb_image wins by being platform-free (decoding is
// tested natively under the sanitizers) and by needing no COM on the caller's
// thread.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wextra-semi-stmt"
#endif
#endif
#include "stb_image.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <memory>

namespace kq {

std::uint32_t TDecodedImage::PixelArgb(int x, int y) const {
  const std::uint8_t* p = &Bgra[(size_t(y) * size_t(Width) + size_t(x)) * 4];
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) |
         std::uint32_t(p[0]);
}

bool DecodeImage(const std::uint8_t* data, size_t size, TDecodedImage& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!data || size == 0) return fail("empty data");
  if (size > size_t(INT_MAX)) return fail("file too large");
  const int len = int(size);
  int w = 0, h = 0, channels = 0;
  // Check the size from the header before any pixel memory is taken.
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return fail(stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
      std::int64_t(w) * h > kMaxImagePixels)
    return fail("image too large");
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, len, &w, &h, &channels, 4), stbi_image_free);
  if (!pixels) return fail(stbi_failure_reason());
  out.Width = w;
  out.Height = h;
  // Channels 2 and 4 carry alpha; a palette PNG with tRNS is reported as 4.
  out.HasAlpha = channels == 2 || channels == 4;
  const size_t n = size_t(w) * size_t(h);
  out.Bgra.resize(n * 4);
  const stbi_uc* src = pixels.get();
  for (size_t i = 0; i < n; ++i) {
    out.Bgra[i * 4 + 0] = src[i * 4 + 2];
    out.Bgra[i * 4 + 1] = src[i * 4 + 1];
    out.Bgra[i * 4 + 2] = src[i * 4 + 0];
    out.Bgra[i * 4 + 3] = src[i * 4 + 3];
  }
  if (error) error->clear();
  return true;
}

}  // namespace kq
