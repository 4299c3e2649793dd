// Time from the open call to the first frame shown, for the renderer library
// through the player's binding and for a minimal RenderFile+Run graph on the
// same file (the platform's own limit), measured alternately; first the
// memory of this process while the library plays, against before the open.
// "First frame shown" is taken as the moment the position starts to move:
// the clock only runs once the renderer has its first picture.
#include <windows.h>
#include <dshow.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "playback/GraphBuilder.h"
#include "playback/RendererModule.h"
#include "BenchClock.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

constexpr double kGiveUpMs = 20000;

double MinimalGraph(const std::wstring& file, HWND panel) {
  const double start = NowMs();
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaSeeking* seeking = nullptr;
  IVideoWindow* window = nullptr;
  double elapsed = -1;
  if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IGraphBuilder, reinterpret_cast<void**>(&graph))) &&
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
    control->Stop();
  }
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

double Library(const kq::TGraphBuilder& lib, const std::wstring& file) {
  const double start = NowMs();
  double elapsed = -1;
  if (lib.Playback_OpenFile(file.c_str(), L"", L".", 0) >= 0 && lib.Playback_SetState(1) >= 0) {
    int64_t pos = 0;
    while (NowMs() - start < kGiveUpMs) {
      Pump();
      if (lib.Playback_GetPosition(&pos) >= 0 && pos > 0) {
        elapsed = NowMs() - start;
        break;
      }
      Sleep(1);
    }
  }
  return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: RendererBench <media file> [runs]\n");
    return 2;
  }
  const std::wstring file = argv[1];
  const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 7;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND main = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              660, 500, nullptr, nullptr, nullptr, nullptr);
  HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               640, 480, main, nullptr, nullptr, nullptr);
  kq::RendererModule module;
  if (!module.Load(kq::ProgramFolder())) {
    fprintf(stderr, "cannot load the renderer library\n");
    return 1;
  }
  const kq::TGraphBuilder lib(module.Handle());
  lib.System_Setup(main, panel, nullptr, 0, 0);

  PROCESS_MEMORY_COUNTERS idle{};
  idle.cb = sizeof(idle);
  GetProcessMemoryInfo(GetCurrentProcess(), &idle, sizeof(idle));
  Library(lib, file);  // also warms the file cache and GStreamer for the timing
  const double start = NowMs();
  while (NowMs() - start < 1000) {
    Pump();
    Sleep(10);
  }
  PROCESS_MEMORY_COUNTERS playing{};
  playing.cb = sizeof(playing);
  GetProcessMemoryInfo(GetCurrentProcess(), &playing, sizeof(playing));
  lib.System_CleanUp();
  printf("memory while playing: working set %.1f MB (peak %.1f MB), private %.1f MB; "
         "before opening: working set %.1f MB, private %.1f MB\n",
         playing.WorkingSetSize / 1048576.0, playing.PeakWorkingSetSize / 1048576.0,
         playing.PagefileUsage / 1048576.0, idle.WorkingSetSize / 1048576.0,
         idle.PagefileUsage / 1048576.0);

  MinimalGraph(file, panel);  // unmeasured: warms the minimal path too
  std::vector<double> minimal, ours;
  for (int i = 0; i < runs; ++i) {
    minimal.push_back(MinimalGraph(file, panel));
    ours.push_back(Library(lib, file));
    lib.System_CleanUp();
  }
  const double m = Median(minimal), o = Median(ours);
  printf("open to first frame, median of %d: library %.0f ms, RenderFile+Run %.0f ms, ratio %.2f\n",
         runs, o, m, m > 0 ? o / m : 0.0);

  DestroyWindow(main);
  CoUninitialize();
  return 0;
}
