#pragma once
// The counters and decisions of the window's 200 ms tick, apart from the
// window: sub-multiple counters, the deferred minimize, the resume after a
// pause on deactivation, the buffering text, the A-B repeat and the
// stay-on-top state that follows playback.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

// Counts up; true (and back to 0) once the count goes past `above`.
bool TickEvery(int32_t& counter, int32_t above);

// A positive counter counts up and fires (back to 0) at 3: two ticks after
// it was armed with 1.
bool TickDeferredMinimize(int32_t& trayToggleTicks);

// 0 while inactive, else up to 2.
void TickActive(int32_t& activeTicks, bool active);

// With the option on and the window active again (2 or more) the counter
// counts; past 6 it is reset and true says: resume when still paused.
bool TickDeactivationResume(int32_t& pausedByDeactivation, bool optionOn);

// A duration of 10,000 hours or more is unknown.
int64_t SaneDuration(int64_t ms);

// The buffering percentage to show this tick, or -1 for none; `lastShown`
// follows.
int32_t BufferingToShow(int32_t netBufferPercent, int32_t& lastShown);

// The stream title poll. A read that differs from the last read is a new
// title for the entry; the entry's own title is not compared, so a title
// the user renamed stays until the stream announces another. An empty read
// says nothing. Another entry starts from no last read.
struct TTitlePoll {
  const void* Entry = nullptr;
  std::wstring LastPolledTitle;
  bool IsNew(const void* entry, const std::wstring& polled);
};

// With both points set and B reached, the position to go back to; -1 otherwise.
int64_t ABRepeatTarget(int32_t abState, int64_t pos, int64_t pointA, int64_t pointB);

// The windows and states that keep the player off the top.
struct TOnTopBlockers {
  bool hasVideo = true;
  std::vector<std::wstring> openWindows;  // names of open windows that block it
  bool altPressed = false;
};
enum class TOnTopStep : uint8_t { None, PutOnTop, LeaveTop };
struct TOnTopInput {
  int32_t onTopIdx = 0;  // "Video.OnTop.Index"
  bool fileLoaded = false;
  int32_t playerState = 0;
  bool fullScreenLayout = false;
  bool onTopButtonDown = false, isOnTop = false;
  TOnTopBlockers blockers;
};
// The names that keep the player off the top for the program's shown
// windows, given by class, in the order their lines are logged. A window
// with no line of its own (the large-font browsers) gives an empty name.
std::vector<std::wstring> OnTopBlockingWindows(const std::vector<std::wstring>& shownClasses);

// The change to make; `log` gets the reasons' lines every 50th blocked tick.
TOnTopStep OnTopByState(const TOnTopInput& in, int32_t& onTopTicks, std::vector<std::wstring>& log);

}  // namespace kq
