/*
 * Escapes and unescapes web addresses byte by byte in UTF-8. The encoders share EncodeBytes and
 * differ in the test that decides which bytes stay; the wide versions convert to UTF-8 before it
 * and back after it.
 */
#include "platform/UrlEncode.h"

#include "platform/Unicode.h"

namespace kq {
namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool Delimiter(unsigned char c) {
  return std::string_view(":/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

int Hex(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// keep receives the whole string and an index, not one byte, because recognising an existing
// escape means looking two bytes ahead. The byte E9 is written as "%E9".
template <typename Keep>
std::string EncodeBytes(std::string_view utf8, Keep keep) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (keep(utf8, i)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0xF]);
    }
  }
  return out;
}

template <typename Keep>
std::wstring Encode(std::wstring_view text, Keep keep) {
  // The result is pure ASCII, since neither test keeps a byte of 0x80 or more, so converting it
  // back loses nothing.
  return Utf8ToUtf16(EncodeBytes(Utf16ToUtf8(text), keep));
}

// Unreserved characters, delimiters and existing "%XX" escapes stay, so an
// address is never encoded twice.
bool KeepInAddress(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (Unreserved(c) || Delimiter(c)) return true;
  // "%41" stays, but in "100%" or "%4G" the percent sign starts no escape and becomes "%25".
  return c == '%' && i + 2 < s.size() && Hex(static_cast<wchar_t>(s[i + 1])) >= 0 &&
         Hex(static_cast<wchar_t>(s[i + 2])) >= 0;
}

}  // namespace

std::wstring UrlEncodeComponent(std::wstring_view text) {
  return Encode(text, [](std::string_view s, size_t i) { return Unreserved(static_cast<unsigned char>(s[i])); });
}

std::wstring UrlEncodeAddress(std::wstring_view address) { return Encode(address, KeepInAddress); }

std::string UrlEncodeAddressUtf8(std::string_view address) { return EncodeBytes(address, KeepInAddress); }

std::wstring UrlDecode(std::wstring_view text) {
  // Collects consecutive escaped bytes, because one character may span several: "%C3%A9" must be
  // decoded as a whole to give U+00E9.
  std::string bytes;
  std::wstring out;
  auto flush = [&] {
    out += Utf8ToUtf16(bytes);
    bytes.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])));
      i += 2;
      continue;
    }
    // Pending bytes go out before the plain character to keep the order.
    flush();
    out.push_back(text[i]);
  }
  flush();
  return out;
}

}  // namespace kq
