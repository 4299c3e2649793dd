// Time from the open call to the first sound for a network stream from the
// local test server against the same MP3 opened as a local file, both through
// the renderer library, alternately; the median of each. "First sound" is
// the moment the position starts to move: the clock runs once the audio
// renderer plays.
//   StreamBench <stream address> <local file> [runs]
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "playback/GraphBuilder.h"
#include "playback/RendererModule.h"
#include "BenchClock.h"
#include "BenchTable.h"

namespace {

constexpr double kGiveUpMs = 30000;

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double OpenToSound(const kq::TGraphBuilder& lib, const std::wstring& name) {
  const double start = NowMs();
  double elapsed = -1;
  if (lib.Playback_OpenFile(name.c_str(), L"", L".", 0) >= 0 && lib.Playback_SetState(1) >= 0) {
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
  lib.System_CleanUp();
  return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: StreamBench <stream address> <local file> [runs]\n");
    return 2;
  }
  const std::wstring stream = argv[1], file = argv[2];
  const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 7;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND main = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  kq::RendererModule module;
  if (!module.Load(kq::ProgramFolder())) {
    std::fprintf(stderr, "cannot load the renderer library\n");
    return 1;
  }
  const kq::TGraphBuilder lib(module.Handle());
  lib.System_Setup(main, nullptr, nullptr, 0, 0);
  OpenToSound(lib, file);  // unmeasured: warms the file cache and GStreamer
  OpenToSound(lib, stream);
  std::vector<double> local, net;
  for (int i = 0; i < runs; ++i) {
    local.push_back(OpenToSound(lib, file));
    net.push_back(OpenToSound(lib, stream));
  }
  const bool failed = std::count(local.begin(), local.end(), -1.0) + std::count(net.begin(), net.end(), -1.0) > 0;
  std::printf("stream open to first sound (ms):");
  for (double t : net) std::printf(" %.0f", t);
  std::printf("\nlocal file open to first sound (ms):");
  for (double t : local) std::printf(" %.0f", t);
  std::printf("\n");
  if (failed) {
    std::fprintf(stderr, "StreamBench: an open did not reach its first sound\n");
    return 1;
  }
  BenchRow("stream open to first sound vs same MP3 file", Median(net), Median(local), "ms", "ratio<=1.5");
  DestroyWindow(main);
  CoUninitialize();
  return 0;
}
