// Stands in for the downloaded updater: writes the arguments it was started
// with into "started.txt" beside itself, so a test can see that it ran.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR args, int) {
  wchar_t path[MAX_PATH];
  std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  const std::wstring out = self.substr(0, self.find_last_of(L'\\') + 1) + L"started.txt";
  // Written whole under another name first: the test reads the file as soon as it exists.
  const std::wstring part = out + L".part";
  const HANDLE f = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(f, args, static_cast<DWORD>(wcslen(args) * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(f);
  return MoveFileExW(part.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
