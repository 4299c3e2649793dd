#pragma once
// Integers as text: the program's numeric conversion (leading blanks,
// optional sign, decimal or hexadecimal after "$", "x", "X", "0x" or "0X").
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

struct IntParse {
  int64_t value = 0;       // the value read so far (saturated beyond the 64-bit range)
  bool wellFormed = false; // the whole text was a number that fits the asked width
};

// Reads as far as the text is a number; an empty text reads 0, not well formed.
IntParse ParseInt32(std::wstring_view text);
IntParse ParseInt64(std::wstring_view text);
// Reads the number the text starts with and stops at the first character
// that does not belong, a digit that would leave the 32-bit range included
// ("3000000000" reads 300000000, not well formed).
IntParse ParseLeadingInt32(std::wstring_view text);

bool TryStrToInt(std::wstring_view text, int32_t& value);
bool TryStrToInt64(std::wstring_view text, int64_t& value);
int32_t StrToIntDef(std::wstring_view text, int32_t fallback);
int64_t StrToInt64Def(std::wstring_view text, int64_t fallback);

template <typename T>
constexpr T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// Nearest integer, a half going to the even neighbour (3.5 -> 4, 2.5 -> 2).
// Values beyond the 64-bit range saturate; NaN gives 0.
int64_t RoundHalfEven(double v);

std::wstring IntToStr(int64_t v);
// Upper-case hexadecimal, at least `digits` digits.
std::wstring IntToHex(uint64_t v, int digits);

}  // namespace kq
