/*
 * Pure calculations on the values passed in: nothing here reads a clock or runs a timer. State
 * that must last between checks, such as the fired flag and the last hour, belongs to the caller
 * and is updated through references.
 */
#include "mainwindow/SchedulerRules.h"

#include <algorithm>
#include <cstdio>

namespace kq {

int32_t ListTimeHHMM(int32_t hourIndex, int32_t minuteIndex) {
  // No selection gives 0, the same number as midnight.
  if (hourIndex < 0 || minuteIndex < 0) return 0;
  return hourIndex * 100 + minuteIndex * 5;
}

int32_t AfterTimeHHMM(int32_t nowHHMM, int32_t hourIndex, int32_t minuteIndex) {
  // Worked in minutes: 2345 plus 1 h 30 min is 1515, which leaves 75 in the day, so 115.
  const int32_t minutes = (nowHHMM / 100) * 60 + nowHHMM % 100 + hourIndex * 60 + minuteIndex * 5;
  const int32_t inDay = minutes % (24 * 60);
  return (inDay / 60) * 100 + inDay % 60;
}

bool PowerOffDue(const TPowerOffCheck& c) {
  if (!c.armed || c.condition != 0) return false;
  return c.now == (c.timeKind ? c.timeSet : c.listTime);
}

TTimedJobTick TimedJobTick(bool due, bool kept, bool& firedThisMinute) {
  if (!due) {
    firedThisMinute = false;
    return TTimedJobTick::Wait;
  }
  // Later checks within the same minute are still due; the flag holds them back until a check that
  // is not due clears it.
  if (firedThisMinute) return TTimedJobTick::Wait;
  if (!kept) return TTimedJobTick::FireAndStop;
  firedThisMinute = true;
  return TTimedJobTick::Fire;
}

bool HourlyAlarmDue(int32_t nowHour, int32_t& lastHour) {
  if (nowHour == lastHour) return false;
  lastHour = nowHour;
  return true;
}

int32_t PowerOffCommand(int32_t action, int32_t playerState) {
  switch (action) {
    case 0: return 4004;
    case 1: return 453;
    case 2: return 4005;
    case 3: return 4006;
    case 4: return playerState == 1 || playerState == 4 ? 101 : 0;
    case 5: return 205;
    default: return 0;
  }
}

std::wstring TimeLeftText(int64_t secondsLeft, bool oddSecond) {
  // A target already past shows as 00:00.
  const int64_t s = std::max<int64_t>(secondsLeft, 0);
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%.2lld%ls%.2lld", static_cast<long long>(s / 3600), oddSecond ? L" " : L":",
                static_cast<long long>(s / 60 % 60));
  return buf;
}

int32_t HeldArrowClicks(int32_t tickCount) {
  if (tickCount <= 5) return 1;
  if (tickCount <= 10) return 2;
  return 5;
}

int32_t VolumeUp(int32_t v) { return std::min(v + 5, 100); }
int32_t VolumeDown(int32_t v) { return std::max(v - 5, 0); }

}  // namespace kq
