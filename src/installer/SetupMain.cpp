// The installer's entry routine: unpack its set-up files, then either run
// the wizard or, with "-silent", install at once without any window or box
// and end with an exit code that tells what failed.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "installer/SetupRun_win.h"
#include "installer/SetupWindow_win.h"

using namespace kq::setup;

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
  LocalFree(argv);

  int code = kExitOk;
  {
    SetupRun run(options);
    run.Log().Write(L"Определение кодировки по умолчанию");
    const bool prepared = run.Prepare();
    run.SetLanguage(LanguageSectionFor(GetUserDefaultUILanguage()));
    run.StartFirstReport();
    if (options.silent) {
      code = prepared ? run.Install() : (run.WorkDir().empty() ? kExitWorkFolder : kExitInvalidContainer);
      if (code == kExitOk) run.Finish();
    } else {
      code = RunSetupWindow(run, show);
    }
    run.CleanUp();
  }
  CoUninitialize();
  // Report threads still running are given up with the process.
  ExitProcess(static_cast<UINT>(code));
}
