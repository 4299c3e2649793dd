/*
 * Checks the scheduler's rules with fixed times and states, so no real clock or waiting is
 * involved. Rules with memory are called several times on one variable, and the order of those
 * calls is part of the test.
 */
#include "mainwindow/SchedulerRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(SchedulerRules, AfterTheGivenTimeWrapsPastMidnight) {
  struct Case {
    int32_t now, hour, minute, want;
  } cases[] = {
      {2345, 1, 6, 115},   // 01:30 chosen at 23:45
      {1000, 0, 0, 1000},  // nothing to wait: due at once
      {2359, 0, 1, 4},     // 00:05 later
      {0, 23, 11, 2355},
      {1250, 12, 2, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(AfterTimeHHMM(c.now, c.hour, c.minute), c.want) << c.now;
  // The second index counts steps of five minutes, so 7 and 1 mean 07:05.
  EXPECT_EQ(ListTimeHHMM(7, 1), 705);
  EXPECT_EQ(ListTimeHHMM(-1, 1), 0) << "no selection";
}

TEST(SchedulerRules, PowerOffIsDueByTheClockOnlyForATimedJob) {
  TPowerOffCheck c;
  c.armed = true;
  c.timeKind = true;
  c.timeSet = 115;
  c.listTime = 130;
  c.now = 115;
  EXPECT_TRUE(PowerOffDue(c));
  // Equal to listTime but not to timeSet, which shows that timeKind picks the target.
  c.now = 130;
  EXPECT_FALSE(PowerOffDue(c)) << "the after target, not the lists";
  c.timeKind = false;
  EXPECT_TRUE(PowerOffDue(c));
  c.armed = false;
  EXPECT_FALSE(PowerOffDue(c));
  // Waiting for the end of a file: a target left at 0 never fires at 00:00.
  TPowerOffCheck end;
  end.armed = true;
  end.condition = 2;
  end.timeKind = true;
  // Equal to the untouched timeSet of 0, so only the condition keeps this job from being due.
  end.now = 0;
  EXPECT_FALSE(PowerOffDue(end));
  end.condition = 1;
  EXPECT_FALSE(PowerOffDue(end));
}

// Checks every five seconds around a job's minute.
TEST(SchedulerRules, ATimedJobFiresOnceInItsMinuteAndAKeptOneAgainNextTime) {
  using T = TTimedJobTick;
  bool fired = false;
  EXPECT_EQ(TimedJobTick(false, true, fired), T::Wait);
  EXPECT_EQ(TimedJobTick(true, true, fired), T::Fire) << "kept: the timer runs on";
  // With the firing check before them these make twelve, a full minute at five seconds each.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(TimedJobTick(true, true, fired), T::Wait) << "again in the same minute";
  // Leaving the minute clears the flag, without which the next day's check would stay silent.
  EXPECT_EQ(TimedJobTick(false, true, fired), T::Wait);
  EXPECT_EQ(TimedJobTick(true, true, fired), T::Fire) << "the next day";
  bool once = false;
  EXPECT_EQ(TimedJobTick(true, false, once), T::FireAndStop) << "not kept: disarmed with its timer";
}

TEST(SchedulerRules, TheHourlyAlarmPlaysOnceInEachLaterHourAlsoAfterMidnight) {
  int32_t last = 22;  // the hour the settings were read in
  EXPECT_FALSE(HourlyAlarmDue(22, last)) << "not at start";
  EXPECT_TRUE(HourlyAlarmDue(23, last));
  EXPECT_FALSE(HourlyAlarmDue(23, last));
  // Hours are compared for being different, not greater, so 0 after 23 counts as a new hour.
  EXPECT_TRUE(HourlyAlarmDue(0, last)) << "midnight";
  EXPECT_EQ(last, 0);
  EXPECT_TRUE(HourlyAlarmDue(1, last));
}

TEST(SchedulerRules, ActionsRunTheirCommands) {
  const int32_t want[] = {4004, 453, 4005, 4006, 101, 205};
  for (int32_t a = 0; a < 6; ++a) EXPECT_EQ(PowerOffCommand(a, 1), want[a]) << a;
  EXPECT_EQ(PowerOffCommand(4, 4), 101) << "speed play pauses too";
  EXPECT_EQ(PowerOffCommand(4, 0), 0) << "stopped: nothing to pause";
  EXPECT_EQ(PowerOffCommand(4, 3), 0) << "already paused";
  EXPECT_EQ(PowerOffCommand(6, 1), 0);
}

TEST(SchedulerRules, CountdownTextAndVolumeArrows) {
  // The 59 seconds are cut off, not rounded up.
  EXPECT_EQ(TimeLeftText(3 * 3600 + 7 * 60 + 59, false), L"03:07");
  EXPECT_EQ(TimeLeftText(65, true), L"00 01");
  EXPECT_EQ(TimeLeftText(-5, false), L"00:00");
  int32_t clicks = 0;
  // Ticks 0 to 5 give 6 clicks, 6 to 10 give 10, and 11 and 12 give 10 more.
  for (int32_t tick = 0; tick < 13; ++tick) clicks += HeldArrowClicks(tick);
  EXPECT_EQ(clicks, 6 * 1 + 5 * 2 + 2 * 5);
  // A step that would pass a limit stops at it: 98 goes to 100 and 3 to 0.
  EXPECT_EQ(VolumeUp(98), 100);
  EXPECT_EQ(VolumeDown(3), 0);
  EXPECT_EQ(VolumeUp(50), 55);
}

}  // namespace
}  // namespace kq
