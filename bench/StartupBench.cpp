// KQ.exe against an empty Win32 window program in the same folder, with the
// DLLs an install holds (the renderer library, OpenSSL): start to the first
// moment the main window answers a message from its message loop once
// start-up is over, with an empty and with a 100,000-entry last playlist; close request to the process's end; resident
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
#include "Stats.h"

namespace {

using kq::test::TestProcess;

constexpr wchar_t kKqClass[] = L"CorvalynFront";
constexpr wchar_t kEmptyClass[] = L"KQBenchEmptyWindow";

struct Program {
  std::wstring exe, dir;
  const wchar_t* cls;
  UINT closeMsg;
  WPARAM closeWp;
  // The player's log, written afresh at each start: the window exists, and
  // answers messages sent to it from inside its start-up (any wait of that
  // thread takes them), long before its message loop runs. Start-up is over
  // at the log's last line before the loop; empty for a program without one.
  std::wstring log;
};

constexpr wchar_t kStartupOver[] = L"=== Application is responsible";

struct Times {
  double responsive = -1;  // start to the main window's first answer
  double shutdown = -1;    // close request to the process's end
  double residentMb = 0;
  SYSTEMTIME started{}, answered{};  // local time, as the log writes it
};

// Polls for the window (and the end of start-up in the log) as tightly as the
// scheduler allows, then sends it a message that returns once its thread
// next takes messages.
HWND StartToResponsive(const Program& prog, TestProcess& p, double start, double& elapsed) {
  HWND h = nullptr;
  auto startupOver = [&] {
    return prog.log.empty() || kq::test::ReadUtf16File(prog.log).find(kStartupOver) != std::wstring::npos;
  };
  while (!(h = kq::test::FindProcessWindow(p.Id(), prog.cls)) || !startupOver()) {
    if (!p.Running() || NowMs() - start > 30000) return nullptr;
    SwitchToThread();
  }
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &r)) return nullptr;
  elapsed = NowMs() - start;
  return h;
}

// An empty log file: the player logs into it, and the last start's lines go.
void ClearLog(const Program& prog) {
  if (prog.log.empty()) return;
  HANDLE f = CreateFileW(prog.log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

HANDLE OpenForStats(DWORD pid) {
  return OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
}

Times Measure(const Program& prog) {
  Times t;
  ClearLog(prog);
  GetLocalTime(&t.started);
  const double start = NowMs();
  TestProcess p(prog.exe, L"", prog.dir);
  HWND h = StartToResponsive(prog, p, start, t.responsive);
  if (!h) return t;
  GetLocalTime(&t.answered);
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
  ClearLog(prog);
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

std::string Clock(const SYSTEMTIME& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "[%.2d:%.2d.%.3d]", t.wMinute, t.wSecond, t.wMilliseconds);
  return buf;
}

// --log: one start of each list size with the player's log on, printed with
// the moments the process was started and its window first answered, to see
// which step of the start-up the answer came from.
void ShowLoggedStart(const kq::test::PortablePlayerFolder& folder, Program prog, const char* name) {
  prog.log.clear();  // the first answer, wherever it comes from
  folder.WriteFile(L"KQ.log", "");
  const Times t = Measure(prog);
  std::printf("--- %s: started %s, answered %s (%.0f ms)\n", name, Clock(t.started).c_str(),
              Clock(t.answered).c_str(), t.responsive);
  const std::wstring log = kq::test::ReadUtf16File(folder.File(L"KQ.log"));
  std::fwrite(std::string(log.begin(), log.end()).c_str(), 1, log.size(), stdout);  // the lines are ASCII
}

}  // namespace

int main(int argc, char** argv) {
  const bool logged = argc > 1 && std::string(argv[1]) == "--log";
  const int runs = argc > 1 && !logged ? std::max(1, atoi(argv[1])) : 15;
  kq::test::PortablePlayerFolder folder, bigFolder;
  for (const auto* f : {&folder, &bigFolder}) {
    f->AddOpenSsl();
    Copy(kq::test::BuildFolder() + L"EmptyWindow.exe", f->File(L"EmptyWindow.exe"));
    AnswerFirstStart(*f);
  }
  // Written after the first start, whose exit saves the list it had.
  const std::wstring big = BigPlaylist(100000);
  bigFolder.WriteFile(L"KQ.kqp", kq::test::Utf16FileBytes(big));

  const Program kq{folder.Exe(), folder.Path(), kKqClass, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT,
                   folder.File(L"KQ.log")};
  const Program kqBig{bigFolder.Exe(), bigFolder.Path(), kKqClass, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT,
                      bigFolder.File(L"KQ.log")};
  const Program empty{folder.File(L"EmptyWindow.exe"), folder.Path(), kEmptyClass, WM_CLOSE, 0, L""};

  if (logged) {
    Measure(kq);
    ShowLoggedStart(folder, kq, "empty list");
    ShowLoggedStart(bigFolder, kqBig, "100,000-entry list");
    return 0;
  }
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
    return Median(values, -1);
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
