// Time from the open call to the first frame shown, for the renderer library
// through the player's binding and for a bare RenderFile+Run graph with the
// same (GDI) video renderer on the same file (the platform's own limit),
// measured alternately. First, each in turn: CPU of this process while
// paused and after Stop and release (% of one core), its threads and its
// resident memory before the first open, while playing and after release.
// "First frame shown" is taken as the moment the position starts to move:
// the clock only runs once the renderer has its first picture.
#include <windows.h>
#include <dshow.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "LibraryBench.h"
#include "ProcessStats.h"

namespace {

constexpr double kGiveUpMs = 20000;

// What the stats part asks of a graph while it holds it.
struct Hold {
  double playingMb = 0, pausedCpu = -1;
};

// hold: when set, plays on a second, takes the memory, pauses and takes the
// CPU over the window, then stops and releases.
double MinimalGraph(const std::wstring& file, HWND panel, Hold* hold = nullptr) {
  const double start = NowMs();
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaSeeking* seeking = nullptr;
  IVideoWindow* window = nullptr;
  IBaseFilter* renderer = nullptr;
  double elapsed = -1;
  // The renderer the library puts in, added first so RenderFile uses it.
  if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IGraphBuilder, reinterpret_cast<void**>(&graph))) &&
      SUCCEEDED(CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                 reinterpret_cast<void**>(&renderer))) &&
      SUCCEEDED(graph->AddFilter(renderer, L"Video Renderer")) &&
      SUCCEEDED(graph->RenderFile(file.c_str(), nullptr))) {
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
    if (SUCCEEDED(graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&window)))) {
      window->put_Owner(reinterpret_cast<OAHWND>(panel));
      window->put_WindowStyle(WS_CHILD);
    }
    control->Run();
    LONGLONG pos = 0;
    while (NowMs() - start < kGiveUpMs) {
      Pump();
      if (SUCCEEDED(seeking->GetCurrentPosition(&pos)) && pos > 0) {
        elapsed = NowMs() - start;
        break;
      }
      Sleep(1);
    }
    if (hold) {
      const double until = NowMs() + 1000;
      while (NowMs() < until) {
        Pump();
        Sleep(10);
      }
      hold->playingMb = ResidentMb(GetCurrentProcess());
      control->Pause();
      hold->pausedCpu = CpuPercent(GetCurrentProcess(), CpuWindowSeconds(), Pump);
    }
    control->Stop();
  }
  if (renderer) renderer->Release();
  if (window) {
    window->put_Visible(OAFALSE);
    window->put_Owner(0);
    window->Release();
  }
  if (seeking) seeking->Release();
  if (control) control->Release();
  if (graph) graph->Release();
  return elapsed;
}

double Library(const LibraryBench& bench, const std::wstring& file, Hold* hold = nullptr) {
  return bench.OpenToMoving(file, kGiveUpMs, [&] {
    if (!hold) return;
    const double until = NowMs() + 1000;
    while (NowMs() < until) {
      Pump();
      Sleep(10);
    }
    hold->playingMb = ResidentMb(GetCurrentProcess());
    bench.Lib.Playback_SetState(3);  // paused
    hold->pausedCpu = CpuPercent(GetCurrentProcess(), CpuWindowSeconds(), Pump);
  });
}

struct Stats {
  double beforeMb = 0, playingMb = 0, afterMb = 0, pausedCpu = -1, stoppedCpu = -1;
  int beforeThreads = 0, afterThreads = 0;
};

// play(hold): opens, plays to the first frame, pauses (holding the figures),
// stops and releases.
template <typename Play>
Stats TakeStats(Play play) {
  Stats st;
  const HANDLE self = GetCurrentProcess();
  const DWORD pid = GetCurrentProcessId();
  st.beforeMb = ResidentMb(self);
  st.beforeThreads = ThreadCount(pid);
  Hold hold;
  play(&hold);
  st.playingMb = hold.playingMb;
  st.pausedCpu = hold.pausedCpu;
  st.stoppedCpu = CpuPercent(self, CpuWindowSeconds(), Pump);
  st.afterMb = ResidentMb(self);
  st.afterThreads = ThreadCount(pid);
  return st;
}

