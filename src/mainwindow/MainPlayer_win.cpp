#include "mainwindow/MainPlayer_win.h"

#include <algorithm>

#include "commands/CommandCenter.h"
#include "commands/CommandExecutor.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "playback/EngineStartup_win.h"
#include "playback/MediaSettings.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoEngine.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListHost.h"

namespace kq {

namespace {

int32_t ReadClamped(CXMLPrefs& prefs, const wchar_t* key, int32_t lo, int32_t hi) {
  int64_t value = 0;
  if (!TryStrToInt64(prefs.ReadString(key), value)) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(value, lo, hi));
}

}  // namespace

// The engine's neighbours: the main window's handles, the controller.
class TMainPlayer::TEngineHost : public TWindowVideoHost {
 public:
  TEngineHost(TMainPlayer& owner, HWND window) : TWindowVideoHost(window), o_(owner) {}
  std::wstring LoadedFileName() override { return o_.player_ ? o_.player_->LoadedFileName : std::wstring(); }
  bool PlayerBusy() override { return PlayFileBusy; }
  int64_t PlayerDuration() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  int32_t PlayerVolume() override { return o_.player_ ? o_.player_->CurVolume() : 100; }
  int32_t PlayerNormalVolume() override { return PlayerVolume(); }
  void SetPlayerVolume(int32_t volume) override {
    if (o_.player_) o_.player_->SetVolume(volume);
  }
  void OnStopping() override {
    if (o_.player_) o_.player_->OnStopping();
  }
  void UpdateDuration() override {
    if (o_.player_) o_.player_->UpdateDuration();
  }
  void RefreshVolume() override {
    if (o_.player_) o_.player_->RefreshVolume();
  }
  void SeekTo(int64_t position) override {
    if (o_.player_) o_.player_->SeekTo(position);
  }
  void RefreshCaption() override { o_.form_.SetCaption(L""); }
  void RefreshAfterStop() override { o_.form_.SetCaption(L""); }
  void PlayNext() override {
    if (Core && Core->PlayList) Core->PlayList->Next();
  }
  void PlayPrevious() override {
    if (Core && Core->PlayList) Core->PlayList->Prev();
  }
  void RunCommand(int32_t id) override {
    if (CommandCenter) CommandCenter->ProcessCommand(id);
  }
  bool PlayingEntryFlags(bool& hasVideo, bool& hasAudio) override {
    const TPlayEntry* entry = Core && Core->PlayList ? Core->PlayList->GetPlayingEntry() : nullptr;
    if (!entry) return false;
    hasVideo = entry->HasVideo;
    hasAudio = entry->HasAudio;
    return true;
  }

 private:
  TMainPlayer& o_;
};

// The playlist's view of the player and the main window.
class TMainPlayer::TListHost : public TPlayListHost {
 public:
  explicit TListHost(TMainPlayer& owner) : o_(owner) {}
  std::wstring Text(const std::wstring& key) override { return LangStr(key); }
  bool ShuttingDown() override { return AppClosing; }
  bool PrefsAlive() override { return Core && Core->Prefs; }
  std::wstring LoadedFileName() override { return o_.player_ ? o_.player_->LoadedFileName : std::wstring(); }
  void SetCaption(const std::wstring& text) override { o_.form_.SetCaption(text); }
  void RefreshCaption() override { o_.form_.SetCaption(L""); }
  bool PlayFileBusy() override { return kq::PlayFileBusy; }
  int64_t PlaybackPosition() override { return o_.player_ ? o_.player_->GetPosition() : 0; }
  double PlaybackRate() override { return o_.video_ ? o_.video_->GetPlaybackRate() : 1.0; }
  int32_t Volume() override { return o_.player_ ? o_.player_->CurVolume() : 100; }
  void PlayFile(const std::wstring& name) override {
    if (o_.player_) o_.player_->PlayFile(name);
  }
  void StopMedia() override {
    if (o_.player_) o_.player_->StopMedia();
  }
  void Stop() override { o_.form_.Stop(); }
  void StartPlayback() override {
    if (o_.video_ && !LoadedFileName().empty()) o_.video_->PlayMedia();
  }
  void Pause() override { o_.form_.Pause(true); }
  void SeekTo(int64_t ms) override {
    if (o_.player_) o_.player_->SeekTo(ms);
  }
  int32_t PlayerState() override { return o_.form_.GetPlayerState(); }
  int64_t PlayerDuration() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  void ProcessCommand(int32_t id) override {
    if (CommandCenter) CommandCenter->ProcessCommand(id);
  }
  bool SpeedPlayDown() override { return false; }

