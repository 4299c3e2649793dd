#pragma once
// The player controller: the one road by which every file, disc, stream and
// link is started (PlayFile), per-file settings applied at open and stored
// at stop, and the small operations on the playing media.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playback/PlayerEngine.h"
#include "playback/PlayerWindow.h"

namespace kq {

class CXMLPrefs;
class Task;
class TMediaSettings;
class TPlayEntry;
class TPlayList;
class TRecentFiles;
class TXMLNode;

// True while TPlayer::PlayFile runs; commands and list edits wait.
extern std::atomic<bool> PlayFileBusy;

// Video-site links to playable addresses (filled by the online services).
class ILinkResolver {
 public:
  virtual ~ILinkResolver() = default;
  // False when the site is unknown; resolved then stays the input.
  virtual bool ProceedURL(const std::wstring& url, std::wstring& resolved, std::wstring& title) = 0;
  // The service's own error text for the last address; empty when it gave none.
  virtual std::wstring LastError() const { return {}; }
};

// The main window's settings cache values the controller reads.
struct TPlayerSettings {
  bool stOnOpenSeekLastPos = false, stOnOpenApplySettings = false;
  int32_t stMinMediaDur = 300;  // s
  bool stApplyForAudio = true;
  int32_t stDeltaPos = 5;  // s
  bool stOnDoneRewind = false, stSaveBCS = false, stRememberStreamSwitch = true, stSetExternalAsActive = false;
  bool stOnOpenFullScreen = false, stOnOpenResize = false, stResizePlayMp3 = false, stOnOpenHidePanels = false;
  int32_t stOnOpenCenter = 0, stOnOpenSearchForSimilarFiles = 0, stOnOpenDoDVD = 0;
  bool stSessionZoom = false, stEnableHistory = false, stCaptionFromTags = false, stTagsUseMediaInfo = false;
  bool stResetVolumeOnOpen = false;
  int32_t stResetVolume = 100;
  int32_t stMaxVolume = 100;  // "Sound.max_Volume", 100..500
  bool stAudioSwEnabled = false, stEnableBoost = false, stVolumeMaster = false, stAdvSpeedVolume = false;
  int32_t stKeySeekItemIndex = 7, stKeySeek = 5, stKeyJump = 30;
  bool stAdvDir = false;
  bool stSoundExtFldrUse = false, stVideoAspectRF = false, stShadersEnabled = false;
  int32_t stVideoAspectRatio = 0;
  std::wstring stShadersList = L"denoise.psh";
};

enum TPlayerSeeking { pskForward, pskBackward, pskForwardJump, pskBackwardJump };

// Window state an open sets and the main window's tick reads.
struct TOpenState {
  bool ResizeLock = false, RadioStream = false, FileJustOpened = false, ShowInfoOnce = false;
  int32_t ABRepeat = 0;
  bool SubsHidden = false, DvdFullScreenPending = false, WasPausedBeforeReload = false;
  int64_t PostponedSeekPos = -1;
  int32_t PostponedSpeed = -1;
  std::wstring DecoderDesc, WndProcFileName;
};

class TPlayer {
 public:
  TPlayer(IPlayerEngine& video, IPlayerWindow& window, TPlayList& playList, TMediaSettings& mediaSets,
          CXMLPrefs& prefs, TRecentFiles* recent, ILinkResolver* tubeParse);
  ~TPlayer();
  TPlayer(const TPlayer&) = delete;
  TPlayer& operator=(const TPlayer&) = delete;

  TPlayerSettings Settings;
  TOpenState State;
  std::function<void(TPlayEntry&)> RetrieveInfo;  // media information into an entry

  void PlayFile(const std::wstring& fileName);
  // The main window's tick after an open: the postponed seek and speed.
  // `netBufferPercent` is the engine's buffering answer of this tick (-1 or
  // 0: none); a stream still buffering cannot take the seek, which is dropped.
  void OnOpenTick(int32_t netBufferPercent);
  // Stops the loaded media through the engine.
  void StopMedia();
  // The engine's call while it stops, before the graph closes: the file's
  // settings are stored and ms.xml written, so a crash loses at most the
  // file that plays.
  void OnStopping();
  void OnDSHComplete() { FEntry = nullptr; }
  // The radio-stream flag; while it is set no content hash is computed.
  void SetRadioStream(bool on);
  // Another Blu-ray playlist plays: its streams are found again and the
  // window takes the size, place or full screen an opening gives it.
  void PlaylistSwitched();

  // Per-file settings
  int32_t SetDefaultAudioLang();
  int32_t SetDefaultSubsLang();
  int32_t ApplyManuallySwitchedAudioStream(TPlayEntry& entry);
  void ApplyMediaSettings(int32_t& audio, int32_t& subs, int32_t& subs2);
  void SaveMediaSettings();
  bool SeekToLastDVDPos();

