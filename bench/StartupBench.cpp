// KQ.exe against an empty Win32 window program in the same folder, with the
// DLLs an install holds (the renderer library, OpenSSL): start to the first
// moment the main window answers a message from its message loop once
// start-up is over, with an empty and with a 100,000-entry last playlist; close request to the process's end; resident
// memory after start; CPU while idle with nothing loaded. Measured
// alternately in one run. The answer comes before the window is painted, so
// start to the first paint is read from the screen too (the window's area
// mostly changed from what was there before the start), for KQ and the empty
// program; with the 100,000-entry list, to its rows drawn in the grid, and
// the close after that, so the list's save counts.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"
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

// The share of the window's screen area that differs from `before` (the
// screen before the start).
double ChangedShare(const kq::test::ScreenImage& before, const RECT& r) {
  RECT area{};
  const RECT screen{0, 0, before.Width, before.Height};
  if (!IntersectRect(&area, &r, &screen)) return 0;
  const kq::test::ScreenImage now = kq::test::GrabScreen(area);
  if (now.Pixels.empty()) return 0;
  size_t changed = 0;
  for (int y = 0; y < now.Height; ++y) {
    for (int x = 0; x < now.Width; ++x) {
      const DWORD a = now.Pixels[static_cast<size_t>(y) * static_cast<size_t>(now.Width) + static_cast<size_t>(x)];
      const DWORD b = before.Pixels[static_cast<size_t>(y + area.top) * static_cast<size_t>(before.Width) +
                                    static_cast<size_t>(x + area.left)];
      changed += (a & 0xFFFFFF) != (b & 0xFFFFFF);
    }
  }
  return static_cast<double>(changed) / static_cast<double>(now.Pixels.size());
}

// Rows drawn in the grid: its client area (without the scroll bar) is not
// one colour.
bool GridShowsRows(HWND main) {
  const HWND grid = kq::test::FindChildOfClass(main, L"TPlayGrid");
  if (!grid || !IsWindowVisible(grid)) return false;
  RECT c;
  GetClientRect(grid, &c);
  POINT tl{0, 0};
  ClientToScreen(grid, &tl);
  const RECT area{tl.x, tl.y, tl.x + c.right, tl.y + c.bottom};
  const kq::test::ScreenImage img = kq::test::GrabScreen(area);
  if (img.Pixels.size() < 100) return false;
  const DWORD back = img.Pixels.back() & 0xFFFFFF;
  size_t other = 0;
  for (DWORD px : img.Pixels) other += (px & 0xFFFFFF) != back;
  return other * 200 > img.Pixels.size();  // over half a percent: text
}

struct PaintTimes {
  double firstPaint = -1;  // start to the window's area mostly drawn
  double listShown = -1;   // start to the grid's rows drawn (with a list)
  double shutdown = -1;    // close request to the end, after that
};

