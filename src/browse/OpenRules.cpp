/*
 * Decides small questions for the open windows: whether the playlist is cleared, where a window
 * may lie, which names and typed paths pass, and how an age limit is read. The functions hold no
 * state of their own; what must last between calls, such as TReplaceState or the remembered panel
 * width, belongs to the caller and is changed by reference. The dragging rules build on each
 * other: the main window's rectangle picks a monitor, and that monitor's work area gives the edges
 * to snap to.
 */
#include "browse/OpenRules.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/PathText.h"
#include "platform/TextCase.h"

namespace kq {

bool ApplyReplaceRule(TReplaceState& s, int addReplacing) {
  if (!s.OneAdd) return false;
  s.OneAdd = false;
  // 2 or more clears on the first addition in any window, 1 only where flagVP is set, 0 never.
  return addReplacing > 1 || (addReplacing == 1 && s.flagVP);
}

// If low exceeds high, low wins.
int ClampInt(int value, int low, int high) { return std::max(low, std::min(value, high)); }

TOpenRect ClampOpenWinBounds(const TOpenRect& stored, const TOpenRect& area, int monitorWidth, int monitorHeight) {
  TOpenRect r = stored;
  r.width = ClampInt(stored.width, 520, std::max(520, monitorWidth));
  r.height = ClampInt(stored.height, 262, std::max(262, monitorHeight));
  const int right = area.left + area.width;
  const int bottom = area.top + area.height;
  // Only the corner is tested, so a window may still reach past the right or bottom edge. The
  // right edge itself counts as outside.
  if (r.left < area.left || r.left >= right) r.left = area.left;
  if (r.top < area.top || r.top >= bottom) r.top = area.top;
  return r;
}

namespace {

// Greedy match that remembers only the last "*": on a mismatch that star takes one more character
// and the rest of the mask is tried again. Earlier stars need no second try, as the last one can
// absorb whatever they would have.
bool WildMatch(std::wstring_view name, std::wstring_view mask) {
  size_t n = 0, m = 0, starM = std::wstring_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == L'?' || LowerCase(mask[m]) == LowerCase(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == L'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::wstring_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMaskList(const std::wstring& name, const std::wstring& masks) {
  bool any = false;
  size_t start = 0;
  // "<=" allows an empty last piece, as after the ";" in "*.avi;"; it is skipped below.
  while (start <= masks.size()) {
    size_t end = masks.find(L';', start);
    if (end == std::wstring::npos) end = masks.size();
    std::wstring_view mask(masks.data() + start, end - start);
    while (!mask.empty() && mask.front() == L' ') mask.remove_prefix(1);
    if (!mask.empty()) {
      any = true;
      if (mask == L"*" || mask == L"*.*" || WildMatch(name, mask)) return true;
      // As the system's search: a closing ".*" also matches no extension.
      if (mask.size() > 2 && mask.substr(mask.size() - 2) == L".*" && WildMatch(name, mask.substr(0, mask.size() - 2)))
        return true;
    }
    start = end + 1;
  }
  // Blank pieces don't count as masks, so " ; " matches everything too.
  return !any;
}

std::wstring TypedFolder(const std::wstring& text, bool shares) {
  const bool drive = text.size() >= 3 && text[1] == L':' && text[2] == L'\\' &&
                     ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'));
  const bool share = text.size() > 2 && text[0] == L'\\' && text[1] == L'\\' && text[2] != L'\\';
  if (!drive && !(share && shares)) return {};
  // Starts at 2 to pass over the drive's own colon; a later one, as in "C:\Media:x", is refused.
  if (text.find_first_of(L"/:*?\"<>|", 2) != std::wstring::npos) return {};
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\\', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring_view part(text.data() + start, end - start);
    if (!part.empty() && part != L"." && part != L".." && (part.back() == L' ' || part.back() == L'.')) return {};
    start = end + 1;
  }
  std::wstring folder = ExpandFileName(L"", text);
  if (folder.empty()) return {};
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool HiddenFromOpenList(const std::wstring& name, bool isFolder) {
  return !isFolder && LowerCase(ExtractFileExt(name)) == L".zip";
}

namespace {
constexpr int kFontSizes[] = {8, 10, 12, 14, 18, 24};
}

// The upper bound must follow the table's length. Row 9 gives 24, row -1 gives 8.
int FontSizeOfIndex(int index) { return kFontSizes[ClampInt(index, 0, 5)]; }

int ToggleFolderPanel(int width, int& remembered) {
  // A width of 9 or less counts as folded and isn't remembered, so the last open width survives.
  if (width > 9) {
    remembered = width;
    return 1;
  }
  return remembered > 9 ? remembered : 240;
}

TOpenRect SnapToWorkArea(const TOpenRect& r, const TOpenRect& area, int screenWidth) {
  // Whole division: a 1280 screen gives 12, and a distance of exactly 12 doesn't snap.
  const int near = screenWidth / 100;
  TOpenRect s = r;
  const int right = area.left + area.width, bottom = area.top + area.height;
  // The left edge is tried first, and the size never changes. With a right edge at 1280, left 475
  // and width 800 end 5 short, so left becomes 480.
  if (std::abs(s.left - area.left) < near) s.left = area.left;
  else if (std::abs(s.left + s.width - right) < near) s.left = right - s.width;
  if (std::abs(s.top - area.top) < near) s.top = area.top;
  else if (std::abs(s.top + s.height - bottom) < near) s.top = bottom - s.height;
  return s;
}

namespace {
long long Overlap(const TOpenRect& a, const TOpenRect& b) {
  const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}
// Squared gap between two rectangles; 0 when they touch or overlap.
long long Gap(const TOpenRect& a, const TOpenRect& b) {
  // At most one difference per axis is positive; both are negative where the spans overlap.
  const long long dx = std::max({0, a.left - (b.left + b.width), b.left - (a.left + a.width)});
  const long long dy = std::max({0, a.top - (b.top + b.height), b.top - (a.top + a.height)});
  return dx * dx + dy * dy;
}
}  // namespace

int MonitorOfWindow(const std::vector<TMonitorArea>& monitors, const TOpenRect& window) {
  int best = -1;
  long long most = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const long long o = Overlap(window, monitors[i].bounds);
    // Strictly greater, so the first of equals stays and a zero overlap leaves best at -1 for the
    // search by distance.
    if (o > most) {
      most = o;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
  long long nearest = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const long long g = Gap(window, monitors[i].bounds);
    if (best < 0 || g < nearest) {
      nearest = g;
      best = static_cast<int>(i);
    }
  }
  return best;
}

TOpenRect SnapToMainMonitor(const TOpenRect& r, const std::vector<TMonitorArea>& monitors, const TOpenRect& mainWindow,
                            int screenWidth) {
  // The monitor is chosen by its full bounds, but the snap uses its work area.
  const int m = MonitorOfWindow(monitors, mainWindow);
  return m < 0 ? r : SnapToWorkArea(r, monitors[static_cast<size_t>(m)].work, screenWidth);
}

bool IsRecentItem(double now, double itemTime, int lastDays) {
  // An item exactly lastDays old is out; one dated after now counts as recent.
  return lastDays > 0 && itemTime >= 0 && now - itemTime < lastDays;
}

namespace {
// The whole text as a whole number (an optional sign), else false.
bool WholeNumber(const std::wstring& text, long long& out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  // Refuses a lone sign, and more than 12 digits so that v can't overflow.
  if (i == text.size() || text.size() - i > 12) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    v = v * 10 + (text[i] - L'0');
  }
  out = negative ? -v : v;
  return true;
}
}  // namespace

std::wstring FixLastDaysText(const std::wstring& text) {
  long long v = 0;
  if (!WholeNumber(text, v)) return L"1";
  if (v < 0) return L"0";
  if (v > 999) return L"999";
  return std::to_wstring(v);
}

int LastDaysOf(const std::wstring& text) {
  long long v = 0;
  // Clamped before the cast, since 12 digits may not fit an int. A negative limit stays negative,
  // which IsRecentItem treats like 0.
  return WholeNumber(text, v) ? static_cast<int>(std::clamp<long long>(v, -1000, 100000)) : 0;
}

}  // namespace kq

