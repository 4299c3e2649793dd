/*
 * Places filter boxes in rows by their distance from the sources and names merit values.
 * LayOutFilters first assigns levels along the connections, then sets positions row by row,
 * centres the rows and pushes overlapping boxes apart. It changes the nodes in place, widths
 * included, so a second run on the same nodes would widen them again.
 */
#include "mainwindow/FilterGraphLayout.h"

#include <algorithm>
#include <climits>

namespace kq {

TFilterExtent LayOutFilters(std::vector<TFilterNode>& nodes) {
  TFilterExtent e;
  const int n = int(nodes.size());
  if (n == 0) return e;
  for (int i = 0; i < n; ++i) {
    TFilterNode& f = nodes[size_t(i)];
    f.Left = 10;
    f.Top = (f.Height + 20) * i + 10;
    f.Level = f.Inputs == 0 ? 0 : 99;
    f.Number = 0;
  }
  // Without a source there is nothing to start from; the boxes stay in the single column set above
  // and the extent stays zero.
  if (std::none_of(nodes.begin(), nodes.end(), [](const TFilterNode& f) { return f.Level == 0; })) return e;
  for (int level = 0; level < 99; ++level) {
    bool assigned = false;
    int handled = 0;
    for (TFilterNode& f : nodes) {
      if (f.Level != level) continue;
      f.Number = ++handled;
      for (const std::wstring& down : f.Downstream)
        for (TFilterNode& g : nodes)
          if (g.Name == down) {
            // A later visit overwrites the level, so a filter reached by several paths ends below
            // the longest one. The limit of 99 also ends a loop in the connections.
            g.Level = level + 1;
            assigned = true;
          }
    }
    if (!assigned) break;
  }
  // Rows; unreached filters follow the sources in the first row.
  int y = 10;
  for (int level = 0; level < 20; ++level) {
    int x = 10, lastHeight = 0;
    bool any = false;
    for (TFilterNode& f : nodes) {
      if (f.Level != level) continue;
      const int extra = std::max(0, (f.TextWidth - f.Width) / 2);
      f.Left = x;
      f.Top = y;
      const int former = f.Width;
      // A box 101 wide with a 260 caption gets extra = 79 and becomes 101 + 10 + 158 = 269.
      f.Width = f.Width + 10 + 2 * extra;
      x += former + 70;
      lastHeight = f.Height;
      any = true;
    }
    if (level == 0)
      for (TFilterNode& f : nodes) {
        if (f.Level != 99) continue;
        f.Left = x;
        f.Top = y;
        x += f.Width + 10;
        lastHeight = f.Height;
        any = true;
      }
    e.MaxX = std::max(e.MaxX, x);
    y += lastHeight + 20;
    if (any) e.MaxY = y;
  }
  int right = 0;
  for (const TFilterNode& f : nodes) right = std::max(right, f.Left + f.Width);
  e.Height = e.MaxY - 10;
  e.Width = right - 10;
  // Turns Level into the row number: tops 10, 70 and 130 give 0, 1 and 2 with boxes 40 high.
  // Unreached filters so count in row 0.
  for (TFilterNode& f : nodes) f.Level = f.Top / 60;
  // Centre each row.
  for (TFilterNode& f : nodes) {
    if (f.Number < 1) continue;
    const int row = f.Level;
    const int count = int(std::count_if(nodes.begin(), nodes.end(), [&](const TFilterNode& g) { return g.Level == row; }));
    // Example: width 500 and two boxes of 111 give a gap of (510 - 70) / 3 = 146, so Left is 91
    // and 307.
    f.Left = ((e.Width + 10 - (count - 1) * 70) / (count + 1)) * f.Number - f.Width / 2 + (f.Number - 1) * 70;
  }
  // Boxes of one row widened by their captions may meet: each keeps 10
  // pixels from the one before it.
  std::vector<TFilterNode*> order;
  for (TFilterNode& f : nodes) order.push_back(&f);
  std::stable_sort(order.begin(), order.end(), [](const TFilterNode* a, const TFilterNode* b) {
    return a->Top != b->Top ? a->Top < b->Top : a->Left < b->Left;
  });
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i]->Top == order[i - 1]->Top && order[i]->Left < order[i - 1]->Left + order[i - 1]->Width + 10)
      order[i]->Left = order[i - 1]->Left + order[i - 1]->Width + 10;
  int leftmost = INT_MAX;
  for (const TFilterNode& f : nodes) leftmost = std::min(leftmost, f.Left);
  right = 0;
  for (TFilterNode& f : nodes) {
    // Shifts the whole graph so its leftmost box starts at 10.
    f.Left += 10 - leftmost;
    right = std::max(right, f.Left + f.Width);
  }
  e.Width = right - 5;
  return e;
}

// The tests run upwards, so a value between two named merits takes the lower name with + 1.
std::wstring MeritName(uint32_t m) {
  if (m < 0x200000) return L"Special case";
  if (m == 0x200000) return L"Avoid";
  if (m < 0x400000) return L"Avoid + 1";
  if (m == 0x400000) return L"Unlikely";
  if (m < 0x600000) return L"Unlikely + 1";
  if (m == 0x600000) return L"Normal";
  if (m < 0x800000) return L"Normal + 1";
  if (m == 0x800000) return L"Preferred";
  if (m == 0x800001) return L"Preferred + 1";
  if (m == 0x800002) return L"Preferred + 2";
  return L"Above Preferred";
}

}  // namespace kq
