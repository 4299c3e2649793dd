// Time from the open call to the first frame shown, for the renderer library
// through the player's binding and for a bare RenderFile+Run graph with the
// same (GDI) video renderer on the same file (the platform's own limit),
// measured alternately. First, each in turn: CPU of this process while
// paused and after Stop and release (% of one core), its threads and its
// resident memory before the first open, while playing and after release.
// "First frame shown" is taken as the moment the position starts to move:
// the clock only runs once the renderer has its first picture.
// Last, the whole player: KQ.exe's Play command to the clip's first pixel on
// the screen, against the bare graph's open to its first pixel on the screen,
// both read from the screen the same way, measured alternately.
#include <windows.h>
#include <dshow.h>
#include <psapi.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "playback/GraphBuilder.h"
#include "playback/RendererModule.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"
#include "BenchClock.h"
#include "BenchTable.h"
#include "LibraryBench.h"
#include "ProcessStats.h"

namespace {

constexpr double kGiveUpMs = 20000;

// Whether the clip's flat picture (#3366CC, within what scaling and the
// colour conversion change) shows in the window's client area on
// the screen over a quarter of the area at least: one copy of the area, every
// fourth pixel of every fourth row.
bool ShowsClip(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  const kq::test::ScreenImage img = kq::test::GrabScreen(r);
  if (img.Pixels.empty()) return false;
  auto within = [](int a, int b) { return a - b < 24 && b - a < 24; };
  int seen = 0, total = 0;
  for (int y = 0; y < img.Height; y += 4)
    for (int x = 0; x < img.Width; x += 4, ++total) {
      const COLORREF c = img.At(x, y);
      seen += within(GetRValue(c), 0x33) && within(GetGValue(c), 0x66) && within(GetBValue(c), 0xCC);
    }
  return seen * 4 >= total;  // a quarter: the picture, not a bit of blue in a logo
}

// What the stats part asks of a graph while it holds it.
struct Hold {
  double playingMb = 0, pausedCpu = -1;
};

// hold: when set, plays on a second, takes the memory, pauses and takes the
// CPU over the window, then stops and releases. onScreen: the first frame is
// the clip's first pixel on the screen instead of the position's first move.
double MinimalGraph(const std::wstring& file, HWND panel, Hold* hold = nullptr, bool onScreen = false) {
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
      if (onScreen ? ShowsClip(panel) : SUCCEEDED(seeking->GetCurrentPosition(&pos)) && pos > 0) {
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

// KQ.exe in a folder of its own with the clip as its playlist, started once;
// each run sends Play and waits for the clip's picture in its video panel,
// then sends Stop and waits for it to go.
class WholePlayer {
  static constexpr int kFullStop = 103;  // closes the file and shows the logo (101 pauses)

 public:
  explicit WholePlayer(const std::wstring& clip) {
    kq::test::EnableTestHooks();  // the window names its video panel
    folder_.AddOpenSsl();
    {
      kq::test::TestProcess first(folder_.Exe(), L"", folder_.Path());
      if (HWND main = kq::test::WaitForMainWindow(first))
        PostMessageW(main, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT, 0);
      first.WaitForExit(30000);
    }
    folder_.WriteFile(L"KQ.kqp", kq::test::Utf16FileBytes(clip + L"\r\n\r\n"));
    kq_ = std::make_unique<kq::test::TestProcess>(folder_.Exe(), L"", folder_.Path());
    main_ = kq::test::WaitForMainWindow(*kq_);
    DWORD_PTR r = 0;
    if (main_ && !SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &r)) main_ = nullptr;
    if (main_) {
      const kq::test::FormState form = kq::test::DescribeForm(main_);
      if (const kq::test::ControlInfo* v = form.Find(L"pnVideo")) video_ = v->Handle;
    }
  }
  ~WholePlayer() {
    if (!main_) return;
    PostMessageW(main_, kq::WM_KQCOMMAND, kq::KQC_APPLICATION_EXIT, 0);
    kq_->WaitForExit(30000);
  }
  bool Ok() const { return video_ != nullptr; }

  // Play command to the first pixel of the clip, in ms; -1 when it never shows.
  double PlayToPixel() {
    kq::test::BringToFront(main_);
    if (!WaitUntil([&] { return !ShowsClip(video_); })) {
      std::fprintf(stderr, "renderer: the clip's picture stays in KQ.exe's window after Stop\n");
      return -1;
    }
    const double start = NowMs();
    PostMessageW(main_, kq::WM_KQCOMMAND, kq::KQC_PLAYBACK_PLAY, 0);
    double elapsed = -1;
    while (NowMs() - start < kGiveUpMs) {
      if (ShowsClip(video_)) {
        elapsed = NowMs() - start;
        break;
      }
      Sleep(1);
    }
    PostMessageW(main_, kq::WM_KQCOMMAND, kFullStop, 0);
    WaitUntil([&] { return !ShowsClip(video_); });
    return elapsed;
  }

 private:
  template <typename F>
  static bool WaitUntil(F done) {
    const double t0 = NowMs();
    while (!done()) {
      if (NowMs() - t0 > kGiveUpMs) return false;
      Sleep(5);
    }
    return true;
  }
  kq::test::PortablePlayerFolder folder_;
  std::unique_ptr<kq::test::TestProcess> kq_;
  HWND main_ = nullptr, video_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: RendererBench <media file> [runs]\n");
    return 2;
  }
  const std::wstring file = argv[1];
  // "--stats" and "--player" read as 0; "--player" takes the runs after it.
  const int runs = argc > 2 ? std::max(1, _wtoi(argv[argc > 3 && argv[2][0] == L'-' ? 3 : 2])) : 7;
  LibraryBench bench(660, 500, 640, 480);
  if (!bench.Start()) return 1;
  const kq::TGraphBuilder& lib = bench.Lib;
  const HWND panel = bench.Panel;

  const bool playerOnly = argc > 2 && std::wstring(argv[2]) == L"--player";  // the last figure alone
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
  if (!playerOnly) {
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
    // What DirectShow and GStreamer keep mapped after the first graph stays in
    // any process that played once, so the bare graph after its release is the
    // floor; the figure before the first open is shown beside it.
    std::printf("resident memory: library %.1f MB before open, %.1f after release; bare graph %.1f before, %.1f after\n",
                library.beforeMb, library.afterMb, bare.beforeMb, bare.afterMb);
    BenchRow("resident memory after release vs bare graph", library.afterMb, bare.afterMb, "MB", "within 10%");
    BenchRow("resident memory after release vs before open", library.afterMb, library.beforeMb, "MB", "-");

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
  }

  // The bench's own window goes out of the way while KQ.exe's is read.
  WholePlayer player(file);
  if (!player.Ok()) {
    std::fprintf(stderr, "renderer: KQ.exe did not start\n");
    return 1;
  }
  MinimalGraph(file, panel, nullptr, true);  // unmeasured, as the player's first open
  ShowWindow(bench.Main, SW_HIDE);
  player.PlayToPixel();  // unmeasured: the player's first open
  std::vector<double> bareShown, kqShown;
  for (int i = 0; i < runs; ++i) {
    ShowWindow(bench.Main, SW_SHOW);
    SetForegroundWindow(bench.Main);
    bareShown.push_back(MinimalGraph(file, panel, nullptr, true));
    ShowWindow(bench.Main, SW_HIDE);
    kqShown.push_back(player.PlayToPixel());
  }
  const auto missed = [](const std::vector<double>& v) { return std::count(v.begin(), v.end(), -1.0) > 0; };
  if (missed(bareShown) || missed(kqShown)) {
    std::fprintf(stderr, "renderer: the clip's picture did not show (%s)\n", missed(kqShown) ? "KQ.exe" : "bare graph");
    return 1;
  }
  std::printf("Play to first pixel, KQ.exe:");
  for (double v : kqShown) std::printf(" %.0f", v);
  std::printf(" ms; bare graph:");
  for (double v : bareShown) std::printf(" %.0f", v);
  std::printf(" ms\n");
  BenchRow("KQ.exe Play to first pixel vs bare graph", Median(kqShown), Median(bareShown), "ms", "ratio<=1.2");

  return 0;
}
