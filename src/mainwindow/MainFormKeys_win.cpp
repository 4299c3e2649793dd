#include "mainwindow/MainFormKeys_win.h"

#include <windows.h>

#include "commands/CommandCenter.h"
#include "commands/KeyNames.h"
#include "core/Core.h"

namespace kq {

namespace {
std::wstring KeyText(std::uint16_t key) {
  TShiftState shift = ssNone;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return VirtualKeyName(key, shift);
}
}  // namespace

void ProcessKeyBinding(std::uint16_t key) {
  if (CommandCenter) CommandCenter->ProcessKey(KeyText(key));
}

bool ProcessBoundKey(std::uint16_t key) {
  if (!CommandCenter) return false;
  const std::wstring text = KeyText(key);
  if (text.empty() || CommandCenter->GetCommandID(text) < 0) return false;
  CommandCenter->ProcessKey(text);
  return true;
}

}  // namespace kq
