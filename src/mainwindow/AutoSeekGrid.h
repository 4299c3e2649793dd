#pragma once
// The skip-list dialog's grid without a window: rows of mark, start and end
// as typed, made from and into the interval list and ".skip" file text, and
// the hours/minutes/seconds edits' rules.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "playback/SkipIntervals.h"

namespace kq {

struct TSkipRow {
  std::wstring Mark = L"1";  // "1" enabled, "0" not
  std::wstring Start, End;
  bool operator==(const TSkipRow&) const = default;
};

// One row per interval; an empty list shows one empty row.
std::vector<TSkipRow> RowsOfList(const TSkipIntervals& list);
// The grid into the list: one row whose start and end read alike clears it;
// else each row, its times limited to the duration (when one is known).
void ApplyRows(const std::vector<TSkipRow>& rows, int64_t duration, TSkipIntervals& list);
// Sections OE1..OE100 of a ".skip" file, in that order; "1" stays, any other mark is "0".
std::vector<TSkipRow> RowsOfFile(std::string_view bytes);
// The grid as a ".skip" file: one section "OE" + row number per row with
// both times; empty when nothing is to be kept (the file goes).
std::string GridFileText(const std::vector<TSkipRow>& rows);

// The edits: hours above 23 become 23, minutes or seconds of 60 or more 59,
// what is not a number 0.
std::wstring ClampTimeEdit(const std::wstring& text, int most);
std::wstring EditsTime(const std::wstring& h, const std::wstring& m, const std::wstring& s);

}  // namespace kq
