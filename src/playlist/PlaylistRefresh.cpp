/*
 * Walks the playlist on a worker thread while its entries stay in the hands of the main thread.
 * Refresh queues a job; RefreshImpl runs Walk on the worker and then posts a repaint, however the
 * walk ended. Walk alternates between the threads through OnMainThread: a visit applies the
 * previous result and copies the next entry, and the slow lookups run on that copy between visits.
 * Posted closures share ownership of the cancel flag and its lock, so they can outlive the
 * refresher. The refresher must be destroyed on the main thread, where those closures test the
 * flag without locking.
 */
#include "playlist/PlaylistRefresh.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <typeinfo>

#include "core/ConsumerThread.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "platform/Unicode.h"
#include "playlist/MediaInfo.h"
#include "playlist/PlayList.h"

namespace kq {

struct TPlaylistRefresh::Shared {
  std::mutex m;
  std::condition_variable cv;
  bool cancelled = false;
  std::atomic<int64_t> done{0};
};

// What one main-thread visit hands over.
struct TPlaylistRefresh::Step {
  // Used by both threads without a lock: the main thread fills it during a visit, while the worker
  // is blocked in OnMainThread, and the worker uses it between visits.
  bool stop = false, wait = false;
  bool sd = false, upd = false, cnt = false, beyond = false;
  bool valid = false;  // the copy below is to be worked on
  bool infoRead = false;
  int32_t index = 0;
  // Only compared, never dereferenced, since the entry may have been deleted meanwhile.
  const TPlayEntry* origin = nullptr;  // identity of the entry at `index`
  TPlayEntry copy;
  bool checkExist = false, showDuration = false, readHash = false;
};

bool TRefreshHost::FileExists(const std::wstring& path) { return kq::FileExists(HostPath(path)); }

TPlaylistRefresh::TPlaylistRefresh(TRefreshHost& host) : host_(host), shared_(std::make_shared<Shared>()) {
  FThread = std::make_unique<TConsumerThread>(FQueue);
}

TPlaylistRefresh::~TPlaylistRefresh() {
  {
    // Set under the lock so that a worker between testing its condition and going to sleep cannot
    // miss the wake-up.
    std::lock_guard l(shared_->m);
    shared_->cancelled = true;
  }
  shared_->cv.notify_all();
  // Comes after cancelling: the main thread is busy here and runs no posted work, so a waiting
  // worker would otherwise get no answer.
  FThread.reset();
}

void TPlaylistRefresh::Refresh() {
  if (host_.CorePlayList() == nullptr) return;
  FQueue.Enqueue([this] { RefreshImpl(); });
}

int64_t TPlaylistRefresh::EntriesDone() const { return shared_->done.load(); }

// Blocks the worker until the main thread has run `work`, and answers false if the refresher was
// cancelled first. Called on the main thread it would wait for itself. `work` is passed by
// address, which holds because the caller does not return before it has run or been cancelled.
bool TPlaylistRefresh::OnMainThread(const std::function<void()>& work) {
  struct Request {
    const std::function<void()>* work;
    bool done = false;
  };
  auto shared = shared_;
  auto req = std::make_shared<Request>(Request{&work});
  host_.PostToMainThread([shared, req] {
    // Cancelled on this same thread: the waiting worker (and `work`) may be gone.
    if (shared->cancelled) return;
    (*req->work)();
    {
      std::lock_guard l(shared->m);
      req->done = true;
    }
    shared->cv.notify_all();
  });
  std::unique_lock l(shared->m);
  shared->cv.wait(l, [&] { return req->done || shared->cancelled; });
  return req->done;
}

void TPlaylistRefresh::RefreshImpl() {
  // An exception ends this walk only; caught here, it leaves the worker able to take the next job.
  try {
    Walk();
  } catch (const std::exception& e) {
    LogWrite(L"TPlaylistRefresh.RefreshImpl " + Utf8ToUtf16(typeid(e).name()) + L" with message " +
             Utf8ToUtf16(e.what()));
  } catch (...) {
    LogWrite(L"TPlaylistRefresh.RefreshImpl unknown with message ");
  }
  // The closure captures these instead of `this`, which may be gone by the time it runs.
  auto shared = shared_;
  TRefreshHost* host = &host_;
  host_.PostToMainThread([shared, host] {
    if (!shared->cancelled) host->RepaintGrid();
  });
}

void TPlaylistRefresh::Walk() {
  LogWrite(L"+TPlaylistRefresh.RefreshImpl");
  const auto started = std::chrono::steady_clock::now();
  // -1 means not counted yet; the first visit takes the count, as the list may be read on the main
  // thread only.
  int32_t n = -1;
  Step s;
  // Applies the result of the last entry, then (i >= 0) checks the stop
  // conditions in their order and takes a copy of entry i.
  auto visit = [&](int32_t i, bool waited) {
    TPlayList* pl = host_.CorePlayList();
    // If entry 2 is deleted while entry 5 is being looked up, index 5 holds another entry and the
    // result is dropped. The path is compared too, since a new entry can reuse a freed address.
    if (s.valid && pl && s.index < pl->Count() && pl->Entries.At(s.index) == s.origin &&
        pl->Entries.At(s.index)->PathFileName == s.copy.PathFileName) {
      TPlayEntry& e = *pl->Entries.At(s.index);
      e.IsBroken = s.copy.IsBroken;
      e.Duration = s.copy.Duration;
      if (s.infoRead) CopyMediaInfo(s.copy, e);
    }
    // Cleared before the early returns, so no result is applied twice.
    s.valid = s.infoRead = false;
    if (i < 0) return;
    if (n < 0) n = pl ? pl->Count() : 0;
    // A busy player is waited for once per entry; if it is still busy on the second visit, the
    // walk stops.
    s.wait = pl && pl->Playfile_is_Busy && !waited;
    if (s.wait) return;
    s.sd = host_.ShuttingDown() || pl == nullptr;
    s.upd = pl && pl->IsUpdating();
    s.cnt = pl && pl->Count() != n;
    // With the count unchanged this is true only for an empty list, where index 0 is already past
    // the end.
    s.beyond = pl && i > pl->Count() - 1;
    s.stop = s.sd || s.upd || (pl && pl->Playfile_is_Busy) || s.cnt || host_.FolderModeActive() || s.beyond;
    if (s.stop) return;
    const TPlayEntry* e = pl->Entries.At(i);
    s.index = i;
    s.origin = e;
    s.copy = *e;
    s.valid = true;
    s.checkExist = host_.CheckFilesExist();
    s.showDuration = pl->Settings.stPlaylistShowDuration;
    s.readHash = host_.ReadHashOnAdd();
  };
  bool early = false;
  for (int32_t i = 0; n < 0 || i < n; ++i) {
    if (!OnMainThread([&] { visit(i, false); })) return;  // the refresher is going away
    if (s.wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2000));
      if (!OnMainThread([&] { visit(i, true); })) return;
    }
    if (s.stop) {
      early = true;
      break;
    }
    TPlayEntry& e = s.copy;
    if (!e.IsURL && !e.PathFileName.empty()) {
      if (s.checkExist && !host_.FileExists(e.PathFileName)) {
        e.IsBroken = true;
      } else if (s.showDuration) {
        s.infoRead = QueryAndRefreshDuration(e, s.readHash);
      }
    }
    shared_->done.fetch_add(1);
  }
  // The last entry has no following visit to apply its result, so three entries take visits 0, 1,
  // 2 and then -1. A stopped walk needs none, as the stopping visit applied it.
  if (!early && !OnMainThread([&] { visit(-1, false); })) return;
  if (early) {
    const auto b = [](bool v) { return std::wstring(v ? L"-1" : L"0"); };
    // A busy player or folder mode has no flag here, so either one alone logs four zeros.
    LogWrite(L" QUIT (SD: " + b(s.sd) + L", IsUpd: " + b(s.upd) + L", Cnt mismatch: " + b(s.cnt) +
             L", i bigger cnt: " + b(s.beyond) + L")");
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char buf[48];
  std::snprintf(buf, sizeof buf, ": %.2f sec", secs);
  LogWrite(L"-TPlaylistRefresh.RefreshImpl ENDED" + Utf8ToUtf16(buf));
}

// Tries the stored duration first and reads the media only if that gave none and the hash option
// is on. Text that is not a number counts as 0 and so as none. A stored duration still answers
// false, because Walk copies Duration back in any case and needs true only for the remaining media
// information.
bool TPlaylistRefresh::QueryAndRefreshDuration(TPlayEntry& entry, bool readHashOnAdd) {
  if (entry.Duration > 0) return false;
  std::wstring dur;
  if (host_.StoredDuration(entry, readHashOnAdd && entry.Hash64k.empty(), dur))
    entry.Duration = StrToInt64Def(dur, 0);
  if (entry.Duration != 0 || entry.IsURL || !readHashOnAdd) return false;
  return host_.RetrieveInfo(entry);
}

}  // namespace kq
