#pragma once
// The largest buffer of one kind a dropped list left behind, for the next
// list to take: fresh memory is touched once, not again by every list made
// after one is dropped (dear on some machines). Never freed: lists may be
// dropped by static objects.
#include <cstddef>
#include <mutex>
#include <utility>

namespace kq {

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
  // Keeps `v`'s room when it is larger than the kept one.
  static void Give(Vector&& v) {
    v.clear();
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (v.capacity() > s.spare.capacity()) s.spare.swap(v);
  }

 private:
  struct State {
    std::mutex mutex;
    Vector spare;
  };
  static State& Get() {
    static State* state = new State;
    return *state;
  }
};

}  // namespace kq
