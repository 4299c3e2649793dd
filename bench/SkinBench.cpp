// Loading the built-in skin (unpacking and decoding its pictures) and
// building its caption, control panel and playlist footer into a window,
// then painting it once: the median of 30 runs, against the 30 ms budget.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "skin/SkinControls_win.h"
#include "BenchClock.h"
#include "BenchTable.h"
#include "Stats.h"

namespace {

using namespace kq;

// Stands in for a loaded, idle player whose answers never change, so each run builds and paints
// the skin from the same state; the setters drop what they are given.
class TIdlePlayer : public ISkinPlayer {
 public:
  bool HasPlayer() const override { return true; }
  bool FileLoaded() const override { return true; }
  // A quarter of the duration: 1,800,000 of 7,200,000 ms, or 30 minutes into two hours.
  std::int64_t PositionMs() const override { return 1'800'000; }
  std::int64_t DurationMs() const override { return 7'200'000; }
  void SeekTo(std::int64_t) override {}
  int Volume() const override { return 60; }
  void SetVolume(int) override {}
  std::wstring SysText(const std::wstring& t) const override { return t; }
};

struct Times {
  double build, paint;
};

// Each run makes its own window and panels, while the player, models and timer are shared by all
// runs. Creating and showing the window happens before the clock starts, so neither figure
// includes it.
Times OneRun(TIdlePlayer& player, TModelManager& models, TBlindNotifier& timer) {
  TForm form;
  TForm::CreateArgs a;
  a.Caption = L"Skin bench";
  a.Bounds = Bounds(40, 40, 600, 450);
  a.Borderless = true;
  form.Create(a);
  auto panel = [&](TAlign align, int size) {
    auto* p = form.Own(new TPanel());
    TPanel::CreateArgs pa;
    pa.Bounds = Bounds(0, 0, size, size);
    pa.Align = align;
    p->Create(form, pa);
    return p;
  };
  TPanel* caption = panel(TAlign::Top, 27);
  TPanel* control = panel(TAlign::Bottom, 72);
  TPanel* footer = panel(TAlign::Bottom, 36);
  form.Show();
  TSkinContext ctx;
  ctx.Player = &player;
  ctx.Models = &models;
  ctx.Timer = &timer;
  const double t0 = NowMs();
  // `parts` is declared after the form and the context, so it lives through the repaint and is
  // destroyed before both.
  TSkinParts parts = BuildSkinParts(L"-", ctx, caption, control, footer);
  const double t1 = NowMs();
  // RDW_UPDATENOW makes the painting happen before the call returns; with RDW_INVALIDATE alone, t2
  // would only time the marking of the area. RDW_ALLCHILDREN takes in the panels.
  RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double t2 = NowMs();
  if (!parts.CPOW) std::printf("skin: the control panel was not built\n");
  return {t1 - t0, t2 - t1};
}

}  // namespace

int main() {
  {
    const std::string bytes = BuiltinSkinBytes();
    std::vector<double> load;
    for (int i = 0; i < 20; ++i) {
      const double t0 = NowMs();
      // A new object for each pass, so every load starts from nothing; its destruction comes after
      // the time is taken.
      TOptiResource res;
      res.LoadFromArchiveBytes(bytes);
      load.push_back(NowMs() - t0);
    }
    std::printf("skin: unpack + decode built-in    median %.2f ms\n", Median(load));
  }
  TIdlePlayer player;
  TModelManager models;
  TBlindNotifier timer;
  std::vector<double> build, paint;
  OneRun(player, models, timer);  // warm-up: fonts, window classes
  for (int i = 0; i < 30; ++i) {
    const Times t = OneRun(player, models, timer);
    build.push_back(t.build);
    paint.push_back(t.paint);
  }
  const double med = Median(build);
  // Median sorts its own copy, so `build` keeps its run order. Of 30 values it returns index 15,
  // the sixteenth smallest.
  const auto [fastest, slowest] = std::minmax_element(build.begin(), build.end());
  std::printf("skin: load + build built-in skin  median %.2f ms (min %.2f, max %.2f)  budget 30 ms: %s\n", med,
              *fastest, *slowest, med <= 30 ? "ok" : "OVER");
  std::printf("skin: first paint of the parts    median %.2f ms\n", Median(paint));
  // The table says whether the budget was met; a slow run is a figure, not a failure.
  BenchRow("load + build built-in skin", med, 0, "ms", "below 30");
  BenchRow("first paint of the skin's parts", Median(paint), 0, "ms", "-");
  return 0;
}
