/*
 * Folds case one UTF-16 unit at a time, for conversion, comparison and hashing. ASCII is handled
 * here and other units go to the system mapping. The hash must fold exactly as SameText does, or
 * equal keys would get different hashes and lookups would miss them.
 */
#include "platform/TextCase.h"

#include <cstdint>
#include <cstring>

#include "platform/TextCaseSystem.h"

namespace kq {
namespace {

template <typename Fold>
int CompareFolded(std::wstring_view a, std::wstring_view b, Fold fold) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned>(fold(a[i])) & 0xFFFF;
    const auto y = static_cast<unsigned>(fold(b[i])) & 0xFFFF;
    // Order is that of the upper-case units, so "_" (0x5F) comes after "a", which counts as 0x41.
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename Fold>
std::wstring Map(std::wstring_view s, Fold fold) {
  std::wstring out(s);
  for (auto& c : out) c = fold(c);
  return out;
}

}  // namespace

wchar_t UpperCaseAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c; }
wchar_t LowerCaseAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }
std::wstring UpperCaseAscii(std::wstring_view s) {
  return Map(s, [](wchar_t c) { return UpperCaseAscii(c); });
}
std::wstring LowerCaseAscii(std::wstring_view s) {
  return Map(s, [](wchar_t c) { return LowerCaseAscii(c); });
}
bool SameTextAscii(std::wstring_view a, std::wstring_view b) {
  // Folding never changes the length, so texts of unequal length can be rejected at once.
  return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}
int CompareTextAscii(std::wstring_view a, std::wstring_view b) {
  return CompareFolded(a, b, [](wchar_t c) { return UpperCaseAscii(c); });
}

wchar_t UpperCase(wchar_t c) {
  const auto u = static_cast<unsigned>(c) & 0xFFFF;
  if (u < 0x80) return UpperCaseAscii(c);
  // Half of a surrogate pair is no character by itself and stays as it is.
  if (u >= 0xD800 && u <= 0xDFFF) return c;
  return detail::SystemUpper(c);
}
wchar_t LowerCase(wchar_t c) {
  const auto u = static_cast<unsigned>(c) & 0xFFFF;
  if (u < 0x80) return LowerCaseAscii(c);
  if (u >= 0xD800 && u <= 0xDFFF) return c;
  return detail::SystemLower(c);
}
std::wstring UpperCase(std::wstring_view s) {
  return Map(s, [](wchar_t c) { return UpperCase(c); });
}
std::wstring LowerCase(std::wstring_view s) {
  return Map(s, [](wchar_t c) { return LowerCase(c); });
}
bool SameText(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}
int CompareText(std::wstring_view a, std::wstring_view b) {
  return CompareFolded(a, b, [](wchar_t c) { return UpperCase(c); });
}

size_t TextCaseHash::operator()(std::wstring_view s) const {
  // Over the upper-cased units, four to a step: one unit a step made the
  // multiply's latency the cost of a large list's doublet check.
  auto up = [](wchar_t c) -> uint64_t {
    const auto u = static_cast<unsigned>(c) & 0xFFFF;
    // Below "a" the unsigned subtraction wraps to a huge number, so one comparison tests both ends
    // of the range.
    if (u < 0x80) return u - 0x61u < 26u ? u - 32 : u;
    return static_cast<unsigned>(UpperCase(c)) & 0xFFFF;
  };
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  // The length tells apart texts whose tails look alike: "a" and "a" plus a zero unit both leave
  // 0x41.
  uint64_t h = 1469598103934665603ull ^ s.size();
  size_t i = 0;
  for (; i + 4 <= s.size(); i += 4) {
    uint64_t w;
    if constexpr (sizeof(wchar_t) == 2) {
      // Four ASCII units upper-cased in one word, as up() would.
      std::memcpy(&w, s.data() + i, 8);
      constexpr uint64_t kUnits = 0x0001000100010001ull;
      // True when all four units are below 0x80.
      if ((w & 0xFF80 * kUnits) == 0) {
        // Bit 7 of each sum marks a unit from "a" up and one beyond "z". For "a", 0x61 + 0x1F =
        // 0x80 sets it and 0x61 + 0x05 = 0x66 does not, so 0x80 >> 2 = 0x20 is taken off, giving
        // 0x41. The largest sum, 0x7F + 0x1F = 0x9E, cannot carry into the next unit.
        const uint64_t fromA = w + (0x80 - 0x61) * kUnits, pastZ = w + (0x80 - 0x7B) * kUnits;
        w -= ((fromA & ~pastZ) & 0x80 * kUnits) >> 2;
      } else {
        w = up(s[i]) | up(s[i + 1]) << 16 | up(s[i + 2]) << 32 | up(s[i + 3]) << 48;
      }
    } else {
      w = up(s[i]) | up(s[i + 1]) << 16 | up(s[i + 2]) << 32 | up(s[i + 3]) << 48;
    }
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  // Up to three units remain; with six, the last two go in at shifts 0 and 16.
  for (int shift = 0; i < s.size(); ++i, shift += 16) tail |= up(s[i]) << shift;
  h = (h ^ tail) * kMul;
  h ^= h >> 32;
  return static_cast<size_t>(h);
}

}  // namespace kq
