#pragma once
// Colours as 0x00BBGGRR values (the layout of a Windows COLORREF) and small
// text helpers for captions. Platform-free.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

using TColor = std::uint32_t;

constexpr TColor MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr std::uint8_t RedOf(TColor c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t GreenOf(TColor c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(TColor c) { return std::uint8_t((c >> 16) & 0xFF); }

constexpr TColor clBlack = MakeColor(0, 0, 0);
constexpr TColor clWhite = MakeColor(255, 255, 255);
constexpr TColor clGray = MakeColor(128, 128, 128);
constexpr TColor clRed = MakeColor(255, 0, 0);
constexpr TColor clLime = MakeColor(0, 255, 0);  // transparent colour of skin pictures
constexpr TColor clBlue = MakeColor(0, 0, 255);
constexpr TColor clKeyColor = MakeColor(255, 1, 255);  // key colour of overlay windows

// Mixes `a` and `b`: step 0 gives a, step `steps` gives b, rounded to nearest.
TColor BlendColor(TColor a, TColor b, int step, int steps);

// "#RRGGBB" (or "RRGGBB") to a colour; false when malformed.
bool ParseHtmlColor(std::wstring_view text, TColor& out);
std::wstring HtmlColor(TColor c);

// "&Open\tCtrl+O" -> caption "Open" (a doubled "&&" stays one "&") and key
// text "Ctrl+O"; the caption part before the first tab, the key after it.
std::wstring StripAccelerator(std::wstring_view caption);
std::wstring CaptionPart(std::wstring_view caption);
std::wstring ShortcutPart(std::wstring_view caption);

}  // namespace kq
