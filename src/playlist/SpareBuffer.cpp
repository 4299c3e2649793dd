/*
 * Counts the live TSpareHold objects and, when the count falls to zero, runs the registered
 * callbacks, early ones before late.
 */
#include "playlist/SpareBuffer.h"

#include <vector>

namespace kq {

namespace {

struct THolds {
  std::mutex mutex;
  std::atomic<int> count{0};
  std::vector<void (*)()> early, late;
};

THolds& Holds() {
  static THolds* holds = new THolds;
  return *holds;
}

}  // namespace

TSpareHold::TSpareHold() { Holds().count.fetch_add(1); }

TSpareHold::~TSpareHold() {
  THolds& h = Holds();
  // fetch_sub returns the count before the decrement, so 1 means this was the last hold.
  if (h.count.fetch_sub(1) != 1) return;
  std::vector<void (*)()> run;
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    run = h.early;
    run.insert(run.end(), h.late.begin(), h.late.end());
  }
  // Run from a copy after unlocking, so a callback may call OnRelease without deadlock.
  for (auto* f : run) f();
}

bool TSpareHold::Held() { return Holds().count.load() > 0; }

void TSpareHold::OnRelease(void (*release)(), bool late) {
  THolds& h = Holds();
  std::lock_guard<std::mutex> lock(h.mutex);
  (late ? h.late : h.early).push_back(release);
}

}  // namespace kq