 private:
  TMainPlayer& o_;
};

// The executor's player: the controller and its engine.
class TMainPlayer::TPlayerTarget : public IPlayerTarget {
 public:
  explicit TPlayerTarget(TMainPlayer& owner) : o_(owner) {}
  bool Exists() override { return o_.player_ != nullptr; }
  bool IsBusy() override { return PlayFileBusy; }
  int State() override { return o_.form_.GetPlayerState(); }
  int64_t Position() override { return Loaded() ? o_.player_->GetPosition() : 0; }
  int64_t Duration() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  int Volume() override { return o_.player_ ? o_.player_->CurVolume() : 0; }
  void SetVolume(int volume) override {
    if (o_.player_) o_.player_->SetVolume(volume);
  }
  void Seek(TSeekKind kind) override {
    if (!Loaded()) return;
    static constexpr TPlayerSeeking kinds[] = {pskForward, pskBackward, pskForwardJump, pskBackwardJump};
    o_.player_->Seek(kinds[static_cast<int>(kind)]);
  }
  void Rewind() override {
    if (o_.player_) o_.player_->Rewind();
  }
  void SeekTo(int64_t ms) override {
    if (Loaded()) o_.player_->SeekTo(ms);
  }
  void SeekToLastDVDPos() override {
    if (o_.player_) o_.player_->SeekToLastDVDPos();
  }

  bool EngineExists() override { return o_.video_ != nullptr; }
  bool dvdIsMenuActive() override { return Loaded() && o_.video_->dvdIsMenuActive(); }
  void dvdMenuActivateSelectedButton() override {
    if (dvdIsMenuActive()) o_.video_->dvdMenuActivateSelectedButton();
  }
  void dvdMenuSelectButton(int direction) override {
    if (dvdIsMenuActive()) o_.video_->dvdMenuSelectButton(direction);
  }
  void dvdMenuReturnFromSubMenu() override {
    if (dvdIsMenuActive()) o_.video_->dvdMenuReturnFromSubMenu();
  }
  void SetEngineVolume(int volume) override {
    if (o_.video_) o_.video_->SetVolume(volume);
  }
  void StopMedia() override {
    if (o_.player_) o_.player_->StopMedia();
  }
  bool HasVideo() override { return Loaded() && o_.video_->HasVideo(); }
  bool HasAudio() override { return Loaded() && o_.video_->HasAudio(); }
  int GetAudioStreamsCount() override { return Loaded() ? o_.video_->GetAudioStreamsCount() : 0; }
  int GetAudioStreamIndex() override { return Loaded() ? o_.video_->GetAudioStreamIndex() : 0; }
  void SetAudioStream(int index, int count) override {
    if (Loaded()) o_.video_->SetAudioStream(index, count);
  }
  void SendEvent(int event) override {
    if (o_.video_) o_.video_->SendEvent(event);
  }
  void AdjustBCS(int brightness, int contrast, int saturation) override {
    DshAdjustBCS(brightness, contrast, saturation);
  }
  void SetBCS(int brightness, int contrast, int saturation) override {
    DshSetBCS(brightness, contrast, saturation);
  }

 private:
  bool Loaded() { return o_.player_ && o_.video_ && !o_.player_->LoadedFileName.empty(); }
  TMainPlayer& o_;
};

// The executor's main window: playback, mute and full screen on the form;
// the button states of mute and full screen are the form's own.
class TMainPlayer::TWindowTarget : public TCoreMainWindowTarget {
 public:
  explicit TWindowTarget(TfrMain& form) : f_(form) {}
  bool IsButtonDown(int slot) override {
    if (slot == kSlotMute) return f_.MuteDown();
    if (slot == kSlotFullScreen) return f_.IsFullScreen();
    return TCoreMainWindowTarget::IsButtonDown(slot);
  }
  void SetButtonDown(int slot, bool down) override {
    if (slot == kSlotMute) return f_.SetMuteDown(down);
    TCoreMainWindowTarget::SetButtonDown(slot, down);
  }
  void CancelMouseAction() override {}
  void ClsFlagSpeed() override {}
  void SetCaption(const std::wstring& text, bool) override { f_.SetCaption(text); }
  void RebuildCaption() override { f_.SetCaption(L""); }
  void Play(int bookmark, bool play) override { f_.Play(bookmark, play); }
  void Pause(bool overrideDvdMenu) override { f_.Pause(overrideDvdMenu); }
  void Stop() override { f_.Stop(); }
  void StartPosDurInfoTimer() override {}
  void HideTimeLine() override {}
  void PlaceTimeLine(bool) override {}
  void SoundMute() override { f_.SoundMute(); }
  void RefreshVolumeZone() override {}
  void RefreshPlaylistButtons() override {}
  bool IsMaximized() override { return f_.IsMaximized(); }
  void ResizeFullScreen() override { f_.ResizeFullScreen(); }
  void ResizeUser() override { f_.ResizeUser(); }
  void RememberWindowSize() override {}
  void FocusKQ(bool) override { SetForegroundWindow(f_.Handle()); }
  void Handle_ControlPanelsState_SwitchModes_Before() override {}
  void Handle_ControlPanelsState_SwitchModes_After() override {}
  int WindowWidth() override {
    RECT r{};
    return GetWindowRect(f_.Handle(), &r) ? r.right - r.left : 0;
  }
  int VideoPanelWidth() override {
    RECT r{};
    return GetClientRect(f_.Handle(), &r) ? r.right : 0;
  }
  int VideoPanelHeight() override {
    RECT r{};
    return GetClientRect(f_.Handle(), &r) ? r.bottom : 0;
  }

