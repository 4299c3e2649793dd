#pragma once
// The library's own module: its instance and its folder.
#include <windows.h>

#include <string>

namespace kq {

HINSTANCE ModuleInstance();
// Ends with a backslash.
std::wstring ModuleFolder();

}  // namespace kq
