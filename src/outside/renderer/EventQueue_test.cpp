/*
 * Checks the order of events, the zero event on an empty queue, the skipping of stale chapter
 * starts and the limit on size.
 */
#include "outside/renderer/EventQueue.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(EventQueue, HandsOutEventsInOrderThenZero) {
  EventQueue q;
  q.Push({1, 0});
  q.Push({17, 40});
  RendererEvent e{5, 5};
  ASSERT_TRUE(q.Pop(e));
  EXPECT_EQ(e.code, 1);
  ASSERT_TRUE(q.Pop(e));
  EXPECT_EQ(e.code, 17);
  EXPECT_EQ(e.subCode, 40);
  EXPECT_FALSE(q.Pop(e));
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.subCode, 0);
}

TEST(EventQueue, AChapterStartFetchedAfterAPauseIsPassedOver) {
  for (bool playing : {true, false}) {
    EventQueue q;
    q.Push({kRendererEventChapterStart, 2});
    q.Push({1, 0});
    RendererEvent e;
    ASSERT_TRUE(q.PopCurrent(e, playing));
    EXPECT_EQ(e.code, playing ? kRendererEventChapterStart : 1) << playing;
  }
  EventQueue only;
  only.Push({kRendererEventChapterStart, 0});
  // Starts non-zero, so the check below proves that the event is cleared even when a chapter start
  // was taken and dropped.
  RendererEvent e{7, 7};
  EXPECT_FALSE(only.PopCurrent(e, false));
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(only.Size(), 0u);
}

TEST(EventQueue, DropsTheOldestWhenFull) {
  EventQueue q;
  // Pushes codes 0 to 66 into 64 places, so 0, 1 and 2 fall out and 3 comes first.
  for (int i = 0; i < int(EventQueue::kCapacity) + 3; ++i) q.Push({i, 0});
  EXPECT_EQ(q.Size(), EventQueue::kCapacity);
  RendererEvent e;
  ASSERT_TRUE(q.Pop(e));
  EXPECT_EQ(e.code, 3);
  q.Clear();
  EXPECT_FALSE(q.Pop(e));
}

}  // namespace
}  // namespace kq
