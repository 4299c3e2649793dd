/*
 * Checks the layout on a small playback graph and on one without sources, then samples the merit
 * names. The expected tops follow from the default box height of 40 plus a gap of 20, a step of 60
 * starting at 10.
 */
#include "mainwindow/FilterGraphLayout.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TFilterNode Node(const wchar_t* name, int inputs, int outputs, std::vector<std::wstring> down = {}) {
  TFilterNode n;
  n.Name = name;
  // With an 81 caption the box needs no extra room, so it only grows by the fixed 10.
  n.Width = 101;
  n.TextWidth = 81;
  n.Inputs = inputs;
  n.Outputs = outputs;
  n.Downstream = std::move(down);
  return n;
}

TEST(FilterGraphLayout, RowsRunFromSourcesToRenderersEachCentred) {
  // Listed out of flow order, so the rows must come from the connections and not from the
  // positions in the vector.
  std::vector<TFilterNode> g{Node(L"Video Renderer", 1, 0), Node(L"Source", 0, 1, {L"Splitter"}),
                             Node(L"Splitter", 1, 2, {L"Video Decoder", L"Audio Decoder"}),
                             Node(L"Audio Decoder", 1, 1, {L"Audio Renderer"}),
                             Node(L"Video Decoder", 1, 1, {L"Video Renderer"}), Node(L"Audio Renderer", 1, 0),
                             Node(L"Loose Decoder", 1, 1)};
  // These two share the last row and widen to 269 each, which makes the overlap check below
  // meaningful.
  g[0].TextWidth = g[5].TextWidth = 260;  // captions wider than their boxes
  LayOutFilters(g);
  auto row = [&](const wchar_t* name) {
    for (const TFilterNode& n : g)
      if (n.Name == name) return n.Top;
    // No box has this top, so a misspelt name fails the comparison.
    return -1;
  };
  EXPECT_EQ(row(L"Source"), 10);
  EXPECT_EQ(row(L"Loose Decoder"), 10) << "unreached filters follow the sources";
  EXPECT_EQ(row(L"Splitter"), 70);
  EXPECT_EQ(row(L"Audio Decoder"), 130);
  EXPECT_EQ(row(L"Video Decoder"), 130);
  EXPECT_EQ(row(L"Video Renderer"), 190);
  // Boxes of a row never overlap, wide captions included.
  for (const TFilterNode& x : g)
    for (const TFilterNode& y : g)
      if (&x != &y && x.Top == y.Top) {
        EXPECT_TRUE(x.Left + x.Width <= y.Left || y.Left + y.Width <= x.Left);
      }
  int leftmost = 1000;
  for (const TFilterNode& n : g) leftmost = std::min(leftmost, n.Left);
  EXPECT_EQ(leftmost, 10);
}

TEST(FilterGraphLayout, WithoutASourceTheFiltersStayStacked) {
  // Both have inputs, so neither counts as a source and the early return is taken.
  std::vector<TFilterNode> g{Node(L"A", 1, 1), Node(L"B", 1, 0)};
  LayOutFilters(g);
  EXPECT_EQ(g[0].Top, 10);
  EXPECT_EQ(g[1].Top, 70);
  EXPECT_EQ(g[1].Left, 10);
}

TEST(FilterGraphLayout, MeritNames) {
  EXPECT_EQ(MeritName(0x00600000), L"Normal");
  // One above a named merit, the first value of the range in between.
  EXPECT_EQ(MeritName(0x00600001), L"Normal + 1");
  EXPECT_EQ(MeritName(0xFF000000), L"Above Preferred");
  EXPECT_EQ(MeritName(0x1000), L"Special case");
  EXPECT_EQ(MeritName(0x800002), L"Preferred + 2");
}

}  // namespace
}  // namespace kq
