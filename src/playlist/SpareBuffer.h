#pragma once
// The largest buffer of one kind a dropped list left behind, for the next
// list to take: fresh memory is touched once, not again by the list read
// right after one is dropped (dear on some machines). Kept only while a
// TSpareHold lives (a list being replaced); the last hold's end, or a list
// dropped with none, gives the memory back. The state is never destroyed:
// lists may be dropped by static objects.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>

namespace kq {

// Held around a replace (the old list cleared, a new one read): what the
// dropped list leaves waits for the new one. Without a hold a cleared list
// gives its memory back at once.
class TSpareHold {
 public:
  TSpareHold();
  ~TSpareHold();
  TSpareHold(const TSpareHold&) = delete;
  TSpareHold& operator=(const TSpareHold&) = delete;
  static bool Held();
  // `release` runs when the last hold ends; the `late` ones after the
  // others (the entry slots, once the kept entries went back to them).
  static void OnRelease(void (*release)(), bool late = false);
};

template <class Vector>
class TSpareBuffer {
 public:
  // The kept buffer when it holds at least `atLeast` items, else an empty one.
  static Vector Take(size_t atLeast) {
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    Vector v;
    if (s.spare.capacity() >= atLeast) v.swap(s.spare);
    return v;
  }
  // Keeps `v`'s room when a hold is on and it is larger than the kept one;
  // else it is freed.
  static void Give(Vector&& v) {
    v.clear();
    State& s = Get();
    if (!TSpareHold::Held()) {
      v = Vector();
      return;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    if (v.capacity() > s.spare.capacity()) s.spare.swap(v);
  }
  static size_t KeptCapacity() {
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.spare.capacity();
  }

 private:
  struct State {
    std::mutex mutex;
    Vector spare;
  };
  static void Release() {
    Vector gone;
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    gone.swap(s.spare);
  }
  static State& Get() {
    static State* state = [] {
      TSpareHold::OnRelease(&Release);
      return new State;
    }();
    return *state;
  }
};

}  // namespace kq
