#include "core/ConsumerThread.h"

#include <exception>
#include <string>

#include "core/Log.h"
#include "platform/Thread.h"
#include "platform/Unicode.h"

namespace kq {

TConsumerThread::TConsumerThread(TBlockingQueue<TProc>& queue) : FQueue(queue) {
  thread_ = std::make_unique<Thread>([this](Thread&) { Execute(); }, ThreadPriority::Lowest);
  thread_->Start();
}

TConsumerThread::~TConsumerThread() {
  Terminate();
  WaitFor();
}

void TConsumerThread::Terminate() {
  if (terminateRequested_.exchange(true)) return;
  FQueue.ForceEnqueue([finished = FQueueFinished] { *finished = true; });
}

void TConsumerThread::WaitFor() { thread_->WaitFor(); }

bool TConsumerThread::Finished() const { return thread_->Finished(); }

void TConsumerThread::Execute() {
  while (!*FQueueFinished) {
    TProc item = FQueue.Dequeue();
    // A procedure should catch its own errors; one that escapes ends the
    // thread here instead of the process, and later items are not run.
    try {
      if (item) item();
    } catch (const std::exception& e) {
      LogWrite(L"TConsumerThread.Execute: " + Utf8ToUtf16(e.what()));
      return;
    } catch (...) {
      LogWrite(L"TConsumerThread.Execute: unknown exception");
      return;
    }
  }
}

}  // namespace kq
