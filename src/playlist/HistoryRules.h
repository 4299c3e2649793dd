#pragma once
// The history window's rules without a window: filter values, records as
// the window lists them, sort keys and the colours a cell is drawn in.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTimeText.h"

namespace kq {

class IniFile;

constexpr int kHistoryFilterKinds = 14;
constexpr int kHistorySections = 7;

struct THistoryRecord {
  std::wstring fName, fpatch, prosm, fprim, fRazdel, fHash, ext;
  DateTime fDate;
  int64_t Size = 0, Dur = 0;  // bytes, ms
  int32_t kol = 0;
  int32_t Razdel = 0;  // 1..7
  std::wstring PlayPos;  // as stored; empty when absent
};

// "S", "SS", "M:SS", "MM:SS", "H:MM:SS", "HH:MM:SS" as milliseconds; 0 otherwise.
int64_t FilterTextToMs(const std::wstring& text);
// The digits as a number, times 1024*1024 with an "M", else 1024 with a "K".
int64_t FilterTextToBytes(const std::wstring& text);
// Whole seconds as "HH:MM:SS" (hours may grow); empty when not a number.
std::wstring WatchedText(const std::wstring& seconds);
// Milliseconds as "HH:MM:SS".
std::wstring MsToHms(int64_t ms);
// "H:MM:SS" (any number of fields) as ms; -1 when not such a text.
int64_t HmsToMs(const std::wstring& text);
// The watched share of the duration as "N" + suffix in percent mode, else watched.
std::wstring HistoryPercentText(const std::wstring& watched, const std::wstring& duration,
                                const std::wstring& suffix, bool percentMode);
// The sort key of the watched column.
double HistoryPercentKey(const std::wstring& watched, int64_t durationMs, bool percentMode);
// The digits of a text holding "%", else 0.
int32_t PercentCellValue(const std::wstring& text);

struct THistoryFilters {
  std::array<std::wstring, kHistoryFilterKinds> Values;
  std::wstring Enabled = std::wstring(kHistoryFilterKinds, L'1');
  bool PercentMode = true;
  bool Active() const;  // any enabled filter has a value
};
// A text of another length than fourteen becomes fourteen "1".
std::wstring NormalizeFilterEnable(const std::wstring& text);
// The stored last filter kind; one outside the kinds starts at the first.
int HistoryTypFilter(int32_t stored);
// A filter-enable menu item: header and suffix, blanks so that the values of
// every item line up (five past the longest header with suffix), then the
// value in brackets.
std::wstring FilterMenuCaption(const std::wstring& headerAndSuffix, size_t longest, const std::wstring& value);
// True when every enabled filter with a value passes; a date value that
// cannot be read is ignored and its kind (2 or 3) returned in badDateKind.
bool HistoryRecordPasses(const THistoryRecord& r, const THistoryFilters& f, int& badDateKind);

// Stable; columns 2, 3, 4, 5, 7, 8, 9, 10, 11, 12 sort, others keep the order.
void SortHistoryItems(std::vector<THistoryRecord>& records, int column, bool ascending, bool percentMode);
bool IsHistorySortColumn(int column);

// The record of section `id` as the list shows it; false when it is left out
// (no file name). The section number is clamped to 0..7 (0 when unset).
bool ReadHistoryRecord(const IniFile& main, const std::wstring& id, THistoryRecord& r);

struct THistoryLook {
  bool Enabled = true;  // colour marking
  std::array<uint32_t, kHistorySections> RazdelColor{14482136, 16245207, 12307709, 15718125,
                                                      15263415, 14811135, 14811135};
  std::array<std::wstring, kHistorySections> RazdelText;
  std::array<int32_t, 3> LastDays{7, 30, 365};
  std::array<uint32_t, 3> DaysColor{255, 32768, 13447737};
  uint32_t CursorAll = 12311009, CursorSelect = 9403504;
  uint32_t DeleteFont = 16777215, DeleteBrush = 10329501;
  uint32_t DurMinView = 255;
  uint32_t Window = 0xFFFFFF, Text = 0, Face = 0xF0F0F0;
  bool CheckFileExist = false, PercentMode = true;
};
struct TCellColors {
  uint32_t Background, Text;
};
// Column is the table's column (1..12); ageDays is today minus the row's date
// (-1 when it has none).
TCellColors HistoryCellColors(const THistoryLook& look, int column, const std::wstring& section,
                              int ageDays, bool missingFile, const std::wstring& watchedCell,
                              bool cursorRow, bool selected);

}  // namespace kq

namespace kq {

// Days since a fixed day, for age differences.
int64_t DayNumber(const DateTime& t);
// "History.MaxDay" (0 keeps all, 1 counts as 2): whether a record last
// played at `endPlay` is more than that many days before day `today`
// (a DayNumber). A date that cannot be read keeps the record.
bool HistoryRecordExpired(const std::wstring& endPlay, int64_t today, int32_t maxDay);
// Settings dialog conversions: the threshold in seconds, the short-media
// time text, the font size's list item.
int32_t ClampPlayTimeHistory(const std::wstring& text);
std::wstring FixMaxShortTime(const std::wstring& text);
int32_t FontSizeToIndex(int32_t size);
// The table's cell cursor: the next column of 1..12 with a width above 0
// from `current` in the direction of `step`; `current` when there is none.
int NextVisibleColumn(const int32_t (&widths)[13], int current, int step);
// A comment as "prim" stores it: every doubled backslash made single.
std::wstring CommentForIni(std::wstring text);

}  // namespace kq
