/*
 * Computes child rectangles in two independent ways. Docked items take strips off a shrinking
 * client area, side by side in a fixed order, while unaligned items are recomputed per axis from
 * their design place. ArrangeItems writes both results into the items; RemainingClientArea runs
 * the same docking pass but only reports what is left.
 */
#include "platform/gui/Layout.h"

#include <algorithm>
#include <type_traits>

namespace kq {
namespace {

// One axis of an anchored item: the design span [lo, hi) inside a parent of
// `designSize`, moved into a parent of `size`.
void AnchorAxis(bool nearEdge, bool farEdge, int lo, int hi, int designSize, int size, int& outLo,
                int& outHi) {
  const int extent = hi - lo;
  if (nearEdge && farEdge) {
    outLo = lo;
    // Keeps both margins: 10 to 110 designed in 200 has 90 on the right, so a parent of 300 gives
    // 10 to 210. In a parent of 5 the far edge would be -85 and is held at 10, width zero.
    outHi = std::max(lo, size - (designSize - hi));
  } else if (farEdge) {
    outLo = size - (designSize - lo);
    outHi = outLo + extent;
  } else if (nearEdge) {
    outLo = lo;
    outHi = hi;
  } else {
    // Neither edge: keep the centre's place relative to the parent's centre.
    const int shift = (size - designSize) / 2;
    // For 10 to 110 in 200 grown to 300 the shift is 50, giving 60 to 160.
    outLo = lo + shift;
    outHi = outLo + extent;
  }
}

constexpr TAlign kAlignOrder[] = {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right,
                                  TAlign::Client};

// Takes the aligned items' space out of `area`; places them when `items` is mutable.
template <class Items>
TRect Dock(int clientWidth, int clientHeight, Items& items) {
  TRect area{0, 0, std::max(0, clientWidth), std::max(0, clientHeight)};
  for (TAlign side : kAlignOrder) {
    for (auto& it : items) {
      if (!it.Visible || it.Align != side) continue;
      TRect r;
      const int w = it.Bounds.Width(), h = it.Bounds.Height();
      switch (side) {
        case TAlign::Top:
          r = {area.Left, area.Top, area.Right, area.Top + h};
          // The item keeps its full height even when it overflows; only the remaining area is
          // clamped. That height is read back from Bounds on the next pass, so shrinking it here
          // would lose it.
          area.Top = std::min(area.Top + h, area.Bottom);
          break;
        case TAlign::Bottom:
          r = {area.Left, area.Bottom - h, area.Right, area.Bottom};
          area.Bottom = std::max(area.Bottom - h, area.Top);
          break;
        case TAlign::Left:
          r = {area.Left, area.Top, area.Left + w, area.Bottom};
          area.Left = std::min(area.Left + w, area.Right);
          break;
        case TAlign::Right:
          r = {area.Right - w, area.Top, area.Right, area.Bottom};
          area.Right = std::max(area.Right - w, area.Left);
          break;
        default:
          // A client item does not reduce the area, so several of them get the same rectangle.
          r = area;
          break;
      }
      if constexpr (!std::is_const_v<Items>) it.Bounds = r;
    }
  }
  return area;
}

}  // namespace

void ArrangeItems(int clientWidth, int clientHeight, std::vector<TLayoutItem>& items) {
  Dock(clientWidth, clientHeight, items);
  for (auto& it : items) {
    // Hidden anchored items are placed too, unlike hidden docked ones.
    if (it.Align != TAlign::None) continue;
    TRect r;
    AnchorAxis(it.Anchors & akLeft, it.Anchors & akRight, it.Design.Left, it.Design.Right,
               it.DesignParentWidth, clientWidth, r.Left, r.Right);
    AnchorAxis(it.Anchors & akTop, it.Anchors & akBottom, it.Design.Top, it.Design.Bottom,
               it.DesignParentHeight, clientHeight, r.Top, r.Bottom);
    it.Bounds = r;
  }
}

TRect RemainingClientArea(int clientWidth, int clientHeight, const std::vector<TLayoutItem>& items) {
  return Dock(clientWidth, clientHeight, items);
}

}  // namespace kq
