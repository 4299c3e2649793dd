/*
 * Turns station lists into what the radio grid shows. ResultRows and FilteredRows copy the
 * stations that qualify, stop at the row limit and then sort the copy, so the source list keeps
 * its order. HeaderClick changes the sort state those two functions take; CellText,
 * SectionCellText and CellColors then describe single cells. The rest builds captions and turns
 * digit keys, wheel turns and stream titles into values to use.
 */
#include "online/RadioGrid.h"

#include <algorithm>

#include "core/StringHelpers.h"
#include "online/HtmlDecode.h"

namespace kq {
namespace {

// -1, 0, 1 by the column's key; texts by UTF-16 units, numbers as numbers.
int Compare(const s_StationsList& a, const s_StationsList& b, int column) {
  auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case 0: return cmp(a.ind, b.ind);
    case 1: return cmp(a.name, b.name);
    case 2: return cmp(a.ct, b.ct);
    case 3: return cmp(a.genre, b.genre);
    case 4: return cmp(a.br, b.br);
    case 5: return cmp(a.mt, b.mt);
    case 6: return cmp(a.id, b.id);
    case 8: return cmp(a.status, b.status);
    case 9: return cmp(a.razdel, b.razdel);
    case 10: return cmp(a.co, b.co);
    case 11: return cmp(a.lang, b.lang);
    case 12: return cmp(a.note, b.note);
    default: return 0;
  }
}

std::wstring Decoded(const THTMLDecode* decoder, const std::wstring& text) {
  // Text without "&" holds no entity, so it skips the decoder.
  if (!decoder || text.find(L'&') == std::wstring::npos) return text;
  return decoder->Convert(text);
}

}  // namespace

bool TRadioSections::AllVisible() const {
  return std::all_of(visible.begin(), visible.end(), [](bool v) { return v; });
}

void TRadioSections::Read(std::wstring_view flags) {
  // The length is tested first, so `flags[i]` is read only when all eight characters exist. Any
  // character but "0" shows the section.
  for (size_t i = 0; i < 8; ++i) visible[i] = flags.size() != 8 || flags[i] != L'0';
}

std::wstring TRadioSections::Text() const {
  std::wstring t;
  for (bool v : visible) t += v ? L'1' : L'0';
  return t;
}

void SortStations(TStations& rows, int column, bool ascending) {
  if (column == kRadioColIndex || column < 0 || column >= kRadioColumns) return;
  std::stable_sort(rows.begin(), rows.end(), [&](const s_StationsList& a, const s_StationsList& b) {
    const int c = Compare(a, b, column);
    // Descending order tests `c > 0` rather than negating the ascending test: equal rows must
    // compare false both ways, or the sort would have no valid order. Ties thus keep their list
    // order in both directions.
    return ascending ? c < 0 : c > 0;
  });
}

TStations ResultRows(const TStations& list, const THTMLDecode* decoder, const TRadioSort& sort) {
  TStations rows;
  rows.reserve(list.size());
  for (const auto& s : list) {
    if (s.id.empty()) continue;
    // The limit applies in list order, before sorting, so the rows kept are the first ones in the
    // list, not the first by the sort column.
    if (rows.size() >= kMaxStationRows) break;
    rows.push_back(s);
    rows.back().name = Decoded(decoder, s.name);
    rows.back().ct = Decoded(decoder, s.ct);
  }
  if (sort.enabled) SortStations(rows, sort.column, sort.ascending);
  return rows;
}

TStations FilteredRows(const TStations& list, std::wstring_view search, const TRadioSections& sections,
                       const TRadioSort& sort) {
  const bool all = sections.AllVisible();
  TStations rows;
  for (const auto& s : list) {
    if (s.id.empty()) continue;
    if (!all && s.razdel <= 7 && !sections.visible[s.razdel]) continue;
    // A station is dropped only when name, title and address all lack the text; one hit keeps it.
    if (!search.empty() && s.name.find(search) == std::wstring::npos && s.ct.find(search) == std::wstring::npos &&
        s.id.find(search) == std::wstring::npos) {
      continue;
    }
    if (rows.size() >= kMaxStationRows) break;
    rows.push_back(s);
  }
  if (sort.enabled) SortStations(rows, sort.column, sort.ascending);
  return rows;
}

void HeaderClick(TRadioSort& sort, int column) {
  // A new column starts ascending. The default state already counts column 0 as the last one, so a
  // first click there gives descending.
  sort.ascending = column == sort.lastColumn ? !sort.ascending : true;
  sort.column = column;
  sort.lastColumn = column;
  sort.enabled = true;
}

