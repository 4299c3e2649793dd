#pragma once
// Writes a text into a caller's output buffer without passing its size.
#include <cstddef>
#include <string_view>

namespace kq {

// Copies text into the buffer that *out points to, cut to fit bufferBytes
// (terminator included, never splitting a surrogate pair). Returns false,
// writing nothing, when out or *out is null or the buffer holds no character.
bool WriteOutputText(wchar_t** out, size_t bufferBytes, std::wstring_view text);

}  // namespace kq
