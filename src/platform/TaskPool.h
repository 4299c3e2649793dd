#pragma once
// A shared pool of worker threads for short background tasks. A task's
// result reaches the main thread through MainThreadQueue, never directly.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Sync.h"

namespace kq {

enum class TaskStatus { Waiting, Running, Completed, Failed, Canceled };

class Task {
 public:
  TaskStatus Status() const;
  bool Done() const;
  // True when done within the time; a negative time waits for ever.
  bool Wait(int64_t timeoutMs = -1);
  // A task that has not started will not run.
  bool Cancel();

 private:
  friend class TaskPool;
  explicit Task(std::function<void()> body) : body_(std::move(body)) {}
  void Run();

  std::function<void()> body_;
  mutable std::mutex m_;
  TaskStatus status_ = TaskStatus::Waiting;
  Event done_{true, false};
};

class TaskPool {
 public:
  explicit TaskPool(unsigned workers);
  ~TaskPool();  // cancels what has not started and waits for what runs
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // The program's shared pool; never destroyed, so exit does not wait for it.
  static TaskPool& Shared();

  std::shared_ptr<Task> Run(std::function<void()> body);

 private:
  void Work();

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Task>> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace kq
