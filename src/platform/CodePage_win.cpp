// Windows build: code pages through the system's conversion functions.
#include <windows.h>

#include <algorithm>

#include "platform/CodePageSystem.h"

namespace kq::detail {

unsigned SystemAnsiCodePage() { return GetACP(); }

bool SystemSupportsCodePage(unsigned codePage) { return codePage != 0 && IsValidCodePage(codePage); }

namespace {

// One conversion call; false when the system refuses (bad bytes with
// MB_ERR_INVALID_CHARS, or flags the code page does not take).
bool Convert(unsigned cp, DWORD flags, const char* p, int n, std::wstring& out) {
  const int need = MultiByteToWideChar(cp, flags, p, n, nullptr, 0);
  if (need <= 0) return false;
  const size_t old = out.size();
  out.resize(old + static_cast<size_t>(need));
  MultiByteToWideChar(cp, flags, p, n, out.data() + old, need);
  return true;
}

// The system would put the code page's default character (often "?" or
// U+30FB) for bad bytes; we want U+FFFD, so a damaged text in a single- or
// double-byte code page is converted one character at a time.
void DecodeByCharacter(std::string_view bytes, unsigned cp, std::wstring& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<BYTE>(bytes[i]);
    const size_t len = IsDBCSLeadByteEx(cp, b) && i + 1 < bytes.size() ? 2 : 1;
    if (IsDBCSLeadByteEx(cp, b) && len == 1) {
      out.push_back(L'\xFFFD');  // lead byte cut off at the end
      break;
    }
    if (!Convert(cp, MB_ERR_INVALID_CHARS, bytes.data() + i, static_cast<int>(len), out)) {
      out.push_back(L'\xFFFD');
      i += 1;  // resynchronise on the next byte
      continue;
    }
    i += len;
  }
}

}  // namespace

bool SystemDecode(std::string_view bytes, unsigned codePage, std::wstring& out) {
  if (!SystemSupportsCodePage(codePage)) return false;
  out.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > 0x7FFFFFFF) return false;
  const int n = static_cast<int>(bytes.size());
  if (Convert(codePage, MB_ERR_INVALID_CHARS, bytes.data(), n, out)) return true;
  CPINFO info{};
  if (GetLastError() == ERROR_NO_UNICODE_TRANSLATION && GetCPInfo(codePage, &info) &&
      info.MaxCharSize <= 2) {
    DecodeByCharacter(bytes, codePage, out);
    return true;
  }
  // Code pages that take no flags (ISO-2022, UTF-7) or multi-byte forms
  // beyond two bytes: the system's own substitution.
  return Convert(codePage, 0, bytes.data(), n, out);
}

bool SystemEncode(std::wstring_view text, unsigned codePage, std::string& out, bool& lossy) {
  if (!SystemSupportsCodePage(codePage)) return false;
  out.clear();
  lossy = false;
  if (text.empty()) return true;
  const int n = static_cast<int>(text.size());
  // No best fit: a character the page cannot hold becomes "?", not a look-alike.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL used = FALSE;
  int need = WideCharToMultiByte(codePage, flags, text.data(), n, nullptr, 0, "?", &used);
  if (need <= 0) {
    // Some code pages (e.g. 50220, 54936) refuse these flags.
    flags = 0;
    need = WideCharToMultiByte(codePage, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    if (need <= 0) return false;
  }
  out.resize(static_cast<size_t>(need));
  used = FALSE;
  WideCharToMultiByte(codePage, flags, text.data(), n, out.data(), need, flags ? "?" : nullptr,
                      flags ? &used : nullptr);
  lossy = used != FALSE;
  return true;
}

}  // namespace kq::detail
