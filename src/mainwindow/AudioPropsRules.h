#pragma once
// The sound options dialog's decisions without a window: the equaliser's
// presets and preset files, the band and balance snapping, the balance
// hint and the time shift's text.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kq {

using TEqBands = std::array<int32_t, 10>;

struct TEqPreset {
  const wchar_t* Name;
  TEqBands Bands;
  bool Fixed;  // false for "(User)", which sets nothing
};
std::span<const TEqPreset> EqPresets();
constexpr int kUserPreset = 1;
// The first preset whose name matches, a-z folded; 0 when none does.
int FindPreset(std::wstring_view name);

// A band within -5..5 snaps to 0.
inline int32_t SnapBand(int32_t position) { return position >= -5 && position <= 5 ? 0 : position; }
// The balance snaps to the centre within 499 of it, unless keys moved it.
inline int32_t SnapBalance(int32_t position, bool keyboardMode) {
  return !keyboardMode && position != 0 && position > -500 && position < 500 ? 0 : position;
}
// "26 %": hundredths rounded half to even.
std::wstring BalanceHint(int32_t position);
// A band's value as shown: the position negated.
inline std::wstring BandText(int32_t position) { return std::to_wstring(-position); }

// The shift edit: digits, "-" and Backspace; "0" refused on a lone "0",
// a second "-" refused. Returns 0 to drop the key.
wchar_t FilterShiftKey(wchar_t key, const std::wstring& text);
// The text with all but "-" and the digits removed.
std::wstring ShiftText(const std::wstring& text);
// Milliseconds of a shift text; 0 for an empty or unconvertible one.
int32_t ShiftValue(const std::wstring& text);

// An ".eq" preset file: section "EQ", integers "B1".."B10" within
// -100..100, a missing key 0. Nothing for a file that is not one (no "EQ"
// section, a value that is not such an integer, binary bytes).
std::optional<TEqBands> ParseEqFile(std::string_view bytes);
std::string EqFileText(const TEqBands& bands);

}  // namespace kq
