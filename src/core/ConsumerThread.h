#pragma once
// A worker thread of the lowest priority that runs the procedures of one
// queue in order. Terminate() (and the destructor, which then waits) queues
// an end marker behind the pending work: everything queued before it still
// runs, nothing queued after it does.
#include <atomic>
#include <memory>

#include "core/BlockingQueue.h"

namespace kq {

class Thread;

class TConsumerThread {
 public:
  // Starts at once. The queue must outlive the thread.
  explicit TConsumerThread(TBlockingQueue<TProc>& queue);
  ~TConsumerThread();
  TConsumerThread(const TConsumerThread&) = delete;
  TConsumerThread& operator=(const TConsumerThread&) = delete;

  void Terminate();
  // Waits until the end marker (or a failing procedure) ended the thread.
  void WaitFor();
  bool Finished() const;

 private:
  void Execute();

  TBlockingQueue<TProc>& FQueue;
  // Set by the end marker on the thread itself; shared so that a marker left
  // in the queue after a failed thread never points at a freed object.
  std::shared_ptr<bool> FQueueFinished = std::make_shared<bool>(false);
  std::atomic<bool> terminateRequested_{false};
  std::unique_ptr<Thread> thread_;
};

}  // namespace kq
