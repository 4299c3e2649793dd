#include "playlist/PlayEntry.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/TextCase.h"

namespace kq {

namespace {

bool ByPos(const TBookMark& a, const TBookMark& b) { return a.Pos < b.Pos; }

TBookMark MakeBookMark(int64_t aPos, const std::wstring& aTitle, const std::wstring& cleanTitle) {
  TBookMark b;
  b.Pos = aPos;
  b.Title = aTitle;
  b.TitleWithoutTime = cleanTitle.empty() ? aTitle : cleanTitle;
  return b;
}

}  // namespace

void TPlayEntry::AddTitledBookMark(int64_t aPos, const std::wstring& aTitle, const std::wstring& cleanTitle,
                                   bool checkDublicates) {
  // The array is kept sorted, so the place (and any twin) is a binary search
  // away; a bookmark goes behind those at the same position.
  const TBookMark b = MakeBookMark(aPos, aTitle, cleanTitle);
  const auto at = std::upper_bound(Bookmarks.begin(), Bookmarks.end(), b, ByPos);
  if (checkDublicates && at != Bookmarks.begin() && std::prev(at)->Pos == aPos) return;
  Bookmarks.insert(at, b);
  BookmarksCount = static_cast<int32_t>(Bookmarks.size());
}

void TPlayEntry::AppendBookMark(int64_t aPos, const std::wstring& aTitle, const std::wstring& cleanTitle) {
  Bookmarks.push_back(MakeBookMark(aPos, aTitle, cleanTitle));
  BookmarksCount = static_cast<int32_t>(Bookmarks.size());
}

void TPlayEntry::SortBookMarks() {
  // Stable: bookmarks at one position keep the order they were added in.
  std::stable_sort(Bookmarks.begin(), Bookmarks.end(), ByPos);
}

void TPlayEntry::DeleteBookMark(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Bookmarks.size())) return;
  Bookmarks.erase(Bookmarks.begin() + index);
  BookmarksCount = static_cast<int32_t>(Bookmarks.size());
}

int64_t TPlayEntry::GetBookmark(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(Bookmarks.size())) return -1;
  return Bookmarks[static_cast<size_t>(index)].Pos;
}

bool TPlayEntry::BookmarkExists(int64_t searchByPos, const std::wstring& searchByTitle) const {
  if (searchByPos < 0 && searchByTitle.empty()) return false;
  for (const auto& b : Bookmarks) {
    if (b.Pos == searchByPos || SameText(b.Title, searchByTitle)) return true;
  }
  return false;
}

int32_t TPlayEntry::GetBookmarkPlayingIndex(bool fileLoaded, int64_t positionMs) const {
  if (!fileLoaded || Bookmarks.empty()) return -1;
  int32_t found = -1;
  for (size_t i = 0; i < Bookmarks.size(); ++i) {
    if (Bookmarks[i].Pos <= positionMs) found = static_cast<int32_t>(i);
  }
  return found;
}

const TPlayEntryInfo& TPlayEntry::EmptyInfo() {
  static const TPlayEntryInfo* empty = new TPlayEntryInfo;
  return *empty;
}

TPlayEntry* TPlayEntryList::GetEntry(int32_t idx) const {
  if (items_.empty()) return nullptr;
  if (idx < 0 || idx >= Count()) return items_.back().get();
  return items_[static_cast<size_t>(idx)].get();
}

int32_t TPlayEntryList::Add(std::unique_ptr<TPlayEntry> e) {
  items_.push_back(std::move(e));
  return Count() - 1;
}

void TPlayEntryList::Insert(int32_t idx, std::unique_ptr<TPlayEntry> e) {
  items_.insert(items_.begin() + idx, std::move(e));
}

void TPlayEntryList::Delete(int32_t idx) { items_.erase(items_.begin() + idx); }

std::unique_ptr<TPlayEntry> TPlayEntryList::Extract(int32_t idx) {
  auto e = std::move(items_[static_cast<size_t>(idx)]);
  items_.erase(items_.begin() + idx);
  return e;
}

void TPlayEntryList::Move(int32_t from, int32_t to) {
  if (from == to) return;
  auto e = Extract(from);
  items_.insert(items_.begin() + to, std::move(e));
}

void TPlayEntryList::Exchange(int32_t a, int32_t b) {
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

}  // namespace kq
