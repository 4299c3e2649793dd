/*
 * Reads signed decimal and hexadecimal numbers from text, rounds doubles and writes integers.
 * ReadStart handles blanks, sign and base for both parsers, which then differ beyond the range:
 * Parse reads all digits and marks the result malformed, while ParseLeadingInt32 stops before the
 * digit that does not fit. The TryStrTo and Def functions accept only well-formed results of
 * Parse.
 */
#include "platform/NumberText.h"

#include <cmath>
#include <limits>

namespace kq {
namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// What comes before the digits: blanks, a sign and the hexadecimal marker.
struct NumberStart {
  size_t digits = 0;  // index of the first digit
  bool negative = false;
  int base = 10;
};

// The index may end up at the end of the text, as with "$" or "-"; the parsers then find no digit
// and report the text as malformed.
NumberStart ReadStart(std::wstring_view s) {
  NumberStart n;
  size_t& i = n.digits;
  while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) n.negative = s[i++] == L'-';
  if (i < s.size() && (s[i] == L'$' || s[i] == L'x' || s[i] == L'X')) {
    n.base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X')) {
    n.base = 16;
    i += 2;
  }
  return n;
}

// Parses a signed number for a target of `bits` (32 or 64) bits. Hexadecimal
// may use the full unsigned range and then wraps, so "$FFFFFFFF" is -1.
IntParse Parse(std::wstring_view s, int bits) {
  IntParse r;
  const NumberStart start = ReadStart(s);
  size_t i = start.digits;
  const bool negative = start.negative;
  const int base = start.base;
  const uint64_t signedMax = bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
  const uint64_t unsignedMax = bits == 32 ? 0xFFFFFFFFull : ~0ull;
  // A negative number may reach one more than the positive limit, as -2147483648 does.
  const uint64_t limit = negative ? signedMax + 1 : (base == 16 ? unsignedMax : signedMax);
  uint64_t mag = 0;
  bool overflow = false, any = false;
  for (; i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0 || d >= base) break;
    any = true;
    if (!overflow) {
      // Tested before multiplying, since the product could wrap unnoticed: mag * base + d fits
      // exactly when mag is at most (max - d) / base.
      if (mag > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) {
        overflow = true;
        mag = std::numeric_limits<uint64_t>::max();
      } else {
        mag = mag * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      }
    }
  }
  const uint64_t kMaxPos = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // Magnitudes above the int64_t maximum are clamped before the cast. The magnitude
  // 9223372036854775808 with a minus sign thus gives the minimum, which is exact.
  if (negative) r.value = mag > kMaxPos ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(mag);
  else r.value = mag > kMaxPos ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(mag);
  // Trailing characters, even a blank, leave i short of the end, so "25 " is malformed though its
  // value is 25.
  r.wellFormed = any && i == s.size() && !overflow && mag <= limit;
  // Only hexadecimal without a minus sign gets here, as the decimal limit is signedMax.
  // "$FFFFFFFF" passes through uint32_t to int32_t and becomes -1.
  if (r.wellFormed && !negative && mag > signedMax)
    r.value = bits == 32 ? static_cast<int32_t>(static_cast<uint32_t>(mag)) : static_cast<int64_t>(mag);
  return r;
}

}  // namespace

IntParse ParseInt32(std::wstring_view text) { return Parse(text, 32); }

// Unlike ParseInt32 this keeps the digits read before the one that would
// leave the range, as the classic reading of stored settings did.
IntParse ParseLeadingInt32(std::wstring_view text) {
  const NumberStart start = ReadStart(text);
  const uint64_t limit = start.negative ? 0x80000000ull : (start.base == 16 ? 0xFFFFFFFFull : 0x7FFFFFFFull);
  uint64_t mag = 0;
  bool any = false;
  size_t i = start.digits;
  for (; i < text.size(); ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0 || d >= start.base) break;
    // Cannot overflow: mag is at most 0xFFFFFFFF, and sixteen times that fits easily in 64 bits.
    const uint64_t next = mag * static_cast<uint64_t>(start.base) + static_cast<uint64_t>(d);
    // For "3000000000" mag is 300000000 when the last 0 would make it exceed 2147483647; i stays
    // on that digit, so the result is not well formed.
    if (next > limit) break;
    mag = next;
    any = true;
  }
  IntParse r;
  if (start.negative) r.value = -static_cast<int64_t>(mag);
  else r.value = mag > 0x7FFFFFFFull ? static_cast<int32_t>(static_cast<uint32_t>(mag)) : static_cast<int64_t>(mag);
  r.wellFormed = any && i == text.size();
  return r;
}
IntParse ParseInt64(std::wstring_view text) { return Parse(text, 64); }

// On failure value keeps what the caller had in it.
bool TryStrToInt(std::wstring_view text, int32_t& value) {
  const IntParse p = ParseInt32(text);
  if (p.wellFormed) value = static_cast<int32_t>(p.value);
  return p.wellFormed;
}

bool TryStrToInt64(std::wstring_view text, int64_t& value) {
  const IntParse p = ParseInt64(text);
  if (p.wellFormed) value = p.value;
  return p.wellFormed;
}

int32_t StrToIntDef(std::wstring_view text, int32_t fallback) {
  // May stay unset, since it is read only when the conversion succeeds.
  int32_t v;
  return TryStrToInt(text, v) ? v : fallback;
}

int64_t StrToInt64Def(std::wstring_view text, int64_t fallback) {
  int64_t v;
  return TryStrToInt64(text, v) ? v : fallback;
}

int64_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  // The bound is 2 to the 63rd, one above the largest int64_t. Casting a double outside the range
  // is undefined, so both ends are caught first.
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  const double r = std::nearbyint(v);  // default rounding mode: half to even
  return static_cast<int64_t>(r);
}

std::wstring IntToStr(int64_t v) { return std::to_wstring(v); }

std::wstring IntToHex(uint64_t v, int digits) {
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring s;
  // The body runs at least once, so 0 gives "0" and not an empty string.
  do {
    s.insert(s.begin(), kHex[v & 0xF]);
    v >>= 4;
  } while (v);
  // digits is a minimum: 0xAB with 4 gives "00AB", and a longer number is not cut. The signed
  // comparison keeps a negative count from padding.
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), L'0');
  return s;
}

}  // namespace kq
