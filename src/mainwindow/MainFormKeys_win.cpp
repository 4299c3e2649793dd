/*
 * Turns a key and its shift bits into text and lets CommandCenter look up or run the command bound
 * to it; without a CommandCenter, lookups give -1 and key presses do nothing.
 */
#include "mainwindow/MainFormKeys_win.h"

#include "commands/CommandCenter.h"
#include "commands/KeyNames.h"
#include "core/Core.h"

namespace kq {

std::wstring KeyText(std::uint16_t key, unsigned shift) { return VirtualKeyName(key, shift); }

bool KeyHasCommand(std::uint16_t key, unsigned shift) { return KeyCommand(key, shift) >= 0; }

int KeyCommand(std::uint16_t key, unsigned shift) {
  if (!CommandCenter) return -1;
  const std::wstring text = KeyText(key, shift);
  return text.empty() ? -1 : CommandCenter->GetCommandID(text);
}

void ProcessKeyText(std::uint16_t key, unsigned shift) {
  if (CommandCenter) CommandCenter->ProcessKey(KeyText(key, shift));
}

}  // namespace kq
