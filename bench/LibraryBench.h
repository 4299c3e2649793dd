#pragma once
// The common start of the benchmarks that drive the renderer library: COM,
// a visible window (with a video panel in it when asked), the library loaded
// from the program's folder and set up on them, and the clock from an open
// to the moment the position starts to move.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "playback/GraphBuilder.h"
#include "playback/RendererModule.h"
#include "BenchClock.h"
#include "Stats.h"

inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class LibraryBench {
 public:
  // A main window of w x h; with panelW > 0 a child panel of panelW x panelH
  // the picture goes into.
  LibraryBench(int w, int h, int panelW = 0, int panelH = 0) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Main = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                           nullptr, nullptr);
    if (panelW > 0)
      Panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, panelW, panelH,
                              Main, nullptr, nullptr, nullptr);
  }
  ~LibraryBench() {
    DestroyWindow(Main);
    CoUninitialize();
  }
  LibraryBench(const LibraryBench&) = delete;
  LibraryBench& operator=(const LibraryBench&) = delete;

  // Loads the library and sets it up on the window; false, said on stderr,
  // when it does not load.
  bool Start() {
    if (!module_.Load(kq::ProgramFolder())) {
      std::fprintf(stderr, "cannot load the renderer library\n");
      return false;
    }
    Lib = kq::TGraphBuilder(module_.Handle());
    Lib.System_Setup(Main, Panel, nullptr, 0, 0);
    return true;
  }

  // Opens and plays `name`; the milliseconds until the position moves, or
  // -1 when the open fails or it does not move within giveUpMs. `whilePlaying`
  // runs after that on an open that went through.
  template <typename Then>
  double OpenToMoving(const std::wstring& name, double giveUpMs, Then whilePlaying) const {
    const double start = NowMs();
    double elapsed = -1;
    if (Lib.Playback_OpenFile(name.c_str(), L"", L".", 0) >= 0 && Lib.Playback_SetState(1) >= 0) {
      int64_t pos = 0;
      while (NowMs() - start < giveUpMs) {
        Pump();
        if (Lib.Playback_GetPosition(&pos) >= 0 && pos > 0) {
          elapsed = NowMs() - start;
          break;
        }
        Sleep(1);
      }
      whilePlaying();
    }
    return elapsed;
  }
  double OpenToMoving(const std::wstring& name, double giveUpMs) const {
    return OpenToMoving(name, giveUpMs, [] {});
  }

  HWND Main = nullptr, Panel = nullptr;
  kq::TGraphBuilder Lib;

 private:
  kq::RendererModule module_;
};
