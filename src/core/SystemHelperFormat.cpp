/*
 * Turns durations, integer lists, points, ANSI bytes, Base64 and grid cells into text or back. The
 * functions share no state and work on their arguments alone. Parsing goes through TryStrToInt, so
 * malformed or oversized numbers lead to a zero or to false, depending on the function.
 */
#include "core/SystemHelperFormat.h"

#include <cstdio>

#include "core/StringHelpers.h"
#include "platform/CodePage.h"

namespace kq::TSystemHelper {
namespace {

// v in decimal with at least digits digits.
std::wstring Digits(int64_t v, int digits) {
  // The precision pads with leading zeros but does not cut: 5 with two digits gives "05", 125
  // gives "125".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*lld", digits, static_cast<long long>(v));
  return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

// Integer division rounding to the nearest, ties to the even neighbour.
int64_t DivRoundEven(int64_t v, int64_t d) {
  // Compares twice the remainder with the divisor to avoid fractions. 2500 / 1000 gives q = 2 and
  // a tie, and 2 is even, so it stays; 1500 / 1000 gives q = 1, which is odd and goes up to 2.
  // This holds for v of zero or more, which the caller ensures.
  int64_t q = v / d;
  const int64_t r2 = (v % d) * 2;
  if (r2 > d || (r2 == d && (q & 1))) ++q;
  return q;
}

}  // namespace

std::wstring FormatHNS(std::wstring_view tmpl, bool inMs, int64_t value) {
  // These stand for zero and for negative values, which skip the calculation.
  std::wstring h = L"0", m2 = L"00", m = L"0", s = L"00", ms = L"000";
  if (value > 0) {
    const int64_t secs = DivRoundEven(value, inMs ? 1000 : 10000);
    // Hours are not wrapped at a day: 90000000 ms is 90000 s and gives "25".
    h = Digits(secs / 3600, 1);
    m2 = Digits((secs / 60) % 60, 2);
    m = Digits((secs / 60) % 60, 1);
    s = Digits(secs % 60, 2);
    ms = Digits(value % 1000, 3);
  }
  std::wstring out(tmpl);
  // Names are case-sensitive, so {M} and {m} stay distinct. The inserted digits contain no braces,
  // so an earlier replacement cannot create a later placeholder.
  out = ReplaceAll(out, L"{H}", h);
  out = ReplaceAll(out, L"{M}", m2);
  out = ReplaceAll(out, L"{m}", m);
  out = ReplaceAll(out, L"{S}", s);
  out = ReplaceAll(out, L"{MS}", ms);
  return out;
}

std::wstring IntsToStr(wchar_t delimiter, const std::vector<int32_t>& values) {
  std::wstring out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out.push_back(delimiter);
    out += IntToWStr(values[i]);
  }
  return out;
}

int32_t IntParam2(std::wstring_view text, int index) {
  if (index < 0) return 0;
  std::wstring kept;
  // GetDelimitedField counts fields from 1, this function from 0.
  for (wchar_t c : GetDelimitedField(text, index + 1, L",")) {
    if (c == L'-' || (c >= L'0' && c <= L'9')) kept.push_back(c);
  }
  int32_t v = 0;
  // Keeping a minus sign anywhere can leave text such as "9-9", which is no integer and yields 0.
  return TryStrToInt(kept, v) ? v : 0;
}

std::wstring PointToStr(const TPoint& p) { return IntToWStr(p.X) + L"," + IntToWStr(p.Y); }

bool StrToPoint(std::wstring_view text, TPoint& out) {
  const size_t comma = text.find(L',');
  // Parsed into locals first, so a bad second part cannot leave the caller's point half changed.
  // Without a comma, y stays 0.
  int32_t x = 0, y = 0;
  if (comma == std::wstring_view::npos) {
    if (!TryStrToInt(text, x)) return false;
  } else if (!TryStrToInt(text.substr(0, comma), x) || !TryStrToInt(text.substr(comma + 1, 200), y)) {
    return false;
  }
  out = {x, y};
  return true;
}

std::wstring AnsiStringToWideString(std::string_view ansi) {
  if (ansi.empty()) return {};
  return DecodeCodePage(ansi, AnsiCodePage());
}

bool MimeDecode(std::wstring_view base64, std::string& out) {
  uint32_t acc = 0;
  int bits = 0;
  for (wchar_t c : base64) {
    int v;
    if (c >= L'A' && c <= L'Z') v = c - L'A';
    else if (c >= L'a' && c <= L'z') v = c - L'a' + 26;
    else if (c >= L'0' && c <= L'9') v = c - L'0' + 52;
    else if (c == L'+') v = 62;
    else if (c == L'/') v = 63;
    else if (c == L'=') break;
    else continue;
    // Each character adds six bits, and a byte leaves as soon as eight are there. "SG" is 18 and
    // 6: 18 * 64 + 6 = 1158, shifted right by 4 gives 72, "H". Bits already used move out at the
    // top of acc, and fewer than eight left at the end are dropped.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return true;
}

std::wstring GridRangeText(const TGridText& g, bool useSelection, int32_t bottom, int32_t right, int32_t top,
                           int32_t left) {
  if (useSelection) {
    left = g.SelLeft;
    right = g.SelRight;
    top = g.SelTop;
    bottom = g.SelBottom;
  }
  // Each bound outside the grid or out of order is replaced, so -1 everywhere selects all
  // non-fixed cells. Left and top are settled first, because right and bottom are then compared
  // with the corrected values.
  if (left < g.FixedCols || left > right || left >= g.ColCount) left = g.FixedCols;
  if (right < g.FixedCols || right < left || right >= g.ColCount) right = g.ColCount - 1;
  if (top < g.FixedRows || top > bottom || top >= g.RowCount) top = g.FixedRows;
  if (bottom < g.FixedRows || bottom < top || bottom >= g.RowCount) bottom = g.RowCount - 1;
  auto cell = [&](int32_t col, int32_t row) {
    // Cells outside the grid, or a grid without a callback, read as empty text.
    return (g.Cell && col < g.ColCount && row >= 0 && row < g.RowCount) ? g.Cell(col, row) : std::wstring();
  };
  std::wstring out;
  for (int32_t row = top; row <= bottom; ++row) {
    for (int32_t col = left; col <= right; ++col) out += cell(0, row) + L": " + cell(1, row) + L"\t";
    out += L"\r\n";
  }
  return out;
}

}  // namespace kq::TSystemHelper
