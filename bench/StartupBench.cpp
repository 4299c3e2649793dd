// KQ.exe against an empty Win32 window program in the same folder, with the
// DLLs an install holds (the renderer library, OpenSSL): start to the first
// moment the main window answers a message, with an empty and with a
// 100,000-entry last playlist; close request to the process's end; resident
// memory after start; CPU while idle with nothing loaded. Measured
// alternately in one run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "BenchClock.h"
#include "BenchTable.h"
#include "ProcessStats.h"

namespace {

using kq::test::TestProcess;

constexpr wchar_t kKqClass[] = L"CorvalynFront";
constexpr wchar_t kEmptyClass[] = L"KQBenchEmptyWindow";

struct Program {
  std::wstring exe, dir;
  const wchar_t* cls;
  UINT closeMsg;
  WPARAM closeWp;
};

struct Times {
  double responsive = -1;  // start to the main window's first answer
  double shutdown = -1;    // close request to the process's end
  double residentMb = 0;
};

// Polls for the window as tightly as the scheduler allows, then sends it a
// message that returns once its thread first takes messages.
HWND StartToResponsive(const Program& prog, TestProcess& p, double start, double& elapsed) {
  HWND h = nullptr;
  while (!(h = kq::test::FindProcessWindow(p.Id(), prog.cls))) {
    if (!p.Running() || NowMs() - start > 30000) return nullptr;
    SwitchToThread();
  }
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &r)) return nullptr;
  elapsed = NowMs() - start;
  return h;
}

HANDLE OpenForStats(DWORD pid) {
  return OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
}

Times Measure(const Program& prog) {
  Times t;
  const double start = NowMs();
  TestProcess p(prog.exe, L"", prog.dir);
  HWND h = StartToResponsive(prog, p, start, t.responsive);
  if (!h) return t;
  if (HANDLE ph = OpenForStats(p.Id())) {
    t.residentMb = ResidentMb(ph);
    CloseHandle(ph);
  }
  const double closing = NowMs();
  PostMessageW(h, prog.closeMsg, prog.closeWp, 0);
  if (p.WaitForExit(30000)) t.shutdown = NowMs() - closing;
  return t;
}

// CPU of the program over the window, started and left alone once it answers.
double IdleCpu(const Program& prog, double seconds) {
  TestProcess p(prog.exe, L"", prog.dir);
  double ignored = 0;
  HWND h = StartToResponsive(prog, p, NowMs(), ignored);
  if (!h) return -1;
  Sleep(1000);  // start-up's own late work (timers, the thread pool) settles
  double cpu = -1;
  if (HANDLE ph = OpenForStats(p.Id())) {
    cpu = CpuPercent(ph, seconds);
    CloseHandle(ph);
  }
  PostMessageW(h, prog.closeMsg, prog.closeWp, 0);
  p.WaitForExit(30000);
  return cpu;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

void Copy(const std::wstring& from, const std::wstring& to) { CopyFileW(from.c_str(), to.c_str(), FALSE); }

// The player's own list format, UTF-16LE: a path line and its title line.
std::wstring BigPlaylist(int entries) {
  std::wstring text;
  text.reserve(size_t(entries) * 80);
  for (int i = 0; i < entries; ++i) {
    const std::wstring n = std::to_wstring(i), a = std::to_wstring(i % 500);
    text += L"C:\\Music\\Artist " + a + L"\\Album " + std::to_wstring(i % 37) + L"\\" + n + L" Song.mp3\r\n>N Artist " +
            a + L" - Song " + n + L"\r\n\r\n";
  }
  return text;
}

void AnswerFirstStart(const kq::test::PortablePlayerFolder& folder) {
  TestProcess first(folder.Exe(), L"", folder.Path());
  if (HWND main = kq::test::WaitForMainWindow(first))
    PostMessageW(main, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT, 0);
  first.WaitForExit(30000);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  kq::test::PortablePlayerFolder folder, bigFolder;
  for (const auto* f : {&folder, &bigFolder}) {
    f->AddOpenSsl();
    Copy(kq::test::BuildFolder() + L"EmptyWindow.exe", f->File(L"EmptyWindow.exe"));
    AnswerFirstStart(*f);
  }
  // Written after the first start, whose exit saves the list it had.
  const std::wstring big = BigPlaylist(100000);
  bigFolder.WriteFile(L"KQ.kqp", kq::test::Utf16FileBytes(big));

  const Program kq{folder.Exe(), folder.Path(), kKqClass, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT};
  const Program kqBig{bigFolder.Exe(), bigFolder.Path(), kKqClass, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT};
  const Program empty{folder.File(L"EmptyWindow.exe"), folder.Path(), kEmptyClass, WM_CLOSE, 0};

  // One unmeasured round each warms the file cache and Wine's loader.
  Measure(kq);
  Measure(kqBig);
  Measure(empty);
  std::vector<Times> kqTimes, bigTimes, emptyTimes;
  for (int i = 0; i < runs; ++i) {
    kqTimes.push_back(Measure(kq));
    emptyTimes.push_back(Measure(empty));
    bigTimes.push_back(Measure(kqBig));
  }
  auto failed = [](const std::vector<Times>& v) {
    return std::any_of(v.begin(), v.end(), [](const Times& t) { return t.responsive < 0 || t.shutdown < 0; });
  };
  if (failed(kqTimes) || failed(emptyTimes) || failed(bigTimes)) {
    std::printf("startup: a program did not answer or did not end\n");
    return 1;
  }
  auto median = [](const std::vector<Times>& v, double Times::*field) {
    std::vector<double> values;
    for (const auto& t : v) values.push_back(t.*field);
    return Median(values);
  };
  const double kqStart = median(kqTimes, &Times::responsive);
  BenchRow("start to answering window", kqStart, median(emptyTimes, &Times::responsive), "ms", "ratio<=1.5");
  BenchRow("same, 100,000-entry last playlist", median(bigTimes, &Times::responsive), kqStart, "ms",
           "plus<=300");
  BenchRow("close request to exit", median(kqTimes, &Times::shutdown), median(emptyTimes, &Times::shutdown), "ms",
           "-");
  BenchRow("same, 100,000-entry playlist", median(bigTimes, &Times::shutdown), median(emptyTimes, &Times::shutdown),
           "ms", "-");
  BenchRow("resident memory after start", median(kqTimes, &Times::residentMb),
           median(emptyTimes, &Times::residentMb), "MB", "-");
  const double seconds = CpuWindowSeconds();
  const double kqIdle = IdleCpu(kq, seconds), emptyIdle = IdleCpu(empty, seconds);
  BenchRow("CPU idle, nothing loaded", kqIdle, emptyIdle, "%core", "below 1");
  return 0;
}
