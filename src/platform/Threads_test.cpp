// Threads, locks, events, the task pool and the main-thread queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/MainThreadQueue.h"
#include "platform/Sync.h"
#include "platform/TaskPool.h"
#include "platform/Thread.h"

namespace kq {
namespace {

TEST(Sync, EventsWaitAndResetAsConfigured) {
  Event manual(true, false);
  EXPECT_FALSE(manual.Wait(10));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  // A manual-reset event lets any number of waits through until Reset.
  EXPECT_TRUE(manual.Wait(0));  // stays set
  manual.Reset();
  EXPECT_FALSE(manual.IsSet());

  Event automatic(false, true);
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));  // one waiter per Set

  CriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());  // the owner may enter again
  cs.Leave();
  cs.Leave();
}

TEST(Thread, RunsUntilTerminatedAndNeverLetsAnExceptionOut) {
  std::atomic<int> loops{0};
  Event started;
  // The body runs at least once even if Terminate comes early, because the flag is tested at the
  // end of the loop.
  Thread t(
      [&](Thread& self) {
        do {
          ++loops;
          started.Set();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!self.Terminated());
      },
      ThreadPriority::Lowest);
  ASSERT_TRUE(t.Start());
  EXPECT_FALSE(t.Start());
  ASSERT_TRUE(started.Wait(5000));
  t.Terminate();
  t.WaitFor();
  EXPECT_TRUE(t.Finished());
  EXPECT_GT(loops.load(), 0);

  // The exception must stay inside the thread and still leave it marked as finished.
  Thread thrower([](Thread&) { throw 1; });
  thrower.Start();
  thrower.WaitFor();
  EXPECT_TRUE(thrower.Finished());
}

TEST(TaskPool, RunsTasksInParallelAndReportsHowTheyEnded) {
  TaskPool pool(2);
  // Holds both workers inside their tasks, so the third task has to stay queued and can be
  // cancelled. The timed waits keep a failing test from hanging.
  Event release;
  std::atomic<int> running{0};
  auto a = pool.Run([&] { ++running; release.Wait(5000); });
  auto b = pool.Run([&] { ++running; release.Wait(5000); });
  auto queued = pool.Run([] {});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (running < 2 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(running.load(), 2);  // both workers busy at once
  EXPECT_TRUE(queued->Cancel());
  release.Set();
  ASSERT_TRUE(a->Wait(5000));
  ASSERT_TRUE(b->Wait(5000));
  EXPECT_EQ(a->Status(), TaskStatus::Completed);
  EXPECT_EQ(queued->Status(), TaskStatus::Canceled);
  // A task that has completed can no longer be cancelled.
  EXPECT_FALSE(a->Cancel());

  auto failing = pool.Run([] { throw 42; });
  ASSERT_TRUE(failing->Wait(5000));
  EXPECT_EQ(failing->Status(), TaskStatus::Failed);
  auto shared = TaskPool::Shared().Run([] {});
  EXPECT_TRUE(shared->Wait(5000));
}

TEST(MainThreadQueue, RunsPostedWorkOnTheMainThreadInOrder) {
  auto& q = MainThreadQueue::Instance();
  // The queue is one shared instance, so work left by another test must go first.
  q.Clear();
  q.BindToCurrentThread();
  std::atomic<int> wakes{0};
  q.SetWakeUp([&] { ++wakes; });
  std::vector<int> order;
  std::thread::id ranOn;
  // The worker only posts. The plain vector needs no lock because the posted work touches it
  // later, on the main thread.
  Thread worker([&](Thread&) {
    for (int i = 0; i < 3; ++i) q.Post([&order, &ranOn, i] { order.push_back(i); ranOn = std::this_thread::get_id(); });
    q.Post([] { throw 1; });
    q.Post([&order] { order.push_back(99); });
  });
  worker.Start();
  worker.WaitFor();
  size_t ranInWorker = 0;
  Thread other([&](Thread&) { ranInWorker = q.RunPending(); });
  other.Start();
  other.WaitFor();
  EXPECT_EQ(ranInWorker, 0u);  // only the main thread runs the queue
  // Three numbers, the throwing item and the 99 make five: an item that throws is counted and does
  // not stop the one after it.
  EXPECT_EQ(q.RunPending(), 5u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 99}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // One wake-up is expected per Post, even while earlier work is still waiting.
  EXPECT_EQ(wakes.load(), 5);
  // The callback refers to the local counter, which ends with this test while the queue lives on.
  q.SetWakeUp(nullptr);
}

}  // namespace
}  // namespace kq
