// Windows build: where the running program's log lives.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "core/Log.h"

namespace kq {

LogStartMarkers LogOpenForProgram() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return {};
    // A path that does not fit returns the full buffer size, so only a smaller count is complete;
    // otherwise the buffer doubles, from 260 to 520 and on.
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  // The + 1 keeps the trailing backslash that LogOpen expects.
  const std::wstring programFolder = exe.substr(0, exe.rfind(L'\\') + 1);
  std::wstring localAppData;
  PWSTR path = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path) localAppData = path;
  CoTaskMemFree(path);
  return LogOpen(programFolder, localAppData);
}

}  // namespace kq
