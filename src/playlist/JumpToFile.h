#pragma once
// The jump-to-file list: the playlist narrowed by a typed text.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

class TPlayList;

class TJumpList {
 public:
  // Takes the entries' titles and paths; the playing row is the first row
  // showing the playing entry's text, -1 when nothing plays.
  void Fill(TPlayList& pl);
  // Rows whose title or path holds the text, in any case; all for an empty text.
  void Filter(const std::wstring& search);
  int32_t Rows() const { return static_cast<int32_t>(FItemIndex.size()); }
  const std::wstring& Text(int32_t row) const;  // title, or the file name without one
  int32_t EntryOf(int32_t row) const { return row >= 0 && row < Rows() ? FItemIndex[static_cast<size_t>(row)] : -1; }
  // The playing entry's row in the whole list, where the window opens on it.
  int32_t PlayingRow() const { return playingRow_; }
  // Whether a shown row, filtered or not, is that row's entry.
  bool IsPlayingRow(int32_t row) const { return playingRow_ >= 0 && EntryOf(row) == playingRow_; }

 private:
  std::vector<std::wstring> titles_, paths_, shown_, lowTitles_, lowPaths_;
  std::vector<int32_t> FItemIndex;
  int32_t playingRow_ = -1;
};

// The character a key pressed in the list adds to the search text; 0 for
// none (the list's own keys and anything unlisted).
wchar_t JumpKeyChar(uint32_t vk);

}  // namespace kq
