/*
 * Tests the queue by itself, then together with the consumer thread that takes closures from it
 * and runs them. Where timing matters, the first closure spins on an atomic flag, which holds the
 * worker while the test queues more items or ends it. The queue is declared before its worker
 * throughout, so it is destroyed after it.
 */
#include "core/BlockingQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ConsumerThread.h"

namespace kq {
namespace {

TEST(TBlockingQueue, CapacityBoundsEnqueueButNotForceEnqueue) {
  TBlockingQueue<int> bounded(2);
  EXPECT_TRUE(bounded.Enqueue(1));
  EXPECT_TRUE(bounded.Enqueue(2));
  EXPECT_FALSE(bounded.Enqueue(3));
  // Goes past the capacity of 2. The refused 3 is gone for good, so the items come out as 1, 2, 4.
  bounded.ForceEnqueue(4);
  EXPECT_EQ(bounded.Count(), 3u);
  EXPECT_EQ(bounded.Dequeue(), 1);
  EXPECT_EQ(bounded.Dequeue(), 2);
  EXPECT_EQ(bounded.Dequeue(), 4);

  TBlockingQueue<int> unbounded(-1);
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(unbounded.Enqueue(i));
  EXPECT_EQ(unbounded.Count(), 10000u);

  // Zero is a real capacity, unlike -1: an empty queue already counts as full.
  TBlockingQueue<int> none(0);
  EXPECT_FALSE(none.Enqueue(1));
}

TEST(TBlockingQueue, DequeueBlocksUntilAnItemArrives) {
  TBlockingQueue<int> q;
  std::atomic<bool> got{false};
  // A plain int is enough, because it is read only after the join.
  int value = 0;
  std::thread consumer([&] {
    value = q.Dequeue();
    got = true;
  });
  // However slow the machine, a blocked consumer cannot set the flag, so the pause never causes a
  // false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got);
  q.Enqueue(42);
  consumer.join();
  EXPECT_EQ(value, 42);
}

// Four producers against one consumer: nothing lost, nothing doubled, and
// each producer's items come out in the order it added them.
TEST(TBlockingQueue, ConcurrentProducersKeepEveryItemInProducerOrder) {
  constexpr int kProducers = 4, kEach = 20000;
  TBlockingQueue<int> q;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&q, p] {
      // Producer and position are packed into one number: 45000 is producer 2, item 5000, and the
      // consumer splits it again by division and remainder.
      for (int i = 0; i < kEach; ++i) q.Enqueue(p * kEach + i);
    });
  }
  std::vector<int> last(kProducers, -1);
  int count = 0;
  for (; count < kProducers * kEach; ++count) {
    const int v = q.Dequeue();
    const int p = v / kEach;
    // Strictly rising positions rule out doubles and swaps; -1 as the start lets item 0 pass.
    ASSERT_GT(v % kEach, last[p]);
    last[p] = v % kEach;
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(count, kProducers * kEach);
  EXPECT_EQ(q.Count(), 0u);
}

TEST(TBlockingQueue, DestroyingReleasesItemsWithoutRunningThem) {
  auto token = std::make_shared<int>(0);
  bool ran = false;
  {
    TBlockingQueue<TProc> q;
    q.Enqueue([token, &ran] { ran = true; });
    // One owner is the local variable, the other the closure inside the queue.
    EXPECT_EQ(token.use_count(), 2);
  }
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_FALSE(ran);
}

TEST(TConsumerThread, FreeingRunsPendingItemsInOrderFirst) {
  TBlockingQueue<TProc> q;
  std::vector<int> order;
  std::atomic<bool> release{false};
  // Lives outside the block because the block's end waits for the worker, which in turn waits for
  // this thread to set the flag.
  std::thread releaser;
  {
    TConsumerThread worker(q);
    // Holds the worker so that the next five are still pending at the free.
    q.Enqueue([&] {
      while (!release) std::this_thread::yield();
    });
    for (int i = 1; i <= 5; ++i) q.Enqueue([&order, i] { order.push_back(i); });
    // Another thread has to release the worker, as this one will be waiting in the worker's
    // destructor.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      release = true;
    });
  }
  releaser.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(TConsumerThread, ItemsQueuedAfterTerminationAreNotRun) {
  TBlockingQueue<TProc> q;
  std::atomic<bool> release{false};
  std::atomic<int> ran{0};
  auto late = std::make_shared<int>(0);
  {
    TConsumerThread worker(q);
    q.Enqueue([&] {
      while (!release) std::this_thread::yield();
      ++ran;
    });
    // The first closure is either running or still queued at this point. It still counts as
    // accepted work, while the item added next does not, so the sum ends at 1 and not 101.
    worker.Terminate();
    q.Enqueue([late, &ran] { ran += 100; });
    release = true;
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(q.Count(), 1u);  // the late item, released with the queue
}

TEST(TConsumerThread, RunsWorkFromConcurrentProducers) {
  TBlockingQueue<TProc> q;
  std::atomic<int> sum{0};
  {
    TConsumerThread worker(q);
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
      producers.emplace_back([&] {
        for (int i = 1; i <= 1000; ++i) q.Enqueue([&sum, i] { sum += i; });
      });
    }
    // All items must be queued before the worker is destroyed, since later ones would not run.
    for (auto& t : producers) t.join();
  }
  // Each producer adds 1 to 1000, which is 500500.
  EXPECT_EQ(sum, 4 * 500500);
}

TEST(TConsumerThread, AnEscapingExceptionEndsTheThreadOnly) {
  TBlockingQueue<TProc> q;
  bool after = false;
  TConsumerThread worker(q);
  q.Enqueue([] { throw std::runtime_error("boom"); });
  q.Enqueue([&after] { after = true; });
  // Returns without Terminate because the exception has ended the thread; the second item is never
  // run.
  worker.WaitFor();
  EXPECT_TRUE(worker.Finished());
  EXPECT_FALSE(after);
}

}  // namespace
}  // namespace kq
