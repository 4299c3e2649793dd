#pragma once
// Window regions: from the opaque pixels of a bitmap or a rounded rectangle.
#include <windows.h>

#include "platform/gui/Color.h"

namespace kq {

class TBitmap;

// Owns an HRGN until it is handed to a window.
class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(HRGN h) : h_(h) {}
  ~TRegion() { if (h_) DeleteObject(h_); }
  TRegion(TRegion&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  TRegion& operator=(TRegion&& o) noexcept;
  TRegion(const TRegion&) = delete;
  TRegion& operator=(const TRegion&) = delete;

  HRGN Handle() const { return h_; }
  bool Empty() const { return !h_; }
  bool Contains(int x, int y) const { return h_ && PtInRegion(h_, x, y); }
  // Gives the region to the window (which then owns it); an empty region removes it.
  bool ApplyTo(HWND hwnd, bool redraw = true);

 private:
  HRGN h_ = nullptr;
};

// Every pixel not of `transparent`, offset by (dx, dy).
TRegion RegionFromBitmap(const TBitmap& bmp, TColor transparent, int dx = 0, int dy = 0);
TRegion RoundRectRegion(int width, int height, int cornerWidth, int cornerHeight);

}  // namespace kq
