#pragma once
// The hashes of the path keys a playlist holds, for its doublet check. A
// hash found means the key may be there (the caller compares the keys
// themselves); one not found means it is not. Open addressing over one array:
// a list of 100,000 entries costs one allocation, not a node and a key copy
// per entry.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kq {

class TPathKeySet {
 public:
  TPathKeySet() = default;
  TPathKeySet(const TPathKeySet&) = default;
  TPathKeySet(TPathKeySet&&) noexcept = default;
  TPathKeySet& operator=(const TPathKeySet&) = default;
  TPathKeySet& operator=(TPathKeySet&&) noexcept = default;
  ~TPathKeySet() { Spare().Give(std::move(slots_)); }

  void Clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    used_ = 0;
  }
  // Room for n hashes without growing.
  void Reserve(size_t n) {
    if (n * 2 > slots_.size()) Rehash(n * 2);
  }
  void Insert(uint64_t h) {
    if ((used_ + 1) * 2 > slots_.size()) Rehash((used_ + 1) * 4);
    h = h ? h : 1;  // 0 marks a free slot
    for (size_t i = Home(h);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == h) return;
      if (slots_[i] == 0) {
        slots_[i] = h;
        ++used_;
        return;
      }
    }
  }
  // Asks for h's home slot ahead of Contains or Insert: in a large list it
  // is rarely in the cache.
  void Prefetch(uint64_t h) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(h ? h : 1)]);
  }
  bool Contains(uint64_t h) const {
    if (slots_.empty()) return false;
    h = h ? h : 1;
    for (size_t i = Home(h);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == h) return true;
      if (slots_[i] == 0) return false;
    }
  }

 private:
  size_t Home(uint64_t h) const { return static_cast<size_t>((h * 0x9E3779B97F4A7C15ull) >> shift_); }
  void Rehash(size_t atLeast) {
    size_t cap = 16;
    int bits = 4;
    while (cap < atLeast) {
      cap *= 2;
      ++bits;
    }
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_ = Spare().Take(cap);
    slots_.assign(cap, 0);
    shift_ = 64 - bits;
    used_ = 0;
    for (const uint64_t h : old) {
      if (h) Insert(h);
    }
    Spare().Give(std::move(old));
  }

  // The largest table a dropped set had: a list made after one is dropped
  // takes it, where fresh memory would be touched again (dear on some
  // machines). Never freed: sets may be dropped by static objects.
  class TSpare {
   public:
    std::vector<uint64_t> Take(size_t atLeast) {
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<uint64_t> v;
      if (spare_.capacity() >= atLeast) v.swap(spare_);
      return v;
    }
    void Give(std::vector<uint64_t>&& v) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (v.capacity() > spare_.capacity()) {
        v.clear();
        spare_.swap(v);
      }
    }

   private:
    std::mutex mutex_;
    std::vector<uint64_t> spare_;
  };
  static TSpare& Spare() {
    static TSpare* spare = new TSpare;
    return *spare;
  }

  std::vector<uint64_t> slots_;
  size_t used_ = 0;
  int shift_ = 60;
};

}  // namespace kq
