// The playlist grid over 100,000 entries: one screen of rows painted, and
// the jump to the end of the list painted, each the median of 20 runs; with
// the default of bookmark rows for the current entry only, and with every
// entry's bookmarks shown (the rows then need a walk over the list).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchClock.h"
#include "BenchTable.h"
#include "Stats.h"
#include "playlist/PlayGrid_win.h"
#include "playlist/PlayList.h"

namespace {

struct Sink : kq::IPlayGridSink {};


}  // namespace

int main() {
  kq::TPlayListHost host;
  kq::TPlayList pl(&host);
  for (int i = 0; i < 100000; ++i) {
    auto e = std::make_unique<kq::TPlayEntry>();
    e->FileName = L"clip" + std::to_wstring(i) + L".mkv";
    e->PathFileName = L"C:\\media\\" + e->FileName;
    e->Duration = 1000LL * (i % 5000);
    if (i % 50 == 0) e->AppendBookMark(5000, L"Chapter", L"Chapter");
    pl.InsertEntry(pl.Count(), std::move(e));
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KQGridBench";
  RegisterClassW(&wc);
  HWND top = CreateWindowExW(0, wc.lpszClassName, L"Grid", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 900,
                             nullptr, nullptr, wc.hInstance, nullptr);
  RECT rc;
  GetClientRect(top, &rc);
  Sink sink;
  auto grid = kq::TPlayGrid::Create(top, pl, sink, rc);
  ShowWindow(top, SW_SHOW);
  grid->State.ShowNumbers = true;
  for (bool playingOnly : {true, false}) {
    grid->State.BmksPlayingOnly = playingOnly;
    std::vector<double> paint, toEnd, select, update;
    for (int run = 0; run < 20; ++run) {
      kq::PlayGrid::SelectHome(pl, grid->State, true);
      grid->Invalidate();
      double t = NowMs();
      RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      paint.push_back(NowMs() - t);
      t = NowMs();
      kq::PlayGrid::SelectEnd(pl, grid->State, true);
      const double t1 = NowMs();
      grid->Invalidate();
      const double t2 = NowMs();
      RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      toEnd.push_back(NowMs() - t);
      select.push_back(t1 - t);
      update.push_back(t2 - t1);
    }
    std::printf("grid, 100000 entries, %d rows in view, bookmarks %s: paint %.2f ms, to the end %.2f ms\n",
                grid->State.VisibleRows, playingOnly ? "of the current entry" : "of every entry", Median(paint),
                Median(toEnd));
    std::printf("  of which the selection %.2f ms, the row count and scroll bar %.2f ms, the paint (own drawing %.2f ms)\n",
                Median(select), Median(update), grid->LastPaintMs());
    BenchRow(playingOnly ? "grid 100k: paint a screen (median)" : "grid 100k, every bookmark: paint a screen (median)",
             Median(paint), 0, "ms", "-");
    BenchRow(playingOnly ? "grid 100k: jump to the end (median)" : "grid 100k, every bookmark: jump to the end (median)",
             Median(toEnd), 0, "ms", "-");
  }
  // The share of a walk over the list (finding the current entry when none plays).
  std::vector<double> walk;
  for (int run = 0; run < 20; ++run) {
    const double t = NowMs();
    volatile int32_t pp = pl.GetPlayPos();
    (void)pp;
    walk.push_back(NowMs() - t);
  }
  std::printf("one walk over the 100000 entries: %.2f ms\n", Median(walk));
  grid.reset();
  DestroyWindow(top);
  return 0;
}
