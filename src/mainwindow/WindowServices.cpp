/*
 * Turns window events into decisions without carrying them out: the functions take plain values
 * and return command numbers, a drop plan, times, a list of form classes or a rectangle. They
 * share no state beyond constant tables and do not call one another, so they can be used in any
 * order. Acting on a result is left to the caller. In the command lookups 0 means there is nothing
 * to run.
 */
#include "mainwindow/WindowServices.h"

#include <algorithm>
#include <iterator>

namespace kq {

int32_t TrayActionCommand(int32_t action) {
  switch (action) {
    case 1: return 102;  // play/pause
    case 2: return 254;  // next entry
    case 3: return 255;  // previous entry
    case 4: return 405;  // mute
    default: return 0;
  }
}

// Inversion flips the sign before the direction is tested, so with it set a delta of -120 counts
// as up and mode 0 gives 403.
int32_t TrayWheelCommand(int32_t mode, int64_t delta, bool invert) {
  if (invert) delta = -delta;
  const bool up = delta == 120;
  switch (mode) {
    case 0: return up ? 403 : 404;
    case 1: return up ? 152 : 153;
    case 2: return up ? 106 : 107;
    default: return 0;
  }
}

// The tolerance is inclusive: 4 pixels off on either axis still matches, 5 does not.
bool NearTrayIcon(int32_t x, int32_t y, int32_t lastX, int32_t lastY) {
  const int32_t dx = x - lastX, dy = y - lastY;
  return dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4;
}

std::wstring CutText(const std::wstring& s, size_t max) { return s.size() > max ? s.substr(0, max) : s; }

int32_t ExtraButtonCommand(int32_t additional, bool second) {
  // Each row: the first button's backward or lowering command, the second's forward or raising one.
  static constexpr int32_t kRows[][2] = {{404, 403}, {255, 254}, {153, 152}, {155, 154}, {506, 507}, {107, 106}};
  // Must stay ahead of the table access, since a negative or too large setting would index outside
  // the rows.
  if (additional < 0 || additional >= static_cast<int32_t>(std::size(kRows))) return 0;
  return kRows[additional][second ? 1 : 0];
}

TDropPlan PlanDrop(const std::vector<TDropName>& names, const TDropPlace& place, const TDropPrefs& prefs) {
  TDropPlan plan;
  bool lastAudio = false, lastSub = false;
  const bool single = names.size() == 1;
  for (const TDropName& n : names) {
    const bool isAudio = prefs.ExtPrecise ? n.Kind == TDropKind::Audio : n.LooseAudio;
    const bool isSub = n.Kind == TDropKind::Subtitle;
    // Recorded before the unknown check below, so a rejected final name still becomes Last and
    // still decides which external-track cases can apply.
    plan.Last = n.Name;
    lastAudio = isAudio;
    lastSub = isSub;
    if (prefs.ExtPrecise) {
      const bool known = n.Kind == TDropKind::Playlist || n.Kind == TDropKind::Video || n.Kind == TDropKind::Audio ||
                         n.Kind == TDropKind::Dvd;
      // Folders, subtitles and a lone file get through whatever their kind; only an unrecognised
      // file among several is set aside.
      if (!known && !n.IsDir && !isSub && !single) {
        plan.Unknown.push_back(n.Name);
        continue;
      }
    }
    // A track for the playing video does not replace the list it plays from.
    if (!((isSub || isAudio) && place.OverControlWithVideo) &&
        ((prefs.AddReplacing == 1 && place.OverVideo) || prefs.AddReplacing == 2))
      plan.Clear = true;
    plan.Accepted.push_back(n.Name);
    if (prefs.ExtPrecise && single) plan.SingleFile = true;
  }
  // With every name rejected, the plan carries just Last and the Unknown list, and Clear stays as
  // it was built.
  if (plan.Accepted.empty()) return plan;

  // The order of cases matters: a track for the playing video is taken before the playlist rules
  // get a chance to add it as an entry.
  if (place.OverControlWithVideo && lastAudio) {
    plan.Action = TDropAction::SoundExternal;
  } else if (place.OverControlWithVideo && lastSub) {
    plan.Action = TDropAction::SubsExternal;
  } else if (lastSub && place.FileLoaded) {
    plan.Action = TDropAction::SubsExternal;
  } else if (place.PlaylistButtonDown && place.OverPlaylist) {
    if (prefs.AddReplacing < 2) {
      plan.Action = TDropAction::AddAskFirst;
      plan.Ask = prefs.AskOnDrop || prefs.DragToPL == 3;
      plan.AddPosition = prefs.DragToPL;
    } else {
      plan.Action = TDropAction::ReplaceNoPlay;
      plan.Clear = true;
    }
  } else if (prefs.AddReplacing >= 0) {
    // A negative AddReplacing never gets here, so the plan keeps its default action.
    plan.Action = TDropAction::AddElsewhere;
    if (prefs.AddReplacing >= 2) {
      plan.Clear = true;
      plan.Play = !prefs.AddNotPlay;
    } else {
      plan.Play = (place.OverVideo || place.OverControl) && !prefs.AddNotPlay;
    }
  }
  return plan;
}

// Distance to the next quarter mark. For duration 100000 and pos 30000 the quarter is 25000 and
// 20000 remain; at 49500 only 500 remain, so a whole quarter is returned instead.
int64_t PosDurInterval(int64_t duration, int64_t pos) {
  const int64_t q = duration / 4;
  if (q <= 0) return 0;
  // The second modulo keeps the remainder non-negative when pos is negative.
  const int64_t r = ((pos % q) + q) % q;
  return q - r > 999 ? q - r : q;
}

// The factor 101 makes integer division reach 100 just before the end: 991 of 1000 gives 100, and
// the full duration gives 101.
int32_t PosDurPercent(int64_t part, int64_t duration) {
  return duration > 0 ? static_cast<int32_t>(101 * part / duration) : 0;
}

bool PosDurShows(int64_t pos, int64_t duration) { return duration > 0 && 100 * pos / duration < 95; }

int64_t ChapterStartMs(const std::wstring& name) {
  // The length test comes first because it makes reading index 8 valid.
  if (name.size() <= 8 || name[0] != L'[' || name[8] != L']') return 0;
  auto digits = [&](size_t at, size_t count, int64_t& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (name[i] < L'0' || name[i] > L'9') return false;
      out = out * 10 + (name[i] - L'0');
    }
    return true;
  };
  int64_t h = 0, m = 0, s = 0;
  // A bracket without the three numbers is a name like any other.
  if (!digits(1, 1, h) || !digits(3, 2, m) || !digits(6, 2, s)) return 0;
  // "[1:02:03]" gives 3600000 + 120000 + 3000 = 3723000. A chapter at zero returns the same 0 as a
  // name without a time.
  return h * 3600000 + m * 60000 + s * 1000;
}

