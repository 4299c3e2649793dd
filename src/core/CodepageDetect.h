#pragma once
// Guesses the encoding of a whole text (byte-order mark, UTF-16 pattern,
// frequent letters of the user's language, UTF-8 well-formedness) and turns
// it into UTF-16LE with a byte-order mark.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// langId: the user's primary language (GetUserDefaultLangID() & 0x3FF).
// False when no guess can be made; bomLength is the mark's length, else 0.
bool DetectCodepage(std::string_view data, int32_t langId, int32_t& codePage, int32_t& bomLength);

// The file's text as FF FE and UTF-16LE units, without the source's mark;
// false when the file cannot be read, no guess is made or nothing converts.
bool LoadTextFileAsUTF16(const std::wstring& fileName, int32_t langId, std::string& out);
// The same in place; the bytes stay unchanged on failure.
bool ConvertStreamToUTF16(std::string& stream, int32_t langId);

}  // namespace kq
