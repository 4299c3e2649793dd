/*
 * Keeps two views of the visited folders: the lines as they stand in the file, and the box built
 * from them for display. LoadText fills the lines, FillBox builds the box newest first and takes
 * vanished folders out of the lines, and Add records a visit and may rebuild the box oldest first.
 * SaveText turns the lines, not the box, back into text. LoadText does not touch the box, so
 * FillBox or Add has to run before the box reflects a loaded text.
 */
#include "browse/LatestPaths.h"

#include <algorithm>

#include "platform/TextCase.h"
#include "playlist/PlayListText.h"

namespace kq {

bool IsFolderPathText(const std::wstring& line) {
  if (line.size() < 3) return false;
  for (wchar_t c : line) {
    if (c < 0x20 || c == 0xFFFD) return false;
    if (c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'*' || c == L'?') return false;
  }
  const bool drive = ((line[0] >= L'A' && line[0] <= L'Z') || (line[0] >= L'a' && line[0] <= L'z')) &&
                     line[1] == L':' && line[2] == L'\\';
  const bool unc = line[0] == L'\\' && line[1] == L'\\' && line[2] != L'\\';
  if (!drive && !unc) return false;
  // A second colon cannot be part of a folder path.
  return line.find(L':', 2) == std::wstring::npos;
}

int FindPathIndex(const std::vector<std::wstring>& box, const std::wstring& folder) {
  for (size_t i = 0; i < box.size(); ++i)
    if (SameText(box[i], folder)) return static_cast<int>(i);
  return -1;
}

void TLatestPaths::LoadText(const std::wstring& text, TextEncoding encoding) {
  encoding_ = encoding;
  lines_.clear();
  for (std::wstring& line : SplitLines(text))
    if (!line.empty()) lines_.push_back(std::move(line));
}

const std::vector<std::wstring>& TLatestPaths::FillBox(const TFolderExists& exists) {
  std::vector<std::wstring>& box = box_;
  box.clear();
  if (lines_.empty()) return box;
  for (int i = std::min<int>(static_cast<int>(lines_.size()) - 1, kMaxKept); i >= 0; --i) {
    const std::wstring& line = lines_[static_cast<size_t>(i)];
    if (!IsFolderPathText(line)) continue;  // kept, never shown
    if (exists(line)) {
      if (FindPathIndex(box, line) < 0) box.push_back(line);
    } else {
      lines_.erase(lines_.begin() + i);
    }
  }
  return box;
}

bool TLatestPaths::Contains(const std::wstring& folder) const { return FindPathIndex(lines_, folder) >= 0; }

int TLatestPaths::Add(const std::wstring& folder) {
  std::vector<std::wstring>& box = box_;
  if (Contains(folder)) {
    const int at = FindPathIndex(box, folder);
    // A folder that is kept but not in the box falls through to the rebuild and is not appended
    // again.
    if (at >= 0) return at;
  } else {
    lines_.push_back(folder);
    // The new line goes in first and the oldest leaves after it: a full list of 10 grows to 11 and
    // returns to 10.
    if (lines_.size() > static_cast<size_t>(kMaxKept)) lines_.erase(lines_.begin());
  }
  box.clear();
  for (const std::wstring& l : lines_)
    if (IsFolderPathText(l) && FindPathIndex(box, l) < 0) box.push_back(l);
  return FindPathIndex(box, folder);
}

std::wstring TLatestPaths::SaveText() const {
  // A path is left out when it occurs twice and a different entry follows
  // its second occurrence: the user went on from there.
  std::vector<bool> drop(lines_.size(), false);
  for (size_t i = 0; i < lines_.size(); ++i) {
    size_t second = lines_.size();
    for (size_t j = i + 1; j < lines_.size(); ++j) {
      if (SameText(lines_[j], lines_[i])) {
        second = j;
        break;
      }
    }
    if (second == lines_.size()) continue;
    bool later = false;
    // For a, b, A, c the second occurrence is index 2 and c follows it, so both a lines are marked
    // and b and c remain.
    for (size_t k = second + 1; k < lines_.size() && !later; ++k) later = !SameText(lines_[k], lines_[i]);
    if (later)
      for (size_t k = 0; k < lines_.size(); ++k)
        if (SameText(lines_[k], lines_[i])) drop[k] = true;
  }
  std::wstring out;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!drop[i]) out += lines_[i] + L"\r\n";
  return out;
}

}  // namespace kq
