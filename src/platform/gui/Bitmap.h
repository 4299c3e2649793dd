#pragma once
// A device-independent bitmap of 24 or 32 bits per pixel with direct pixel
// access, a canvas, and loading of PNG, JPEG, BMP and GIF files.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Color.h"

namespace kq {

class TCanvas;
struct TDecodedImage;

// A top-down (row 0 the top) DIB section of 24 or 32 bits per pixel; its
// pixels at `bits`. Null when it cannot be made.
HBITMAP CreateTopDownDib(int width, int height, int bitsPerPixel, void** bits);

class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height, int bitsPerPixel = 32);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Makes a new bitmap (contents black, alpha 0); false when it cannot be made.
  bool SetSize(int width, int height, int bitsPerPixel = 32);
  bool Empty() const { return !handle_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  HBITMAP Handle() const { return handle_; }

  // Row `y` (top row 0), pixels B, G, R[, A].
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor c);
  std::uint8_t Alpha(int x, int y) const;  // 255 for 24-bit bitmaps

  // A memory device context with the bitmap selected, made on first use.
  HDC DC() const;
  TCanvas& Canvas();
  // Gives back the cached device context and canvas (they are made again when needed).
  void ReleaseHandles();

  // PNG/JPEG/BMP/GIF into a 32-bit bitmap; false (bitmap unchanged) on failure.
  bool LoadFromFile(const std::wstring& path);
  bool LoadFromMemory(const void* data, size_t size);
  bool Assign(const TDecodedImage& img);
  // A copy of a part (clipped to the bitmap).
  bool CopyFrom(const TBitmap& src, int x, int y, int width, int height);
  // The packed DIB (BITMAPINFOHEADER, then the rows bottom-up) for the clipboard.
  std::vector<unsigned char> ToPackedDib() const;

  bool Transparent = false;
  TColor TransparentColor = clLime;

 private:
  void Free();
  HBITMAP handle_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int width_ = 0, height_ = 0, bpp_ = 32, stride_ = 0;
  mutable HDC dc_ = nullptr;
  mutable HGDIOBJ oldBitmap_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace kq
