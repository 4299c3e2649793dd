#pragma once
// Whether a key stroke is the one the user bound to a player command (the
// open windows honour some of those keys themselves).
#include <cstdint>

namespace kq {

bool KeyBoundTo(int command, std::uint16_t key, unsigned shift);

}  // namespace kq
