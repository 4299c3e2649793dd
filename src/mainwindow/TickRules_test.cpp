// The tick's counters and decisions.
#include "mainwindow/TickRules.h"

#include <gtest/gtest.h>

#include <iterator>

namespace kq {
namespace {

// Each counter is driven tick by tick, since what matters is the call on which it fires and the
// value it is left with.
TEST(TickRules, CountersFireOnTheirTicks) {
  int32_t c = 0, fired = 0;
  // The calls numbered 10, 20, 30, 40 and 50 fire, which makes five.
  for (int i = 0; i < 50; ++i) fired += TickEvery(c, 9);
  EXPECT_EQ(fired, 5) << "every 10th tick";
  // Armed with 1, the first call makes it 2 and the second reaches 3 and resets it to 0. The third
  // call finds it unarmed.
  int32_t tray = 1;
  EXPECT_FALSE(TickDeferredMinimize(tray));
  EXPECT_TRUE(TickDeferredMinimize(tray)) << "two ticks after it was armed";
  EXPECT_FALSE(TickDeferredMinimize(tray));
  int32_t active = 0;
  for (int i = 0; i < 5; ++i) TickActive(active, true);
  EXPECT_EQ(active, 2);
  TickActive(active, false);
  EXPECT_EQ(active, 0);
  // From 2 the calls give 3, 4, 5 and 6 without firing, so the loop counts four ticks and the
  // fifth call ends it.
  int32_t paused = 2, ticks = 0;
  while (!TickDeactivationResume(paused, true)) ++ticks;
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(paused, 0);
  paused = 1;
  EXPECT_FALSE(TickDeactivationResume(paused, true)) << "still inactive";
  // With the option off even a counter already under way does not advance.
  paused = 5;
  EXPECT_FALSE(TickDeactivationResume(paused, false));
}

// The poll's reads in order, each with what it does to the entry's title.
TEST(TickRules, TitlePollTakesOnlyANewRead) {
  // Only the addresses of a and b matter; they stand for two list entries.
  int a = 0, b = 0;
  struct Step {
    const void* entry;
    const wchar_t* polled;
    bool isNew;
  };
  const Step steps[] = {
      {&a, L"Song 1", true},
      {&a, L"Song 1", false},  // the user renamed the entry meanwhile: kept
      {&a, L"", false},        // no title read
      {&a, L"Song 1", false},
      {&a, L"Song 2", true},
      {&b, L"Song 2", true},  // another station announcing the same title
      {&b, L"Song 1", true},
  };
  // One poll object runs through all the steps, because each expected answer depends on the reads
  // before it.
  TTitlePoll poll;
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(poll.IsNew(steps[i].entry, steps[i].polled), steps[i].isNew) << i;
  EXPECT_EQ(poll.LastPolledTitle, L"Song 1");
}

TEST(TickRules, DurationBufferingAndABRepeat) {
  // The limit itself already counts as unknown; one millisecond less passes unchanged.
  EXPECT_EQ(SaneDuration(36000000000LL), 0);
  EXPECT_EQ(SaneDuration(35999999999LL), 35999999999LL);
  int32_t last = -1;
  EXPECT_EQ(BufferingToShow(45, last), 45);
  EXPECT_EQ(BufferingToShow(45, last), 45) << "every tick while in 1..100";
  EXPECT_EQ(last, 45);
  // A percentage of 0 ends the buffering text and sets last back to -1.
  EXPECT_EQ(BufferingToShow(0, last), -1);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(BufferingToShow(101, last), -1);
  // Reaching B exactly is enough to jump back, one millisecond earlier is not, and state 1 does
  // not repeat however far the position is.
  EXPECT_EQ(ABRepeatTarget(2, 9000, 3000, 9000), 3000);
  EXPECT_EQ(ABRepeatTarget(2, 8999, 3000, 9000), -1);
  EXPECT_EQ(ABRepeatTarget(1, 9999, 3000, 9000), -1);
}

TEST(TickRules, StayOnTopFollowsThePlayingState) {
  TOnTopInput in;
  in.onTopIdx = 2;
  in.fileLoaded = true;
  in.playerState = 1;
  int32_t ticks = 0;
  std::vector<std::wstring> log;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::PutOnTop);
  in.isOnTop = true;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::None);
  in.isOnTop = false;
  in.blockers.openWindows = {L"frConfig"};
  int logged = 0;
  // From 0 the counter wraps on the 50th and 100th call, so the loop leaves exactly two lines.
  ticks = 0;
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::None);
    logged = static_cast<int>(log.size());
  }
  EXPECT_EQ(logged, 2) << "one line every 50 ticks (10 s)";
  EXPECT_EQ(log.front(), L"not SetStayOnTop :frConfig");
  // Restores the default blockers: there is video, no open window and no Alt.
  in.blockers = {};
  in.playerState = 3;
  in.onTopButtonDown = true;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::LeaveTop);
  // With index 1 the button and the real state are both looked at: button down and on top needs no
  // change, while either one missing asks for PutOnTop.
  in.onTopIdx = 1;
  in.isOnTop = true;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::None) << "already on top";
  in.onTopButtonDown = false;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::PutOnTop);
  in.fullScreenLayout = true;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::None);
  in.onTopIdx = 0;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::None);
}

}  // namespace

TEST(TickRules, OpenDialogsKeepThePlayerOffTheTopInTheirLoggedOrder) {
  // The main window's own children and unrelated windows never block.
  EXPECT_TRUE(OnTopBlockingWindows({L"TPlayGrid", L"KQTimelineHint", L"TfrmHistory"}).empty());
  // The classes are passed out of order on purpose; the result must follow the order of the table.
  const std::vector<std::wstring> names =
      OnTopBlockingWindows({L"TfrScheduler", L"KQAbout", L"TfrVideoProps", L"KQConfig", L"KQOpenURL"});
  EXPECT_EQ(names, (std::vector<std::wstring>{L"frConfig", L"frVideoProps", L"frsAbout", L"frOpenURL",
                                              L"IsSchedulerVisible"}));

  // A large-font browser blocks without a line of its own.
  TOnTopInput in;
  in.onTopIdx = 2;
  in.fileLoaded = true;
  in.playerState = 1;
  in.blockers.openWindows = OnTopBlockingWindows({L"TfrmOpenExDialog"});
  // Starting at 49 makes the next tick the one that logs. The empty log therefore shows that the
  // nameless window was skipped, not that no line was due.
  int32_t ticks = 49;
  std::vector<std::wstring> log;
  EXPECT_EQ(OnTopByState(in, ticks, log), TOnTopStep::None);
  EXPECT_TRUE(log.empty());
}

}  // namespace kq
