#pragma once
// The renderer library, loaded by its full path from the program's own
// folder: never through the search order, so no other copy is picked up.
#include <windows.h>

#include <string>

namespace kq {

constexpr wchar_t kRendererFileName[] = L"ZUVuverevu.dll";

class RendererModule {
 public:
  RendererModule() = default;
  ~RendererModule() { Unload(); }
  RendererModule(const RendererModule&) = delete;
  RendererModule& operator=(const RendererModule&) = delete;

  // folder ends with a backslash. Unloads a loaded library first. False when
  // the file is missing or cannot be loaded (wrong architecture, missing
  // dependencies); GetLastError tells why.
  bool Load(const std::wstring& folder, const wchar_t* fileName = kRendererFileName);
  void Unload();
  HMODULE Handle() const { return module_; }
  const std::wstring& Path() const { return path_; }

 private:
  HMODULE module_ = nullptr;
  std::wstring path_;
};

// The folder of the running program, ending with a backslash.
std::wstring ProgramFolder();

}  // namespace kq
