#pragma once
// The time placeholders the player leaves in a screenshot's information
// text: {POSITION}, {DURATION} and {REMAINS}, filled for each picture.
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// "H:MM:SS" of milliseconds, seconds rounded; zero or less gives 0:00:00.
std::wstring ClockText(int64_t ms);

// Every occurrence of the three placeholders, in any case, replaced.
std::wstring FillTimeTags(std::wstring_view text, int64_t positionMs, int64_t durationMs);

}  // namespace kq
