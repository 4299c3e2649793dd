#include "playlist/PlayEntry.h"

#include <algorithm>
#include <iterator>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "platform/TextCase.h"
#include "playlist/SpareBuffer.h"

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

#if defined(__SANITIZE_ADDRESS__)
#define KQ_ENTRY_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KQ_ENTRY_POOL 0
#endif
#endif
#ifndef KQ_ENTRY_POOL
#define KQ_ENTRY_POOL 1
#endif

// A large list makes and drops entries by the hundred thousand. Taken one by
// one from the system heap, each costs a call and a header, and the heap may
// hand the pages of a dropped list back, so the next list touches fresh pages
// again (dear on some machines). Here they come from blocks of many slots, and
// a dropped entry's slot waits for the next one. Never freed: entries may be
// dropped by static objects. Address checking builds take the heap, so every
// entry is checked on its own.
class TEntryPool {
  // Held for a few instructions, almost never by two threads: cheaper than
  // a mutex, which a list of 100,000 entries takes 100,000 times.
  class SpinLock {
   public:
    void lock() {
      while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() { flag_.clear(std::memory_order_release); }

   private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
  };

 public:
  static TEntryPool& Get() {
    static TEntryPool* pool = new TEntryPool;
    return *pool;
  }
  void* Take() {
    std::lock_guard<SpinLock> lock(lock_);
    if (!free_) Grow();
    Slot* s = free_;
    free_ = s->next;
    return s;
  }
  void Give(void* p) noexcept {
    auto* s = static_cast<Slot*>(p);
    std::lock_guard<SpinLock> lock(lock_);
    s->next = free_;
    free_ = s;
  }

 private:
  union Slot {
    Slot* next;
    alignas(TPlayEntry) unsigned char bytes[sizeof(TPlayEntry)];
  };
  static constexpr size_t kSlotsPerBlock = 256;
  void Grow() {
    auto* block = static_cast<Slot*>(::operator new(sizeof(Slot) * kSlotsPerBlock));
    // In address order, so a list's entries lie in order.
    for (size_t i = kSlotsPerBlock; i-- > 0;) {
      block[i].next = free_;
      free_ = &block[i];
    }
  }
  SpinLock lock_;
  Slot* free_ = nullptr;
};

using TSpareRoom = TSpareBuffer<std::vector<std::unique_ptr<TPlayEntry>>>;

}  // namespace

void* TPlayEntry::operator new(std::size_t size) {
  if (!KQ_ENTRY_POOL || size != sizeof(TPlayEntry)) return ::operator new(size);
  return TEntryPool::Get().Take();
}

void TPlayEntry::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!KQ_ENTRY_POOL || size != sizeof(TPlayEntry)) {
    ::operator delete(p);
    return;
  }
  TEntryPool::Get().Give(p);
}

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

TPlayEntryList::~TPlayEntryList() { TSpareRoom::Give(std::move(items_)); }

void TPlayEntryList::Reserve(size_t n) {
  if (items_.capacity() >= n) return;
  auto room = TSpareRoom::Take(n);
  if (room.capacity() < n) {
    items_.reserve(n);
    return;
  }
  room.insert(room.end(), std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
  items_.swap(room);
  TSpareRoom::Give(std::move(room));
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
