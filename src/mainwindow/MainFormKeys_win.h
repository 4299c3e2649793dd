#pragma once
// The command center's side of a key pressed in the main window: its key
// text, whether a command is bound to it, and running it. Apart from the
// form, whose window classes name their shift flags differently; the shift
// bits are the same (Shift 1, Alt 2, Ctrl 4).
#include <cstdint>
#include <string>

namespace kq {

std::wstring KeyText(std::uint16_t key, unsigned shift);
// The command center has a command for the key's text.
bool KeyHasCommand(std::uint16_t key, unsigned shift);
// The command bound to the key's text; -1 for none.
int KeyCommand(std::uint16_t key, unsigned shift);
// The key's text to the command center: a bound command runs; an empty or
// unbound text runs nothing.
void ProcessKeyText(std::uint16_t key, unsigned shift);

}  // namespace kq
