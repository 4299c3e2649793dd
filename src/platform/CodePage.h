#pragma once
// Conversions between UTF-16 text and byte encodings named by Windows code
// page numbers. 65001 is UTF-8, 1200/1201 UTF-16LE/BE, 12000/12001 UTF-32LE/BE;
// the rest go through the system (Windows) or iconv (native build).
#include <string>
#include <string_view>

namespace kq {

constexpr unsigned kCodePageUtf8 = 65001;
constexpr unsigned kCodePageUtf16LE = 1200;
constexpr unsigned kCodePageUtf16BE = 1201;
constexpr unsigned kCodePageUtf32LE = 12000;
constexpr unsigned kCodePageUtf32BE = 12001;

// The system's ANSI code page (native build: 1252), unless a test set one.
unsigned AnsiCodePage();
// 0 goes back to the system's value.
void SetAnsiCodePageForTests(unsigned codePage);

bool IsCodePageSupported(unsigned codePage);

// Undecodable bytes become U+FFFD, never dropped. An unsupported code page
// keeps ASCII and turns every other byte into U+FFFD.
std::wstring DecodeCodePage(std::string_view bytes, unsigned codePage);

// Characters the code page cannot hold become "?"; *lossy tells whether any did.
std::string EncodeCodePage(std::wstring_view text, unsigned codePage, bool* lossy = nullptr);
// EncodeCodePage onto the end of `out` (saves a copy of large texts).
void AppendEncoded(std::string& out, std::wstring_view text, unsigned codePage, bool* lossy = nullptr);

}  // namespace kq
