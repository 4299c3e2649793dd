#pragma once
// The background refresh of a playlist: a lowest-priority worker fed by a
// blocking queue marks missing local files broken and fills in durations.
//
// Entries are touched on the main thread only. For each entry the worker
// asks the main thread (and waits) to check the stop conditions and hand it
// a copy; it then checks the file and looks up the duration on the copy, and
// the result goes back to the main thread, which applies it only when the
// same entry is still at that index. So an entry is never read and written
// by the two threads at once, however the list is edited meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/BlockingQueue.h"

namespace kq {

class TConsumerThread;
class TPlayList;
class TPlayEntry;

class TRefreshHost {
 public:
  virtual ~TRefreshHost() = default;
  // Any thread: runs work later on the main thread, in order.
  virtual void PostToMainThread(TProc work) = 0;

  // Main thread
  virtual TPlayList* CorePlayList() = 0;  // the core's playlist; null when there is none
  virtual bool ShuttingDown() { return false; }
  virtual bool FolderModeActive() { return false; }
  // "PlayList.CheckDFStart", "PlayList.CheckDFTimer" or "PlayList.CheckDFOpenPL" on.
  virtual bool CheckFilesExist() { return true; }
  virtual bool ReadHashOnAdd() { return false; }  // "Playlist.ReadHashOnAdd"
  virtual void RepaintGrid() {}

  // Worker thread, on the worker's own copy of the entry
  virtual bool FileExists(const std::wstring& path);
  // The "dur" attribute of the entry's per-file settings (by its hash, or
  // with the hash computed from the file when computeHash); false when none.
  virtual bool StoredDuration(TPlayEntry&, bool /*computeHash*/, std::wstring& /*dur*/) { return false; }
  virtual bool RetrieveInfo(TPlayEntry&) { return false; }
};

class TPlaylistRefresh {
 public:
  explicit TPlaylistRefresh(TRefreshHost& host);
  // Ends the worker: a job that is waiting for the main thread gives up.
  ~TPlaylistRefresh();
  TPlaylistRefresh(const TPlaylistRefresh&) = delete;
  TPlaylistRefresh& operator=(const TPlaylistRefresh&) = delete;

  // Main thread: queues one walk of the core's playlist.
  void Refresh();
  // Worker thread (public for tests that run a walk directly).
  void RefreshImpl();
  // Worker thread: fills the copy's duration; true when the media
  // information was read as well.
  bool QueryAndRefreshDuration(TPlayEntry& entry, bool readHashOnAdd);

  // Entries finished by completed walks (for the benchmark).
  int64_t EntriesDone() const;

 private:
  struct Shared;
  struct Step;
  bool OnMainThread(const std::function<void()>& work);
  void Walk();

  TRefreshHost& host_;
  std::shared_ptr<Shared> shared_;
  TBlockingQueue<TProc> FQueue;
  std::unique_ptr<TConsumerThread> FThread;
};

}  // namespace kq
