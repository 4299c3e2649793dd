/*
 * Placement arithmetic and lookup rules for the playlist window, kept apart from any window handle
 * so that plain numbers can test them. The placement functions change the caller's coordinates in
 * place. The lookups turn a command id or a player state into a small enum, and the window acts on
 * that.
 */
#include "playlist/AdvPlaylistRules.h"

#include <cstdlib>

#include "platform/NumberText.h"

namespace kq {

bool ParseAdvPoint(const std::wstring& text, int& x, int& y) {
  const size_t comma = text.find(L',');
  if (comma == std::wstring::npos) return false;
  const std::wstring a = text.substr(0, comma), b = text.substr(comma + 1);
  // INT32_MIN marks a part that is not a number, so that value itself is refused as well; x and y
  // stay untouched on failure.
  constexpr int32_t kBad = INT32_MIN;
  const int32_t px = StrToIntDef(a, kBad), py = StrToIntDef(b, kBad);
  if (px == kBad || py == kBad) return false;
  x = px;
  y = py;
  return true;
}

void ClampToMonitor(int& x, int& y, const TAdvRect& m) {
  if (y < m.Top) y = m.Top;
  if (x < m.Left) x = m.Left;
  // The window's size plays no part, and a place exactly on the limit stays: with a height of
  // 1080, 1080 is kept and 1200 becomes 0.
  if (y > m.Top + m.Height()) y = m.Top;
  if (x > m.Left + m.Width()) x = m.Left;
}

void SnapToWorkArea(int& x, int& y, int w, int h, const TAdvRect& work) {
  if (x <= work.Left + 15) x = work.Left;
  // Tested after the left edge, so the right edge wins for a window wider than the area.
  if (x + w >= work.Right - 15) x = work.Right - w;
  if (y <= work.Top + 15) y = work.Top;
  if (y + h >= work.Bottom - 15) y = work.Bottom - h;
}

void FitOnActivate(int& x, int& y, int& w, const TAdvRect& mainMonitor, const TAdvRect& ownWork) {
  if (mainMonitor.Top == 0 && y < ownWork.Top) y = ownWork.Top;
  if (mainMonitor.Left != 0) return;
  if (x < ownWork.Left) x = ownWork.Left;
  if (w > mainMonitor.Width()) w = mainMonitor.Width();
  // Uses the width just capped: 2500 on 1920 gives w 1920 and x 0.
  if (x + w > mainMonitor.Width()) x = mainMonitor.Width() - w;
}

void SnapDrag(int& x, int& y, int w, int h, const TAdvRect& r, int t) {
  if (std::abs(x - r.Left) < t) x = r.Left;
  if (std::abs(y - r.Top) < t) y = r.Top;
  if (std::abs(x + w - r.Right) < t) x = r.Right - w;
  if (std::abs(y + h - r.Bottom) < t) y = r.Bottom - h;
}

AdvKeyUse AdvPlaylistKeyUse(int id) {
  switch (id) {
    case 206: case 102: case 153: case 152: return AdvKeyUse::LeaveToView;
    case 253: case 254: case 255: return AdvKeyUse::Consume;
    case 263: case 264: return AdvKeyUse::ConsumeThenFollow;
    default: return AdvKeyUse::None;
  }
}

bool AdvPosBarRuns(int id) { return id == 153 || id == 152 || id == 206; }

AdvPlayStep AdvPlayStepFor(int32_t state) {
  switch (state) {
    case 3: case 5: return AdvPlayStep::Resume;
    case 0: case 1: return AdvPlayStep::PlayLine;
    default: return AdvPlayStep::Nothing;
  }
}

std::wstring AdvTotalText(int32_t entries, int64_t totalMs) {
  if (entries < 1) return L"00:00:00+";
  const int64_t s = totalMs > 0 ? totalMs / 1000 : 0;
  const int64_t m = s / 60 % 60, sec = s % 60;
  return std::to_wstring(s / 3600) + L":" + (m < 10 ? L"0" : L"") + std::to_wstring(m) + L":" +
         (sec < 10 ? L"0" : L"") + std::to_wstring(sec);
}

}  // namespace kq
