#include "core/Core.h"

#include <windows.h>
#include <objbase.h>

#include <string>

#include "commands/CommandDispatcher.h"
#include "commands/CommandIds.h"
#include "commands/GlobalKeys.h"
#include "commands/LogHook.h"

namespace kq {

TCore* Core = nullptr;
bool AppTerminated = false;
bool AppClosing = false;

TCore::TCore() {
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

TCore::~TCore() {
  if (comInitialized_) CoUninitialize();
}

void TCore::PostCreate() {}

// Every command the main window accepts ends here and goes to the executor
// through the dispatcher. Until an executor is installed, closing still works.
void TCore::Cmd(int id) {
  CommandLog(L"TCore.Cmd(" + std::to_wstring(id) + L")");
  if (CommandDispatcher())
    ExecuteCommand(id);
  else if (id == KQC_APPLICATION_EXIT)
    OnAppExit();
}

void TCore::OnAppExit() { PostQuitMessage(0); }

}  // namespace kq
