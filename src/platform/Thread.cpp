/*
 * Runs the body once on a std::thread and records its end even after an exception.
 */
#include "platform/Thread.h"

#include "platform/ThreadSystem.h"

namespace kq {

Thread::Thread(Body body, ThreadPriority priority) : body_(std::move(body)), priority_(priority) {}

Thread::~Thread() {
  Terminate();
  WaitFor();
}

bool Thread::Start() {
  // finished_ still blocks a restart after the join.
  if (thread_.joinable() || finished_) return false;
  thread_ = std::thread([this] {
    if (priority_ == ThreadPriority::Lowest) detail::SetCurrentThreadLowestPriority();
    // Nothing may escape a thread: an escaping exception ends the process.
    try {
      body_(*this);
    } catch (...) {
    }
    finished_ = true;
  });
  return true;
}

void Thread::WaitFor() {
  // A thread joining itself would deadlock, so the body's own call returns.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace kq
