// The skinned window's two costs: rendering a one-line on-screen message
// (font, measuring, shape region, outline) and switching the skin of a
// running player by command (the switch is handled inside the sent message).
// The switch is timed twice: as before, the sent command alone between two
// packs already decoded; and as a user waits for it, to a pack never loaded
// (a fresh copy: the decoded packs are kept by path) and back, each through
// the window's repaint.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "mainwindow/OsdWindow_win.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "BenchClock.h"
#include "BenchTable.h"
#include "Stats.h"

namespace {

using namespace kq;

// A video panel of 640 x 360 and nothing playing.
class TBenchHost : public IOsdHost {
 public:
  explicit TBenchHost(HWND panel) : panel_(panel) {}
  bool OsdReady() override { return true; }
  bool PlaylistBusy() override { return false; }
  HWND VideoPanel() override { return panel_; }
  bool HasVideo() override { return false; }
  bool FileLoaded() override { return false; }
  bool PlayerExists() override { return false; }
  bool Zoomed() override { return false; }
  int RendererType() override { return 1; }
  bool FullScreen() override { return false; }
  bool CaptionVisible() override { return false; }
  int CaptionHeight() override { return 0; }
  void RendererMessage(const std::wstring&, int, int, bool) override {}
  bool SkinOsdColor(int, COLORREF&) override { return false; }

 private:
  HWND panel_;
};


double OsdRender() {
  const HWND parent = CreateWindowExW(0, L"STATIC", L"OSD bench", WS_POPUP | WS_VISIBLE, 40, 40, 640, 400, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
  const HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 20, 640, 360, parent, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  TBenchHost host(panel);
  COSDManager osd(parent, host);
  std::vector<double> times;
  osd.RenderNow(L"Volume: 40%");  // warm-up: the font
  for (int i = 0; i < 40; ++i) {
    osd.RenderNow(i % 2 ? L"Volume: 45%" : L"Zoom: 110%");
    times.push_back(osd.LastRenderMs());
  }
  DestroyWindow(parent);
  return Median(times);
}

// The command sent, then the repaint it left pending made at once (the
// player's thread paints before the call returns).
double SwitchAndPaint(HWND main, const std::wstring& cmd) {
  COPYDATASTRUCT cds{0, static_cast<DWORD>((cmd.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
  const double t0 = NowMs();
  SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR r = 0;
  SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r);
  return NowMs() - t0;
}

struct TSwitchTimes {
  double warm = -1, cold = -1, back = -1;
};

TSwitchTimes SkinSwitch() {
  TSwitchTimes out;
  test::PortablePlayerFolder folder;
  folder.AddOpenSsl();
  CreateDirectoryW(folder.File(L"Skins").c_str(), nullptr);
  const std::wstring pack = test::BuildFolder() + L"Skins\\Rurez Audio.kqs";
  CopyFileW(pack.c_str(), folder.File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE);
  CopyFileW(pack.c_str(), folder.File(L"Skins\\Second.kqs").c_str(), FALSE);
  constexpr int kCold = 5;
  for (int i = 0; i < kCold; ++i)
    CopyFileW(pack.c_str(), folder.File(L"Skins\\Cold" + std::to_wstring(i) + L".kqs").c_str(), FALSE);
  if (getenv("KQ_BENCH_LOG")) folder.WriteFile(L"KQ.log", "");
  test::TestProcess kq(folder.Exe(), L"", folder.Path());
  const HWND main = test::WaitForMainWindow(kq);
  if (!main) return out;
  Sleep(1500);  // start-up work settles
  std::vector<double> times;
  for (int i = 0; i < 12; ++i) {
    const std::wstring cmd = i % 2 ? L"/SKIN=Second.kqs" : L"/SKIN=Rurez Audio.kqs";
    COPYDATASTRUCT cds{0, static_cast<DWORD>((cmd.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
    const double t0 = NowMs();
    SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    const double t = NowMs() - t0;
    if (i > 1) times.push_back(t);  // the first switches read the packs from disk
    Sleep(200);
  }
  std::vector<double> cold, back;
  for (int i = 0; i < kCold; ++i) {
    cold.push_back(SwitchAndPaint(main, L"/SKIN=Cold" + std::to_wstring(i) + L".kqs"));
    Sleep(300);
    back.push_back(SwitchAndPaint(main, L"/SKIN=Rurez Audio.kqs"));
    Sleep(300);
  }
  std::printf("skinwin: to a pack never loaded, through the repaint:");
  for (double t : cold) std::printf(" %.1f", t);
  std::printf(" ms; back:");
  for (double t : back) std::printf(" %.1f", t);
  std::printf(" ms\n");
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  kq.WaitForExit(30000);
  if (getenv("KQ_BENCH_LOG")) {
    const std::wstring log = test::ReadUtf16File(folder.File(L"KQ.log"));
    const size_t at = log.rfind(L"+TCore.ProcessCmdLine");
    if (at != std::wstring::npos)
      for (wchar_t c : log.substr(at, 8000)) std::putchar(c < 128 ? static_cast<char>(c) : '?');
  }
  out.warm = Median(times, -1);
  out.cold = Median(cold, -1);
  out.back = Median(back, -1);
  return out;
}

}  // namespace

int main() {
  const double osd = OsdRender();
  std::printf("skinwin: render a one-line message  median %.2f ms\n", osd);
  BenchRow("OSD render, one-line message", osd, 0, "ms", "below 5");
  const TSwitchTimes sw = SkinSwitch();
  if (sw.warm < 0) {
    std::printf("skinwin: the player did not start\n");
    return 1;
  }
  std::printf("skinwin: skin switch by command     median %.2f ms\n", sw.warm);
  BenchRow("skin switch by command (decoded pack, no repaint)", sw.warm, 0, "ms", "below 100");
  BenchRow("skin switch to a pack never loaded, with repaint", sw.cold, 0, "ms", "below 150");
  BenchRow("skin switch back (decoded), with repaint", sw.back, 0, "ms", "below 60");
  return 0;
}
