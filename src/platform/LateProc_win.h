#pragma once
// A function of a system library the player needs only now and then (file
// dialogs, error texts, network drives), bound at its first call: the
// library is not mapped at every start. Null when it cannot be found.
#include <windows.h>

namespace kq {

template <typename F>
F LateProc(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryW(library);
  if (!module) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace kq
