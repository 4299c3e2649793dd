#include "playlist/PlaylistRefresh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "PlayListTestSupport_test.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

using test::LogCapture;
using test::ScratchFolder;

// The test's thread plays the main thread: it runs what the worker posts.
class PumpHost : public TRefreshHost {
 public:
  TPlayList* pl = nullptr;
  bool checkExist = true;
  std::atomic<int> lookups{0};
  std::atomic<int> throwFor{-1};  // the lookup number that throws
  int repaints = 0;

  void PostToMainThread(TProc work) override {
    {
      std::lock_guard l(m_);
      posted_.push_back(std::move(work));
    }
    cv_.notify_all();
  }
  TPlayList* CorePlayList() override { return pl; }
  bool CheckFilesExist() override { return checkExist; }
  void RepaintGrid() override { ++repaints; }
  bool StoredDuration(TPlayEntry&, bool, std::wstring& dur) override {
    if (lookups.fetch_add(1) == throwFor) throw std::runtime_error("boom");
    dur = L"1234";
    return true;
  }
  // Runs what was posted; with a wait, first waits (up to `wait`) until
  // something is.
  void Pump(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    std::deque<TProc> work;
    {
      std::unique_lock l(m_);
      cv_.wait_for(l, wait, [&] { return !posted_.empty(); });
      work.swap(posted_);
    }
    for (auto& w : work) w();
  }
  // Waits (up to 10 s) until the worker posted something, running nothing.
  bool WaitForPost() {
    std::unique_lock l(m_);
    return cv_.wait_for(l, std::chrono::seconds(10), [&] { return !posted_.empty(); });
  }
  // Runs posted work as it arrives until `n` walks have ended (each ends
  // with one repaint); a bound well inside the test's time-out.
  void PumpUntilRepaints(int n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (repaints < n && std::chrono::steady_clock::now() < end) Pump(std::chrono::milliseconds(100));
    ASSERT_GE(repaints, n);
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<TProc> posted_;
};

class RefreshTest : public ::testing::Test {
 protected:
  RefreshTest() {
    host.pl = &pl;
    pl.Settings.stPlaylistShowDuration = true;
  }
  // Entries "0".."n-1"; those in `missing` have no file.
  void Fill(int n, std::initializer_list<int> missing = {}) {
    for (int i = 0; i < n; ++i) {
      const std::wstring name = std::to_wstring(i) + L".avi";
      if (std::find(missing.begin(), missing.end(), i) == missing.end()) test::Put(dir, name);
      pl.AddEntry(dir / name, false);
    }
  }
  ScratchFolder dir;
  PumpHost host;
  TPlayList pl;
};

TEST_F(RefreshTest, MarksMissingFilesAndFillsDurations) {
  Fill(3, {1});
  pl.Entries.At(2)->Duration = 99;  // known: not looked up again
  {
    TPlaylistRefresh r(host);
    LogCapture log;
    r.Refresh();
    host.PumpUntilRepaints(1);
    EXPECT_EQ(test::Logged(log, L"+TPlaylistRefresh.RefreshImpl"), 1u);
  }
  EXPECT_FALSE(pl.Entries.At(0)->IsBroken);
  EXPECT_TRUE(pl.Entries.At(1)->IsBroken);
  EXPECT_EQ(pl.Entries.At(0)->Duration, 1234);
  EXPECT_EQ(pl.Entries.At(1)->Duration, 0);
  EXPECT_EQ(pl.Entries.At(2)->Duration, 99);
  EXPECT_EQ(host.lookups, 1);
}

TEST_F(RefreshTest, NoExistenceCheckLeavesMissingFilesAlone) {
  Fill(2, {1});
  host.checkExist = false;
  TPlaylistRefresh r(host);
  r.Refresh();
  host.PumpUntilRepaints(1);
  EXPECT_FALSE(pl.Entries.At(1)->IsBroken);
}

TEST_F(RefreshTest, FailingJobIsLoggedAndTheWorkerGoesOn) {
  Fill(3);
  host.throwFor = 1;
  LogCapture log;
  TPlaylistRefresh r(host);
  r.Refresh();
  r.Refresh();
  host.PumpUntilRepaints(2);
  size_t failures = 0;
  for (const auto& l : log.lines) failures += l.find(L" with message boom") != std::wstring::npos;
  EXPECT_EQ(failures, 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pl.Entries.At(i)->Duration, 1234) << i;  // the second walk did them
}

TEST_F(RefreshTest, BusyPlayerWaitsOnceThenStops) {
  Fill(2);
  pl.Playfile_is_Busy = true;
  LogCapture log;
  TPlaylistRefresh r(host);
  const auto t0 = std::chrono::steady_clock::now();
  r.Refresh();
  host.PumpUntilRepaints(1);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1900));
  EXPECT_EQ(test::Logged(log, L" QUIT (SD: 0, IsUpd: 0, Cnt mismatch: 0, i bigger cnt: 0)"), 1u);
  EXPECT_EQ(pl.Entries.At(0)->Duration, 0);
}

// The main thread adds, removes and reads entries while walks run; the
// walks stop on a changed count, and the last one finishes the list.
TEST_F(RefreshTest, ListEditedWhileWalksRun) {
  Fill(200, {3, 50, 120});
  LogCapture log;
  TPlaylistRefresh r(host);
  r.Refresh();
  int queued = 1;
  int64_t seen = 0;
  // Edits go on until at least three walks ran into them (or 10 s passed).
  // Each round waits for the worker's next request, not for the clock: one
  // entry of a walk per edit however slow the machine.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int round = 0; (round < 300 || host.repaints < 3) && std::chrono::steady_clock::now() < end; ++round) {
    host.Pump(std::chrono::milliseconds(5));
    pl.UpdateBegin();
    if (round % 2) {
      pl.AddEntry(dir / (L"new" + std::to_wstring(round) + L".avi"), false);  // no file
    } else {
      pl.DeleteEntry(round % pl.Count());
    }
    pl.UpdateEnd();
    for (int i = 0; i < pl.Count(); ++i) seen += pl.Entries.At(i)->Duration + pl.Entries.At(i)->IsBroken;
    if (round % 50 == 0) {
      r.Refresh();
      ++queued;
    }
  }
  r.Refresh();
  host.PumpUntilRepaints(queued + 1);  // every walk ends with one repaint, stopped or not
  for (int i = 0; i < pl.Count(); ++i) {
    const TPlayEntry& e = *pl.Entries.At(i);
    const bool missing = !FileExists(HostPath(e.PathFileName));
    EXPECT_EQ(e.IsBroken, missing) << i;
    if (!missing) {
      EXPECT_EQ(e.Duration, 1234) << i;
    }
  }
  EXPECT_GT(test::Logged(log, L" QUIT (SD: 0, IsUpd: 0, Cnt mismatch: -1, i bigger cnt: 0)") +
                test::Logged(log, L" QUIT (SD: 0, IsUpd: -1, Cnt mismatch: 0, i bigger cnt: 0)"),
            0u);
  EXPECT_GE(seen, 0);
}

TEST_F(RefreshTest, DestroyedWhileAWalkWaitsForTheMainThread) {
  Fill(50);
  auto r = std::make_unique<TPlaylistRefresh>(host);
  r->Refresh();
  r->Refresh();
  ASSERT_TRUE(host.WaitForPost());
  r.reset();   // nothing pumped: the worker is waiting
  host.Pump(); // late work of the gone refresher does nothing
  EXPECT_EQ(host.repaints, 0);
}

}  // namespace
}  // namespace kq