PaintTimes MeasurePaint(const Program& prog, bool withList) {
  PaintTimes t;
  const kq::test::ScreenImage before =
      kq::test::GrabScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  ClearLog(prog);
  const double start = NowMs();
  TestProcess p(prog.exe, L"", prog.dir);
  HWND h = nullptr;
  while (NowMs() - start < 30000 && p.Running()) {
    if (!h) h = kq::test::FindProcessWindow(p.Id(), prog.cls);
    RECT r;
    if (h && IsWindowVisible(h) && GetWindowRect(h, &r) && ChangedShare(before, r) >= 0.3) {
      t.firstPaint = NowMs() - start;
      break;
    }
    Sleep(1);
  }
  if (t.firstPaint >= 0 && withList) {
    while (NowMs() - start < 60000 && p.Running()) {
      if (GridShowsRows(h)) {
        t.listShown = NowMs() - start;
        break;
      }
      Sleep(1);
    }
  }
  if (!h) return t;
  Sleep(200);
  const double closing = NowMs();
  PostMessageW(h, prog.closeMsg, prog.closeWp, 0);
  if (p.WaitForExit(60000)) t.shutdown = NowMs() - closing;
  return t;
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

// KQ_BENCH_DETAIL=1: where the time goes from the process's creation to its
// first paint. Logged starts (the log costs a little): each step of the log's
// two outer levels at its median moment since the process was created, with
// the first paint read from the screen in the same starts, and the empty
// program's first paint beside it.
double MsSinceCreation(const FILETIME& created, int minute, int second, int ms) {
  FILETIME local;
  SYSTEMTIME t;
  FileTimeToLocalFileTime(&created, &local);
  FileTimeToSystemTime(&local, &t);
  const int from = (t.wMinute * 60 + t.wSecond) * 1000 + t.wMilliseconds;
  const int to = (minute * 60 + second) * 1000 + ms;
  return double(((to - from) % 3600000 + 3600000) % 3600000);
}

double NowSinceCreation(const FILETIME& created) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const auto v = [](const FILETIME& f) { return (ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  return double(v(now) - v(created)) / 10000.0;
}

// Start to the first paint, with the log's steps; false when it did not paint.
bool DetailedStart(const Program& prog, const kq::test::PortablePlayerFolder* folder, double& paint,
                   std::map<std::wstring, std::vector<double>>& steps, std::vector<std::wstring>& order) {
  if (folder) folder->WriteFile(L"KQ.log", "");
  const kq::test::ScreenImage before =
      kq::test::GrabScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  const double start = NowMs();
  TestProcess p(prog.exe, L"", prog.dir);
  FILETIME created{}, unused1, unused2, unused3;
  if (HANDLE ph = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.Id())) {
    GetProcessTimes(ph, &created, &unused1, &unused2, &unused3);
    CloseHandle(ph);
  }
  HWND h = nullptr;
  paint = -1;
  while (NowMs() - start < 30000 && p.Running()) {
    if (!h) h = kq::test::FindProcessWindow(p.Id(), prog.cls);
    RECT r;
    if (h && IsWindowVisible(h) && GetWindowRect(h, &r) && ChangedShare(before, r) >= 0.3) {
      paint = NowSinceCreation(created);
      break;
    }
    Sleep(1);
  }
  if (folder) {
    while (NowMs() - start < 30000 &&
           kq::test::ReadUtf16File(folder->File(L"KQ.log")).find(kStartupOver) == std::wstring::npos)
      Sleep(10);
    Sleep(300);  // the lines of the first moments of the loop
  }
  if (h) PostMessageW(h, prog.closeMsg, prog.closeWp, 0);
  p.WaitForExit(30000);
  if (!folder) return paint >= 0;
  const std::wstring log = kq::test::ReadUtf16File(folder->File(L"KQ.log"));
  std::map<std::wstring, bool> seen;
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find(L"\r\n", at);
    if (end == std::wstring::npos) end = log.size();
    const std::wstring line = log.substr(at, end - at);
    at = end + 2;
    int minute = 0, second = 0, ms = 0, used = 0;
    const size_t open = line.find(L'[');
    if (open == std::wstring::npos || swscanf(line.c_str() + open, L"[%d:%d.%d] %n", &minute, &second, &ms, &used) < 3)
      continue;
    const std::wstring text = line.substr(open + size_t(used));
    const size_t indent = text.find_first_not_of(L' ');
    if (indent == std::wstring::npos || indent > 3 || seen[text]) continue;
    seen[text] = true;
    if (!steps.count(text)) order.push_back(text);
    steps[text].push_back(MsSinceCreation(created, minute, second, ms));
  }
  return paint >= 0;
}

