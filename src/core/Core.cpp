#include "core/Core.h"

#include <windows.h>
#include <objbase.h>

#include "commands/CommandIds.h"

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

void TCore::Cmd(int id) {
  if (id == KQC_APPLICATION_EXIT) OnAppExit();
}

void TCore::OnAppExit() { PostQuitMessage(0); }

}  // namespace kq