  // Operations
  void Seek(TPlayerSeeking kind);
  void SeekTo(int64_t ms);
  void Rewind();
  int64_t GetPosition();
  int64_t GetDuration() const { return FDur; }
  void UpdateDuration();
  void UpdateVideo();
  void DisplayChange();
  // `show` false applies the volume without the on-screen text.
  void SetVolume(int32_t vol, bool show = true);
  void RefreshVolume(bool show = true) { SetVolume(FCurrentVolume, show); }
  // The aspect ratio the settings choose, on the video playing now.
  void ApplyStoredAspectRatio();
  int32_t CurVolume() const { return FCurrentVolume; }
  int32_t MaxVolume() const { return FMaxVolume; }
  // Takes the ceiling of the current settings; a louder volume comes down to it.
  void ApplyVolumeCeiling();
  // Takes the ceiling of the current settings and leaves the volume alone.
  void TakeVolumeCeiling() { FMaxVolume = VolumeCeiling(); }
  void MHPlaySel(int32_t index);
  int32_t SeekerSkipPaints() const { return FSeekerSkipPaints; }
  TPlayEntry* PlayingEntry() const { return FEntry; }
  TRecentFiles* Recent() const { return recent_; }

  std::wstring LoadedFileName;
  // The subtitle file the open handed to the renderer (or one asked to be).
  std::wstring LoadedExternalSubtitle;
  int32_t Subs1Count = 0, Subs2Count = 0, AudCount = 0;
  IPlayerEngine& Video;

  // The running or last similar-files task.
  std::shared_ptr<Task> ScanForMediaFilesAndAddThem_Job;

 private:
  int32_t VolumeCeiling() const;
  void GiveUp();

  // The steps of PlayFile, in their order.
  struct OpenStreams {
    int32_t audio = -1, subs = -1, subs2 = -1;
  };
  std::wstring BeginOpen(const std::wstring& fileNameIn);
  TPlayEntry* EntryToOpen();
  bool CheckExists(TPlayEntry& entry, const std::wstring& fileName);
  std::wstring ResolveLink(const TPlayEntry& entry, std::wstring& fileName);
  std::wstring OpenFailureText() const;
  bool OpenMedia(TPlayEntry& entry, const std::wstring& fileName);
  bool PrepareOpened(TPlayEntry& entry, const std::wstring& fileName);
  void ApplyOpenLayout(bool hasVideo);
  void FitWindowOnOpen(bool hasVideo, bool logCentre);
  void LoadExternalSounds(const TPlayEntry& entry, bool hasVideo);
  void StartDvd(TPlayEntry& entry);
  OpenStreams ChooseStreams(bool hasVideo);
  void HidePanelsOnOpen(bool hasVideo);
  void StartSimilarFilesSearch(const TPlayEntry& entry);
  void RefreshEntryTitles(TPlayEntry& entry, const std::wstring& linkTitle);
  void RememberRecentFile();
  void ApplySubtitlesAndVolume(const OpenStreams& streams);
  void ShowPlayingTitle(TPlayEntry& entry, bool hasVideo);
  void EnterFullScreenOnOpen(const TPlayEntry& entry, bool hasVideo);
  void FinishOpen(const TPlayEntry& entry, bool hasVideo);

  // The steps of ApplyMediaSettings.
  struct StoredValues;
  TXMLNode* StoredSettingsOf(TPlayEntry& entry);
  void PostponeResume(const TPlayEntry& entry, const StoredValues& stored);
  void NeutralOrKeptPicture();
  void ApplyStoredPicture(const StoredValues& stored);
  void ApplyStoredSound(const StoredValues& stored);
  void ChooseStoredAudio(TPlayEntry& entry, const StoredValues& stored, int32_t& audio);
  void ApplyStoredSubsDelay(const StoredValues& stored);
  void ChooseStoredSubs(int32_t track, const std::wstring& stored, int32_t& count, int32_t& choice);
  void AddSimilarFiles(const std::wstring& folder, const std::vector<std::wstring>& names,
                       const std::wstring& playingName);

  IPlayerWindow& win_;
  TPlayList& pl_;
  TMediaSettings& ms_;
  CXMLPrefs& prefs_;
  TRecentFiles* recent_;
  ILinkResolver* tube_;
  std::wstring resolverError_;  // the resolver's reason for this open's address
  int64_t FDur = 0;
  TPlayEntry* FEntry = nullptr;
  int32_t FSeekerSkipPaints = 2;
  int32_t FMaxVolume = 100;
  int32_t FCurrentVolume = 100;
  bool firstOpenDone_ = false;
  std::wstring loadedHash_;  // hash of the opened file, for the store at stop
  // Work posted to the main thread finds the player gone after destruction.
  std::shared_ptr<TPlayer*> self_;
};

}  // namespace kq
