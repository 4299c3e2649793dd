#pragma once
// Placement arithmetic of child controls: Align (docking to a side or the
// rest of the client area) and Anchors (keeping distances to parent edges when
// the parent resizes). Platform-free so it is tested natively.
#include <cstdint>
#include <vector>

namespace kq {

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

enum class TAlign : std::uint8_t { None, Top, Bottom, Left, Right, Client };

enum TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;
constexpr TAnchors kDefaultAnchors = akLeft | akTop;

// One child as the arithmetic sees it. `Bounds` is the current place;
// `Design` and `DesignParent` are the place and the parent's client size when
// the bounds were last set by the program, from which anchored children are
// recomputed (no drift from repeated rounding).
struct TLayoutItem {
  TAlign Align = TAlign::None;
  TAnchors Anchors = kDefaultAnchors;
  bool Visible = true;
  TRect Bounds;
  TRect Design;
  int DesignParentWidth = 0;
  int DesignParentHeight = 0;
};

// Places the items inside a client area of the given size, in place.
// Aligned items take their side in order top, bottom, left, right, client;
// items of one side keep their order in the list. Anchored items follow the
// client size relative to their design place.
void ArrangeItems(int clientWidth, int clientHeight, std::vector<TLayoutItem>& items);

// The space left once the aligned items have taken theirs.
TRect RemainingClientArea(int clientWidth, int clientHeight, const std::vector<TLayoutItem>& items);

}  // namespace kq
