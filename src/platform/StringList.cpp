/*
 * Keeps lines in a vector, with lookups, "name=value" access and conversion to and from file
 * bytes. Loading decodes the bytes, remembers their encoding and splits the text into lines;
 * saving joins the lines with CR LF and encodes them the same way. Lookups and sorting obey the
 * one case flag, and name lookups scan from the front, so the first match wins.
 */
#include "platform/StringList.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/TextCase.h"

namespace kq {

void StringList::Insert(size_t i, std::wstring s) {
  // An index past the end is clamped, so the line is appended.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(i, items_.size())),
                std::move(s));
}

void StringList::Delete(size_t i) {
  if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool StringList::Same(std::wstring_view a, std::wstring_view b) const {
  return caseSensitive_ ? a == b : SameText(a, b);
}

int StringList::IndexOf(std::wstring_view s) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (Same(items_[i], s)) return static_cast<int>(i);
  return -1;
}

void StringList::Sort() {
  if (caseSensitive_) {
    // Stable, so lines that compare equal keep their order: b, A, a, B sorted without case gives
    // A, a, b, B. Later additions are not put in order.
    std::stable_sort(items_.begin(), items_.end());
  } else {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
  }
}

std::wstring StringList::Name(size_t i) const {
  const auto& s = items_[i];
  // The first equals sign divides the line: "a=b=c" has the name "a" and the value "b=c". The
  // index must be below Count, as it is not checked.
  const size_t eq = s.find(L'=');
  return eq == std::wstring::npos ? std::wstring() : s.substr(0, eq);
}

std::wstring StringList::ValueFromIndex(size_t i) const {
  const auto& s = items_[i];
  const size_t eq = s.find(L'=');
  return eq == std::wstring::npos ? std::wstring() : s.substr(eq + 1);
}

int StringList::IndexOfName(std::wstring_view name) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const size_t eq = items_[i].find(L'=');
    // Lines without an equals sign are skipped, so an empty name matches only a line such as "=x".
    if (eq != std::wstring::npos && Same(std::wstring_view(items_[i]).substr(0, eq), name))
      return static_cast<int>(i);
  }
  return -1;
}

std::wstring StringList::Value(std::wstring_view name) const {
  const int i = IndexOfName(name);
  // A missing name and a name with nothing after its equals sign both give an empty string.
  return i < 0 ? std::wstring() : ValueFromIndex(static_cast<size_t>(i));
}

void StringList::SetValue(std::wstring_view name, std::wstring_view value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(static_cast<size_t>(i));
    return;
  }
  std::wstring line = std::wstring(name) + L"=" + std::wstring(value);
  // The whole line is replaced, so the name takes the caller's spelling. With "A=1" and "a=2" and
  // case ignored, setting "a" to "3" gives "a=3" and "a=2".
  if (i >= 0) items_[static_cast<size_t>(i)] = std::move(line);
  else items_.push_back(std::move(line));
}

std::wstring StringList::Text() const {
  size_t n = 0;
  for (const auto& s : items_) n += s.size() + 2;
  std::wstring out;
  out.reserve(n);
  for (const auto& s : items_) {
    out += s;
    out += L"\r\n";
  }
  return out;
}

void StringList::SetText(std::wstring_view text) {
  // The old lines go first, so the text must not be a view into one of them.
  items_.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' && text[i] != L'\n') continue;
    items_.emplace_back(text.substr(start, i - start));
    // Skips the LF of a CR LF pair so that it does not end a second, empty line. "a\r\n\nb" gives
    // "a", an empty line and "b".
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) items_.emplace_back(text.substr(start));
}

void StringList::LoadFromBytes(std::string_view bytes) {
  DecodedText d = DecodeTextBytes(bytes);
  encoding_ = d.encoding;
  SetText(d.text);
}

std::string StringList::SaveToBytes() const {
  if (encoding_ == TextEncoding::Ansi) return EncodeText(Text(), encoding_);
  // Unicode forms encode line by line, without the whole text in between.
  std::string out = EncodeText(L"", encoding_);  // the byte-order mark, if any
  const unsigned cp = encoding_ == TextEncoding::Utf16LE   ? kCodePageUtf16LE
                      : encoding_ == TextEncoding::Utf16BE ? kCodePageUtf16BE
                                                           : kCodePageUtf8;
  size_t units = 0;
  for (const auto& s : items_) units += s.size() + 2;
  // Two bytes a unit is what UTF-16 needs; for UTF-8 one byte a unit is only a starting size, as
  // text beyond ASCII takes more.
  out.reserve(out.size() + units * (cp == kCodePageUtf8 ? 1 : 2));
  for (const auto& s : items_) {
    AppendEncoded(out, s, cp);
    AppendEncoded(out, L"\r\n", cp);
  }
  return out;
}

bool StringList::LoadFromFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  LoadFromBytes(bytes);
  return true;
}

bool StringList::SaveToFile(const std::wstring& path) const {
  return WriteFileBytes(path, SaveToBytes());
}

}  // namespace kq
