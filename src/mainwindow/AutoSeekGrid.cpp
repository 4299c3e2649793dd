/*
 * Converts skip rows, whose times stay as typed text, to and from the interval list and the text
 * of a skip file, and cleans the hours, minutes and seconds typed into edits. Times become numbers
 * only in ApplyRows, where they are also limited to the duration. The functions keep nothing
 * between calls.
 */
#include "mainwindow/AutoSeekGrid.h"

#include <algorithm>

#include "platform/IniFile.h"

namespace kq {

std::vector<TSkipRow> RowsOfList(const TSkipIntervals& list) {
  std::vector<TSkipRow> rows;
  for (const TSeek& s : list.Items) rows.push_back({s.fl ? L"1" : L"0", Time64ToStr(s.X1), Time64ToStr(s.X2)});
  if (rows.empty()) rows.push_back({});
  return rows;
}

void ApplyRows(const std::vector<TSkipRow>& rows, int64_t duration, TSkipIntervals& list) {
  list.Items.clear();
  // The list is already empty here, and its Duration stays as it was.
  if (rows.size() == 1 && rows[0].Start == rows[0].End) return;
  const auto limit = [&](int64_t t) { return duration > 0 ? std::min(t, duration) : t; };
  for (const TSkipRow& r : rows)
    list.Items.push_back({limit(StrToTime64(r.Start)), limit(StrToTime64(r.End)), r.Mark == L"1"});
  if (duration > 0) list.Duration = duration;
}

std::vector<TSkipRow> RowsOfFile(std::string_view bytes) {
  IniFile ini;
  ini.LoadFromBytes(bytes);
  std::vector<TSkipRow> rows;
  // Missing numbers are passed over, so OE1 and OE3 become two adjacent rows.
  for (int i = 1; i <= 100; ++i) {
    const std::wstring sec = L"OE" + std::to_wstring(i);
    if (!ini.SectionExists(sec)) continue;
    rows.push_back({ini.ReadString(sec, L"E") == L"1" ? L"1" : L"0", ini.ReadString(sec, L"X1"), ini.ReadString(sec, L"X2")});
  }
  return rows;
}

std::string GridFileText(const std::vector<TSkipRow>& rows) {
  if (rows.empty() || rows[0].Start.empty()) return {};
  IniFile ini;
  ini.SetEncoding(TextEncoding::Utf8);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Start.empty() || rows[i].End.empty()) continue;
    // The row's own position gives the number, so a row left out leaves a gap.
    const std::wstring sec = L"OE" + std::to_wstring(i + 1);
    ini.WriteString(sec, L"E", rows[i].Mark == L"1" ? L"1" : L"0");
    ini.WriteString(sec, L"X1", rows[i].Start);
    ini.WriteString(sec, L"X2", rows[i].End);
  }
  return ini.SaveToBytes();
}

std::wstring ClampTimeEdit(const std::wstring& text, int most) {
  // At most six digits, and digits alone, keep std::stoi from throwing.
  if (text.empty() || text.size() > 6 || text.find_first_not_of(L"0123456789") != std::wstring::npos) return L"0";
  const int v = std::stoi(text);
  return std::to_wstring(v > most ? most : v);
}

std::wstring EditsTime(const std::wstring& h, const std::wstring& m, const std::wstring& s) {
  const auto two = [](const std::wstring& t) {
    const std::wstring v = ClampTimeEdit(t, 999999);
    return v.size() < 2 ? L"0" + v : v;
  };
  return two(h) + L":" + two(m) + L":" + two(s);
}

}  // namespace kq
