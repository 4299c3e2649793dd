/*
 * Converts the stored texts of the play history into values and decides how records are filtered,
 * sorted, coloured and dropped by age. ReadHistoryRecord turns an ini section into a record whose
 * watched time is already an "HH:MM:SS" text, so the filter, the sort key and the percentage parse
 * it back with HmsToMs. Durations are milliseconds throughout, while the stored watched time is in
 * seconds. The functions keep no state between calls; settings such as percent mode come in as
 * arguments.
 */
#include "playlist/HistoryRules.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

bool AllDigits(std::wstring_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Does not check its input: callers must pass digits only and few enough not to overflow, which
// they ensure by limiting the length first.
int64_t Digits(std::wstring_view s) {
  int64_t v = 0;
  for (wchar_t c : s) v = v * 10 + (c - L'0');
  return v;
}

std::wstring Two(int64_t v) { return v < 10 ? L"0" + std::to_wstring(v) : std::to_wstring(v); }

// Holds references into t, so the key must not outlive it. Comparison goes from year down to
// second.
auto DateKey(const DateTime& t) { return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second); }

}  // namespace

// The length picks the one layout that may match, and the colons must stand at exactly its
// positions. "1:30" has length 4 and a colon at 1, giving (60 + 30) * 1000 = 90000; "130" matches
// no layout and gives 0.
int64_t FilterTextToMs(const std::wstring& t) {
  if (t.empty() || t.size() > 8) return 0;
  for (wchar_t c : t)
    if (!(c >= L'0' && c <= L'9') && c != L':') return 0;
  const size_t n = t.size();
  auto at = [&](size_t i, size_t len) { return Digits(std::wstring_view(t).substr(i, len)); };
  auto colonsAt = [&](std::initializer_list<size_t> want) {
    for (size_t i = 0; i < n; ++i) {
      const bool colon = t[i] == L':';
      const bool wanted = std::find(want.begin(), want.end(), i) != want.end();
      if (colon != wanted) return false;
    }
    return true;
  };
  if (n <= 2 && colonsAt({})) return at(0, n) * 1000;
  if (n == 4 && colonsAt({1})) return (at(0, 1) * 60 + at(2, 2)) * 1000;
  if (n == 5 && colonsAt({2})) return (at(0, 2) * 60 + at(3, 2)) * 1000;
  if (n == 7 && colonsAt({1, 4})) return (at(0, 1) * 3600 + at(2, 2) * 60 + at(5, 2)) * 1000;
  if (n == 8 && colonsAt({2, 5})) return (at(0, 2) * 3600 + at(3, 2) * 60 + at(6, 2)) * 1000;
  return 0;
}

// Characters other than digits are skipped, so "1 2 3" reads as 123. "700M" gives 700 * 1024 *
// 1024 = 734003200. M is looked for before K and wins when both occur.
int64_t FilterTextToBytes(const std::wstring& text) {
  int64_t v = 0;
  for (wchar_t c : text)
    if (c >= L'0' && c <= L'9' && v < (INT64_MAX - 9) / 10) v = v * 10 + (c - L'0');
  if (text.find_first_of(L"mM") != std::wstring::npos) return v * 1024 * 1024;
  if (text.find_first_of(L"kK") != std::wstring::npos) return v * 1024;
  return v;
}

std::wstring WatchedText(const std::wstring& seconds) {
  // The default -1 sends unreadable text the same way as a negative number. 3725 becomes
  // "01:02:05".
  const int64_t s = StrToInt64Def(seconds, -1);
  if (s < 0) return {};
  return Two(s / 3600) + L":" + Two(s / 60 % 60) + L":" + Two(s % 60);
}

std::wstring MsToHms(int64_t ms) {
  if (ms < 0) ms = 0;
  return WatchedText(std::to_wstring(ms / 1000));
}

// Each further field multiplies the total by 60: "01:02:05" runs 1, 62, 3725 and returns 3725000.
// An empty field, as in "" or "1::2", fails the digit check.
int64_t HmsToMs(const std::wstring& text) {
  int64_t total = 0;
  size_t start = 0;
  for (;;) {
    const size_t colon = text.find(L':', start);
    // For the last field colon is npos, and substr cuts the huge length down to the rest of the
    // text.
    const std::wstring_view part = std::wstring_view(text).substr(start, colon - start);
    if (!AllDigits(part) || part.size() > 9) return -1;
    total = total * 60 + Digits(part);
    if (colon == std::wstring::npos) break;
    start = colon + 1;
  }
  return total * 1000;
}

