#pragma once
// Key texts: "Ctrl+Alt+Shift+F2", "Shift+NP-", "Play/Pause". The names of
// virtual keys and of media keys (application-command codes) both ways.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// The shift set of a key stroke.
using TShiftState = unsigned;
inline constexpr TShiftState ssNone = 0;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

// Modifier bits of a system hot key (the system's own values).
inline constexpr unsigned kHotKeyAlt = 1;
inline constexpr unsigned kHotKeyCtrl = 2;
inline constexpr unsigned kHotKeyShift = 4;

// Unnamed codes read "<nn>"; modifier prefixes come in the order Ctrl, Alt, Shift.
std::wstring VirtualKeyName(std::uint16_t key, TShiftState shift);
std::wstring VirtualMMKeyName(std::uint16_t appCommand, TShiftState shift);

struct THotKey {
  unsigned modifiers = 0;  // kHotKey* bits
  unsigned key = 0;        // 0 when no name matched
};
// Prefixes are recognised only in the order "Ctrl+", "Alt+", "Shift+" (any
// case); the rest must equal a name exactly, and the last code from 0 to 255
// with that name wins.
THotKey ParseHotKey(std::wstring_view keyText, bool media);

// Key texts compare without regard to the case of A-Z.
bool SameKeyText(std::wstring_view a, std::wstring_view b);

}  // namespace kq
