/*
 * Finds a resource and returns a view straight into the module's memory, with no copy for the
 * caller to free.
 */
#include "platform/Resource.h"

namespace kq {

bool FindResourceBytes(const wchar_t* type, const wchar_t* name, std::string_view& bytes, HMODULE module) {
  if (!module) module = GetModuleHandleW(nullptr);
  const HRSRC info = FindResourceW(module, name, type);
  if (!info) return false;
  const DWORD size = SizeofResource(module, info);
  const HGLOBAL handle = LoadResource(module, info);
  const void* data = handle ? LockResource(handle) : nullptr;
  // A null pointer is a failure only when the size is not zero; with size zero the view is empty.
  if (!data && size) return false;
  bytes = std::string_view(static_cast<const char*>(data), size);
  return true;
}

bool FindRcData(const wchar_t* name, std::string_view& bytes, HMODULE module) {
  return FindResourceBytes(MAKEINTRESOURCEW(10), name, bytes, module);  // RT_RCDATA
}

}  // namespace kq