 private:
  TfrMain& f_;
};

TMainPlayer::TMainPlayer(TfrMain& form)
    : form_(form),
      engineHost_(std::make_unique<TEngineHost>(*this, form.Handle())),
      listHost_(std::make_unique<TListHost>(*this)),
      target_(std::make_unique<TPlayerTarget>(*this)),
      windowTarget_(std::make_unique<TWindowTarget>(form)) {}

TMainPlayer::~TMainPlayer() {
  if (installed_) Uninstall();
}

// The main window's settings cache, as far as the controller and the
// executor read it.
void TMainPlayer::ReadSettings() {
  CXMLPrefs& p = *Core->Prefs;
  if (player_) {
    TPlayerSettings& s = player_->Settings;
    s.stOnOpenSeekLastPos = p.ReadBool(L"OnOpen.SeekLastPos");
    s.stOnOpenApplySettings = p.ReadBool(L"OnOpen.ApplySettings");
    s.stMinMediaDur = p.ReadInteger(L"Media.MinMediaDur");
    s.stApplyForAudio = p.ReadBool(L"Media.ApplyForAudio");
    s.stDeltaPos = p.ReadInteger(L"Nastr.DeltaPos");
    s.stOnDoneRewind = p.ReadBool(L"OnDone.Rewind");
    s.stSaveBCS = p.ReadBool(L"Video.BCS.SaveBCS");
    s.stRememberStreamSwitch = p.ReadBool(L"Sound.RememberStreamSwitch");
    s.stSetExternalAsActive = p.ReadBool(L"Subtitles.SetExternalAsActive");
    s.stOnOpenFullScreen = p.ReadBool(L"OnOpen.FullScreen");
    s.stOnOpenResize = p.ReadBool(L"OnOpen.Resize");
    s.stResizePlayMp3 = p.ReadBool(L"Nastr.Skin.ResizePlayMp3");
    s.stOnOpenHidePanels = p.ReadBool(L"OnOpen.HidePanels");
    s.stOnOpenCenter = p.ReadInteger(L"OnOpen.Center");
    s.stOnOpenSearchForSimilarFiles = p.ReadInteger(L"OnOpen.SearchForSimilarFiles");
    s.stOnOpenDoDVD = p.ReadInteger(L"OnOpen.DoDVD");
    s.stSessionZoom = p.ReadBool(L"Nastr.SessionZoom");
    s.stEnableHistory = p.ReadBool(L"MediaHistory.Enabled");
    s.stCaptionFromTags = p.ReadBool(L"FrontEnd.CaptionFromTags");
    s.stTagsUseMediaInfo = p.ReadBool(L"Nastr.TagsUseMediaInfo");
    s.stResetVolumeOnOpen = p.ReadBool(L"Sound.ResetVolumeOnFileOpen.Enabled");
    s.stResetVolume = p.ReadInteger(L"Sound.ResetVolumeOnFileOpen.Volume");
    s.stMaxVolume = std::max(ReadClamped(p, L"Sound.max_Volume", 100, 500), 100);
    s.stAudioSwEnabled = p.ReadBool(L"AudioSw.Enabled");
    s.stEnableBoost = p.ReadBool(L"Sound.Enable_Boost");
    s.stVolumeMaster = p.ReadBool(L"Sound.VolumeMaster");
    s.stAdvSpeedVolume = p.ReadBool(L"Nastr.AdvSpeedVolume");
    s.stKeySeekItemIndex = p.ReadInteger(L"Seek.KeySeekItemIndex");
    s.stKeySeek = p.ReadInteger(L"Seek.KeySeek");
    s.stKeyJump = p.ReadInteger(L"Seek.KeyJump");
  }
  TExecSettings& e = windowTarget_->Settings();
  e.stOnOpenResize = p.ReadBool(L"OnOpen.Resize");
  e.stOnOpenSeekLastPos = p.ReadBool(L"OnOpen.SeekLastPos");
  e.stAdvSpeedVolume = p.ReadBool(L"Nastr.AdvSpeedVolume");
  e.stReversePlayTime = p.ReadBool(L"FrontEnd.ReversePlayTime");
  e.stEnableHistory = p.ReadBool(L"MediaHistory.Enabled");
  e.stVolumeStep = std::clamp(p.ReadInteger(L"Sound.VolumeStep"), 1, 50);
}

