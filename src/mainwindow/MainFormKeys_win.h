#pragma once
// The key binding of the command center for a key pressed in the main
// window, with the shift state of the keyboard now. Apart from the form,
// whose window classes name their shift flags differently.
#include <cstdint>

namespace kq {

void ProcessKeyBinding(std::uint16_t key);
// Runs the command bound to the key as the keyboard holds it now; false,
// running nothing, when no command is bound.
bool ProcessBoundKey(std::uint16_t key);

}  // namespace kq
