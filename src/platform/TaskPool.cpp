/*
 * Queues functions as tasks and runs them on a fixed set of threads. The pool's mutex guards the
 * queue and the stop flag, while each task has its own for its status. A task leaves Waiting once,
 * either to Running or to Canceled, and its event is set when it reaches a final status.
 */
#include "platform/TaskPool.h"

#include <algorithm>

namespace kq {

TaskStatus Task::Status() const {
  std::lock_guard<std::mutex> lock(m_);
  return status_;
}

bool Task::Done() const {
  const TaskStatus s = Status();
  return s == TaskStatus::Completed || s == TaskStatus::Failed || s == TaskStatus::Canceled;
}

bool Task::Wait(int64_t timeoutMs) { return done_.Wait(timeoutMs); }

bool Task::Cancel() {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (status_ != TaskStatus::Waiting) return false;
    status_ = TaskStatus::Canceled;
  }
  done_.Set();
  return true;
}

void Task::Run() {
  {
    std::lock_guard<std::mutex> lock(m_);
    // Canceled after a worker took it from the queue but before it started.
    if (status_ != TaskStatus::Waiting) return;
    status_ = TaskStatus::Running;
  }
  TaskStatus result = TaskStatus::Completed;
  try {
    body_();
  } catch (...) {
    result = TaskStatus::Failed;  // nothing escapes a worker
  }
  body_ = nullptr;  // release captures on the worker, now
  {
    std::lock_guard<std::mutex> lock(m_);
    status_ = result;
  }
  // Set after the final status is stored, so a woken waiter finds Done() true.
  done_.Set();
}

TaskPool::TaskPool(unsigned workers) {
  if (workers == 0) workers = 1;
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

TaskPool::~TaskPool() {
  std::deque<std::shared_ptr<Task>> left;
  {
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
    left.swap(queue_);
  }
  cv_.notify_all();
  // Canceling also wakes anyone waiting for a task that will now never run.
  for (auto& t : left) t->Cancel();
  for (auto& w : workers_) w.join();
}

TaskPool& TaskPool::Shared() {
  // Lives as long as the process: leaving the program must not wait for a
  // task that is still running (or waits for the main thread).
  static TaskPool* pool = new TaskPool(std::max(2u, std::thread::hardware_concurrency()));
  return *pool;
}

std::shared_ptr<Task> TaskPool::Run(std::function<void()> body) {
  std::shared_ptr<Task> task(new Task(std::move(body)));
  {
    std::lock_guard<std::mutex> lock(m_);
    if (stopping_) {
      // The caller still gets a task, already canceled, so waiting for it returns at once.
      task->Cancel();
      return task;
    }
    queue_.push_back(task);
  }
  cv_.notify_one();
  return task;
}

void TaskPool::Work() {
  for (;;) {
    std::shared_ptr<Task> task;
    {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The wait ends with an empty queue only when stopping_ is set.
      if (queue_.empty()) return;  // stopping
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run without the pool's lock, so other workers can take tasks meanwhile.
    task->Run();
  }
}

}  // namespace kq
