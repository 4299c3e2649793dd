#include "browse/CommandKey_win.h"

#include <string>

#include "commands/CommandCenter.h"
#include "commands/KeyNames.h"
#include "core/Core.h"

namespace kq {

// Kept apart from the windows: the key names' shift flags share their names
// with the window layer's.
bool KeyBoundTo(int command, std::uint16_t key, unsigned shift) {
  if (!CommandCenter) return false;
  const std::wstring text = VirtualKeyName(key, shift);
  return !text.empty() && CommandCenter->GetCommandID(text) == command;
}

}  // namespace kq
