// The background refresh walking a 10,000-entry playlist of generated files
// (every tenth missing), with the main thread doing nothing but serving it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Unicode.h"
#include "playlist/PlayList.h"
#include "playlist/PlaylistRefresh.h"

#include "BenchTable.h"
#include "Stats.h"

namespace {

class Host : public kq::TRefreshHost {
 public:
  kq::TPlayList* pl = nullptr;
  int repaints = 0;
  void PostToMainThread(kq::TProc work) override {
    // Guards the queue so that work can be posted from another thread while Pump takes it.
    std::lock_guard l(m_);
    posted_.push_back(std::move(work));
  }
  kq::TPlayList* CorePlayList() override { return pl; }
  void RepaintGrid() override { ++repaints; }
  bool StoredDuration(kq::TPlayEntry&, bool, std::wstring& dur) override {
    // Gives the same text for every entry and reports success, without looking at the entry or the
    // flag.
    dur = L"180000";
    return true;
  }
  void Pump() {
    std::deque<kq::TProc> work;
    {
      std::lock_guard l(m_);
      // The swap empties the queue under the lock, and the work runs after the lock is released. A
      // callback can therefore post again without deadlocking on the mutex; what it posts waits
      // for the next Pump.
      work.swap(posted_);
    }
    for (auto& w : work) w();
  }

 private:
  std::mutex m_;
  std::deque<kq::TProc> posted_;
};

std::wstring ProgramPath(const std::filesystem::path& p) {
  std::wstring w = kq::Utf8ToUtf16(p.string());
  // Where the path uses forward slashes, as in a native build, they become backslashes.
  std::replace(w.begin(), w.end(), L'/', L'\\');
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kq;
  constexpr int kEntries = 10000;
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  const auto tmp = std::filesystem::temp_directory_path() / "kq-refresh-bench";
  std::filesystem::create_directories(tmp);
  Host host;
  TPlayList pl;
  host.pl = &pl;
  pl.Settings.stPlaylistShowDuration = true;
  for (int i = 0; i < kEntries; ++i) {
    const auto f = tmp / ("clip " + std::to_string(i) + ".mkv");
    // Indexes ending in 9 get no file: 9, 19 and so on up to 9999, which makes 1000 missing
    // entries.
    if (i % 10 != 9) std::ofstream(f) << "x";
    pl.AddEntry(ProgramPath(f), false);
  }
  double best = 1e300;
  std::vector<double> times;
  {
    // The inner scope destroys the refresh before the broken entries are counted and the files
    // removed; the host and the playlist are declared earlier and outlive it.
    TPlaylistRefresh refresh(host);
    for (int run = 0; run < runs; ++run) {
      for (int i = 0; i < pl.Count(); ++i) {
        // Clears what the previous run left, before the clock starts, so each run begins from the
        // same state.
        pl.Entries.At(i)->Duration = 0;
        pl.Entries.At(i)->IsBroken = false;
      }
      // Read before Refresh is called, so a repaint during the call itself also counts. The first
      // change in the count ends the run.
      const int before = host.repaints;
      const auto t0 = std::chrono::steady_clock::now();
      refresh.Refresh();
      while (host.repaints == before) host.Pump();
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      best = std::min(best, times.back());
    }
  }
  int broken = 0;
  // Counts the flags left by the last run, since each run clears them first.
  for (int i = 0; i < pl.Count(); ++i) broken += pl.Entries.At(i)->IsBroken;
  const double median = Median(times);
  std::printf("refresh: %d entries (%d missing) in %.3f s median, %.3f s best: %.0f entries/s (of %d)\n", kEntries,
              broken, median, best, kEntries / median, runs);
#ifdef _WIN32
  BenchRow("refresh 10,000 entries, Windows build (best)", best * 1000, 0, "ms", "-");
  BenchRow("refresh 10,000 entries, Windows build (median)", median * 1000, 0, "ms", "-");
#else
  BenchRow("refresh 10,000 entries, native (best)", best * 1000, 0, "ms", "-");
  BenchRow("refresh 10,000 entries, native (median)", median * 1000, 0, "ms", "-");
#endif
  std::filesystem::remove_all(tmp);
  // Succeeds only when exactly 10000 / 10 = 1000 entries are marked broken, so a fast but wrong
  // refresh fails.
  return broken == kEntries / 10 ? 0 : 1;
}
