/*
 * Works out from plain strings and numbers what the folder mode lists, selects, colours and how
 * wide it stands. The functions keep no state and ask neither the disk nor a window, so a result
 * depends on the arguments alone. A mask is text with ";" after each pattern: AdvDirFilterMask and
 * MaskOfExtensions build it, MatchesMask splits it again, and BrowserRows searches it as a whole.
 * The functions that look for a row answer -1 when there is none, which callers must test before
 * indexing.
 */
#include "browse/FolderModeRules.h"

#include <algorithm>
#include <cwctype>

#include "platform/TextCase.h"

namespace kq {

std::wstring AdvDirFilterMask(int32_t index, const TFilterMasks& masks) {
  std::wstring m;
  switch (index) {
    case 1: m = masks.Video; break;
    case 2: m = masks.Audio; break;
    case 3: m = masks.Playlists; break;
    // Plain joining works because each list ends in ";". Without it "*.mkv" and "*.mp3" would melt
    // into the one pattern "*.mkv*.mp3".
    case 4: m = masks.Video + masks.Audio + masks.Playlists; break;
    default: m = L"*.*"; break;
  }
  return LowerCase(m);
}

namespace {

// "*" and "?" against one name, both already in lower case.
bool WildMatch(std::wstring_view pat, std::wstring_view s) {
  // star is the place of the last "*" met, back the name position where its match currently ends.
  // On a mismatch the star takes one more character and the rest is tried again: "*.mp3" on
  // "a.b.mp3" fails at "b" after the first dot, then matches from the second.
  size_t p = 0, i = 0, star = std::wstring_view::npos, back = 0;
  while (i < s.size()) {
    if (p < pat.size() && (pat[p] == L'?' || pat[p] == s[i])) {
      ++p;
      ++i;
    } else if (p < pat.size() && pat[p] == L'*') {
      star = p++;
      back = i;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      i = ++back;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == L'*') ++p;
  return p == pat.size();
}

}  // namespace

bool MatchesMask(std::wstring_view name, std::wstring_view mask) {
  const std::wstring n = LowerCase(name);
  const std::wstring m = LowerCase(mask);
  bool any = false;
  size_t start = 0;
  // With "<=" an empty mask still makes one pass, finds no pattern and so matches; the same holds
  // for a mask of ";" alone.
  while (start <= m.size()) {
    size_t end = m.find(L';', start);
    if (end == std::wstring::npos) end = m.size();
    std::wstring_view pat = std::wstring_view(m).substr(start, end - start);
    if (!pat.empty()) {
      any = true;
      // "*.*" takes names without a dot too, as the system's lists do.
      if (pat == L"*.*" || WildMatch(pat, n)) return true;
    }
    start = end + 1;
  }
  return !any;
}

std::wstring MaskOfExtensions(const std::vector<std::wstring>& exts) {
  std::wstring m;
  for (const std::wstring& e : exts) m += L"*." + e + L";";
  return m;
}

// The limits are tried in their order and are exclusive: with 1, 7 and 30 days an age of 7 takes
// the third colour and 30 the base. A first limit of 0 turns the colours off, a later 0 is only
// skipped.
uint32_t AgeColour(const TAgeColours& c, double ageDays, uint32_t base) {
  if (!c.On || c.Days[0] <= 0) return base;
  if (ageDays < c.Days[0]) return c.Colour[0];
  if (c.Days[1] > 0 && ageDays < c.Days[1]) return c.Colour[1];
  if (c.Days[2] > 0 && ageDays < c.Days[2]) return c.Colour[2];
  return base;
}

std::vector<std::wstring> FolderListRows(const std::wstring& folder, const std::vector<std::wstring>& subfolders) {
  std::vector<std::wstring> rows{folder, L".."};
  rows.insert(rows.end(), subfolders.begin(), subfolders.end());
  return rows;
}

int32_t TypeAheadRow(const std::vector<std::wstring>& names, std::wstring_view text, int32_t from, int32_t step) {
  if (text.empty() || names.empty()) return -1;
  const std::wstring t = UpperCase(text);
  const int32_t n = static_cast<int32_t>(names.size());
  // The default from of -1 with step 1 starts at row 0. The search ends at either end of the list
  // without wrapping, and step must not be 0.
  for (int32_t i = from + step; i >= 0 && i < n; i += step) {
    const std::wstring u = UpperCase(names[static_cast<size_t>(i)]);
    if (u.compare(0, t.size(), t) == 0) return i;
  }
  return -1;
}

int32_t DriveRowOf(const std::vector<std::wstring>& rows, std::wstring_view text) {
  if (rows.empty()) return -1;
  if (text.empty()) return 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].size() >= 2 && rows[i][1] == text[0]) return static_cast<int32_t>(i);
  return -1;
}

int32_t FavoriteDriveRow(const std::vector<std::wstring>& rows, std::wstring_view folder) {
  // Tested first, because the max below would turn the -1 of an empty list into row 0.
  if (rows.empty()) return -1;
  return std::max<int32_t>(DriveRowOf(rows, folder), 0);
}

