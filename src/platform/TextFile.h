#pragma once
// Whole text files: encoding chosen by the byte-order mark, decoded to UTF-16.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

enum class TextEncoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

struct DecodedText {
  std::wstring text;
  TextEncoding encoding;
};

// UTF-8 / UTF-16LE / UTF-16BE by their byte-order mark (not kept in the
// text); without one, the ANSI code page. Damaged input decodes with U+FFFD.
DecodedText DecodeTextBytes(std::string_view bytes);

// Writes the byte-order mark for Utf8Bom and the UTF-16 forms.
std::string EncodeText(std::wstring_view text, TextEncoding enc);

// Whole-file reads and writes by (UTF-16) path. Writing goes to a temporary
// file beside the target, then renames it over the target, so a crash never
// leaves a half-written file.
bool ReadFileBytes(const std::wstring& path, std::string& out);
// As above, but false without reading it all when the file holds more than
// `maxBytes` (outside input with a size cap).
bool ReadFileBytes(const std::wstring& path, std::string& out, std::uint64_t maxBytes);
bool WriteFileBytes(const std::wstring& path, std::string_view bytes);
// Why this thread's last failed ReadFileBytes or WriteFileBytes failed, in
// the system's words; empty when none failed since ClearLastFileError.
std::wstring LastFileErrorText();
void ClearLastFileError();
// The system's words for an error code (GetLastError on Windows, errno else).
std::wstring SystemReason(unsigned long code);

}  // namespace kq
