#pragma once
// The system side of the global hot keys: global atoms, RegisterHotKey and
// the hidden window that receives WM_HOTKEY.
#include <memory>

#include "commands/GlobalKeys.h"

namespace kq {

std::unique_ptr<TGlobalKeys> CreateGlobalKeys(ICommandPrefs& prefs);

}  // namespace kq
