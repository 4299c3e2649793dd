#pragma once
// Colour values as text. A colour is a Windows colour value 0x00BBGGRR;
// system colours are 0xFF000000 plus the system colour index (negative as
// int32). Text forms: a name such as "clWhite" or "clBtnFace", "$" and
// hexadecimal digits, or a decimal integer.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// The colour's name when it has one, else "$" and eight hexadecimal digits.
std::wstring ColorToString(int32_t color);

// A text beginning with "cl" is a colour name (ignoring case); any other is
// an integer (decimal or "$" hexadecimal). False for anything else.
bool StringToColor(std::wstring_view text, int32_t& color);

}  // namespace kq