namespace {

// The watched share in percent; false when either time is not above 0.
bool Percent(int64_t watchedMs, int64_t durMs, double& ratio) {
  if (watchedMs <= 0 || durMs <= 0) return false;
  ratio = static_cast<double>(watchedMs) / static_cast<double>(durMs);
  return true;
}

}  // namespace

std::wstring HistoryPercentText(const std::wstring& watched, const std::wstring& duration,
                                const std::wstring& suffix, bool percentMode) {
  double ratio = 0;
  // An unreadable time arrives as -1, which Percent refuses, so the watched text is returned
  // unchanged.
  if (!percentMode || !Percent(HmsToMs(watched), HmsToMs(duration), ratio)) return watched;
  return std::to_wstring(static_cast<int64_t>(std::nearbyint(ratio * 100))) + suffix;
}

double HistoryPercentKey(const std::wstring& watched, int64_t durationMs, bool percentMode) {
  const int64_t w = HmsToMs(watched);
  double ratio = 0;
  // From four times the duration upwards the key is the watched time in milliseconds instead: 30 s
  // of 60 s gives 50, but 240 s of 60 s gives 240000.
  if (percentMode && Percent(w, durationMs, ratio) && ratio < 4) return std::nearbyint(ratio * 100);
  return static_cast<double>(w < 0 ? 0 : w);
}

int32_t PercentCellValue(const std::wstring& text) {
  if (text.find(L'%') == std::wstring::npos) return 0;
  int64_t v = 0;
  for (wchar_t c : text)
    if (c >= L'0' && c <= L'9' && v < 100000000) v = v * 10 + (c - L'0');
  return static_cast<int32_t>(v);
}

bool THistoryFilters::Active() const {
  for (int k = 0; k < kHistoryFilterKinds; ++k)
    if (!Values[k].empty() && Enabled[k] == L'1') return true;
  return false;
}

std::wstring FilterMenuCaption(const std::wstring& headerAndSuffix, size_t longest, const std::wstring& value) {
  // The comparison keeps the unsigned subtraction from wrapping for a header longer than longest.
  // "Size >" with longest 9 gets 5 + 3 = 8 blanks.
  const size_t pad = 5 + (longest > headerAndSuffix.size() ? longest - headerAndSuffix.size() : 0);
  return headerAndSuffix + std::wstring(pad, L' ') + L"[" + value + L"]";
}

std::wstring NormalizeFilterEnable(const std::wstring& text) {
  return text.size() == kHistoryFilterKinds ? text : std::wstring(kHistoryFilterKinds, L'1');
}

int HistoryTypFilter(int32_t stored) {
  return stored >= 0 && stored < kHistoryFilterKinds ? stored : 0;
}

// Stops at the first kind that fails, so badDateKind reports only dates looked at before that;
// with two unreadable dates the later kind remains. The limits are strict: a value equal to the
// filter fails both directions.
bool HistoryRecordPasses(const THistoryRecord& r, const THistoryFilters& f, int& badDateKind) {
  badDateKind = -1;
  const std::wstring enabled = NormalizeFilterEnable(f.Enabled);
  for (int k = 0; k < kHistoryFilterKinds; ++k) {
    const std::wstring& v = f.Values[k];
    if (v.empty() || enabled[k] != L'1') continue;
    bool pass = true;
    switch (k) {
      case 0: pass = SameText(r.fName, v); break;
      case 1: pass = SameText(r.fprim, v); break;
      case 2:
      case 3: {
        DateTime d;
        if (!ParseDateTimeText(v, d)) {
          badDateKind = k;
          break;
        }
        pass = k == 2 ? DateKey(r.fDate) > DateKey(d) : DateKey(r.fDate) < DateKey(d);
        break;
      }
      case 4:
      case 5: {
        int64_t have = 0, want = 0;
        // In percent mode a colon still marks the value as a time: "50" means percent, "0:50"
        // means 50 seconds.
        if (f.PercentMode && v.find(L':') == std::wstring::npos) {
          // If no share can be computed the text is not a plain number and counts as 0.
          have = StrToInt64Def(HistoryPercentText(r.prosm, MsToHms(r.Dur), L"", true), 0);
          want = StrToIntDef(v, 0);
        } else {
          // An empty watched time gives -1 and is raised to 0.
          have = std::max<int64_t>(HmsToMs(r.prosm), 0);
          want = FilterTextToMs(v);
        }
        pass = k == 4 ? have > want : have < want;
        break;
      }
      // An unreadable limit is 0 here and below, so "greater than" passes whatever is above 0.
      case 6: pass = r.Dur > FilterTextToMs(v); break;
      case 7: pass = r.Dur < FilterTextToMs(v); break;
      case 8: pass = r.Size > FilterTextToBytes(v); break;
      case 9: pass = r.Size < FilterTextToBytes(v); break;
      case 10: pass = r.kol > StrToIntDef(v, 0); break;
      case 11: pass = r.kol < StrToIntDef(v, 0); break;
      case 12: pass = SameText(r.ext, v); break;
      case 13: pass = SameText(r.fpatch, v); break;
      default: break;
    }
    if (!pass) return false;
  }
  return true;
}

