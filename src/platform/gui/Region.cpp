/*
 * Builds window regions from a bitmap's opaque pixels or a rounded rectangle, and manages who owns
 * the handle. A TRegion deletes its region unless a move or a successful ApplyTo has passed it on,
 * after which it is empty.
 */
#include "platform/gui/Region.h"

#include <cstring>
#include <vector>

#include "platform/gui/Bitmap.h"

namespace kq {

TRegion& TRegion::operator=(TRegion&& o) noexcept {
  if (this != &o) {
    if (h_) DeleteObject(h_);
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

bool TRegion::ApplyTo(HWND hwnd, bool redraw) {
  const bool ok = SetWindowRgn(hwnd, h_, redraw) != 0;
  // After a failed call the handle stays here, and the destructor still frees it.
  if (ok) h_ = nullptr;  // the system owns it now
  return ok;
}

// Runs of opaque pixels per row become rectangles of one region data block,
// which is far faster than combining regions one run at a time.
TRegion RegionFromBitmap(const TBitmap& bmp, TColor transparent, int dx, int dy) {
  if (bmp.Empty()) return {};
  std::vector<RECT> rects;
  for (int y = 0; y < bmp.Height(); ++y) {
    int x = 0;
    while (x < bmp.Width()) {
      while (x < bmp.Width() && bmp.Pixel(x, y) == transparent) ++x;
      const int start = x;
      while (x < bmp.Width() && bmp.Pixel(x, y) != transparent) ++x;
      // Right and bottom are exclusive: opaque pixels 2 to 4 of row 3, with dx 10 and dy 0, give
      // {12, 3, 15, 4}.
      if (x > start) rects.push_back({start + dx, y + dy, x + dx, y + 1 + dy});
    }
  }
  std::vector<unsigned char> buf(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = {dx, dy, bmp.Width() + dx, bmp.Height() + dy};
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return TRegion(ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), data));
}

TRegion RoundRectRegion(int width, int height, int cw, int ch) {
  // GDI leaves out the right and bottom edges, hence the extra one.
  return TRegion(CreateRoundRectRgn(0, 0, width + 1, height + 1, cw, ch));
}

}  // namespace kq
