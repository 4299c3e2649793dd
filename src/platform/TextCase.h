#pragma once
// Case-insensitive text comparison. The Ascii forms fold only A-Z, for names
// that are compared that way (keys, tags, file extensions); the others use
// the system's simple upper-case mapping of each UTF-16 unit.
#include <string>
#include <string_view>

namespace kq {

wchar_t UpperCaseAscii(wchar_t c);
wchar_t LowerCaseAscii(wchar_t c);
std::wstring UpperCaseAscii(std::wstring_view s);
std::wstring LowerCaseAscii(std::wstring_view s);
bool SameTextAscii(std::wstring_view a, std::wstring_view b);
// <0, 0, >0 like wcscmp, after folding A-Z.
int CompareTextAscii(std::wstring_view a, std::wstring_view b);

wchar_t UpperCase(wchar_t c);
wchar_t LowerCase(wchar_t c);
std::wstring UpperCase(std::wstring_view s);
std::wstring LowerCase(std::wstring_view s);
bool SameText(std::wstring_view a, std::wstring_view b);
int CompareText(std::wstring_view a, std::wstring_view b);

// Hash and equality for unordered containers keyed by text without regard
// to case (as SameText); both take string views, so lookups need no copy.
struct TextCaseHash {
  using is_transparent = void;
  size_t operator()(std::wstring_view s) const;
};
struct TextCaseEqual {
  using is_transparent = void;
  bool operator()(std::wstring_view a, std::wstring_view b) const { return SameText(a, b); }
};

}  // namespace kq
