#pragma once
// The scheduler's clock arithmetic and decisions: when the power-off job and
// the alarm are due, what the power-off action runs, the countdown text and
// the volume box's steps. Times of day are HHMM numbers (hours x 100 + minutes).
#include <cstdint>
#include <string>

namespace kq {

// An hour index is the hour; a minute index is minutes / 5.
int32_t ListTimeHHMM(int32_t hourIndex, int32_t minuteIndex);
// Now plus the chosen hours and minutes, past midnight into the next day.
int32_t AfterTimeHHMM(int32_t nowHHMM, int32_t hourIndex, int32_t minuteIndex);

struct TPowerOffCheck {
  bool armed = false;
  int32_t condition = 0;  // 0 by time, 1 end of playlist, 2 end of file
  bool timeKind = false;  // the "after" target, else the lists' time of day
  int32_t now = 0;        // HHMM
  int32_t timeSet = 0;    // the "after" target
  int32_t listTime = 0;   // the lists' time of day
};
// The 5-second check. A job waiting for the end of a file or of the list is
// never due by the clock.
bool PowerOffDue(const TPowerOffCheck& c);

// A check of a job due at a time of day. It fires once in its minute; a
// kept job (its state saved) stays armed and its timer runs on for the
// next day, else the timer stops. `firedThisMinute` follows.
enum class TTimedJobTick { Wait, Fire, FireAndStop };
TTimedJobTick TimedJobTick(bool due, bool kept, bool& firedThisMinute);

// The hourly alarm: due at the first check of every later hour, also past
// midnight; `lastHour` follows.
bool HourlyAlarmDue(int32_t nowHour, int32_t& lastHour);

// The command a power-off action runs (0: none). Pause only while playing.
int32_t PowerOffCommand(int32_t action, int32_t playerState);

// The wait left as "HH:MM"; the colon blinks (a blank in odd seconds).
std::wstring TimeLeftText(int64_t secondsLeft, bool oddSecond);

// Clicks one tick of a held volume arrow makes, by the ticks before it.
int32_t HeldArrowClicks(int32_t tickCount);
int32_t VolumeUp(int32_t v);
int32_t VolumeDown(int32_t v);

}  // namespace kq
