/*
 * Splits, searches, replaces and formats text without keeping any state between calls. The list
 * splitters append to the caller's list and do not clear it, while the other helpers mostly hand
 * back a new string. A few build on each other: the path part lookup uses SplitQuoted, the
 * case-insensitive replace walks from hit to hit of FindNoCaseAscii, and ReplaceAll is a wrapper
 * around ReplaceAllInto.
 */
#include "core/StringHelpers.h"

#include <cstdio>

#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextTrim.h"

namespace kq {
namespace {

bool IsSeparator(wchar_t c, std::wstring_view set) { return set.find(c) != std::wstring_view::npos; }

// Characters the settings pages accept as the start of a number: decimal
// digits of the common scripts, superscripts, fractions and number forms.
bool IsNumberChar(wchar_t c) {
  const unsigned u = static_cast<unsigned>(c) & 0xFFFF;
  struct Range { unsigned lo, hi; };
  // Both bounds are inclusive, so a single character is written with lo equal to hi.
  static constexpr Range kRanges[] = {
      {0x30, 0x39},     {0xB2, 0xB3},     {0xB9, 0xB9},     {0xBC, 0xBE},     {0x660, 0x669},
      {0x6F0, 0x6F9},   {0x7C0, 0x7C9},   {0x966, 0x96F},   {0x9E6, 0x9EF},   {0xE50, 0xE59},
      {0x2070, 0x2070}, {0x2074, 0x2079}, {0x2080, 0x2089}, {0x2150, 0x2182}, {0x2185, 0x2189},
      {0x2460, 0x249B}, {0x24EA, 0x24FF}, {0x2776, 0x2793}, {0x3007, 0x3007}, {0x3021, 0x3029},
      {0xFF10, 0xFF19},
  };
  for (const auto& r : kRanges) {
    if (u >= r.lo && u <= r.hi) return true;
  }
  return false;
}

}  // namespace

// Separators at both ends are dropped first, then each one outside quotes ends a field. Empty
// fields in the middle stay and the quotes remain in the text: ;a;"b;c";;d; is cut to a;"b;c";;d
// and gives a, "b;c", an empty field and d. An unclosed quote takes in everything up to the end.
void SplitQuoted(std::wstring_view text, TStringList& list, std::wstring_view separators) {
  size_t b = 0, e = text.size();
  while (b < e && IsSeparator(text[b], separators)) ++b;
  while (e > b && IsSeparator(text[e - 1], separators)) --e;
  std::wstring_view rest = text.substr(b, e - b);
  while (!rest.empty()) {
    bool quoted = false;
    size_t i = 0;
    for (; i < rest.size(); ++i) {
      if (rest[i] == L'"') quoted = !quoted;
      else if (!quoted && IsSeparator(rest[i], separators)) break;
    }
    list.emplace_back(rest.substr(0, i));
    if (i >= rest.size()) break;
    // Something is always left after this, since the trimmed text cannot end in a separator.
    rest.remove_prefix(i + 1);
  }
}

void SplitAtChar(std::wstring_view text, TStringList& list, wchar_t separator) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator) {
      list.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // A separator at the very end adds no empty field, unlike one at the start or a doubled one:
  // a|b| gives two fields, |a||b gives four.
  if (start < text.size()) list.emplace_back(text.substr(start));
}

std::pair<std::wstring, std::wstring> SplitFirst(std::wstring_view text, std::wstring_view separator) {
  // An empty separator counts as not found; find would otherwise report a match at position 0.
  const size_t p = separator.empty() ? std::wstring_view::npos : text.find(separator);
  if (p == std::wstring_view::npos) return {std::wstring(text), std::wstring()};
  return {std::wstring(text.substr(0, p)), std::wstring(text.substr(p + 1))};
}

// Fields count from 1, and one that does not exist gives empty text. For field 3 of x::y::z the
// start moves from 0 to 3 to 6, leaving z.
std::wstring GetDelimitedField(std::wstring_view text, int n, std::wstring_view separator) {
  if (n < 1 || text.empty()) return {};
  size_t start = 0;
  for (int field = 1; field < n; ++field) {
    const size_t p = separator.empty() ? std::wstring_view::npos : text.find(separator, start);
    if (p == std::wstring_view::npos) return {};
    start = p + separator.size();
  }
  const size_t end = separator.empty() ? std::wstring_view::npos : text.find(separator, start);
  return std::wstring(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
}

std::wstring GetPathPartFromEnd(std::wstring_view path, int n, std::wstring_view defaultText) {
  TStringList parts;
  SplitQuoted(path, parts, L"\\");
  // Must come before the index below, where an n that is too large would wrap the unsigned
  // subtraction.
  if (n < 0 || parts.size() <= static_cast<size_t>(n)) return std::wstring(defaultText);
  return parts[parts.size() - 1 - static_cast<size_t>(n)];
}

std::wstring ExtractFileNameNoExt(std::wstring_view path) {
  // The folder is removed first, so a dot in a folder name is not taken for the extension.
  std::wstring_view name = FileNamePart(path);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring_view::npos) name = name.substr(0, dot);
  return std::wstring(name);
}

// Keeps the backslash it stops at. The limit of two characters preserves a bare C: but also means
// that abc ends as ab.
void CutToLastBackslash(std::wstring& path) {
  while (path.size() > 2 && path.back() != L'\\') path.pop_back();
}

