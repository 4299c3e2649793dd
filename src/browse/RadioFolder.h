#pragma once
// The first stream address of a station or playlist file for the radio
// folder, and the radio switch's memory.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

// Each takes the file's lines; empty when none is found.
std::wstring StreamFromKQU(const std::vector<std::wstring>& lines);
std::wstring StreamFromM3U(const std::vector<std::wstring>& lines);
std::wstring StreamFromPLS(const std::vector<std::wstring>& lines);

// An address itself, or the first address of a ".m3u" or ".pls" file read
// with `readLines`; empty otherwise.
std::wstring RadioStreamOf(const std::wstring& name, const std::vector<std::wstring>& lines);

// Reads a text file's lines (byte-order mark detected); empty when unreadable.
std::vector<std::wstring> ReadTextLines(const std::wstring& path);

enum class TRadioState : int32_t { Never = 0, On = 1, Off = 2 };

}  // namespace kq
