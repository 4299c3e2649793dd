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

// Reads a text file's lines (byte-order mark detected); empty when unreadable.
std::vector<std::wstring> ReadTextLines(const std::wstring& path);

// The readers over a file, each logging its name, an empty file and its end.
std::wstring GetFromKQU(const std::wstring& path);
std::wstring GetFromM3U(const std::wstring& path);
std::wstring GetFromPLS(const std::wstring& path);

// An address itself, or the first address of a ".m3u" or ".pls" file (in
// that order); empty otherwise. Nothing else is read: a media file named
// on the command line may be gigabytes.
std::wstring RadioStreamOf(const std::wstring& name);

enum class TRadioState : int32_t { Never = 0, On = 1, Off = 2 };

}  // namespace kq
