#pragma once
// Text is UTF-16 in memory, held in std::wstring. On Windows a wchar_t is one
// UTF-16 code unit; the native build (32-bit wchar_t) keeps the same rule, one
// UTF-16 code unit per element, so code behaves alike in both builds.
#include <string>
#include <string_view>

namespace kq {

// Malformed input becomes U+FFFD, one per bad sequence; nothing is dropped.
std::wstring Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::wstring_view utf16);
// Utf16ToUtf8 onto the end of `out`.
void AppendUtf8(std::string& out, std::wstring_view utf16);

}  // namespace kq
