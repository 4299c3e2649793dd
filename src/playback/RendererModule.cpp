#include "playback/RendererModule.h"

namespace kq {

bool RendererModule::Load(const std::wstring& folder, const wchar_t* fileName) {
  Unload();
  path_ = folder + fileName;
  // The altered search path lets the library's own dependencies come from
  // its folder too.
  module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return module_ != nullptr;
}

void RendererModule::Unload() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace kq
