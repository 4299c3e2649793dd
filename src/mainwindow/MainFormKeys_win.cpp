#include "mainwindow/MainFormKeys_win.h"

#include <windows.h>

#include "commands/CommandCenter.h"
#include "commands/KeyNames.h"
#include "core/Core.h"

namespace kq {

void ProcessKeyBinding(std::uint16_t key) {
  TShiftState shift = ssNone;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (CommandCenter) CommandCenter->ProcessKey(VirtualKeyName(key, shift));
}

}  // namespace kq
