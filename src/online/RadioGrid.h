#pragma once
// What the radio window's grid shows: rows built from a station list
// (all of them, or those that pass the search and the sections), sorted
// stably by a column, their cell texts and colours. Pure: the window only
// draws and feeds clicks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "online/StationFiles.h"

namespace kq {

class THTMLDecode;

inline constexpr int kRadioColumns = 13;
inline constexpr int kRadioColAddress = 6;
inline constexpr int kRadioColIndex = 7;

struct TRadioSort {
  bool enabled = true;
  int column = 0;
  bool ascending = true;
  int lastColumn = 0;
};

struct TRadioSections {
  std::array<bool, 8> visible{true, true, true, true, true, true, true, true};
  bool AllVisible() const;
  // "11111111", character i for section i; another length gives all.
  void Read(std::wstring_view flags);
  std::wstring Text() const;
};

// Every station with an address, its name and title decoded, sorted.
TStations ResultRows(const TStations& list, const THTMLDecode* decoder, const TRadioSort& sort);
// The stations with an address whose section is shown (sections above 7
// always are) and, for a search text, whose name, title or address holds
// it (case-sensitive); texts as stored.
TStations FilteredRows(const TStations& list, std::wstring_view search, const TRadioSections& sections,
                       const TRadioSort& sort);
void SortStations(TStations& rows, int column, bool ascending);
// A press on a header: the same column again reverses the order.
void HeaderClick(TRadioSort& sort, int column);

std::wstring CellText(const s_StationsList& row, int column);

struct TRadioCellColors {
  uint32_t background;  // COLORREF values
  uint32_t text;
};
struct TRadioLook {
  bool sectionColoursOn = false;
  std::array<uint32_t, 8> sectionColours{};
  uint32_t defaultText = 0;
};
// `rowNumber` counts data rows from 1; `playing`: the row's address is the
// loaded file.
TRadioCellColors CellColors(const s_StationsList& row, int rowNumber, bool selected, bool playing,
                            const TRadioLook& look);
// What column 9 draws: the section's name for 1..7, nothing else.
std::wstring SectionCellText(const s_StationsList& row, const std::array<std::wstring, 8>& names);

// The caption: prefix + base + " (Record 3 in 12)".
std::wstring RadioCaption(std::wstring_view recPrefix, std::wstring_view base, std::wstring_view recordText,
                          int row, std::wstring_view inText, int count);
// While the playing stream buffers: prefix + base + " (42%)".
std::wstring BufferingCaption(std::wstring_view recPrefix, std::wstring_view base, int percent);
// "* " in front of the caption while the stream is recorded, none after.
std::wstring CaptionWithRecMark(std::wstring_view caption, bool recording);

// Row numbers typed on the numeric pad in the grid: a digit alone, two
// with Ctrl or three with Alt. Any other key clears what was collected.
struct TRadioDigits {
  std::wstring collected;
  void Clear() { collected.clear(); }
  // The data row (1-based) to start, or 0 while more digits are due or
  // the number lies outside 1..dataRows.
  int Press(int digit, bool ctrl, bool alt, int dataRows);
};

// The volume bar after a wheel turn: a notch (120) moves it by the
// player's volume step, up raising it; kept within 0..maximum.
int WheelVolume(int position, int wheelDelta, int step, int maximum);

// The playing stream's title as the grid and caption show it: one line,
// no control characters, at most 256 characters.
std::wstring CleanStreamTitle(std::wstring_view title);

}  // namespace kq
