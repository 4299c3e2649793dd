// Narrowing the playlist by typing.
#include "playlist/JumpToFile.h"

#include "platform/TextCase.h"
#include "playlist/PlayList.h"

namespace kq {

// The vectors are parallel: index i in titles_, paths_ and shown_ is playlist entry i, and that is
// why FItemIndex can hold plain entry indices.
void TJumpList::Fill(TPlayList& pl) {
  const size_t n = static_cast<size_t>(pl.Count());
  titles_.clear();
  paths_.clear();
  shown_.clear();
  titles_.reserve(n);
  paths_.reserve(n);
  shown_.reserve(n);
  for (int32_t i = 0; i < pl.Count(); ++i) {
    const TPlayEntry* e = pl.Entries.At(i);
    titles_.push_back(e->Title);
    paths_.push_back(e->PathFileName);
    shown_.push_back(e->Title.empty() ? e->FileName : e->Title);
  }
  // Emptying the lower-case copies makes Filter rebuild them at the next search. It compares sizes
  // only, so a refill with the same number of entries would otherwise search the old texts.
  lowTitles_.clear();
  lowPaths_.clear();
  Filter(L"");
  playingRow_ = -1;
  // Opening the window must not make an entry the playing one.
  if (const TPlayEntry* p = pl.GetEntryByIndex(pl.GetPlayPos())) {
    const std::wstring& want = p->Title.empty() ? p->FileName : p->Title;
    // The match is by shown text, so the first of equal titles wins: with entries 2 and 5 both
    // showing "Intro" and 5 playing, the row is 2.
    for (size_t i = 0; i < shown_.size(); ++i) {
      if (SameText(shown_[i], want)) {
        playingRow_ = static_cast<int32_t>(i);
        break;
      }
    }
  }
}

void TJumpList::Filter(const std::wstring& search) {
  FItemIndex.clear();
  if (search.empty()) {
    for (size_t i = 0; i < shown_.size(); ++i) FItemIndex.push_back(static_cast<int32_t>(i));
    return;
  }
  if (lowTitles_.size() != titles_.size()) {
    // Lower-cased once per fill: every key press filters the whole list.
    lowTitles_.clear();
    lowPaths_.clear();
    for (size_t i = 0; i < titles_.size(); ++i) {
      lowTitles_.push_back(LowerCase(titles_[i]));
      lowPaths_.push_back(LowerCase(paths_[i]));
    }
  }
  const std::wstring s = LowerCase(search);
  for (size_t i = 0; i < shown_.size(); ++i) {
    // Both copies are lower case, as is the search text, so a plain find ignores case. Indices go
    // in ascending, which keeps the playlist's order.
    if (lowTitles_[i].find(s) != std::wstring::npos || lowPaths_[i].find(s) != std::wstring::npos)
      FItemIndex.push_back(static_cast<int32_t>(i));
  }
}

// The result is a reference, so a row out of range needs an empty string that outlives the call. A
// reference into shown_ holds only until the next Fill.
const std::wstring& TJumpList::Text(int32_t row) const {
  static const std::wstring none;
  const int32_t e = EntryOf(row);
  return e < 0 ? none : shown_[static_cast<size_t>(e)];
}

wchar_t JumpKeyChar(uint32_t vk) {
  // Virtual key codes of digits and letters equal their character codes. Letters come out as
  // capitals, which Filter lowers again.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<wchar_t>(vk);
  switch (vk) {
    case 0x60 + 5: return L'5';  // the centre key of the numeric pad
    case 0x6A: return L'*';
    case 0x6B: return L'+';
    case 0x6D: return L'-';
    case 0x6E: return L'.';
    case 0x6F: return L'/';
    case 0xBA: return L';';
    case 0xBB: return L'+';
    case 0xBC: return L',';
    case 0xBD: return L'-';
    case 0xBE: return L'.';
    case 0xBF: return L'/';
    case 0xC0: return L'~';
    case 0xDB: return L'[';
    case 0xDC: return L'\\';
    case 0xDD: return L']';
    case 0xDE: return L'\'';
    default: return 0;
  }
}

}  // namespace kq
