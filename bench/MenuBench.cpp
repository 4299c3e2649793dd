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

// A spot of the control panel that none of its visible parts covers, only
// the panel or the skin's backdrop filling it: a right press on some parts
// (the volume slider) keeps the menu shut by design.
bool PlainSpot(const kq::test::FormState& form, const ControlInfo& panel, POINT& at, bool say) {
  RECT client{};
  GetClientRect(panel.Handle, &client);
  auto backdrop = [&](const ControlInfo& c) {
    return c.Name == L"-" && c.Bounds.left == 0 && c.Bounds.top == 0 && c.Bounds.right >= client.right &&
           c.Bounds.bottom >= client.bottom;
  };
  std::vector<RECT> parts;
  bool inside = false, inBackdrop = false;
  for (const ControlInfo& c : form.Controls) {
    if (&c == &panel) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (c.Depth <= panel.Depth) break;
    if (c.Depth == panel.Depth + 1) {
      inBackdrop = backdrop(c);
      if (!inBackdrop && !c.Has(L"hidden")) parts.push_back(c.Bounds);
    } else if (c.Depth == panel.Depth + 2 && inBackdrop && !c.Has(L"hidden")) {
      parts.push_back(c.Bounds);  // the backdrop starts at the panel's corner
    }
  }
  for (int row = 1; row <= 5; ++row)
    for (int col = 1; col < 40; ++col) {
      const POINT p{client.right * col / 40, client.bottom * row / 6};
      if (std::any_of(parts.begin(), parts.end(), [&](const RECT& r) {
            return p.x >= r.left - 2 && p.x < r.right + 2 && p.y >= r.top - 2 && p.y < r.bottom + 2;
          }))
        continue;
      at = p;
      ClientToScreen(panel.Handle, &at);
      if (say) std::printf("menu: right click at %ld,%ld of the control panel\n", p.x, p.y);
      return true;
    }
  return false;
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
  // The play state turns to playing before the file's opening has sized and
  // centred the window: a spot taken then lies elsewhere once it moves. The
  // window must keep its place for a while, and be in front (a click on a
  // window in the background activates it before it opens anything).
  RECT last = kq::test::WindowRect(main);
  double stillSince = NowMs();
  const bool settled = WaitFor([&] {
    const RECT now = kq::test::WindowRect(main);
    if (!EqualRect(&now, &last)) {
      last = now;
      stillSince = NowMs();
    }
    if (GetForegroundWindow() != main) {
      kq::test::BringToFront(main);
      stillSince = NowMs();
    }
    return NowMs() - stillSince > 1500;
  }, 30000, 100);
  if (!settled) {
    std::printf("MenuBench: the window did not settle in front\n");
    return 1;
  }
  std::vector<double> shown, built;
  for (int i = 0; i < runs; ++i) {
    // The spot again each time: nothing may have moved the window, but a
    // click elsewhere would measure nothing.
    const kq::test::FormState form = kq::test::DescribeForm(main);
    const ControlInfo* panel = form.Find(L"pnControl");
    if (!panel || !panel->Handle) {
      std::printf("MenuBench: no control panel\n");
      return 1;
    }
    POINT at{};
    if (!PlainSpot(form, *panel, at, i == 0)) {
      std::printf("MenuBench: no plain spot on the control panel\n");
      for (const ControlInfo& c : form.Controls) std::printf("%*s%ls\n", c.Depth * 2, "", c.Line.c_str());
      return 1;
    }
    kq::test::MoveMouse(at);
    Sleep(200);
    const double t0 = NowMs();
    kq::test::Click(at, true);
    if (!WaitFor([&] { return OpenMenu(kq.Id()) != nullptr; }, 5000)) {
      std::printf("MenuBench: run %d: no menu (foreground %s)\n%ls\n", i + 1,
                  GetForegroundWindow() == main ? "the player" : "another window", StateLine(main).c_str());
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
  std::printf("menu: first opening %.1f ms, its model build %.2f ms\n", shown.front(), built.front());
  BenchRow("menu: right click to menu on screen", Median(shown), 0, "ms", "below 50");
  BenchRow("menu: model build (snapshot and full menu)", Median(built), 0, "ms", "below 5");
  Post(main, kq::KQC_APPLICATION_EXIT);
  kq.WaitForExit(30000);
  return 0;
}
