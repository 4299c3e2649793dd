/*
 * Builds the event from a flag, a mutex and a condition variable; waiters test the flag under the
 * lock, so a Set made before the Wait still counts.
 */
#include "platform/Sync.h"

namespace kq {

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(m_);
    set_ = true;
  }
  if (manual_) cv_.notify_all();
  else cv_.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(m_);
  set_ = false;
}

bool Event::IsSet() {
  std::lock_guard<std::mutex> lock(m_);
  return set_;
}

bool Event::Wait(int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_);
  const auto ready = [this] { return set_; };
  if (timeoutMs < 0) cv_.wait(lock, ready);
  else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) return false;
  // Cleared under the same lock, so one waiter consumes the signal.
  if (!manual_) set_ = false;
  return true;
}

}  // namespace kq
