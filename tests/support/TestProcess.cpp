/*
 * Runs a program as a child process and finds windows by class and owner. The constructor either
 * holds a started process or throws, so the other methods can rely on its handles, which stay open
 * until the destructor. Window lookups filter the desktop's top-level windows first by class, then
 * by process id.
 */
#include "support/TestProcess.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kq::test {

TestProcess::TestProcess(const std::wstring& exe, const std::wstring& args,
                         const std::wstring& workDir, const std::wstring& programToken) {
  std::wstring cmd = programToken.empty() ? L"\"" + exe + L"\"" : programToken;
  if (!args.empty()) cmd += L" " + args;
  std::vector<wchar_t> buf(cmd.begin(), cmd.end());
  buf.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  // Under a loaded Wine a start now and then fails with nothing wrong with the program;
  // a second attempt a moment later goes through.
  DWORD error = 0;
  // Each failure is followed by a second's sleep, the last one too, so giving up takes about three
  // seconds.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // CreateProcessW may write into the command line it is given, so each attempt gets a fresh
    // copy.
    std::vector<wchar_t> line = buf;
    if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       workDir.empty() ? nullptr : workDir.c_str(), &si, &pi_))
      return;
    error = GetLastError();
    Sleep(1000);
  }
  throw std::runtime_error("cannot start the program under test (error " + std::to_string(error) + ")");
}

TestProcess::~TestProcess() {
  if (Running()) {
    // TerminateProcess returns before the process is gone; the wait gives it up to five seconds to
    // end and let go of its files.
    TerminateProcess(pi_.hProcess, 99);
    WaitForSingleObject(pi_.hProcess, 5000);
  }
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
}

std::vector<HWND> TopLevelWindows(const wchar_t* className) {
  struct Search {
    const wchar_t* cls;
    std::vector<HWND> found;
  } s{className, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* p = reinterpret_cast<Search*>(lp);
        wchar_t cls[256];
        if (GetClassNameW(hwnd, cls, 256) && lstrcmpW(cls, p->cls) == 0) p->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

DWORD WindowProcess(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

HWND FindProcessWindow(DWORD pid, const wchar_t* className) {
  for (HWND h : TopLevelWindows(className))
    if (WindowProcess(h) == pid) return h;
  return nullptr;
}

HWND TestProcess::WaitForWindow(const wchar_t* className, DWORD timeoutMs) const {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  do {
    if (HWND h = FindProcessWindow(pi_.dwProcessId, className)) return h;
    // Checked after the search, so a window that is still there is found first.
    if (!Running()) return nullptr;
    Sleep(10);
  } while (GetTickCount64() < end);
  return nullptr;
}

bool TestProcess::WaitForExit(DWORD timeoutMs) const {
  return WaitForSingleObject(pi_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD TestProcess::ExitCode() const {
  DWORD code = 0;
  // While the process still runs this yields STILL_ACTIVE (259), so wait for the exit first.
  GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

bool TestProcess::Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

}  // namespace kq::test
