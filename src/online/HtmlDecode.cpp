/*
 * Builds a lookup of named character references from a table text, then rewrites each reference
 * found in a wide string. The constructor fills the map once; Convert refuses to run if the map
 * ended up empty, otherwise DecodeAll finds candidates between "&" and ";" and DecodeEntity turns
 * each one into a single character or hands it back as it was.
 */
#include "online/HtmlDecode.h"

#include <stdexcept>

namespace kq {
namespace {

constexpr size_t kMaxNameLength = 35;

// Digits only; false for an empty text or a value past what a reference
// can mean (the caller keeps the low 16 bits of what fits).
bool ParseDigits(std::wstring_view text, unsigned base, unsigned& value) {
  if (text.empty()) return false;
  unsigned long long v = 0;
  for (wchar_t c : text) {
    unsigned d;
    if (c >= L'0' && c <= L'9') d = static_cast<unsigned>(c - L'0');
    else if (base == 16 && c >= L'a' && c <= L'f') d = static_cast<unsigned>(c - L'a' + 10);
    else if (base == 16 && c >= L'A' && c <= L'F') d = static_cast<unsigned>(c - L'A' + 10);
    else return false;
    v = v * base + d;
    // Checked after each digit, so v is below 2^31 before the next multiplication and cannot wrap,
    // however long the digit run is.
    if (v > 0x7FFFFFFFull) return false;
  }
  value = static_cast<unsigned>(v);
  return true;
}

}  // namespace

THTMLDecode::THTMLDecode(std::string_view table) {
  // Entries: "&" name ";" ":" decimal " "; the first of a repeated name wins.
  size_t i = 0;
  // For "&amp;:38 " amp is 0, semi is 4 and the digits start at 6. An entry with bad digits is
  // skipped; the last one may lack its blank.
  while (i < table.size()) {
    const size_t amp = table.find('&', i);
    if (amp == std::string_view::npos) break;
    const size_t semi = table.find(";:", amp + 1);
    if (semi == std::string_view::npos) break;
    const size_t end = table.find(' ', semi + 2);
    const std::string_view digits = table.substr(semi + 2, (end == std::string_view::npos ? table.size() : end) - semi - 2);
    unsigned code = 0;
    std::wstring wdigits(digits.begin(), digits.end());
    if (ParseDigits(wdigits, 10, code)) {
      const std::string_view name = table.substr(amp + 1, semi - amp - 1);
      names_.emplace(std::wstring(name.begin(), name.end()), code);
    }
    if (end == std::string_view::npos) break;
    i = end + 1;
  }
  FErrorResource = names_.empty();
}

std::wstring THTMLDecode::Convert(std::wstring_view inText) const {
  if (FErrorResource) throw std::runtime_error("Resource TagList not found or corrupt.");
  return DecodeAll(inText);
}

std::wstring THTMLDecode::DecodeAll(std::wstring_view text) const {
  std::wstring out;
  size_t copyStart = 0, searchStart = 0;
  for (;;) {
    const size_t amp = text.find(L'&', searchStart);
    if (amp == std::wstring_view::npos) break;
    searchStart = amp + 1;
    const size_t semi = text.find(L';', searchStart);
    if (semi == std::wstring_view::npos) break;
    // A later "&" before the ";" becomes the candidate.
    if (text.find(L'&', searchStart) < semi) continue;
    // Nothing is copied here: copyStart stays behind, so the skipped text goes out with the next
    // run. Decoded output is not scanned again, so "&amp;lt;" gives "&lt;".
    if (semi - amp - 1 > kMaxNameLength) continue;
    out.append(text.substr(copyStart, amp - copyStart));
    out += DecodeEntity(text.substr(amp + 1, semi - amp - 1));
    copyStart = semi + 1;
  }
  out.append(text.substr(copyStart));
  return out;
}

// Returns the reference with its "&" and ";" restored whenever it can't be resolved, so unknown
// text survives. Names are matched case-sensitively.
std::wstring THTMLDecode::DecodeEntity(std::wstring_view name) const {
  std::wstring unchanged = L"&" + std::wstring(name) + L";";
  if (name.empty()) return unchanged;
  unsigned code = 0;
  if (name[0] != L'#') {
    const auto it = names_.find(std::wstring(name));
    if (it == names_.end()) return unchanged;
    code = it->second;
  } else if (name.size() > 1 && name[1] == L'x') {
    if (!ParseDigits(name.substr(2), 16, code)) return unchanged;
  } else if (!ParseDigits(name.substr(1), 10, code)) {
    return unchanged;
  }
  // One UTF-16 unit; a reference to U+0000 would cut the text short.
  const wchar_t c = static_cast<wchar_t>(code & 0xFFFF);
  if (c == L'\0') return unchanged;
  return std::wstring(1, c);
}

}  // namespace kq
