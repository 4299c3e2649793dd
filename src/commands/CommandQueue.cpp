/*
 * Guards a vector with one mutex; TakeAll swaps it out, so commands run without the lock.
 */
#include "commands/CommandQueue.h"

#include <utility>

namespace kq {

void TCommandQueue::Push(int id) {
  std::lock_guard<std::mutex> hold(lock_);
  items_.push_back(id);
}

std::vector<int> TCommandQueue::TakeAll() {
  std::lock_guard<std::mutex> hold(lock_);
  return std::exchange(items_, {});
}

}  // namespace kq
