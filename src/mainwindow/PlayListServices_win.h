#pragma once
// What works beside the playlist while the program runs: the background
// refresh, the viewing history and its one-second feed, the recent-files
// list, media information from the engine and network playlist downloads.
// Made with the playlist and freed before it.
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "playlist/HistoryStore.h"
#include "playlist/RecentFiles.h"

namespace kq {

class CKQPlayerVideo;
class CXMLPrefs;
class TfrMain;
class TMediaSettings;
class TPlayEntry;
class TPlayer;
class TPlayList;
class TPlaylistRefresh;

class TPlayListServices {
 public:
  TPlayListServices(TfrMain& form, CXMLPrefs& prefs, TMediaSettings& mediaSets, CKQPlayerVideo& video,
                    const std::wstring& prefsDir, const std::wstring& programDir);
  ~TPlayListServices();
  TPlayListServices(const TPlayListServices&) = delete;
  TPlayListServices& operator=(const TPlayListServices&) = delete;

  TRecentFiles& Recent() { return recent_; }
  THistoryFeed& History() { return history_; }
  // The controller that opens files; null before it exists and after.
  void AttachPlayer(TPlayer* player);

  // Queues one walk of the playlist (the readers' and adders' request).
  void Refresh();
  // The walk at start-up, when the existence check at start or on the
  // timer is on.
  void StartupRefresh();
  // Media information into the entry, from any thread.
  bool RetrieveInfo(TPlayEntry& entry);
  // A network playlist's bytes (5 s time-outs, redirects followed).
  bool Download(const std::wstring& url, std::string& bytes);
  // The engine stops a loaded file: the rest of the play goes into the history.
  void SaveWatchedTime();
  // The exit action, while the player plays, is paused or in speed play.
  void SaveHistoryOnExit();

  class THistoryHostImpl;
  class TRefreshHostImpl;
  class TInfoSource;

 private:
  static void CALLBACK OnSecond(HWND, UINT, UINT_PTR, DWORD);

  TfrMain& form_;
  CXMLPrefs& prefs_;
  TMediaSettings& mediaSets_;
  TPlayer* player_ = nullptr;
  std::wstring programDir_;
  TRecentFiles recent_;
  std::unique_ptr<THistoryHostImpl> historyHost_;
  THistoryFeed history_;
  std::unique_ptr<TInfoSource> info_;
  std::mutex infoLock_;  // the engine has one information file open at a time
  std::atomic<bool> notInfo_{false};
  std::unique_ptr<TRefreshHostImpl> refreshHost_;
  std::unique_ptr<TPlaylistRefresh> refresh_;
  UINT_PTR secondTimer_ = 0;
};

}  // namespace kq
