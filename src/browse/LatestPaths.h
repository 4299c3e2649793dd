#pragma once
// The open dialog's latest folders ("LP.txt"): one path a line, oldest first,
// at most ten kept. Lines that are no folder path at all stay in the file
// untouched; they are never shown or opened.
#include <functional>
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace kq {

using TFolderExists = std::function<bool(const std::wstring& folder)>;

// A well-formed absolute folder path ("C:\..." or "\\server\share..."),
// without control or reserved characters.
bool IsFolderPathText(const std::wstring& line);

class TLatestPaths {
 public:
  static constexpr int kMaxKept = 10;

  // Reads the file's text; every line is kept, blank ones dropped.
  void LoadText(const std::wstring& text, TextEncoding encoding = TextEncoding::Ansi);
  // The box: entries 10 … 0 visited newest first; a folder that no longer
  // exists is dropped from memory, a damaged line is left alone.
  const std::vector<std::wstring>& FillBox(const TFolderExists& exists);
  // Records a visit and returns the folder's box index. A folder the box
  // already shows leaves the box as it is; otherwise the box is rebuilt from
  // the kept lines, oldest first, without doubles.
  int Add(const std::wstring& folder);
  // What the folder box shows.
  const std::vector<std::wstring>& Box() const { return box_; }
  // The file's text: repeated paths that were visited again later left out.
  std::wstring SaveText() const;
  TextEncoding Encoding() const { return encoding_; }
  const std::vector<std::wstring>& Lines() const { return lines_; }
  bool Contains(const std::wstring& folder) const;

 private:
  std::vector<std::wstring> lines_;
  std::vector<std::wstring> box_;
  TextEncoding encoding_ = TextEncoding::Ansi;
};

// Index of the first entry equal to `folder` without regard to case, or -1.
int FindPathIndex(const std::vector<std::wstring>& box, const std::wstring& folder);

}  // namespace kq
