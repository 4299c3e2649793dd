/*
 * Decides what is due on a tick, using counters the caller owns and passes by reference. A counter
 * that fires is set back in the same call, so the caller only acts on the result. TTitlePoll is
 * the exception and keeps its last entry and read itself. OnTopBlockingWindows turns window
 * classes into the names that OnTopByState takes as blockers.
 */
#include "mainwindow/TickRules.h"

#include <algorithm>

namespace kq {

bool TickEvery(int32_t& counter, int32_t above) {
  // With above 9 the calls count 1 to 9 and the tenth fires, so the period is above + 1.
  if (++counter <= above) return false;
  counter = 0;
  return true;
}

bool TTitlePoll::IsNew(const void* entry, const std::wstring& polled) {
  // The entry pointer serves as an identity and is not dereferenced here.
  if (entry != Entry) {
    Entry = entry;
    LastPolledTitle.clear();
  }
  if (polled.empty() || polled == LastPolledTitle) return false;
  LastPolledTitle = polled;
  return true;
}

bool TickDeferredMinimize(int32_t& trayToggleTicks) {
  if (trayToggleTicks <= 0) return false;
  if (++trayToggleTicks < 3) return false;
  trayToggleTicks = 0;
  return true;
}

void TickActive(int32_t& activeTicks, bool active) {
  if (!active) activeTicks = 0;
  else if (activeTicks < 2) ++activeTicks;
}

bool TickDeactivationResume(int32_t& pausedByDeactivation, bool optionOn) {
  // Below 2 the counter is left alone. From 2 the calls give 3, 4, 5 and 6, and the fifth reaches
  // 7 and fires.
  if (!optionOn || pausedByDeactivation < 2) return false;
  if (++pausedByDeactivation <= 6) return false;
  pausedByDeactivation = 0;
  return true;
}

int64_t SaneDuration(int64_t ms) { return ms >= 36000000000LL ? 0 : ms; }

int32_t BufferingToShow(int32_t netBufferPercent, int32_t& lastShown) {
  // Only 0 and -1 forget the last shown value; 101 returns -1 but leaves lastShown as it was.
  if ((netBufferPercent == -1 || netBufferPercent == 0) && lastShown > 0) lastShown = -1;
  if (netBufferPercent < 1 || netBufferPercent > 100) return -1;
  lastShown = netBufferPercent;
  return netBufferPercent;
}

int64_t ABRepeatTarget(int32_t abState, int64_t pos, int64_t pointA, int64_t pointB) {
  return abState == 2 && pos >= pointB ? pointA : -1;
}

std::vector<std::wstring> OnTopBlockingWindows(const std::vector<std::wstring>& shownClasses) {
  struct Blocker {
    const wchar_t* cls;
    const wchar_t* name;
  };
  static constexpr Blocker kBlockers[] = {
      {L"KQConfig", L"frConfig"},          {L"TfrAudioProps", L"frAudioProps"}, {L"TfrSubtitles", L"frSubtitles"},
      {L"TfrVideoProps", L"frVideoProps"}, {L"KQOpenDialog", L"frmOpenDialog"}, {L"TfrmOpenExDialog", L""},
      {L"TfrmSubsExDialog", L""},          {L"KQAbout", L"frsAbout"},           {L"KQInfo", L"frInfo"},
      {L"TfrFilters", L"frFilters"},       {L"TfrmSaveThumbs", L"frmSaveThumbs"}, {L"KQOpenURL", L"frOpenURL"},
      {L"TfrScheduler", L"IsSchedulerVisible"},
  };
  // Walking the table rather than the input gives the names in table order, each at most once.
  std::vector<std::wstring> names;
  for (const Blocker& b : kBlockers)
    if (std::find(shownClasses.begin(), shownClasses.end(), b.cls) != shownClasses.end()) names.emplace_back(b.name);
  return names;
}

TOnTopStep OnTopByState(const TOnTopInput& in, int32_t& onTopTicks, std::vector<std::wstring>& log) {
  if (in.onTopIdx == 2 && in.fileLoaded) {
    const TOnTopBlockers& b = in.blockers;
    if (in.playerState == 1) {
      // Counts ticks in state 1 whether blocked or not. Reasons are logged when 49 wraps to 0 on a
      // tick that is blocked.
      onTopTicks = (onTopTicks + 1) % 50;
      const bool blocked = !b.hasVideo || !b.openWindows.empty() || b.altPressed;
      if (!blocked) return in.isOnTop ? TOnTopStep::None : TOnTopStep::PutOnTop;
      if (onTopTicks == 0) {
        if (!b.hasVideo) log.push_back(L"not SetStayOnTop :not DSH.HasVideo");
        for (const std::wstring& w : b.openWindows)
          if (!w.empty()) log.push_back(L"not SetStayOnTop :" + w);
        if (b.altPressed) log.push_back(L"not SetStayOnTop :AltIsPressed");
      }
      return TOnTopStep::None;
    }
    if (in.playerState == 3 && b.hasVideo && in.onTopButtonDown) return TOnTopStep::LeaveTop;
    return TOnTopStep::None;
  }
  if (in.onTopIdx == 1 && !in.fullScreenLayout && in.blockers.hasVideo && (!in.onTopButtonDown || !in.isOnTop))
    return TOnTopStep::PutOnTop;
  return TOnTopStep::None;
}

}  // namespace kq
