/*
 * Keeps a picture in a top-down DIB section of 24 or 32 bits, so the same pixels can be reached
 * directly through bits_ and drawn on by GDI. Loading runs from file to memory to decoder to
 * Assign, and a failure at any of these steps leaves the current picture alone. The device context
 * and canvas are made on first use and belong to the current bitmap handle, so they go whenever
 * that handle is replaced. GDI may batch its drawing, hence the GdiFlush before pixels are touched
 * directly.
 */
#include "platform/gui/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/Canvas.h"
#include "platform/gui/ImageDecoder.h"

namespace kq {
namespace {
// Also keeps the size well within a DWORD, which the single ReadFile call in LoadFromFile relies
// on.
constexpr std::int64_t kMaxFileBytes = 256LL * 1024 * 1024;  // no skin picture is near this
}

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int width, int height, int bitsPerPixel) { SetSize(width, height, bitsPerPixel); }
TBitmap::~TBitmap() { Free(); }

// The handles go first because GDI won't delete a bitmap that is still selected into a device
// context. Does no harm on an empty bitmap.
void TBitmap::Free() {
  ReleaseHandles();
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = stride_ = 0;
}

// The negative height puts the top row first in memory. The caller owns the returned handle, which
// is null on failure; `bits` points into the bitmap and is valid as long as it exists.
HBITMAP CreateTopDownDib(int width, int height, int bitsPerPixel, void** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  bi.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The new bitmap is made before the old one is freed, so a false return leaves the picture as it
// was. On success the old pixels, device context and canvas are gone.
bool TBitmap::SetSize(int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      (bitsPerPixel != 24 && bitsPerPixel != 32))
    return false;
  void* bits = nullptr;
  HBITMAP h = CreateTopDownDib(width, height, bitsPerPixel, &bits);
  if (!h) return false;
  Free();
  handle_ = h;
  bits_ = static_cast<std::uint8_t*>(bits);
  width_ = width;
  height_ = height;
  bpp_ = bitsPerPixel;
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and get (120 + 31)
  // / 32 * 4 = 16.
  stride_ = ((width * bitsPerPixel + 31) / 32) * 4;
  std::memset(bits_, 0, static_cast<size_t>(stride_) * static_cast<size_t>(height));
  return true;
}

// Neither checks `y` nor flushes GDI; the caller sees to both.
std::uint8_t* TBitmap::ScanLine(int y) { return bits_ + static_cast<ptrdiff_t>(y) * stride_; }
const std::uint8_t* TBitmap::ScanLine(int y) const { return bits_ + static_cast<ptrdiff_t>(y) * stride_; }

// Outside the picture the answer is clBlack, which can't be told from a black pixel. Bytes lie in
// the order blue, green, red.
TColor TBitmap::Pixel(int x, int y) const {
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return clBlack;
  GdiFlush();
  const std::uint8_t* p = ScanLine(y) + x * (bpp_ / 8);
  return MakeColor(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, TColor c) {
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  GdiFlush();
  std::uint8_t* p = ScanLine(y) + x * (bpp_ / 8);
  p[0] = BlueOf(c);
  p[1] = GreenOf(c);
  p[2] = RedOf(c);
  // A pixel set by colour becomes fully opaque, whatever alpha it had.
  if (bpp_ == 32) p[3] = 255;
}

std::uint8_t TBitmap::Alpha(int x, int y) const {
  if (bpp_ != 32 || !bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 255;
  GdiFlush();
  return ScanLine(y)[x * 4 + 3];
}

HDC TBitmap::DC() const {
  if (!dc_ && handle_) {
    dc_ = CreateCompatibleDC(nullptr);
    // The previous object is kept so that ReleaseHandles can select it back before deleting the
    // context.
    oldBitmap_ = SelectObject(dc_, handle_);
  }
  return dc_;
}

// The reference holds until ReleaseHandles runs, which SetSize, Assign and CopyFrom cause when
// they replace the bitmap.
TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(DC());
  return *canvas_;
}

void TBitmap::ReleaseHandles() {
  // The canvas was built on dc_, so it goes before the context does.
  canvas_.reset();
  if (dc_) {
    SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
  }
}

bool TBitmap::Assign(const TDecodedImage& img) {
  TBitmap fresh;
  if (!fresh.SetSize(img.Width, img.Height, 32)) return false;
  for (int y = 0; y < img.Height; ++y)
    std::memcpy(fresh.ScanLine(y), &img.Bgra[static_cast<size_t>(y) * static_cast<size_t>(img.Width) * 4],
                static_cast<size_t>(img.Width) * 4);
  // Must come before the swaps: it leaves handle_ and bits_ null, so `fresh` takes over nulls and
  // its destructor doesn't delete the bitmap now held here.
  Free();
  std::swap(handle_, fresh.handle_);
  std::swap(bits_, fresh.bits_);
  width_ = fresh.width_;
  height_ = fresh.height_;
  bpp_ = 32;
  stride_ = fresh.stride_;
  return true;
}

bool TBitmap::LoadFromMemory(const void* data, size_t size) {
  TDecodedImage img;
  return DecodeImage(static_cast<const std::uint8_t*>(data), size, img) && Assign(img);
}

bool TBitmap::LoadFromFile(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  std::vector<std::uint8_t> bytes;
  // An empty file is refused here, and a read that returns fewer bytes than this size counts as
  // failure.
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxFileBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ok = ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
  }
  CloseHandle(f);
  return ok && LoadFromMemory(bytes.data(), bytes.size());
}

// Clips the rectangle to `src` and takes the size of what is left: x = -2 with width 5 gives
// columns 0 to 2, so 3 wide. `src` must be another bitmap, since SetSize replaces this one's
// pixels before the copy.
bool TBitmap::CopyFrom(const TBitmap& src, int x, int y, int width, int height) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(src.width_, x + width), y1 = std::min(src.height_, y + height);
  if (src.Empty() || x1 <= x0 || y1 <= y0) return false;
  if (!SetSize(x1 - x0, y1 - y0, src.bpp_)) return false;
  GdiFlush();
  const int bytes = src.bpp_ / 8;
  for (int row = y0; row < y1; ++row)
    std::memcpy(ScanLine(row - y0), src.ScanLine(row) + x0 * bytes, static_cast<size_t>((x1 - x0) * bytes));
  Transparent = src.Transparent;
  TransparentColor = src.TransparentColor;
  return true;
}

// Returns a header followed directly by the pixels, or nothing for an empty bitmap.
std::vector<unsigned char> TBitmap::ToPackedDib() const {
  if (Empty()) return {};
  GdiFlush();
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(h);
  h.biWidth = width_;
  h.biHeight = height_;  // bottom-up, as readers of CF_DIB expect
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bpp_);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(stride_ * height_);
  std::vector<unsigned char> out(sizeof(h) + h.biSizeImage);
  std::memcpy(out.data(), &h, sizeof(h));
  // Turns the rows over to match the positive height: of 3 rows, row 0 goes to place 2 and row 2
  // to place 0.
  for (int y = 0; y < height_; ++y)
    std::memcpy(out.data() + sizeof(h) + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(stride_),
                ScanLine(y), static_cast<size_t>(stride_));
  return out;
}

}  // namespace kq
