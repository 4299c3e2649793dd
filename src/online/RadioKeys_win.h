#pragma once
// The player's own keys that also work in the radio window's grid.
#include <cstdint>

namespace kq {

// The command the key is bound to when it is one the radio window hands
// on (60, 65, 66, 102), else -1.
int RadioWindowCommandKey(std::uint16_t key, unsigned shift);
// Runs the key as the player's command center would.
void RunCommandKey(std::uint16_t key, unsigned shift);

}  // namespace kq