void TMainPlayer::Install() {
  installed_ = true;
  CoreHooks.mediaSetsLoad = [this] {
    CXMLPrefs& p = *Core->Prefs;
    mediaSets_ = std::make_unique<TMediaSettings>(Core->GetPrefsDir(false, false));
    THashOptions o;
    o.seekLastPos = p.ReadBool(L"OnOpen.SeekLastPos");
    o.applySettings = p.ReadBool(L"OnOpen.ApplySettings");
    o.enableHistory = p.ReadBool(L"MediaHistory.Enabled");
    o.readHashOnAdd = p.ReadBool(L"Playlist.ReadHashOnAdd");
    o.useBytes = p.ReadInteger(L"Media.UseBytes");
    mediaSets_->SetOptions(o);
    mediaSets_->Load();
  };
  CoreHooks.mediaSetsSave = [this] {
    if (mediaSets_ && Core && Core->Prefs)
      mediaSets_->Save(Core->Prefs->ExistAttr(L"Media.MaxCount") ? Core->Prefs->ReadInteger(L"Media.MaxCount")
                                                                  : 384);
  };
  // A missing renderer library ends the program here.
  CoreHooks.createPlayer = [this] {
    video_ = CreatePlayerVideo(Core->Prefs.get(), engineHost_.get(), Core->GetPrefsDir(false, false));
    engine_ = std::make_unique<TPlayerVideoEngine>(*video_);
    AttachDirectShowHelper(video_.get(), engineHost_.get());
  };
  CoreHooks.playListHost = [this]() -> TPlayListHost* { return listHost_.get(); };
  // The controller works on the playlist, so it starts once the list exists.
  CoreHooks.playListCreated = [this](TPlayList& list) {
    if (!engine_ || !mediaSets_) return;
    player_ = std::make_unique<TPlayer>(*engine_, form_, list, *mediaSets_, *Core->Prefs, nullptr, nullptr);
    ReadSettings();
    form_.SetMuteDown(Core->Prefs->ReadBool(L"FrontEnd.Mute"));
    form_.AttachPlayer(player_.get(), video_.get(), &list);
    if (Core->Executor) {
      Core->Executor->SetPlayerTarget(target_.get());
      Core->Executor->SetMainWindowTarget(windowTarget_.get());
    }
  };
  CoreHooks.playListFreeing = [this] {
    if (Core && Core->Executor) {
      Core->Executor->SetPlayerTarget(nullptr);
      Core->Executor->SetMainWindowTarget(nullptr);
    }
    form_.AttachPlayer(nullptr, video_.get(), nullptr);
    player_.reset();
  };
}

void TMainPlayer::StopAtExit() {
  if (player_ && !player_->LoadedFileName.empty() && Core && Core->PlayList &&
      Core->PlayList->GetPlayingEntry()) {
    LogWrite(L"Stopping playback!");
    form_.Stop();
  } else if (video_) {
    video_->StopMedia();
  }
}

void TMainPlayer::Uninstall() {
  installed_ = false;
  CoreHooks.mediaSetsLoad = nullptr;
  CoreHooks.mediaSetsSave = nullptr;
  CoreHooks.createPlayer = nullptr;
  CoreHooks.playListHost = nullptr;
  CoreHooks.playListCreated = nullptr;
  CoreHooks.playListFreeing = nullptr;
  form_.AttachPlayer(nullptr, nullptr, nullptr);
  AttachDirectShowHelper(nullptr, nullptr);
  player_.reset();
  engine_.reset();
  video_.reset();
  mediaSets_.reset();
}

}  // namespace kq