int32_t ClampFilterIndex(std::wstring_view text, int32_t entries) {
  if (text.empty() || entries <= 0) return 0;
  int64_t v = 0;
  size_t i = 0;
  const bool neg = text[0] == L'-';
  if (neg) i = 1;
  if (i >= text.size()) return 0;
  for (; i < text.size(); ++i) {
    if (!std::iswdigit(text[i])) return 0;
    v = v * 10 + (text[i] - L'0');
    // The cap keeps a long row of digits from overflowing; the last line then brings it into
    // range, so 9 with 5 entries gives 4.
    if (v > 1000000) v = 1000000;
  }
  if (neg) return 0;
  return static_cast<int32_t>(v >= entries ? entries - 1 : v);
}

std::vector<std::wstring> BrowserRows(const std::wstring& folder, const std::vector<TFolderItem>& items,
                                      std::wstring_view mask) {
  std::vector<std::wstring> rows;
  if (folder.empty()) return rows;
  std::vector<std::wstring> folders;
  for (const TFolderItem& i : items)
    if (i.isFolder) folders.push_back(i.name);
  std::sort(folders.begin(), folders.end(), [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
  // A drive root such as "C:\" has three characters; a longer path gets the parent row.
  const bool root = folder.size() <= 3;
  if (!root) rows.push_back(folder + L"..");
  for (const std::wstring& f : folders) rows.push_back(folder + f);
  const std::wstring upperMask = UpperCase(mask);
  for (const TFolderItem& i : items) {
    if (i.isFolder) continue;
    if (!upperMask.empty()) {
      const size_t dot = i.name.rfind(L'.');
      // Under a mask, a name without a dot or with its only dot in front has no extension to look
      // for and is left out.
      if (dot == std::wstring::npos || dot == 0) continue;
      if (upperMask.find(L"*" + UpperCase(std::wstring_view(i.name).substr(dot))) == std::wstring::npos) continue;
    }
    rows.push_back(folder + i.name);
  }
  return rows;
}

std::wstring BrowserRowText(const std::wstring& path, bool folder) {
  const size_t cut = path.find_last_of(L"\\/");
  const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
  return folder ? L"[" + name + L"]" : name;
}

std::wstring BrowserEnter(const std::wstring& current, const std::wstring& path) {
  if (path == current) return {};
  if (path.size() >= 2 && path.compare(path.size() - 2, 2, L"..") == 0) {
    // Two levels up from the parent row's last separator.
    std::wstring f = path.substr(0, path.size() - 2);
    // For "C:\m\a\.." this leaves "C:\m\a", and the cut after its last separator gives "C:\m\".
    // Directly under nothing, with no separator left, the result is empty.
    if (!f.empty()) f.pop_back();
    const size_t cut = f.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : f.substr(0, cut + 1);
  }
  return path + L"\\";
}

int32_t ClampedWholeNumber(std::wstring_view text, int32_t lo, int32_t hi) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  // One sign is taken off before the digits are read, so a second sign counts as text and gives 0,
  // as does a lone "-".
  const bool negative = !text.empty() && text.front() == L'-';
  if (negative || (!text.empty() && text.front() == L'+')) text.remove_prefix(1);
  int64_t v = 0;
  if (text.empty()) v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') {
      v = 0;
      break;
    }
    // Past the range it stays past it; the clamp below sorts it out.
    v = std::min<int64_t>(v * 10 + (c - L'0'), int64_t{1} << 40);
  }
  // The sign goes on before the clamp, so "-3" with a low end of 0 becomes 0 and not 3.
  if (negative) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

std::array<uint32_t, 9> UserColoursFromGrid(uint32_t background, uint32_t text) {
  std::array<uint32_t, 9> c{};
  // The index counts from 0, so 1, 3 and 7 are the text colours 2, 4 and 8.
  for (size_t i = 0; i < c.size(); ++i) c[i] = (i == 1 || i == 3 || i == 7) ? text : background;
  return c;
}

int32_t FitPlayListWidth(const TPlayListFit& f) {
  int32_t w = f.PlayList;
  if (!f.KeepWidth && w > f.Window - 100) w = f.Window - 100;
  if (!f.Folding && w <= f.Left + 160) w = std::min(f.Left + 160, f.Window - 200);
  // In a very small window the limits above can go below zero: window 150, column 120 gives -50,
  // which becomes 1.
  return std::max(w, 1);
}

int32_t FoldedPlayListWidth(int32_t playList, int32_t column, int32_t minWidth) {
  // The outer min keeps a panel already below the minimum as it is: 150 with a minimum of 160
  // stays 150, while 400 less a column of 120 gives 280.
  return std::min(playList, std::max(playList - column, minWidth));
}

int32_t UnfoldedPlayListWidth(int32_t playList, int32_t column, int32_t window) {
  return std::max(playList, std::min(playList + column, window - 200));
}

}  // namespace kq
