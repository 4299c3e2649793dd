#pragma once
// Starts one of our programs for a test and watches it: its windows, its end
// and its exit code. A process still running when the object goes is killed.
#include <windows.h>

#include <string>
#include <vector>

namespace kq::test {

class TestProcess {
 public:
  // Throws when the program cannot be started. The command line starts with
  // `programToken` when one is given (as a console user may type it), else
  // with the quoted path of `exe`.
  TestProcess(const std::wstring& exe, const std::wstring& args = L"",
              const std::wstring& workDir = L"", const std::wstring& programToken = L"");
  ~TestProcess();
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  DWORD Id() const { return pi_.dwProcessId; }

  // The first top-level window of this process with the class name, or null
  // after the time-out (or when the process ends first).
  HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs = 20000) const;

  // True when the process ended within the time-out.
  bool WaitForExit(DWORD timeoutMs = 20000) const;
  DWORD ExitCode() const;
  bool Running() const;

 private:
  PROCESS_INFORMATION pi_{};
};

// The top-level windows of the class, of every process, in z-order.
std::vector<HWND> TopLevelWindows(const wchar_t* className);
DWORD WindowProcess(HWND hwnd);
// Finds a top-level window of the given process and class; null if none.
HWND FindProcessWindow(DWORD pid, const wchar_t* className);

}  // namespace kq::test
