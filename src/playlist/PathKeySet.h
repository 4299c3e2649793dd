#pragma once
// The hashes of the path keys a playlist holds, for its doublet check, each
// with the index of the first entry that has it. A hash found means the key
// may be there (the caller compares the keys themselves); one not found
// means it is not. Open addressing over arrays: a list of 100,000 entries
// costs a few allocations, not a node and a key copy per entry.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "playlist/SpareBuffer.h"

namespace kq {

class TPathKeySet {
 public:
  TPathKeySet() = default;
  TPathKeySet(const TPathKeySet&) = default;
  TPathKeySet(TPathKeySet&&) noexcept = default;
  TPathKeySet& operator=(const TPathKeySet&) = default;
  TPathKeySet& operator=(TPathKeySet&&) noexcept = default;
  ~TPathKeySet() { Release(); }

  // Empty, with no room: a cleared list's table is as large as the list was.
  void Release() {
    TSpareBuffer<std::vector<uint64_t>>::Give(std::move(slots_));
    TSpareBuffer<std::vector<uint16_t>>::Give(std::move(tags_));
    TSpareBuffer<std::vector<int32_t>>::Give(std::move(index_));
    slots_ = {};
    tags_ = {};
    index_ = {};
    used_ = 0;
    shift_ = 60;
  }

  void Clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    std::fill(tags_.begin(), tags_.end(), 0);
    used_ = 0;
  }
  // Room for n hashes without growing.
  void Reserve(size_t n) {
    if (n * 2 > slots_.size()) Rehash(n * 2);
  }
  // A hash already there keeps its index: the first entry with it.
  void Insert(uint64_t h, int32_t index) {
    if ((used_ + 1) * 2 > slots_.size()) Rehash((used_ + 1) * 4);
    h = h ? h : 1;  // 0 marks a free slot
    const uint16_t tag = Tag(h);
    for (size_t i = Home(h);; i = (i + 1) & (slots_.size() - 1)) {
      if (tags_[i] == 0) {
        slots_[i] = h;
        tags_[i] = tag;
        index_[i] = index;
        ++used_;
        return;
      }
      if (tags_[i] == tag && slots_[i] == h) return;
    }
  }
  // Asks for h's home slot ahead of Contains or Insert: in a large list it
  // is rarely in the cache.
  void Prefetch(uint64_t h) const {
    if (!tags_.empty()) __builtin_prefetch(&tags_[Home(h ? h : 1)]);
  }
  bool Contains(uint64_t h) const { return Find(h) >= 0; }
  // The index stored with h, -1 when h is not there.
  int32_t Find(uint64_t h) const {
    if (slots_.empty()) return -1;
    h = h ? h : 1;
    const uint16_t tag = Tag(h);
    for (size_t i = Home(h);; i = (i + 1) & (slots_.size() - 1)) {
      if (tags_[i] == 0) return -1;
      if (tags_[i] == tag && slots_[i] == h) return index_[i];
    }
  }

 private:
  // A probe reads the tags, a quarter of the size of the hashes, and a
  // hash only where the tag is its own: the hashes of a large list are
  // rarely in the cache, the tags more often.
  static uint64_t Mix(uint64_t h) { return h * 0x9E3779B97F4A7C15ull; }
  size_t Home(uint64_t h) const { return static_cast<size_t>(Mix(h) >> shift_); }
  static uint16_t Tag(uint64_t h) {
    const auto t = static_cast<uint16_t>(Mix(h) >> 8);
    return t ? t : 1;  // 0 marks a free slot
  }
  void Rehash(size_t atLeast) {
    size_t cap = 16;
    int bits = 4;
    while (cap < atLeast) {
      cap *= 2;
      ++bits;
    }
    std::vector<uint64_t> old;
    old.swap(slots_);
    std::vector<uint16_t> oldTags;
    oldTags.swap(tags_);
    std::vector<int32_t> oldIndex;
    oldIndex.swap(index_);
    slots_ = TSpareBuffer<std::vector<uint64_t>>::Take(cap);
    tags_ = TSpareBuffer<std::vector<uint16_t>>::Take(cap);
    index_ = TSpareBuffer<std::vector<int32_t>>::Take(cap);
    slots_.assign(cap, 0);
    tags_.assign(cap, 0);
    index_.assign(cap, -1);
    shift_ = 64 - bits;
    used_ = 0;
    for (size_t i = 0; i < old.size(); ++i) {
      if (old[i]) Insert(old[i], oldIndex[i]);
    }
    TSpareBuffer<std::vector<uint64_t>>::Give(std::move(old));
    TSpareBuffer<std::vector<uint16_t>>::Give(std::move(oldTags));
    TSpareBuffer<std::vector<int32_t>>::Give(std::move(oldIndex));
  }

  std::vector<uint64_t> slots_;
  std::vector<uint16_t> tags_;  // per slot, 0 when free
  std::vector<int32_t> index_;  // per slot, the first entry with its hash
  size_t used_ = 0;
  int shift_ = 60;
};

}  // namespace kq