bool IsHistorySortColumn(int c) { return c >= 2 && c <= 12 && c != 6; }

// ReadHistoryRecord leaves fRazdel empty, so callers have to fill it before sorting by column 2.
// Texts compare by character code, with upper and lower case distinct.
void SortHistoryItems(std::vector<THistoryRecord>& records, int column, bool ascending, bool percentMode) {
  if (!IsHistorySortColumn(column)) return;
  auto less = [&](const THistoryRecord& a, const THistoryRecord& b) {
    switch (column) {
      case 2: return a.fRazdel < b.fRazdel;
      case 3: return a.fName < b.fName;
      case 4: return a.fprim < b.fprim;
      case 5: return DateKey(a.fDate) < DateKey(b.fDate);
      case 7: return HistoryPercentKey(a.prosm, a.Dur, percentMode) < HistoryPercentKey(b.prosm, b.Dur, percentMode);
      case 8: return a.Dur < b.Dur;
      case 9: return a.Size < b.Size;
      case 10: return a.kol < b.kol;
      case 11: return a.ext < b.ext;
      // The check at the top leaves only column 12 for this branch.
      default: return a.fpatch < b.fpatch;
    }
  };
  // Descending swaps the arguments rather than reversing the result, which keeps equal records in
  // their former order.
  if (ascending)
    std::stable_sort(records.begin(), records.end(), less);
  else
    std::stable_sort(records.begin(), records.end(),
                     [&](const THistoryRecord& a, const THistoryRecord& b) { return less(b, a); });
}

bool ReadHistoryRecord(const IniFile& m, const std::wstring& id, THistoryRecord& r) {
  // Clears what a reused record held before; the section name is set even when the function then
  // returns false.
  r = THistoryRecord{};
  r.fHash = id;
  const std::wstring path = m.ReadString(id, L"fpatch");
  // A network address gives just a name; folder and extension stay empty.
  if (path.find(L"://") != std::wstring::npos) {
    r.fName = ExtractFileName(path);
  } else {
    r.fpatch = ExtractFilePath(path);
    r.fName = ExtractFileName(path);
    std::wstring ext = ExtractFileExt(path);
    if (!ext.empty()) ext.erase(0, 1);
    r.ext = LowerCase(ext.substr(0, 10));
  }
  if (r.fName.empty()) return false;
  // A missing date takes the default given here, while one that is present but unreadable becomes
  // an empty DateTime.
  if (!ParseDateTimeText(m.ReadString(id, L"EndPlay", L"01.01.2010 01:01:01"), r.fDate)) r.fDate = DateTime{};
  r.prosm = WatchedText(m.ReadString(id, L"prosm", L"0"));
  r.fprim = m.ReadString(id, L"prim");
  r.Size = StrToInt64Def(m.ReadString(id, L"Size"), 0);
  r.Dur = StrToInt64Def(m.ReadString(id, L"Dur"), 0);
  r.kol = m.ReadInteger(id, L"Count", 0);
  r.Razdel = std::clamp(m.ReadInteger(id, L"Razdel", 0), 0, kHistorySections);
  r.PlayPos = m.ReadString(id, L"PlayPos");
  return true;
}

