#pragma once
// A first-in first-out queue for any number of producer threads whose
// Dequeue blocks while it is empty. Items still queued when it is destroyed
// are released without being run.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace kq {

using TProc = std::function<void()>;

template <typename T>
class TBlockingQueue {
 public:
  // -1: unbounded.
  explicit TBlockingQueue(int32_t capacity = -1) : FCapacity(capacity) {}
  TBlockingQueue(const TBlockingQueue&) = delete;
  TBlockingQueue& operator=(const TBlockingQueue&) = delete;

  // False, and the item dropped, when the bounded queue is full.
  bool Enqueue(T item) { return Add(std::move(item), false); }
  // Accepted whatever the capacity.
  void ForceEnqueue(T item) { Add(std::move(item), true); }

  T Dequeue() {
    std::unique_lock lock(FLock);
    FNotEmpty.wait(lock, [this] { return !FQueue.empty(); });
    T item = std::move(FQueue.front());
    FQueue.pop_front();
    return item;
  }

  size_t Count() const {
    std::lock_guard lock(FLock);
    return FQueue.size();
  }

 private:
  bool Add(T item, bool force) {
    {
      std::lock_guard lock(FLock);
      if (!force && FCapacity != -1 && FQueue.size() >= static_cast<size_t>(FCapacity < 0 ? 0 : FCapacity))
        return false;
      FQueue.push_back(std::move(item));
    }
    FNotEmpty.notify_one();
    return true;
  }

  const int32_t FCapacity;
  std::deque<T> FQueue;
  mutable std::mutex FLock;
  std::condition_variable FNotEmpty;
};

}  // namespace kq
