#pragma once
// A worker thread that runs one body until it returns; the body polls
// Terminated() to stop early. The destructor asks it to stop and waits.
#include <atomic>
#include <functional>
#include <thread>

namespace kq {

enum class ThreadPriority { Normal, Lowest };

class Thread {
 public:
  using Body = std::function<void(Thread& self)>;
  explicit Thread(Body body, ThreadPriority priority = ThreadPriority::Normal);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // False when already started.
  bool Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  bool Finished() const { return finished_; }
  // Waits for the body to return (at once when never started).
  void WaitFor();

 private:
  Body body_;
  ThreadPriority priority_;
  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
};

}  // namespace kq