// Later rules override earlier ones, so their order matters: section colour, cursor row, age,
// missing file, selection, and last the low watched share, which therefore shows on a selected
// cell too.
TCellColors HistoryCellColors(const THistoryLook& look, int column, const std::wstring& section, int ageDays,
                              bool missingFile, const std::wstring& watchedCell, bool cursorRow, bool selected) {
  TCellColors c{look.Window, look.Text};
  if (!look.Enabled) {
    if (selected) c = {0x000000, 0xFFFFFF};
    return c;
  }
  if ((column == 2 || column == 3) && !section.empty()) {
    for (int i = 0; i < kHistorySections; ++i)
      if (look.RazdelText[i] == section) {
        c.Background = look.RazdelColor[i];
        break;
      }
    // The text turns black on a section cell even if no section name matched.
    c.Text = 0;
  }
  if (cursorRow) c.Background = look.CursorAll;
  // A first limit of 0 turns age colours off. With limits 7, 30 and 365, an age of 7 takes the
  // second colour, as a limit itself is outside its range.
  if (!selected && look.LastDays[0] > 0 && (column == 2 || column == 3) && ageDays >= 0) {
    if (ageDays < look.LastDays[0])
      c.Text = look.DaysColor[0];
    else if (look.LastDays[1] > 0 && ageDays < look.LastDays[1])
      c.Text = look.DaysColor[1];
    else if (look.LastDays[2] > 0 && ageDays < look.LastDays[2])
      c.Text = look.DaysColor[2];
  }
  if (look.CheckFileExist && missingFile && column == 1) c = {look.DeleteBrush, look.DeleteFont};
  if (selected) c = {look.CursorSelect, 0xFFFFFF};
  // A cell without "%" counts as 0 and is marked as well.
  if (look.PercentMode && column == 7 && PercentCellValue(watchedCell) < 50) c.Text = look.DurMinView;
  return c;
}

}  // namespace kq

namespace kq {

int64_t DayNumber(const DateTime& t) {
  // Days from civil (proleptic Gregorian).
  const int64_t y = t.year - (t.month <= 2 ? 1 : 0);
  // Rounds down for negative years too, so yoe stays within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months count from March = 0, which puts the leap day at the end of the counted year; January
  // and February were moved to the year before above.
  const int64_t mp = (t.month + 9) % 12;
  // Days before the month in that year: 1 April has mp 1, so (153 + 2) / 5 = 31.
  const int64_t doy = (153 * mp + 2) / 5 + t.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

bool HistoryRecordExpired(const std::wstring& endPlay, int64_t today, int32_t maxDay) {
  if (maxDay == 1) maxDay = 2;
  DateTime e;
  // Whole days count, not hours: with a limit of 2, a play on the 14th is expired on the 17th (3 >
  // 2), one on the 15th is not. A future date gives a negative age and is kept.
  return maxDay > 0 && ParseDateTimeText(endPlay, e) && today - DayNumber(e) > maxDay;
}

int32_t ClampPlayTimeHistory(const std::wstring& text) {
  // Unreadable text becomes 0 and is then raised to 10.
  return std::clamp(StrToIntDef(text, 0), 10, 3600);
}

std::wstring FixMaxShortTime(const std::wstring& text) {
  if (text.size() != 5) return L"30:00";
  std::wstring s = text;
  // The middle character is replaced whatever it was, so "12x45" becomes "12:45".
  s[2] = L':';
  for (size_t i : {0u, 1u, 3u, 4u})
    if (s[i] < L'0' || s[i] > L'9') s[i] = L'0';
  return s;
}

int32_t FontSizeToIndex(int32_t size) {
  switch (size) {
    case 10: return 1;
    case 12: return 2;
    case 14: return 3;
    case 18: return 4;
    case 24: return 5;
    default: return 0;
  }
}

int NextVisibleColumn(const int32_t (&widths)[13], int current, int step) {
  // A step of 0 would keep the loop below on the same column forever.
  if (step == 0) return current;
  for (int c = current + step; c >= 1 && c <= 12; c += step)
    if (widths[c] > 0) return c;
  return current;
}

std::wstring CommentForIni(std::wstring text) {
  // Searching on from at + 1 skips the backslash that was kept, so four become two and not one.
  for (size_t at = text.find(L"\\\\"); at != std::wstring::npos; at = text.find(L"\\\\", at + 1)) text.erase(at, 1);
  return text;
}

}  // namespace kq
