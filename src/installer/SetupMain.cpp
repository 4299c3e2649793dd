// The installer's entry routine: unpack its set-up files, then either run
// the wizard or, with "-silent", install at once without any window or box
// and end with an exit code that tells what failed.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "installer/SetupRules.h"
#include "installer/SetupRun_win.h"
#include "installer/SetupWindow_win.h"
#include "installer/WorkFolder_win.h"

using namespace kq::setup;

namespace {

// "-cleanup PID DIR": waits for the installer to end, then removes its work
// folder, whose libraries it could not delete while it had them loaded.
// Only a work folder of ours in the temporary folder is ever deleted.
int CleanUpAfter(DWORD pid, const wchar_t* dir) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return 1;
  std::wstring tempDir = temp, target = dir;
  for (std::wstring* s : {&tempDir, &target}) {
    std::wstring full(32768, L'\0');
    const DWORD m = GetLongPathNameW(s->c_str(), full.data(), static_cast<DWORD>(full.size()));
    if (m && m < full.size()) *s = full.substr(0, m);
  }
  if (!IsOwnWorkFolder(target, tempDir)) return 1;
  if (HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
    WaitForSingleObject(parent, 60000);
    CloseHandle(parent);
  }
  for (int i = 0; i < 120 && !DeleteDirTree(target); ++i) Sleep(500);
  return 0;
}

void StartCleanUp(std::wstring dir) {
  // A trailing backslash would escape the closing quote.
  while (!dir.empty() && dir.back() == L'\\') dir.pop_back();
  wchar_t exe[MAX_PATH];
  if (!GetModuleFileNameW(nullptr, exe, MAX_PATH)) return;
  std::wstring cmd = L"\"" + std::wstring(exe) + L"\" -cleanup " + std::to_wstring(GetCurrentProcessId()) +
                     L" \"" + dir + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  // Libraries are never looked up in the installer's own folder (a
  // download folder) nor the current one.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // No error box from the system either, when silent.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  SetupOptions options;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; i < argc; ++i) {
    if (wcscmp(argv[i], L"-silent") == 0) options.silent = true;
  }
  if (argc == 4 && wcscmp(argv[1], L"-cleanup") == 0) {
    const int rc = CleanUpAfter(static_cast<DWORD>(_wtoi(argv[2])), argv[3]);
    LocalFree(argv);
    ExitProcess(static_cast<UINT>(rc));
  }
  LocalFree(argv);

  int code = kExitOk;
  {
    SetupRun run(options);
    run.Log().Write(L"Определение кодировки по умолчанию");
    const bool prepared = run.PrepareSetup();
    run.SelectDefaultLanguage();
    run.StartFirstReport();
    if (options.silent) {
      code = prepared ? run.Install() : (run.GetWorkDir().empty() ? kExitWorkFolder : kExitInvalidContainer);
      if (code == kExitOk) run.Finish();
    } else {
      code = RunSetupWindow(run, show);
    }
    if (!run.CleanUp()) StartCleanUp(run.GetWorkDir());
  }
  CoUninitialize();
  // Report threads still running are given up with the process.
  ExitProcess(static_cast<UINT>(code));
}