std::wstring CellText(const s_StationsList& row, int column) {
  switch (column) {
    // Widened before adding 1, so the largest index cannot overflow. Column 7 shows the same index
    // from 0.
    case 0: return IntToWStr(static_cast<int64_t>(row.ind) + 1);
    case 1: return row.name;
    case 2: return row.ct;
    case 3: return row.genre;
    case 4: return IntToWStr(row.br);
    case 5: return MimeToFormat(row.mt);
    case 6: return row.id;
    case 7: return IntToWStr(row.ind);
    case 8: return row.status;
    case 9: return IntToWStr(row.razdel);
    case 10: return row.co;
    case 11: return row.lang;
    case 12: return row.note;
    default: return {};
  }
}

// Later steps override earlier ones: section colour, then selection, which resets both colours,
// then the text colour, where playing wins over status. A playing row that is selected is
// therefore red on the selection's ground.
TRadioCellColors CellColors(const s_StationsList& row, int rowNumber, bool selected, bool playing,
                            const TRadioLook& look) {
  const bool odd = rowNumber % 2 != 0;
  TRadioCellColors c{odd ? 0xFFFCF4u : 0xFFFAF0u, look.defaultText};
  if (look.sectionColoursOn && row.razdel != 0 && row.razdel <= 7) {
    const uint32_t base = look.sectionColours[row.razdel];
    // Even rows are a shade darker: 7 comes off the low byte, red in a COLORREF, as 0xFFFAF0
    // becomes 0xFFFAE9.
    c.background = odd ? base : base - 7;
  }
  if (selected) c = {0xFFECBFu, 0};
  if (playing) c.text = 0x0000FF;
  else if (row.status == L"2") c.text = 0x808080;
  else if (row.status == L"1") c.text = 0x6F0032;
  return c;
}

std::wstring SectionCellText(const s_StationsList& row, const std::array<std::wstring, 8>& names) {
  return row.razdel >= 1 && row.razdel <= 7 ? names[row.razdel] : std::wstring();
}

std::wstring RadioCaption(std::wstring_view recPrefix, std::wstring_view base, std::wstring_view recordText,
                          int row, std::wstring_view inText, int count) {
  // Blanks between the words and numbers: the texts carry none.
  return std::wstring(recPrefix) + std::wstring(base) + L" (" + TrimBlanks(recordText) + L" " + IntToWStr(row) +
         L" " + TrimBlanks(inText) + L" " + IntToWStr(count) + L")";
}

std::wstring BufferingCaption(std::wstring_view recPrefix, std::wstring_view base, int percent) {
  return std::wstring(recPrefix) + std::wstring(base) + L" (" + IntToWStr(percent) + L"%)";
}

std::wstring CaptionWithRecMark(std::wstring_view caption, bool recording) {
  // Looking for the mark first lets this run again on its own result without doubling it.
  const bool marked = caption.substr(0, 2) == L"* ";
  if (recording) return marked ? std::wstring(caption) : L"* " + std::wstring(caption);
  return std::wstring(marked ? caption.substr(2) : caption);
}

// Alt wins when both keys are held. With Ctrl, 1 gives 0 and a following 2 gives row 12; with Alt,
// row 12 is typed 0, 1, 2.
int TRadioDigits::Press(int digit, bool ctrl, bool alt, int dataRows) {
  const size_t want = alt ? 3 : ctrl ? 2 : 1;
  if (want == 1) collected.clear();
  collected += static_cast<wchar_t>(L'0' + digit);
  if (collected.size() < want) return 0;
  int row = 0;
  // Only the last `want` digits count: after Alt 1 and Alt 2, Ctrl 3 reads "23".
  for (wchar_t c : collected.substr(collected.size() - want)) row = row * 10 + (c - L'0');
  collected.clear();
  return row >= 1 && row <= dataRows ? row : 0;
}

int WheelVolume(int position, int wheelDelta, int step, int maximum) {
  // The rest of the step is added once per event, not per notch: with step 5, a delta of 120 moves
  // 1 + 4 = 5 and 240 moves 2 + 4 = 6.
  const int extra = std::max(step, 1) - 1;
  const int move = wheelDelta / 120 + (wheelDelta > 0 ? extra : wheelDelta < 0 ? -extra : 0);
  // A negative maximum is raised to 0, as std::clamp needs its lower bound not to exceed the
  // upper.
  return std::clamp(position + move, 0, std::max(maximum, 0));
}

std::wstring CleanStreamTitle(std::wstring_view title) {
  std::wstring r(title.substr(0, 256));
  // Each control character becomes one blank, so line breaks still part words and the length stays
  // within the cut.
  for (auto& c : r) if (c < L' ' || c == 0x7F) c = L' ';
  return r;
}

}  // namespace kq
