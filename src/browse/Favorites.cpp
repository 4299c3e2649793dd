/*
 * Handles favourite folders in two text forms: lines of "name|path", and an ini section of
 * numbered path keys. Both forms carry along what they do not use: a list line that is no folder
 * entry stays in the list, and slots are written into the ini text as it stands. The row numbers
 * from Shown and Find index the full list of lines, so they can go to Delete, but a deletion moves
 * the later ones. The rest is arithmetic for digit keys and list rows.
 */
#include "browse/Favorites.h"

#include <algorithm>
#include <string_view>

#include "browse/LatestPaths.h"
#include "platform/IniFile.h"
#include "platform/TextCase.h"
#include "playlist/PlayListText.h"

namespace kq {

std::wstring ItemField(const std::wstring& text, int n) {
  // Steps over n - 1 bars; running out of them means the field is missing. For "a|b|7" and n = 2,
  // start is 2 and end is 3, giving "b".
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t bar = text.find(L'|', start);
    if (bar == std::wstring::npos) return {};
    start = bar + 1;
  }
  const size_t end = text.find(L'|', start);
  return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

std::wstring FolderDisplayName(const std::wstring& folder) {
  std::wstring f = folder;
  while (!f.empty() && f.back() == L'\\') f.pop_back();
  // With trailing backslashes gone, "C:\Music\" gives "Music", while "D:\" is down to "D:", which
  // has no backslash and yields no name.
  const size_t at = f.rfind(L'\\');
  if (at == std::wstring::npos) return f.size() == 2 && f[1] == L':' ? std::wstring() : f;
  return f.substr(at + 1);
}

void TFavoriteList::LoadText(const std::wstring& text, TextEncoding encoding) {
  encoding_ = encoding;
  lines_.clear();
  for (std::wstring& line : SplitLines(text))
    if (!line.empty()) lines_.push_back(std::move(line));
}

std::wstring TFavoriteList::SaveText() const {
  std::wstring out;
  for (const std::wstring& l : lines_) out += l + L"\r\n";
  return out;
}

std::vector<int> TFavoriteList::Shown() const {
  std::vector<int> shown;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (IsFolderPathText(ItemField(lines_[i], 2))) shown.push_back(static_cast<int>(i));
  return shown;
}

// The comparison is exact and covers hidden lines, unlike Find, which ignores case and searches
// the shown ones.
bool TFavoriteList::Add(const std::wstring& folder) {
  for (const std::wstring& l : lines_)
    if (ItemField(l, 2) == folder) return false;
  lines_.push_back(FolderDisplayName(folder) + L"|" + folder);
  return true;
}

void TFavoriteList::Delete(int line) {
  if (line >= 0 && line < static_cast<int>(lines_.size())) lines_.erase(lines_.begin() + line);
}

int TFavoriteList::Find(const std::wstring& folder) const {
  for (int i : Shown())
    if (SameText(ItemField(lines_[static_cast<size_t>(i)], 2), folder)) return i;
  return -1;
}

std::vector<std::wstring> ReadFavoriteSlots(const std::wstring& iniText) {
  IniFile ini;
  ini.LoadFromText(iniText);
  std::vector<std::wstring> slots;
  for (int i = 0; i < kFavoriteSlots; ++i)
    slots.push_back(ini.ReadString(L"Favorites", L"Path" + std::to_wstring(i), L"C:\\"));
  return slots;
}

std::wstring WriteFavoriteSlots(const std::wstring& iniText, const std::vector<std::wstring>& slots) {
  IniFile ini;
  ini.LoadFromText(iniText);
  // A shorter vector leaves the later keys as they were; slots past the twentieth are ignored.
  for (int i = 0; i < kFavoriteSlots && i < static_cast<int>(slots.size()); ++i)
    ini.WriteString(L"Favorites", L"Path" + std::to_wstring(i), slots[static_cast<size_t>(i)]);
  return ini.Text();
}

int FavoriteSlotOfFolder(const std::vector<std::wstring>& slots, const std::wstring& folder) {
  auto bare = [](std::wstring_view f) {
    while (!f.empty() && f.back() == L'\\') f.remove_suffix(1);
    return f;
  };
  const std::wstring_view wanted = bare(folder);
  int found = -1;
  // The loop runs on after a match, so the last matching slot wins.
  for (size_t i = 0; i < slots.size(); ++i)
    if (bare(slots[i]) == wanted) found = static_cast<int>(i);
  return found;
}

int FavoriteSlotForDigit(wchar_t digit, bool ctrl) {
  if (digit < L'0' || digit > L'9') return -1;
  const int slot = digit == L'0' ? 9 : digit - L'1';
  return ctrl ? slot + 10 : slot;
}

int SimpListItemHeight(int textHeight, int imageHeight, bool hasImages) {
  if (hasImages && imageHeight > 2 * textHeight) return imageHeight + 8;
  return std::max(2 * textHeight + 8, 40);
}

int SimpListImageIndex(int index, int imageCount, bool extractIndex, const std::wstring& text) {
  if (extractIndex) {
    const std::wstring field = ItemField(text, 3);
    // Nine digits at most keep the number within an int for stoi; it is not checked against
    // imageCount.
    if (field.empty() || field.size() > 9 || field.find_first_not_of(L"0123456789") != std::wstring::npos) return -1;
    return std::stoi(field);
  }
  return index < imageCount ? index : -1;
}

}  // namespace kq

