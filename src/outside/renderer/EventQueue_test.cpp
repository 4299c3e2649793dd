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

TEST(EventQueue, DropsTheOldestWhenFull) {
  EventQueue q;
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
