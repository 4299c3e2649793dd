#include "settings/InterfaceLook.h"

#include <cmath>

namespace kq {

int PreviewRowHeight(int fontSize) { return static_cast<int>(std::nearbyint(fontSize * 1.625)); }

std::wstring PreviewRowText(int row, bool numbers, const std::wstring& mediaFile) {
  const std::wstring n = std::to_wstring(row);
  return (numbers ? L"0" + n + L". " : L"") + mediaFile + n;
}

TPreviewRowLook PreviewRowLookFor(int row, bool selected, const TPreviewColors& c) {
  TPreviewRowLook l;
  l.Fill = selected ? c.Selection : c.Background;
  l.Focused = selected;
  l.Text = c.Text;
  if (row == 1) l.Text = c.Playing;
  if (row == 4) {
    l.Text = c.Deleted;
    l.StruckOut = c.StrikeOutDeleted;
  }
  if (row == 5) l.Text = c.Repeated;
  return l;
}

}  // namespace kq