bool StatsInChild(const std::wstring& file, const wchar_t* side, Stats& st) {
  wchar_t exe[MAX_PATH], tmp[MAX_PATH], out[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  GetTempPathW(MAX_PATH, tmp);
  GetTempFileNameW(tmp, L"kqb", 0, out);
  std::wstring cmd = L"\"" + std::wstring(exe) + L"\" \"" + file + L"\" --stats " + side + L" \"" + out + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  const bool done = WaitForSingleObject(pi.hProcess, 600000) == WAIT_OBJECT_0;
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  FILE* in = _wfopen(out, L"r");
  bool ok = false;
  if (in) {
    ok = std::fscanf(in, "%lf %lf %lf %lf %lf %d %d", &st.beforeMb, &st.playingMb, &st.afterMb, &st.pausedCpu,
                     &st.stoppedCpu, &st.beforeThreads, &st.afterThreads) == 7;
    std::fclose(in);
  }
  DeleteFileW(out);
  return done && code == 0 && ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: RendererBench <media file> [runs]\n");
    return 2;
  }
  const std::wstring file = argv[1];
  const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 7;  // "--stats" reads as 0
  LibraryBench bench(660, 500, 640, 480);
  if (!bench.Start()) return 1;
  const kq::TGraphBuilder& lib = bench.Lib;
  const HWND panel = bench.Panel;

  if (argc > 4 && std::wstring(argv[2]) == L"--stats") {
    const Stats st = std::wstring(argv[3]) == L"bare" ? TakeStats([&](Hold* h) { MinimalGraph(file, panel, h); })
                                                      : TakeStats([&](Hold* h) {
                                                          Library(bench, file, h);
                                                          lib.System_CleanUp();
                                                        });
    FILE* out = _wfopen(argv[4], L"w");
    if (!out) return 1;
    std::fprintf(out, "%f %f %f %f %f %d %d\n", st.beforeMb, st.playingMb, st.afterMb, st.pausedCpu, st.stoppedCpu,
                 st.beforeThreads, st.afterThreads);
    std::fclose(out);
    return 0;
  }
  // Each side's figures come from a process of its own, so neither finds the
  // other's leftovers.
  Stats bare, library;
  if (!StatsInChild(file, L"bare", bare) || !StatsInChild(file, L"library", library)) {
    std::fprintf(stderr, "renderer: a stats run failed\n");
    return 1;
  }
  std::printf("threads: library %d before open, %d after release; bare graph %d before, %d after\n",
              library.beforeThreads, library.afterThreads, bare.beforeThreads, bare.afterThreads);
  BenchRow("library CPU paused vs bare graph", library.pausedCpu, bare.pausedCpu, "%core", "-");
  BenchRow("library CPU after Stop+release vs bare graph", library.stoppedCpu, bare.stoppedCpu, "%core",
           "plus<=0.5");
  BenchRow("threads left after release vs bare graph", library.afterThreads - library.beforeThreads,
           bare.afterThreads - bare.beforeThreads, "n", "plus<=0");
  BenchRow("resident memory playing vs bare graph", library.playingMb, bare.playingMb, "MB", "-");
  BenchRow("resident memory after release vs before open", library.afterMb, library.beforeMb, "MB", "within 10%");

  Library(bench, file);  // unmeasured: warms the file cache and GStreamer
  lib.System_CleanUp();
  MinimalGraph(file, panel);
  std::vector<double> minimal, ours;
  for (int i = 0; i < runs; ++i) {
    minimal.push_back(MinimalGraph(file, panel));
    ours.push_back(Library(bench, file));
    lib.System_CleanUp();
  }
  const double m = Median(minimal), o = Median(ours);
  BenchRow("open to first frame vs bare graph, same renderer", o, m, "ms", "ratio<=1.2");
  return 0;
}
