/*
 * Keeps the instance handle that DllMain receives at load, derives the library's folder from it
 * and unregisters the window classes at unload.
 */
#include "outside/renderer/Module.h"

namespace kq {

namespace {
HINSTANCE g_instance = nullptr;
}

HINSTANCE ModuleInstance() { return g_instance; }

std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(g_instance, path, DWORD(std::size(path)));
  // GetModuleFileNameW returns 0 on failure, which ends in an empty folder text.
  std::wstring folder(path, n);
  const size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

void UnregisterWindowClasses() {
  UnregisterClassW(L"KQRendererText", g_instance);
  UnregisterClassW(L"KQRendererBattery", g_instance);
  UnregisterClassW(L"KQRendererNotify", g_instance);
}

}  // namespace kq

// A non-null reserved at detach means that the process is ending, so the classes are left to go
// with it.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    kq::SetModuleInstance(instance);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && !reserved) {
    // Unloaded by FreeLibrary: a later load must register our classes anew.
    kq::UnregisterWindowClasses();
  }
  return TRUE;
}
