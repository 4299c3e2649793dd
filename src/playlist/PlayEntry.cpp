#include "playlist/PlayEntry.h"

#include <algorithm>
#include <iterator>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "platform/TextCase.h"
#include "playlist/SlotPool.h"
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
// one from the system heap, each costs a call and a header; here they come
// from blocks of many slots (TSlotPool). The pool itself is never destroyed:
// entries may be dropped by static objects. Address checking builds take the
// heap, so every entry is checked on its own.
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
    static TEntryPool* pool = [] {
      TSpareHold::OnRelease(&Release, true);
      return new TEntryPool;
    }();
    return *pool;
  }
  void* Take() {
    std::lock_guard<SpinLock> lock(lock_);
    // A hold keeps the slots a replaced list frees for the list read next.
    slots_.KeepEmpty(TSpareHold::Held());
    return slots_.Take();
  }
  void Give(void* p) noexcept {
    std::lock_guard<SpinLock> lock(lock_);
    slots_.KeepEmpty(TSpareHold::Held());
    slots_.Give(p);
  }

 private:
  static void Release() {
    TEntryPool& pool = Get();
    std::lock_guard<SpinLock> lock(pool.lock_);
    pool.slots_.KeepEmpty(false);
  }
  SpinLock lock_;
  TSlotPool<sizeof(TPlayEntry), alignof(TPlayEntry)> slots_;
};

using TEntries = std::vector<std::unique_ptr<TPlayEntry>>;
using TSpareRoom = TSpareBuffer<TEntries>;

// The entries of the largest list dropped while a TSpareHold lives, with
// their strings, for the list read next: the heap may hand a dropped list's
// string memory back, so the next list of that size would fault it in again
// (dear on some machines), and it spares 300,000 allocations a list of
// 100,000. With no hold a dropped list's entries are freed at once.
class TEntryBin {
 public:
  // Keeps `v`'s entries when there are more than the kept ones; `v` is left
  // empty, its room kept as spare room. Needs no memory.
  static void Give(TEntries& v) noexcept {
    std::erase(v, nullptr);
    State& s = Get();
    bool keep = false;
    if (TSpareHold::Held()) {
      std::lock_guard<std::mutex> lock(s.mutex);
      keep = v.size() > s.kept.size();
    }
    // What a kept entry held beyond its strings' room (media information,
    // covers, bookmarks) goes now, not when or whether a next list takes it.
    if (keep) {
      for (auto& e : v) e->Renew();
    }
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (keep && v.size() > s.kept.size()) s.kept.swap(v);
    }
    v.clear();
    TSpareRoom::Give(std::move(v));
    v = TEntries();
  }
  static TEntries Take() {
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    TEntries v;
    v.swap(s.kept);
    return v;
  }
  static size_t Kept() {
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.kept.size();
  }

 private:
  struct State {
    std::mutex mutex;
    TEntries kept;
  };
  static void Release() {
    TEntries gone;
    {
      State& s = Get();
      std::lock_guard<std::mutex> lock(s.mutex);
      gone.swap(s.kept);
    }
  }
  static State& Get() {
    static State* state = [] {
      TSpareHold::OnRelease(&Release);
      return new State;
    }();
    return *state;
  }
};

constexpr size_t kTakeKeptFrom = 256;

// A string's room worth keeping for the next entry: a path's worth.
constexpr size_t kKeptRoom = 520;

void KeepRoom(std::wstring& kept, std::wstring& field) {
  kept.clear();
  if (kept.capacity() > kKeptRoom) kept = std::wstring();
  field.swap(kept);
}

}  // namespace

void TPlayEntry::Renew() {
  std::wstring path = std::move(PathFileName), name = std::move(FileName), title = std::move(Title);
  *this = TPlayEntry();
  KeepRoom(path, PathFileName);
  KeepRoom(name, FileName);
  KeepRoom(title, Title);
}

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

void TPlayEntryList::Drop() {
  ++reorders_;
  // The entries not taken and the list's own are offered apart: joining
  // them could need memory, and this runs in the destructor.
  DropSpare();
  TEntryBin::Give(items_);
}

size_t TPlayEntryList::Waiting() { return TEntryBin::Kept(); }

void TPlayEntryList::MakeShared() {
  static const bool made = [] {
#if KQ_ENTRY_POOL
    TEntryPool::Get();
#endif
    TEntryBin::Kept();
    TSpareRoom::KeptCapacity();
    TSpareBuffer<std::vector<uint64_t>>::KeptCapacity();
    TSpareBuffer<std::vector<uint16_t>>::KeptCapacity();
    TSpareBuffer<std::vector<int32_t>>::KeptCapacity();
    return true;
  }();
  (void)made;
}

void TPlayEntryList::DropSpare() {
  spare_.erase(spare_.begin(), spare_.begin() + static_cast<std::ptrdiff_t>(std::min(spareAt_, spare_.size())));
  spareAt_ = 0;
  TEntryBin::Give(spare_);
}

std::unique_ptr<TPlayEntry> TPlayEntryList::NewEntry() {
  // The bin renewed its entries when it kept them.
  while (spareAt_ < spare_.size()) {
    std::unique_ptr<TPlayEntry> e = std::move(spare_[spareAt_++]);
    if (e) return e;
  }
  return std::make_unique<TPlayEntry>();
}

void TPlayEntryList::Reserve(size_t n) {
  // A few entries leave the kept ones to a large list.
  if (n >= kTakeKeptFrom && spareAt_ >= spare_.size()) {
    TEntries bin = TEntryBin::Take();
    if (!bin.empty()) {
      spare_.swap(bin);
      spareAt_ = 0;
      bin.clear();  // all taken
      TSpareRoom::Give(std::move(bin));
    }
  }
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
  ++reorders_;
  items_.insert(items_.begin() + idx, std::move(e));
}

void TPlayEntryList::Delete(int32_t idx) {
  ++reorders_;
  items_.erase(items_.begin() + idx);
}

std::unique_ptr<TPlayEntry> TPlayEntryList::Extract(int32_t idx) {
  ++reorders_;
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
  ++reorders_;
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

}  // namespace kq