// Words are found as plain, case-sensitive substrings in any order, so car also matches inside
// scar. A phrase without a blank gives false, as does a doubled or trailing blank, which makes an
// empty word. Words after the ninth are not looked at.
bool ContainsAllWords(std::wstring_view phrase, std::wstring_view text) {
  if (phrase.find(L' ') == std::wstring_view::npos) return false;
  constexpr int kMaxWords = 9;
  int words = 0;
  size_t start = 0;
  while (words < kMaxWords) {
    const size_t blank = phrase.find(L' ', start);
    const std::wstring_view word = phrase.substr(start, blank == std::wstring_view::npos ? std::wstring_view::npos : blank - start);
    ++words;
    if (word.empty() || text.find(word) == std::wstring_view::npos) return false;
    if (blank == std::wstring_view::npos) break;
    start = blank + 1;
  }
  return true;
}

std::wstring PadTimeText(std::wstring_view text) {
  // Only the lengths of 5 and 1:02:03 are padded; 1:02 has four characters and stays.
  if (text.size() == 1 || text.size() == 7) return L"0" + std::wstring(text);
  return std::wstring(text);
}

std::wstring RemoveDigits(std::wstring_view text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') out.push_back(c);
  }
  return out;
}

std::wstring FormatByteSize(int64_t size) { return FormatByteSize(size, LocaleDecimalSeparator()); }

std::wstring FormatByteSize(int64_t size, wchar_t decimalSeparator) {
  if (size < 1024) return IntToWStr(size) + L" bytes";
  static const wchar_t* const kUnits[] = {L"kB", L"MB", L"GB", L"TB", L"PB"};
  int unit = 0;
  double divisor = 1024.0;
  // Stops at PB, so larger sizes just grow in front of the unit. For 1048576 the loop runs once,
  // giving 1.00 MB. Negative sizes have already left as bytes.
  while (unit < 4 && static_cast<double>(size) >= divisor * 1024.0) {
    divisor *= 1024.0;
    ++unit;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(size) / divisor);
  std::wstring out;
  // Relies on snprintf writing a point, which holds while the C locale of the program uses one.
  for (const char* p = buf; *p; ++p) out.push_back(*p == '.' ? decimalSeparator : static_cast<wchar_t>(*p));
  return out + L" " + kUnits[unit];
}

bool TextToBool(std::wstring_view text) { return !text.empty() && text[0] != L'0'; }

// The order of the checks decides: a leading digit lets the whole text through, so 1.5 stays,
// while -1.5 falls to the dot check and becomes 0. The result is therefore not certain to be a
// number.
std::wstring SafeNumberText(std::wstring_view text) {
  if (text.empty()) return L"0";
  if (IsNumberChar(text[0])) return std::wstring(text);
  if (text == L" " || text == L"(" || text == L")" || text.find(L'.') != std::wstring_view::npos) return L"0";
  if (text.size() == 1) return std::wstring(text);
  // Leaves out the last character, so a5 becomes 0 but -a is kept.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] >= L'a' && text[i] <= L'z') return L"0";
  }
  return std::wstring(text);
}


std::wstring TrimLeftBlanks(std::wstring_view s) { return std::wstring(TrimLeftView(s)); }
std::wstring TrimRightBlanks(std::wstring_view s) { return std::wstring(TrimRightView(s)); }
std::wstring TrimBlanks(std::wstring_view s) { return std::wstring(TrimView(s)); }

size_t FindNoCaseAscii(std::wstring_view s, std::wstring_view what, size_t from) {
  if (what.empty()) return from <= s.size() ? from : std::wstring_view::npos;
  // Adding on the left avoids the unsigned wrap that a subtraction would give when what is longer
  // than s.
  for (size_t i = from; i + what.size() <= s.size(); ++i) {
    if (SameTextAscii(s.substr(i, what.size()), what)) return i;
  }
  return std::wstring_view::npos;
}

std::wstring ReplaceAllNoCaseAscii(std::wstring_view s, std::wstring_view what, std::wstring_view with) {
  if (what.empty()) return std::wstring(s);
  std::wstring out;
  size_t pos = 0;
  // Goes on behind the hit in the source, so inserted text is not searched again and replacing a
  // by aa still ends.
  for (size_t hit; (hit = FindNoCaseAscii(s, what, pos)) != std::wstring_view::npos; pos = hit + what.size()) {
    out.append(s.substr(pos, hit - pos)).append(with);
  }
  out.append(s.substr(pos));
  return out;
}

std::wstring ReplaceAll(std::wstring_view s, std::wstring_view what, std::wstring_view with) {
  std::wstring out;
  ReplaceAllInto(s, what, with, out);
  return out;
}

void ReplaceAllInto(std::wstring_view s, std::wstring_view what, std::wstring_view with, std::wstring& out) {
  // Cleared before anything is read, so neither s, what nor with may view the text of out.
  out.clear();
  // An empty what would match at every position without moving on, and the loop would not end.
  if (what.empty()) {
    out.assign(s);
    return;
  }
  size_t pos = 0;
  for (size_t hit; (hit = s.find(what, pos)) != std::wstring_view::npos; pos = hit + what.size()) {
    out.append(s.substr(pos, hit - pos)).append(with);
  }
  out.append(s.substr(pos));
}

std::wstring IntToWStr(int64_t v) {
  const std::string s = std::to_string(v);
  return std::wstring(s.begin(), s.end());
}

}  // namespace kq
