/*
 * Shows a subtitle picture in a window cut to the picture's visible pixels. Show scales the
 * picture's place from frame to panel, builds the window's region from the pixels that are not
 * fully transparent, and blends the colours with the video frame beforehand. Paint then only
 * stretches the stored result, so a new picture or frame needs another Show.
 */
#include "outside/renderer/SubpictureOverlay.h"

#include <algorithm>

namespace kq {

namespace {

constexpr wchar_t kClassName[] = L"KQRendererSubpicture";

}  // namespace

void SubpictureOverlay::Show(HWND panel, const SubpictureImage& image, SIZE frame, const RECT& video,
                             const Frame* under) {
  const int vw = video.right - video.left, vh = video.bottom - video.top;
  if (!panel || image.pixels.empty() || frame.cx <= 0 || frame.cy <= 0 || vw <= 0 || vh <= 0) {
    Hide();
    return;
  }
  // Scales from frame to video rectangle: x = 100 in a frame 720 wide shown 1440 wide lands 200
  // right of the video's left edge. The product is taken in 64 bits so that it cannot overflow.
  const int left = video.left + int(int64_t(image.x) * vw / frame.cx);
  const int top = video.top + int(int64_t(image.y) * vh / frame.cy);
  // A tiny picture still gets one pixel, which also keeps the divisions by w and h below valid.
  const int w = std::max(1, int(int64_t(image.width) * vw / frame.cx));
  const int h = std::max(1, int(int64_t(image.height) * vh / frame.cy));
  // The visible pixels, scaled as StretchDIBits scales, as the window's shape.
  std::vector<RECT> rects;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = &image.pixels[size_t(int64_t(y) * image.height / h) * size_t(image.width)];
    for (int x = 0; x < w;) {
      const auto seen = [&](int at) { return (row[int64_t(at) * image.width / w] >> 24) != 0; };
      if (!seen(x)) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < w && seen(x)) ++x;
      // One rectangle for each run of visible pixels in a row; right and bottom are exclusive.
      rects.push_back(RECT{from, y, x, y + 1});
    }
  }
  if (rects.empty() || !Attach(panel, kClassName)) {
    Hide();
    return;
  }
  // A region is passed as one block, the header followed directly by its rectangles.
  std::vector<char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  region->rdh.dwSize = sizeof(RGNDATAHEADER);
  region->rdh.iType = RDH_RECTANGLES;
  region->rdh.nCount = DWORD(rects.size());
  region->rdh.rcBound = RECT{0, 0, w, h};
  std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(region->Buffer));
  HRGN shape = ExtCreateRegion(nullptr, DWORD(data.size()), region);
  pixels_.resize(image.pixels.size());
  const bool behind = under && under->width > 0 && under->height > 0 &&
                      under->pixels.size() >= size_t(under->stride) * size_t(under->height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const size_t i = size_t(y) * size_t(image.width) + size_t(x);
      uint32_t back = 0;
      if (behind) {
        // The frame's picture may differ in size from frame, so the position is scaled again and
        // clamped to its last column and row.
        const int fx = std::clamp(int(int64_t(image.x + x) * under->width / frame.cx), 0, under->width - 1);
        const int fy = std::clamp(int(int64_t(image.y + y) * under->height / frame.cy), 0, under->height - 1);
        const uint8_t* p = &under->pixels[size_t(fy) * size_t(under->stride) + size_t(fx) * 3];
        back = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
      pixels_[i] = BlendPixel(image.pixels[i], back);
    }
  width_ = image.width;
  height_ = image.height;
  SetWindowPos(window_, HWND_TOP, left, top, w, h, SWP_NOACTIVATE);
  if (shape) SetWindowRgn(window_, shape, TRUE);  // the window owns it now
  ShowWindow(window_, SW_SHOWNA);
  InvalidateRect(window_, nullptr, FALSE);
}

void SubpictureOverlay::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

void SubpictureOverlay::Paint(HDC dc, const RECT& client) const {
  if (pixels_.empty()) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width_;
  bi.bmiHeader.biHeight = -height_;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // Drops or repeats whole pixels instead of mixing neighbours, in keeping with the shape, which
  // was sampled the same way.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, client.right - client.left, client.bottom - client.top, 0, 0, width_, height_,
                pixels_.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace kq
