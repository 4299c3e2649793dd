#include "platform/TextCase.h"

#include <cstdint>

#include "platform/TextCaseSystem.h"

namespace kq {
namespace {

template <typename Fold>
int CompareFolded(std::wstring_view a, std::wstring_view b, Fold fold) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned>(fold(a[i])) & 0xFFFF;
    const auto y = static_cast<unsigned>(fold(b[i])) & 0xFFFF;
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
  return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}
int CompareTextAscii(std::wstring_view a, std::wstring_view b) {
  return CompareFolded(a, b, [](wchar_t c) { return UpperCaseAscii(c); });
}

wchar_t UpperCase(wchar_t c) {
  const auto u = static_cast<unsigned>(c) & 0xFFFF;
  if (u < 0x80) return UpperCaseAscii(c);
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
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the upper-cased units
  for (wchar_t c : s) {
    h ^= static_cast<uint64_t>(UpperCase(c)) & 0xFFFF;
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

}  // namespace kq
