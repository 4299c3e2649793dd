// KQ.exe with one clip: the CPU it takes while paused, and what one call of
// the window's 200 ms tick costs while the clip plays (the window's own
// count of its ticks and their time, read through the test hooks); and its
// CPU and memory after Stop (the file unloaded) against the same figures
// idle before the first play.
// Argument 1: the clip (a Windows path); argument 2: runs of the tick figure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"
#include "BenchClock.h"
#include "BenchTable.h"
#include "PlayerWithClip.h"
#include "ProcessStats.h"
#include "Stats.h"

namespace {

using kq::test::TestProcess;

struct TickReport {
  int state = -1;
  long long ticks = 0, tickUs = 0;
};

TickReport Read(HWND main) {
  TickReport r;
  for (const kq::test::ControlInfo& c : kq::test::DescribeForm(main).Controls) {
    if (c.Line.find(L"playstate=") == std::wstring::npos) continue;
    r.state = c.Number(L"playstate");
    r.ticks = c.Number(L"ticks");
    r.tickUs = c.Number(L"tickus");
  }
  return r;
}

template <class F>
bool WaitFor(F done, double ms) {
  const double t0 = NowMs();
  while (!done()) {
    if (NowMs() - t0 > ms) return false;
    Sleep(50);
  }
  return true;
}

void Post(HWND main, int id) { PostMessageW(main, kq::WM_KQCOMMAND, id, 0); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: PlayingBench CLIP [runs]\n");
    return 2;
  }
  const std::wstring clip = argv[1];
  const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 3;
  kq::test::EnableTestHooks();
  // The clip (30 s) plays for longer than the figures take.
  PlayerWithClip player;
  double idleCpu = -1, idleMb = 0;
  player.beforePlay = [&](HWND) {
    Sleep(1000);  // start-up's own late work settles
    if (HANDLE ph = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, player.process->Id())) {
      idleCpu = CpuPercent(ph, CpuWindowSeconds());
      idleMb = ResidentMb(ph);
      CloseHandle(ph);
    }
  };
  if (!player.Start("PlayingBench", clip, [](HWND w) { return Read(w).state == 1; })) return 1;
  HWND main = player.main;
  TestProcess& kq = *player.process;
  Sleep(1000);  // the open's own ticks are over
  std::vector<double> perTick;
  for (int i = 0; i < runs; ++i) {
    const TickReport a = Read(main);
    Sleep(5000);
    const TickReport b = Read(main);
    if (b.state == 1 && b.ticks > a.ticks)
      perTick.push_back((double(b.tickUs) * double(b.ticks) - double(a.tickUs) * double(a.ticks)) /
                        double(b.ticks - a.ticks) / 1000.0);
  }
  const double tickMs = Median(perTick, -1);
  std::printf("tick while playing: %.3f ms a call (median of %zu runs of 5 s)\n", tickMs, perTick.size());

  Post(main, 101);  // pause
  WaitFor([&] { return Read(main).state == 3; }, 10000);
  Sleep(1000);
  double cpu = -1;
  if (HANDLE ph = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, kq.Id())) {
    cpu = CpuPercent(ph, CpuWindowSeconds());
    CloseHandle(ph);
  }
  std::printf("CPU paused: %.2f %% of a core\n", cpu);
  constexpr int kStopUnload = 103;  // Stop: the file is unloaded
  Post(main, kStopUnload);
  WaitFor([&] { return Read(main).state == 0; }, 10000);
  Sleep(1000);
  double stoppedCpu = -1, stoppedMb = 0;
  if (HANDLE ph = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, kq.Id())) {
    stoppedCpu = CpuPercent(ph, CpuWindowSeconds());
    stoppedMb = ResidentMb(ph);
    CloseHandle(ph);
  }
  std::printf("KQ.exe idle before the first play: %.2f %% of a core, %.1f MB; after Stop: %.2f %%, %.1f MB\n", idleCpu,
              idleMb, stoppedCpu, stoppedMb);
  Post(main, kq::KQC_APPLICATION_EXIT);
  kq.WaitForExit(30000);
  BenchRow("interface tick while playing", tickMs, 0, "ms", "below 1");
  BenchRow("CPU paused, one clip loaded", cpu, 0, "%core", "below 1");
  BenchRow("KQ.exe CPU after Stop vs idle before first play", stoppedCpu, idleCpu, "%core", "plus<=0.3");
  BenchRow("KQ.exe resident memory after Stop vs before first play", stoppedMb, idleMb, "MB", "-");
  return 0;
}