std::vector<std::wstring> FormsToFront(const std::vector<std::wstring>& shownClasses) {
  static const wchar_t* const kOrder[] = {
      L"KQOpenURL",     L"KQRadioStations", L"KQStationEditor", L"TfrFilters",   L"TfrmAutoSeek",
      L"TfrmCustomAR",  L"TfrJumpToFile",   L"TfrmDelFiles",    L"TfrmHistory",  L"TfrmHistoryDet",
      L"KQFavoriteFolders", L"TfrAudioProps", L"KQRadioSettings", L"TfrmAdvDirSetings", L"TfrScheduler",
      L"TfrVideoProps", L"TfrSubtitles",    L"KQInfo"};
  const auto shown = [&](const wchar_t* c) {
    return std::find(shownClasses.begin(), shownClasses.end(), c) != shownClasses.end();
  };
  std::vector<std::wstring> order;
  // The table sets the order, not the input; classes missing from it are dropped and duplicates
  // collapse.
  for (const wchar_t* c : kOrder)
    if (shown(c)) order.emplace_back(c);
  // Listed a second time, so it also ends the order when shown.
  if (shown(L"TfrScheduler")) order.emplace_back(L"TfrScheduler");
  return order;
}

TMainRect CentredOnHost(int32_t w, int32_t h, const TMainRect& host, const TMainRect& work) {
  int32_t left = host.Left + (host.Right - host.Left - w) / 2;
  int32_t top = host.Top + (host.Bottom - host.Top - h) / 2;
  // Right and bottom first, so a dialog larger than the area keeps its top-left in view.
  left = std::max(std::min(left, work.Right - w), work.Left);
  top = std::max(std::min(top, work.Bottom - h), work.Top);
  return {left, top, left + w, top + h};
}

}  // namespace kq
