/*
 * Turns a key with its shift state into the name the command center knows, then either looks up
 * its command, letting four ids through, or runs it; without a command center neither does
 * anything.
 */
#include "online/RadioKeys_win.h"

#include "commands/CommandCenter.h"
#include "commands/KeyNames.h"
#include "core/Core.h"

namespace kq {

int RadioWindowCommandKey(std::uint16_t key, unsigned shift) {
  if (!CommandCenter) return -1;
  const std::wstring text = VirtualKeyName(key, shift);
  if (text.empty()) return -1;
  const int id = CommandCenter->GetCommandID(text);
  return id == 60 || id == 65 || id == 66 || id == 102 ? id : -1;
}

void RunCommandKey(std::uint16_t key, unsigned shift) {
  if (CommandCenter) CommandCenter->ProcessKey(VirtualKeyName(key, shift));
}

}  // namespace kq
