#pragma once
// The filter graph window's arrangement without a window: filters in rows
// from the sources down to the renderers, each row centred, and the merit
// names of its text panel.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

struct TFilterNode {
  std::wstring Name;
  int Width = 0, Height = 40;  // the box's own size (caption width + 20, made odd)
  int TextWidth = 0;           // the caption measured with the graph's font
  int Inputs = 0, Outputs = 0;
  std::vector<std::wstring> Downstream;  // names of the filters its connected outputs feed
  // Filled by LayOutFilters:
  int Left = 0, Top = 0, Level = 99, Number = 0;
};

struct TFilterExtent {
  int Width = 0, Height = 0;  // the graph's panel
  int MaxX = 0, MaxY = 0;     // the first pass's extent (the window sizes itself by it)
};

TFilterExtent LayOutFilters(std::vector<TFilterNode>& nodes);

std::wstring MeritName(uint32_t merit);

}  // namespace kq
