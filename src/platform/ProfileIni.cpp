/*
 * Reads and writes INI values by passing each call to the Windows profile functions with the
 * stored path. Integers travel through the string methods, and both removals are writes with null
 * pointers. Views are copied into strings first because the system calls need zero-terminated
 * text.
 */
#include "platform/ProfileIni.h"

#include <windows.h>

#include "platform/NumberText.h"

namespace kq {
namespace {

// A value no INI line holds: tells "absent" apart from "empty".
constexpr wchar_t kAbsent[] = L"\x01kq-absent\x01";

}  // namespace

std::wstring ProfileIni::ReadString(std::wstring_view section, std::wstring_view key,
                                    std::wstring_view fallback) const {
  const std::wstring s(section), k(key);
  std::wstring buf(256, L'\0');
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(s.c_str(), k.c_str(), kAbsent, buf.data(),
                                             static_cast<DWORD>(buf.size()), path_.c_str());
    // A cut value returns the buffer size less one, so a 255-character value fills the first 256
    // units and is read again at 1024. At 1,048,576 units the result is taken as it is, which ends
    // the loop.
    if (n + 1 < buf.size() || buf.size() >= (1u << 20)) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 4);  // the value was cut: read again with more room
  }
  // A key that is present with an empty value gives an empty text, not the fallback.
  return buf == kAbsent ? std::wstring(fallback) : buf;
}

int32_t ProfileIni::ReadInteger(std::wstring_view section, std::wstring_view key, int32_t fallback) const {
  return StrToIntDef(ReadString(section, key), fallback);
}

bool ProfileIni::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  const std::wstring s(section), k(key), v(value);
  return WritePrivateProfileStringW(s.c_str(), k.c_str(), v.c_str(), path_.c_str()) != FALSE;
}

bool ProfileIni::WriteInteger(std::wstring_view section, std::wstring_view key, int32_t value) {
  return WriteString(section, key, std::to_wstring(value));
}

bool ProfileIni::DeleteKey(std::wstring_view section, std::wstring_view key) {
  const std::wstring s(section), k(key);
  // Null removes the key; an empty string would store an empty value instead.
  return WritePrivateProfileStringW(s.c_str(), k.c_str(), nullptr, path_.c_str()) != FALSE;
}

bool ProfileIni::EraseSection(std::wstring_view section) {
  const std::wstring s(section);
  return WritePrivateProfileStringW(s.c_str(), nullptr, nullptr, path_.c_str()) != FALSE;
}

}  // namespace kq
