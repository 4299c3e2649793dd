/*
 * Collects work from other threads under one mutex and lets the bound main thread take and run it
 * in batches.
 */
#include "platform/MainThreadQueue.h"

namespace kq {

MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue queue;
  return queue;
}

void MainThreadQueue::BindToCurrentThread() {
  std::lock_guard<std::mutex> lock(m_);
  main_ = std::this_thread::get_id();
}

bool MainThreadQueue::IsMainThread() const {
  std::lock_guard<std::mutex> lock(m_);
  return main_ == std::this_thread::get_id();
}

void MainThreadQueue::SetWakeUp(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(m_);
  wake_ = std::move(wake);
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(m_);
    pending_.push_back(std::move(work));
    // Copied under the lock but called after it, so the wake-up may itself use the queue without
    // deadlock.
    wake = wake_;
  }
  if (wake) wake();
}

size_t MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (main_ != std::this_thread::get_id()) return 0;
    // Taking the list whole lets work post again while it runs: the lock is free and new entries
    // land in the emptied list.
    batch.swap(pending_);
  }
  for (auto& work : batch) {
    try {
      work();
    } catch (...) {
      // One failing piece of work must not drop the rest.
    }
  }
  return batch.size();
}

void MainThreadQueue::Clear() {
  std::lock_guard<std::mutex> lock(m_);
  pending_.clear();
}

}  // namespace kq
