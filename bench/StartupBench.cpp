// Wall time from process start to the main window shown, and from the close
// request to the process's end, for KQ.exe and for an empty Win32 window
// program, measured alternately in one run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "BenchClock.h"

namespace {

using kq::test::TestProcess;

struct Times {
  double shown = -1;     // start to the main window visible
  double shutdown = -1;  // close request to the process's end
};

// Polls as tightly as the scheduler allows so the poll adds little.
Times TimeToWindow(const std::wstring& exe, const std::wstring& dir, const wchar_t* cls,
                   UINT closeMsg, WPARAM closeWp) {
  Times t;
  const double start = NowMs();
  TestProcess p(exe, L"", dir);
  HWND h = nullptr;
  while (!(h = kq::test::FindProcessWindow(p.Id(), cls)) || !IsWindowVisible(h)) {
    if (!p.Running() || NowMs() - start > 30000) return t;
    SwitchToThread();
  }
  t.shown = NowMs() - start;
  const double closing = NowMs();
  PostMessageW(h, closeMsg, closeWp, 0);
  if (p.WaitForExit(20000)) t.shutdown = NowMs() - closing;
  return t;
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
  std::vector<Times> kqTimes, emptyTimes;
  // The first start asks the first-run options; they are answered once here.
  {
    TestProcess first(folder.Exe(), L"", folder.Path());
    if (HWND main = kq::test::WaitForMainWindow(first))
      PostMessageW(main, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT, 0);
    first.WaitForExit(20000);
  }
  // One unmeasured round each warms the file cache and Wine's loader.
  TimeToWindow(folder.Exe(), folder.Path(), L"CorvalynFront", kq::WM_KQCOMMAND,
               kq::KQC_APPLICATION_EXIT);
  TimeToWindow(empty, L"", L"KQBenchEmptyWindow", WM_CLOSE, 0);
  for (int i = 0; i < runs; ++i) {
    kqTimes.push_back(TimeToWindow(folder.Exe(), folder.Path(), L"CorvalynFront",
                                   kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT));
    emptyTimes.push_back(TimeToWindow(empty, L"", L"KQBenchEmptyWindow", WM_CLOSE, 0));
  }
  auto failed = [](const std::vector<Times>& v) {
    return std::any_of(v.begin(), v.end(), [](const Times& t) { return t.shown < 0 || t.shutdown < 0; });
  };
  if (failed(kqTimes) || failed(emptyTimes)) {
    std::printf("startup: a program did not show its window or did not end\n");
    return 1;
  }
  auto median = [](const std::vector<Times>& v, double Times::*field) {
    std::vector<double> values;
    for (const auto& t : v) values.push_back(t.*field);
    return Median(values);
  };
  std::printf("median of %d runs under Wine:       KQ.exe   empty window   ratio\n", runs);
  for (auto [name, field] : {std::pair{"start to main window shown", &Times::shown},
                             std::pair{"close request to exit     ", &Times::shutdown}}) {
    const double k = median(kqTimes, field), e = median(emptyTimes, field);
    std::printf("  %s %8.1f ms %8.1f ms %8.2f\n", name, k, e, e > 0 ? k / e : 0.0);
  }
  return 0;
}
