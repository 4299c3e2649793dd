/*
 * Feeds FillTimeTags a table of templates with positions, durations and the wanted texts, then
 * checks ClockText at the edges of its rounding.
 */
#include "outside/renderer/InfoTimes.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(InfoTimes, TimePlaceholdersInAnyCaseAreFilledForThePicture) {
  const struct {
    const wchar_t* text;
    int64_t position, duration;
    const wchar_t* want;
  } cases[] = {
      {L"{POSITION} / {DURATION}", 65400, 3725600, L"0:01:05 / 1:02:06"},
      {L"{position} left {Remains}", 1000, 61000, L"0:00:01 left 0:01:00"},
      {L"{REMAINS}", 5000, 0, L"0:00:00"},  // past the end is never negative
      {L"Title\r\n{POSITION}{POSITION}", 0, 0, L"Title\r\n0:00:000:00:00"},
      {L"{POS} {TITLE} {POSITION", 1000, 2000, L"{POS} {TITLE} {POSITION"},
      {L"", 1, 2, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(FillTimeTags(c.text, c.position, c.duration), c.want) << c.text;
  // 359999499 + 500 is 359999999, which cuts to 359999 s; one millisecond more would give
  // 100:00:00.
  EXPECT_EQ(ClockText(359999499), L"99:59:59");
  EXPECT_EQ(ClockText(499), L"0:00:00");
  EXPECT_EQ(ClockText(500), L"0:00:01") << "seconds are rounded";
}

}  // namespace
}  // namespace kq