int ShowDetail(const kq::test::PortablePlayerFolder& folder, const Program& kq, const Program& empty, int rounds) {
  std::map<std::wstring, std::vector<double>> steps;
  std::vector<std::wstring> order;
  std::vector<double> kqPaint, emptyPaint;
  for (int i = 0; i < rounds; ++i) {
    double paint = -1;
    if (DetailedStart(kq, &folder, paint, steps, order)) kqPaint.push_back(paint);
    std::map<std::wstring, std::vector<double>> none;
    std::vector<std::wstring> noOrder;
    if (DetailedStart(empty, nullptr, paint, none, noOrder)) emptyPaint.push_back(paint);
  }
  std::vector<std::pair<double, std::wstring>> rows;
  for (const auto& text : order) {
    const auto& v = steps[text];
    if (v.size() * 2 >= size_t(rounds)) rows.emplace_back(Median(v), text);
  }
  rows.emplace_back(Median(kqPaint, -1), L"#### first paint (screen)");
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::printf("startup detail: ms since the process was created, medians of %d logged starts\n", rounds);
  double last = 0;
  for (const auto& [ms, text] : rows) {
    std::printf("%7.0f %+6.0f  %s\n", ms, ms - last, std::string(text.begin(), text.end()).c_str());
    last = ms;
    if (text.rfind(L"####", 0) == 0) break;  // what follows the first paint is not waited for
  }
  std::printf("%7.0f         #### empty program's first paint (screen)\n", Median(emptyPaint, -1));
  return 0;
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

  if (const char* detail = std::getenv("KQ_BENCH_DETAIL"); detail && *detail)
    return ShowDetail(folder, kq, empty, argc > 1 && !logged ? runs : 5);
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
  // Start to the first paint, read from the screen; fewer rounds: each
  // screen read is dear under Wine.
  std::vector<PaintTimes> kqPaint, emptyPaint, bigPaint;
  const int paintRuns = std::max(3, runs / 3);
  for (int i = 0; i < paintRuns; ++i) {
    kqPaint.push_back(MeasurePaint(kq, false));
    emptyPaint.push_back(MeasurePaint(empty, false));
    bigPaint.push_back(MeasurePaint(kqBig, true));
  }
  auto paintMedian = [](const std::vector<PaintTimes>& v, double PaintTimes::*field) {
    std::vector<double> values;
    for (const auto& t : v) values.push_back(t.*field);
    return Median(values, -1);
  };
  std::vector<double> shownAfterPaint;
  for (const auto& t : bigPaint) {
    if (t.listShown >= 0 && t.firstPaint >= 0) shownAfterPaint.push_back(t.listShown - t.firstPaint);
  }
  std::printf("startup: first paint from the screen, %d rounds: KQ", paintRuns);
  for (const auto& t : kqPaint) std::printf(" %.0f", t.firstPaint);
  std::printf(", empty program");
  for (const auto& t : emptyPaint) std::printf(" %.0f", t.firstPaint);
  std::printf(", 100k list paint/shown/close");
  for (const auto& t : bigPaint) std::printf(" %.0f/%.0f/%.0f", t.firstPaint, t.listShown, t.shutdown);
  std::printf(" ms\n");
  BenchRow("start to first paint (screen)", paintMedian(kqPaint, &PaintTimes::firstPaint),
           paintMedian(emptyPaint, &PaintTimes::firstPaint), "ms", "ratio<=1.5");
  BenchRow("100,000-entry list shown, after the first paint", Median(shownAfterPaint, -1), 0, "ms", "below 1000");
  BenchRow("close to exit, 100,000-entry list shown (saved)", paintMedian(bigPaint, &PaintTimes::shutdown),
           paintMedian(emptyPaint, &PaintTimes::shutdown), "ms", "-");
  BenchRow("resident memory after start", median(kqTimes, &Times::residentMb),
           median(emptyTimes, &Times::residentMb), "MB", "-");
  const double seconds = CpuWindowSeconds();
  const double kqIdle = IdleCpu(kq, seconds), emptyIdle = IdleCpu(empty, seconds);
  BenchRow("CPU idle, nothing loaded", kqIdle, emptyIdle, "%core", "below 1");
  return 0;
}
