#pragma once
// Locks and events for the program's few threads.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kq {

// A lock the owning thread may take again (as the system's critical
// sections allow).
class CriticalSection {
 public:
  void Enter() { m_.lock(); }
  void Leave() { m_.unlock(); }
  bool TryEnter() { return m_.try_lock(); }
  // For std::lock_guard / std::unique_lock.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex m_;
};

// Signalled or not; an auto-reset event lets one waiter through per Set.
class Event {
 public:
  explicit Event(bool manualReset = true, bool initiallySet = false)
      : manual_(manualReset), set_(initiallySet) {}
  void Set();
  void Reset();
  // True when signalled within the time; a negative time waits for ever.
  bool Wait(int64_t timeoutMs = -1);
  bool IsSet();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  const bool manual_;
  bool set_;
};

}  // namespace kq
