#include "mainwindow/PlayListServices_win.h"

#include <utility>

#include "core/Core.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "platform/MainThreadQueue.h"
#include "playback/MediaSettings.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/MediaInfo.h"
#include "playlist/NetPlaylist.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "playlist/PlaylistRefresh.h"

namespace kq {

namespace {

// The one-second timer has no window of its own to find its owner by.
TPlayListServices* secondOwner = nullptr;

TPlayList* ThePlayList() { return Core ? Core->PlayList.get() : nullptr; }

}  // namespace

// The feed's view of the player, the main window and the playlist.
class TPlayListServices::THistoryHostImpl : public THistoryHost {
 public:
  explicit THistoryHostImpl(TPlayListServices& owner) : o_(owner) {}
  std::wstring LoadedFileName() override { return o_.player_ ? o_.player_->LoadedFileName : std::wstring(); }
  bool PlayingEntry(std::wstring& hash64k, bool& hasVideo) override {
    TPlayList* list = ThePlayList();
    const TPlayEntry* e = list ? list->GetPlayingEntry() : nullptr;
    if (!e) return false;
    hash64k = e->Hash64k;
    hasVideo = e->HasVideo;
    return true;
  }
  int32_t PlayerState() override { return o_.form_.GetPlayerState(); }
  int64_t PlayerDuration() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  int64_t PlayerPosition() override {
    return o_.player_ && !o_.player_->LoadedFileName.empty() ? o_.player_->GetPosition() : 0;
  }

 private:
  TPlayListServices& o_;
};

// The engine's media-information service. The Blu-ray playlist name needs
// the playlist grid's selection, which the program does not have yet.
class TPlayListServices::TInfoSource : public TMediaInfoSource {
 public:
  explicit TInfoSource(CKQPlayerVideo& video) : v_(video) {}
  bool MIOpen(const std::wstring& path) override { return v_.MIOpen(path); }
  std::wstring MIGet(int kind, int stream, const std::wstring& parameter) override {
    return v_.MIGet(kind, stream, parameter);
  }
  bool MIClose() override { return v_.MIClose(); }

 private:
  CKQPlayerVideo& v_;
};

// The refresh walk's view of the program. The settings are read on the
// main thread, where the preferences live.
class TPlayListServices::TRefreshHostImpl : public TRefreshHost {
 public:
  explicit TRefreshHostImpl(TPlayListServices& owner) : o_(owner) {}
  void PostToMainThread(TProc work) override { MainThreadQueue::Instance().Post(std::move(work)); }
  TPlayList* CorePlayList() override { return ThePlayList(); }
  bool ShuttingDown() override { return AppClosing; }
  // The folder mode needs the folder view of the open dialogs, which does not exist yet.
  bool FolderModeActive() override { return false; }
  bool CheckFilesExist() override {
    return o_.prefs_.ReadBool(L"PlayList.CheckDFStart") || o_.prefs_.ReadBool(L"PlayList.CheckDFTimer") ||
           o_.prefs_.ReadBool(L"PlayList.CheckDFOpenPL");
  }
  bool ReadHashOnAdd() override { return o_.prefs_.ReadBool(L"Playlist.ReadHashOnAdd"); }
  bool StoredDuration(TPlayEntry& entry, bool computeHash, std::wstring& dur) override {
    return o_.mediaSets_.StoredDuration(entry, computeHash, dur);
  }
  bool RetrieveInfo(TPlayEntry& entry) override { return o_.RetrieveInfo(entry); }

 private:
  TPlayListServices& o_;
};

TPlayListServices::TPlayListServices(TfrMain& form, CXMLPrefs& prefs, TMediaSettings& mediaSets,
                                     CKQPlayerVideo& video, const std::wstring& prefsDir,
                                     const std::wstring& programDir)
    : form_(form),
      prefs_(prefs),
      mediaSets_(mediaSets),
      programDir_(programDir),
      recent_(prefs, prefsDir),
      historyHost_(std::make_unique<THistoryHostImpl>(*this)),
      history_(*historyHost_),
      info_(std::make_unique<TInfoSource>(video)),
      notInfo_(prefs.ReadBool(L"Nastr.NotInfo")),
      refreshHost_(std::make_unique<TRefreshHostImpl>(*this)),
      refresh_(std::make_unique<TPlaylistRefresh>(*refreshHost_)) {
  recent_.LoadMH();
  history_.Settings.Load(prefs, prefsDir);
  form_.AttachHistory(&history_);
  secondOwner = this;
  secondTimer_ = SetTimer(nullptr, 0, 1000, &TPlayListServices::OnSecond);
}

TPlayListServices::~TPlayListServices() {
  if (secondTimer_) KillTimer(nullptr, secondTimer_);
  if (secondOwner == this) secondOwner = nullptr;
  form_.AttachHistory(nullptr);
  // The walk ends before the playlist and the engine it reads go.
  refresh_.reset();
}

void CALLBACK TPlayListServices::OnSecond(HWND, UINT, UINT_PTR, DWORD) {
  if (secondOwner) secondOwner->history_.HistoryFeedTick();
}

void TPlayListServices::AttachPlayer(TPlayer* player) {
  player_ = player;
  if (player_) player_->RetrieveInfo = [this](TPlayEntry& e) { RetrieveInfo(e); };
}

void TPlayListServices::Refresh() { refresh_->Refresh(); }

void TPlayListServices::StartupRefresh() {
  if (prefs_.ReadBool(L"PlayList.CheckDFStart") || prefs_.ReadBool(L"PlayList.CheckDFTimer")) Refresh();
}

bool TPlayListServices::RetrieveInfo(TPlayEntry& entry) {
  std::lock_guard lock(infoLock_);
  return kq::RetrieveInfo(&entry, *info_, notInfo_);
}

bool TPlayListServices::Download(const std::wstring& url, std::string& bytes) {
  // A bundle named without a folder lies beside the program.
  std::wstring bundle = prefs_.ReadString(L"Core.CABundle");
  if (!bundle.empty() && bundle.find(L':') == std::wstring::npos && bundle[0] != L'\\')
    bundle = programDir_ + bundle;
  return DownloadPlaylist(url, bundle, bytes);
}

void TPlayListServices::SaveWatchedTime() { history_.SaveIfDue(); }

void TPlayListServices::SaveHistoryOnExit() { history_.SaveOnExit(form_.GetPlayerState()); }

}  // namespace kq
