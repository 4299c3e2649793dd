// Wall time from process start to the main window existing, for KQ.exe and
// for an empty Win32 window program, measured alternately in one run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "commands/CommandIds.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"

namespace {

using kq::test::TestProcess;

double NowMs() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Polls as tightly as the scheduler allows so the poll adds little.
double TimeToWindow(const std::wstring& exe, const std::wstring& dir, const wchar_t* cls,
                    UINT closeMsg, WPARAM closeWp) {
  const double start = NowMs();
  TestProcess p(exe, L"", dir);
  HWND h = nullptr;
  while (!(h = kq::test::FindProcessWindow(p.Id(), cls))) {
    if (!p.Running() || NowMs() - start > 30000) return -1;
    SwitchToThread();
  }
  const double elapsed = NowMs() - start;
  PostMessageW(h, closeMsg, closeWp, 0);
  p.WaitForExit(20000);
  return elapsed;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  kq::test::PortablePlayerFolder folder;
  const std::wstring empty = kq::test::BuildFolder() + L"EmptyWindow.exe";
  std::vector<double> kqTimes, emptyTimes;
  // One unmeasured round each warms the file cache and Wine's loader.
  TimeToWindow(folder.Exe(), folder.Path(), L"CorvalynFront", kq::WM_KQCOMMAND,
               kq::KQC_APPLICATION_EXIT);
  TimeToWindow(empty, L"", L"KQBenchEmptyWindow", WM_CLOSE, 0);
  for (int i = 0; i < runs; ++i) {
    kqTimes.push_back(TimeToWindow(folder.Exe(), folder.Path(), L"CorvalynFront",
                                   kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT));
    emptyTimes.push_back(TimeToWindow(empty, L"", L"KQBenchEmptyWindow", WM_CLOSE, 0));
  }
  if (std::count(kqTimes.begin(), kqTimes.end(), -1.0) ||
      std::count(emptyTimes.begin(), emptyTimes.end(), -1.0)) {
    std::printf("startup: a program did not show its window\n");
    return 1;
  }
  const double k = Median(kqTimes), e = Median(emptyTimes);
  std::printf("startup to main window, median of %d runs under Wine:\n", runs);
  std::printf("  KQ.exe          %8.1f ms\n", k);
  std::printf("  empty window    %8.1f ms\n", e);
  std::printf("  ratio           %8.2f\n", e > 0 ? k / e : 0.0);
  return 0;
}
