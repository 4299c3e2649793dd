// KQ.exe with one clip playing: how long a right click on the control panel
// takes until the context menu is on the screen, and what building the
// menu's model (the state snapshot and the full menu) costs within it, as
// the window reports it through the test hooks.
// Argument 1: the clip (a Windows path); argument 2: runs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"
#include "BenchClock.h"
#include "BenchTable.h"
#include "PlayerWithClip.h"
#include "Stats.h"

namespace {

using kq::test::ControlInfo;
using kq::test::TestProcess;

std::wstring StateLine(HWND main) {
  for (const ControlInfo& c : kq::test::DescribeForm(main).Controls)
    if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Line;
  return {};
}

long long Number(const std::wstring& line, const std::wstring& key) {
  const size_t at = line.find(L" " + key + L"=");
  return at == std::wstring::npos ? -1 : std::wcstoll(line.c_str() + at + key.size() + 2, nullptr, 10);
}

HWND OpenMenu(DWORD pid) {
  for (HWND w : kq::test::ProcessWindows(pid, L"#32768"))
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

template <class F>
bool WaitFor(F done, double ms, DWORD pauseMs = 1) {
  const double t0 = NowMs();
  while (!done()) {
    if (NowMs() - t0 > ms) return false;
    Sleep(pauseMs);
  }
  return true;
}

void Post(HWND main, int id) { PostMessageW(main, kq::WM_KQCOMMAND, id, 0); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: MenuBench CLIP [runs]\n");
    return 2;
  }
  const std::wstring clip = argv[1];
  const int runs = argc > 2 ? std::max(3, _wtoi(argv[2])) : 15;
  kq::test::EnableTestHooks();
  PlayerWithClip player;
  if (!player.Start("MenuBench", clip, [](HWND w) { return Number(StateLine(w), L"playstate") == 1; })) return 1;
  HWND main = player.main;
  TestProcess& kq = *player.process;
  // The window in front and focused first: a click on a window in the
  // background activates it before it opens anything.
  WaitFor([&] {
    kq::test::BringToFront(main);
    return StateLine(main).find(L" focused") != std::wstring::npos;
  }, 15000, 200);
  const kq::test::FormState form = kq::test::DescribeForm(main);
  const ControlInfo* panel = form.Find(L"pnControl");
  if (!panel || !panel->Handle) {
    std::printf("MenuBench: no control panel\n");
    return 1;
  }
  const RECT r = kq::test::WindowRect(panel->Handle);
  const POINT at{r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2};
  kq::test::MoveMouse(at);
  Sleep(300);
  std::vector<double> shown, built;
  for (int i = 0; i < runs; ++i) {
    const double t0 = NowMs();
    kq::test::Click(at, true);
    if (!WaitFor([&] { return OpenMenu(kq.Id()) != nullptr; }, 5000)) {
      std::printf("MenuBench: run %d: no menu\n%ls\n", i + 1, StateLine(main).c_str());
      kq::test::SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\c44-bench.png");
      return 1;
    }
    shown.push_back(NowMs() - t0);
    Sleep(100);
    built.push_back(static_cast<double>(Number(StateLine(main), L"menubuildus")) / 1000.0);
    kq::test::PressKey(VK_ESCAPE);
    WaitFor([&] { return OpenMenu(kq.Id()) == nullptr; }, 5000);
    Sleep(200);
  }
  std::printf("menu: right click to menu %d runs, median %.1f ms; model build median %.2f ms\n", runs,
              Median(shown), Median(built));
  BenchRow("menu: right click to menu on screen", Median(shown), 0, "ms", "below 50");
  BenchRow("menu: model build (snapshot and full menu)", Median(built), 0, "ms", "below 5");
  Post(main, kq::KQC_APPLICATION_EXIT);
  kq.WaitForExit(30000);
  return 0;
}
