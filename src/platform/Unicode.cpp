/*
 * Converts between UTF-8 bytes and UTF-16 units, one code point at a time. Decoding copies ASCII
 * runs directly and sends other bytes through DecodeUtf8 and AppendUtf16; encoding joins surrogate
 * pairs and writes through PutUtf8. Damaged input never makes a call fail: it turns into U+FFFD
 * and the conversion goes on behind it.
 */
#include "platform/Unicode.h"

#include <cstdint>

namespace kq {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed sequences (bad lead,
// truncated, overlong, surrogate or above U+10FFFF) yield U+FFFD and consume
// only the bytes that could start them.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  // The lead byte is consumed whatever follows, so the caller's loop always moves on.
  const auto b0 = static_cast<uint8_t>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  char32_t cp;
  char32_t min;
  // C0 and C1 could only begin overlong forms, and F5 upwards only values above U+10FFFF, so
  // neither counts as a lead.
  if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
  else return kReplacement;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return kReplacement;
    const auto b = static_cast<uint8_t>(s[i]);
    // The offending byte is not consumed: E2 82 "z" gives U+FFFD, and "z" is then decoded by
    // itself.
    if ((b & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  // E0 80 80 has the right shape but yields 0, below the three-byte minimum of 0x800, so it is
  // overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void AppendUtf16(std::wstring& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<wchar_t>(cp));
  } else {
    // U+1F3B5 becomes 0xF3B5; its upper ten bits, 0x3C, give D83C and its lower ten, 0x3B5, give
    // DFB5.
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Expects a code point that is no surrogate; AppendUtf8 replaces those first. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void PutUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::wstring Utf8ToUtf16(std::string_view utf8) {
  std::wstring out;
  // Enough for any input, as no sequence yields more units than it has bytes: four bytes make two
  // units, a bad byte makes one.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    // Runs of ASCII, the bulk of most text, need no decoding.
    size_t j = i;
    while (j < utf8.size() && static_cast<uint8_t>(utf8[j]) < 0x80) ++j;
    if (j > i) {
      const size_t old = out.size();
      out.resize(old + (j - i));
      for (size_t k = i; k < j; ++k) out[old + k - i] = static_cast<wchar_t>(utf8[k]);
      i = j;
      continue;
    }
    AppendUtf16(out, DecodeUtf8(utf8, i));
  }
  return out;
}

void AppendUtf8(std::string& out, std::wstring_view utf16) {
  // Size the output once: large texts are common and growing is dear.
  size_t bytes = 0;
  // Follows the same cases as the writing loop below. A lone surrogate counts three bytes, which
  // is also the length of U+FFFD.
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char32_t u = static_cast<char32_t>(utf16[i]) & 0xFFFF;
    if (u < 0x80) bytes += 1;
    else if (u < 0x800) bytes += 2;
    else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() &&
             (static_cast<char32_t>(utf16[i + 1]) & 0xFC00) == 0xDC00) {
      bytes += 4;
      ++i;
    } else bytes += 3;
  }
  out.reserve(out.size() + bytes);
  for (size_t i = 0; i < utf16.size(); ++i) {
    // Mask to 16 bits: the native build's wchar_t is wider.
    char32_t u = static_cast<char32_t>(utf16[i]) & 0xFFFF;
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size()) {
      const char32_t lo = static_cast<char32_t>(utf16[i + 1]) & 0xFFFF;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // D83C DFB5 gives 0x10000 + 0xF000 + 0x3B5 = U+1F3B5.
        PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = kReplacement;  // lone surrogate
    PutUtf8(out, u);
  }
}

std::string Utf16ToUtf8(std::wstring_view utf16) {
  std::string out;
  AppendUtf8(out, utf16);
  return out;
}

}  // namespace kq
