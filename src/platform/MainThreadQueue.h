#pragma once
// Work that other threads hand to the main thread. Post() may be called from
// any thread; the main thread runs the work in RunPending(), which the
// Windows build calls from a message-only window woken by a posted message
// (MainThreadWindow.h).
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kq {

class MainThreadQueue {
 public:
  static MainThreadQueue& Instance();

  // Marks the calling thread as the main thread.
  void BindToCurrentThread();
  bool IsMainThread() const;
  // Called after every Post, from the posting thread, to wake the main thread.
  void SetWakeUp(std::function<void()> wake);

  void Post(std::function<void()> work);
  // Runs what has been posted, in order; returns how many ran. Work posted
  // while running waits for the next call. Only on the main thread.
  size_t RunPending();
  // Drops what has not run (at shut-down).
  void Clear();

 private:
  mutable std::mutex m_;
  std::vector<std::function<void()>> pending_;
  std::function<void()> wake_;
  std::thread::id main_;
};

}  // namespace kq
