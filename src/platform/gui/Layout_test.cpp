#include "platform/gui/Layout.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TLayoutItem Docked(TAlign a, int w, int h, bool visible = true) {
  TLayoutItem it;
  it.Align = a;
  it.Bounds = Bounds(0, 0, w, h);
  it.Visible = visible;
  return it;
}

TLayoutItem Anchored(TAnchors anchors, TRect design, int parentW, int parentH) {
  TLayoutItem it;
  it.Anchors = anchors;
  it.Bounds = it.Design = design;
  it.DesignParentWidth = parentW;
  it.DesignParentHeight = parentH;
  return it;
}

TEST(Layout, SidesTakeSpaceInOrderTopBottomLeftRightClient) {
  // Listed out of order on purpose: the order of sides, not the list, decides.
  std::vector<TLayoutItem> items{Docked(TAlign::Client, 1, 1), Docked(TAlign::Left, 50, 1),
                                 Docked(TAlign::Bottom, 1, 79), Docked(TAlign::Right, 160, 1),
                                 Docked(TAlign::Top, 1, 20)};
  ArrangeItems(607, 465, items);
  EXPECT_EQ(items[4].Bounds, (TRect{0, 0, 607, 20}));     // top: full width
  EXPECT_EQ(items[2].Bounds, (TRect{0, 386, 607, 465}));  // bottom: full width
  EXPECT_EQ(items[1].Bounds, (TRect{0, 20, 50, 386}));    // left: between top and bottom
  EXPECT_EQ(items[3].Bounds, (TRect{447, 20, 607, 386}));
  EXPECT_EQ(items[0].Bounds, (TRect{50, 20, 447, 386}));  // client: the rest
  EXPECT_EQ(RemainingClientArea(607, 465, items), (TRect{50, 20, 447, 386}));
}

TEST(Layout, ItemsOfOneSideStackInListOrderAndHiddenOnesTakeNothing) {
  // A right panel, then its splitter: the splitter sits left of the panel.
  std::vector<TLayoutItem> items{Docked(TAlign::Right, 160, 1), Docked(TAlign::Right, 7, 1),
                                 Docked(TAlign::Right, 30, 1, false), Docked(TAlign::Client, 1, 1)};
  ArrangeItems(400, 100, items);
  EXPECT_EQ(items[0].Bounds, (TRect{240, 0, 400, 100}));
  EXPECT_EQ(items[1].Bounds, (TRect{233, 0, 240, 100}));
  EXPECT_EQ(items[3].Bounds, (TRect{0, 0, 233, 100}));
}

TEST(Layout, OversizedDocksNeverInvertTheRemainingArea) {
  std::vector<TLayoutItem> items{Docked(TAlign::Top, 1, 80), Docked(TAlign::Bottom, 1, 80),
                                 Docked(TAlign::Client, 1, 1)};
  ArrangeItems(100, 100, items);
  EXPECT_EQ(items[1].Bounds, (TRect{0, 20, 100, 100}));
  EXPECT_EQ(items[2].Bounds.Height(), 0);
  EXPECT_GE(items[2].Bounds.Width(), 0);
  // A zero or negative client size gives empty, not inverted, space.
  ArrangeItems(-5, 0, items);
  EXPECT_EQ(items[2].Bounds, (TRect{0, 0, 0, 0}));
}

TEST(Layout, AnchorsFollowTheParentFromTheDesignPlace) {
  struct Case {
    TAnchors anchors;
    TRect expected;  // design {10,20,110,70} in 200x100, parent now 300x160
  } cases[] = {
      {akLeft | akTop, {10, 20, 110, 70}},
      {akLeft | akTop | akRight, {10, 20, 210, 70}},
      {akTop | akRight, {110, 20, 210, 70}},
      {akLeft | akBottom, {10, 80, 110, 130}},
      {akLeft | akTop | akRight | akBottom, {10, 20, 210, 130}},
      {akTop, {60, 20, 160, 70}},  // neither side: the centre moves half the growth
      {0, {60, 50, 160, 100}},
  };
  for (const Case& c : cases) {
    std::vector<TLayoutItem> items{Anchored(c.anchors, {10, 20, 110, 70}, 200, 100)};
    ArrangeItems(300, 160, items);
    EXPECT_EQ(items[0].Bounds, c.expected) << "anchors " << int(c.anchors);
  }
}

TEST(Layout, AnchoredResizeRoundTripsWithoutDriftAndNeverGoesNegative) {
  std::vector<TLayoutItem> items{Anchored(akLeft | akTop | akRight, {10, 0, 190, 24}, 200, 24)};
  for (int w : {201, 333, 17, 250, 200}) ArrangeItems(w, 24, items);
  EXPECT_EQ(items[0].Bounds, (TRect{10, 0, 190, 24}));
  ArrangeItems(5, 24, items);  // narrower than the margins
  EXPECT_EQ(items[0].Bounds.Width(), 0);
}

}  // namespace
}  // namespace kq
