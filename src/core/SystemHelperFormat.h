#pragma once
// Values to texts and back: the one duration template, integer lists and
// points of the settings, ANSI text, Base64, and the text of a grid range.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// What copying a grid range needs to know of a string grid.
struct TGridText {
  int32_t ColCount = 0, RowCount = 0, FixedCols = 0, FixedRows = 0;
  int32_t SelLeft = 0, SelTop = 0, SelRight = 0, SelBottom = 0;
  std::function<std::wstring(int32_t col, int32_t row)> Cell;
};

namespace TSystemHelper {

// "{H}", "{M}", "{m}", "{S}", "{MS}" from a value in milliseconds (inMs) or
// in tenths of a millisecond; seconds round to the even neighbour on ties.
std::wstring FormatHNS(std::wstring_view tmpl, bool inMs, int64_t value);
std::wstring IntsToStr(wchar_t delimiter, const std::vector<int32_t>& values);
// The integer of comma-separated field index (from 0), keeping only "-" and
// digits; 0 when there is none.
int32_t IntParam2(std::wstring_view text, int index);
std::wstring PointToStr(const TPoint& p);
// "x,y" or "x"; false (point unchanged) when a part is not an integer.
bool StrToPoint(std::wstring_view text, TPoint& out);
std::wstring AnsiStringToWideString(std::string_view ansi);
// Base64 to bytes; characters outside the alphabet are skipped, "=" ends.
bool MimeDecode(std::wstring_view base64, std::string& out);
// The text SGCopyToCB puts on the clipboard for a cell range (-1 each with
// useSelection): "name: value<TAB>" per column, CR LF per row.
std::wstring GridRangeText(const TGridText& grid, bool useSelection, int32_t bottom, int32_t right, int32_t top,
                           int32_t left);

}  // namespace TSystemHelper
}  // namespace kq
