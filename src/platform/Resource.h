#pragma once
// Typed resources of a loaded module (the running program by default). The
// bytes stay valid while the module is loaded. Windows build only.
#include <windows.h>

#include <string_view>

namespace kq {

// `type` and `name` are names ("DEFAULTSET") or MAKEINTRESOURCE numbers.
bool FindResourceBytes(const wchar_t* type, const wchar_t* name, std::string_view& bytes,
                       HMODULE module = nullptr);
// A raw-data (RCDATA) resource.
bool FindRcData(const wchar_t* name, std::string_view& bytes, HMODULE module = nullptr);

}  // namespace kq
