#pragma once
// What the command executor calls, one small interface per subsystem. Every
// action has a default that logs the call as not connected, so a subsystem
// that is not part of the program yet is visible in the log instead of
// silently missing; the subsystems override what they implement. Queries
// default to "nothing there" (no player, nothing loaded, no window).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Logs one call (name and arguments) whose target is not connected.
void NotConnected(std::wstring_view call);

enum class TSeekKind { pskForward, pskBackward, pskForwardJump, pskBackwardJump };

// The player controller (TPlayer), the engine object (CKQPlayerVideo), the
// DirectShow helper, the per-file media settings and the video and command
// helpers of the playback subsystem.
class IPlayerTarget {
 public:
  virtual ~IPlayerTarget() = default;

  // TPlayer
  virtual bool Exists() { return false; }
  virtual bool IsBusy() { return false; }  // a file is being opened
  virtual int State() { return 0; }        // 0 stopped, 1 playing, 3 paused, 4 speed play, 5
  virtual int64_t Position() { return 0; }
  virtual int64_t Duration() { return 0; }
  virtual int Volume() { return 0; }
  virtual void SetVolume(int volume);
  virtual void Seek(TSeekKind kind);
  virtual void Rewind();
  virtual void SeekTo(int64_t ms);
  virtual void SeekToLastDVDPos();

  // CKQPlayerVideo
  virtual bool EngineExists() { return false; }
  virtual bool dvdIsMenuActive() { return false; }
  virtual void dvdMenuActivateSelectedButton();
  virtual void dvdMenuSelectButton(int direction);  // 1 up, 2 down, 3 left, 4 right
  virtual void dvdMenuReturnFromSubMenu();
  virtual void DvdMenu(int menu);
  virtual void DvdNavPrev();
  virtual void DvdNavNext();
  virtual void SubSeekToNextLine();
  virtual void SubSeekToPrevLine();
  virtual bool RadioIsShoutcast() { return false; }
  virtual std::wstring PossibleNewTitleArtist() { return {}; }
  virtual void RadioRecStart(const std::wstring& fileName);
  virtual void RadioRecStop();
  // The one recording flag, the engine's (a stop or a failed start clears it);
  // null: the executor keeps its own.
  virtual bool* RecordingFlag() { return nullptr; }
  virtual void SetEngineVolume(int volume);  // CKQPlayerVideo.SetVolume
  virtual void SendEvent(int event);
  virtual void ShowDebugOSD(bool on);
  // The one debug-overlay flag, the engine's (a stop clears it); null: the
  // executor keeps its own.
  virtual bool* DebugOverlayFlag() { return nullptr; }
  virtual void ShowStats(bool on);
  virtual void UpdateRendererParams();
  virtual void VideoSetAngle(int x, int y, int z, bool setManually);
  // The angles last sent to the engine (an open or a stop levels them).
  virtual void VideoGetAngles(int& x, int& y, int& z) { x = y = z = 0; }
  virtual void ShowSubs(bool hidden);
  virtual void ShowSubs2(bool shown);
  // The one subtitles-hidden flag, the player's; null: the executor keeps its own.
  virtual bool* SubsHiddenFlag() { return nullptr; }
  // Subtitle streams of track 1 or 2; 16-bit like the engine's.
  virtual int16_t GetSubsStreamsCount(int /*track*/) { return 0; }
  virtual int16_t GetSubsStreamIndex(int /*track*/) { return 0; }
  virtual void SetSubsStream(int track, int16_t index, int16_t count);
  virtual int SubsDelay() { return 0; }
  virtual void SetSubsPrefs();
  virtual void SubsFontInc();
  virtual void SubsFontDec();
  virtual void SubsCopyCurrentLinesCB();
  virtual void ApplyEndSound();
  virtual int GetAudioStreamsCount() { return 0; }
  virtual int GetAudioStreamIndex() { return 0; }
  virtual void SetAudioStream(int index, int count);
  virtual int SoundDelay() { return 0; }
  virtual void AudioChangeShift(int ms);
  virtual void SaveScreenshotsPack(const std::wstring& name);
  virtual void StopMedia();

  // TDirectShowHelper
  virtual bool HasVideo() { return false; }
  virtual bool HasAudio() { return false; }
  virtual void AdjustBCS(int brightness, int contrast, int saturation);
  virtual void SetBCS(int brightness, int contrast, int saturation);

  // Video and command helpers
  virtual void SetAspectRatio(int x, int y);
  virtual void ApplyCustomAspectRatio();
  virtual void StepZoomWithOSD(int dx, int dy);
  virtual void CycleAspectRatio();
  virtual void MapOSD();
  virtual void ChangePitch(int delta);
  virtual void ResetPitch();
  virtual void ResetPitchList();
  virtual std::wstring DetermineScreenshotDir(const std::wstring& /*fileName*/) { return {}; }

  // TMediaSettings: the entry's element, taken or created; false when there is none.
  virtual bool GetOrCreateInfoFn(const std::wstring& /*path*/, std::wstring& /*playPos*/,
                                 std::wstring& /*id*/) {
    return false;
  }
  virtual bool MediaSettingsFileExists() { return false; }  // "ms.xml" in the preferences folder
  virtual void ClearMediaSettings();                        // clears and deletes the file
};

// The main window's settings the executor reads and writes (its cache of
// the preferences).
struct TExecSettings {
  bool stAdvDir = false;
  bool stOnOpenResize = false;
  bool stAlterSpeedPause = false;
  bool stAdvSpeedVolume = false;
  bool stReversePlayTime = false;
  bool stEnableOE = false;
  int stRendererType = 0;
  bool stRendVidVSync = false, stRendVidAccurVsync = false, stRendVidAlterVSync = false,
       stRendVidFlushGPUBeforeVSync = false, stRendVidFlushGPUAfterPresent = false,
       stRendVidFlushGPUWait = false, stRendVidFrameTimeCor = false, stRendVidUse16235OR = false;
  int stOnTopIdx = 0;
  bool stPlaylistExternal = false;
  bool stFocusPL = false;
  bool stSearchBoxVisible = false;
  bool stOSDShowSize = false;
  bool stMinTL = false, stMinTLWindow = false;
  bool stVideoAspectRF = false;
  int stVideoAspectRatio = 0;
  int stSubsDelay = 0;
  int stVolumeStep = 5;
  bool stEnableHistory = false;
  int stPlayTimeHistory = 0;  // seconds
  int stSortTyp = 0;
  bool stOnOpenSeekLastPos = false;
};

// Slots of the main window's fallback command buttons.
enum TButtonSlot : int {
  kSlotFrameStep = 2, kSlotSpeedPlay = 4, kSlotFullScreen = 5, kSlotPlaylist = 8, kSlotMute = 10,
  kSlotScreenshot = 13, kSlotRepeat = 19, kSlotBookmarks = 28, kSlotOnTop = 31, kSlotRadioRecord = 35,
  kButtonSlots = 36,
};

// The slot of the fallback button that carries a command; -1 for none.
constexpr int ButtonSlotOfCommand(int id) {
  switch (id) {
    case 150: return kSlotFrameStep;
    case 104: return kSlotSpeedPlay;
    case 204: return kSlotFullScreen;
    case 206: return kSlotPlaylist;
    case 405: return kSlotMute;
    case 301: return kSlotScreenshot;
    case 268: return kSlotRepeat;
    case 270: return kSlotBookmarks;
    case 201: return kSlotOnTop;
    case 67: return kSlotRadioRecord;
    default: return -1;
  }
}

// The main window (TfrMain) with its panels, fallback buttons, picture model
// and on-screen display. Until the real window exists its settings and
// button states are kept here, so toggles still toggle.
class IMainWindowTarget {
 public:
  virtual ~IMainWindowTarget() = default;

  virtual std::wstring LoadedFileName() { return {}; }
  virtual bool IsVisible() { return true; }
  virtual bool IsAppIconic() { return false; }
  virtual TExecSettings& Settings() { return settings_; }
  virtual bool IsButtonDown(int slot) { return slot >= 0 && slot < kButtonSlots && buttons_[slot]; }
  virtual void SetButtonDown(int slot, bool down) {
    if (slot >= 0 && slot < kButtonSlots) buttons_[slot] = down;
  }
  virtual bool IsButtonEnabled(int /*slot*/) { return true; }

  virtual void CancelMouseAction();
  virtual void OSD(const std::wstring& text);  // COSDManager.Info
  virtual void SetCaption(const std::wstring& text, bool processMsg);
  virtual void RebuildCaption();

  // Playback
  virtual void ClsFlagSpeed();
  // The normal-speed volume the main window remembers for speed play.
  virtual int VolumeBeforeSpeed() { return 100; }
  virtual void Play(int bookmark, bool play);
  virtual void Pause(bool overrideDvdMenu);
  virtual void Stop();
  virtual void SpeedPlay(bool forced, int rate);
  virtual void StartPosDurInfoTimer();
  virtual void FrameStep();
  virtual void FrameBack();
  // The skip marks a marking command sets (ms; -1 leaves that mark as it is).
  virtual void MergeAutoSeekRange(int64_t start, int64_t end);
  virtual void FileInfo(int entryIndex);  // the file-information window
  // The playing entry's information text, also shown on the OSD with message.
  virtual std::wstring FileOSDInfo(const std::wstring& message);
  virtual std::wstring GetNameRecord(const std::wstring& titleArtist, const std::wstring& streamKind);
  virtual std::wstring PlayingStreamKind() { return {}; }  // StreamKindToStr of the playing entry
  // History: seconds the play in progress has lasted; SaveInfo records it.
  virtual int PlayedSeconds() { return 0; }
  virtual void SaveInfo();

  // Window
  virtual bool IsTimeLineFlag() { return timeLine_; }
  virtual void SetTimeLineFlag(bool on) { timeLine_ = on; }
  virtual void HideTimeLine();  // pnTL
  // Step 8 of the full-screen switch: the time-line panel's width and place.
  virtual void PlaceTimeLine(bool show);
  virtual void ToggleCPanel();
  virtual bool IsCPanelVisible() { return true; }
  virtual bool IsCPanelFloating() { return false; }
  virtual bool PinnedByCommand() { return false; }
  virtual void SetPinnedByCommand(bool on);
  virtual void SetStayOnTop(bool on);
  virtual void SetMinimizeRequested();
  virtual void ToggleMinimize();
  virtual void ResizeMaximize();
  virtual bool IsMaximized() { return false; }
  virtual void SetMaximizedFlag(bool on);
  virtual void ResizeFullScreen();
  virtual void ResizeUser();
  virtual void ResizeCenter();
  virtual void CenterForm();
  virtual void ResizeScaled(int scale, bool showInfo);
  virtual void FitWindowToVideo();
  virtual void RememberWindowSize();
  virtual void FocusKQ(bool onTop);
  virtual bool AudioSkinInUse() { return false; }
  virtual void ShowBrandBorder();
  virtual void Handle_ControlPanelsState_SwitchModes_Before();
  virtual void Handle_ControlPanelsState_SwitchModes_After();
  virtual int WindowWidth() { return 0; }
  virtual int VideoPanelWidth() { return 0; }
  virtual int VideoPanelHeight() { return 0; }
  virtual int PlaylistWidth() { return 0; }  // docked playlist
  virtual void SetPlaylistWidth(int width);
  virtual int FullScreenPlaylistWidth() { return 0; }  // kept in memory
  virtual void SetFullScreenPlaylistWidth(int width);
  virtual void SetLastZoomPercent(int percent);
  // lastRectBeforeZoom: all zero when nothing is remembered.
  virtual std::array<int, 4> RememberedRect() { return rect_; }
  virtual void SetRememberedRect(const std::array<int, 4>& r) { rect_ = r; }
  virtual std::array<int, 4> WindowBounds() { return {}; }
  virtual void SetWindowBounds(const std::array<int, 4>& r);  // without changing z-order
  virtual void SaveUserWindowSize();
  virtual void LoadUserWindowSize();
  virtual void SetTopmost(bool on);  // TSystemHelper.TopPosition of the main window

  // Picture model (TVideoPropsModel)
  virtual bool PictureModelExists() { return false; }
  virtual void SetZoom(int x, int y);
  virtual void SetOffset(int x, int y);
  virtual void MoveOffset(int dx, int dy);
  virtual void SetRatio(int x, int y);
  virtual void GeometryChanged();

  // Playlist panel
  virtual bool IsPlaylistVisible() { return false; }
  virtual bool IsPlaylistFloating() { return false; }
  virtual void ShowPlayList(bool show, bool useAlign);
  virtual void AdvancedPlaylist();
  virtual void PLAYLIST_SIZE();
  virtual void SetExtHotKeyMarker(int value);
  virtual bool ShowedByCmd() { return false; }
  virtual bool HiddenByCmd() { return false; }
  virtual void SetShowedHiddenByCmd(bool showed, bool hidden);
  // The search bar (pnPlayListBottom2) of the playlist panel.
  virtual bool IsSearchBarVisible() { return false; }
  virtual void SetSearchBarVisible(bool visible);  // placed at the top of the bottom bar
  virtual void ResetPlaylistSearch();              // also clears results and index
  virtual void RememberSearchBarVisible(bool visible);
  virtual void FocusSearchBox();
  virtual void StopInkSearchTimer();
  virtual void RefreshPlaylistButtons();
  virtual void Report();
  virtual void RenameFileName();

  // Sound, subtitles, video
  virtual void AddSubtitles();
  virtual void SubtitleProps();
  virtual bool AddSound();
  virtual void AudioProps();
  virtual void SoundMute();
  virtual void RefreshVolumeZone();
  virtual void VideoProps();
  virtual void ScreenShot(bool toClipboard);
  virtual void SaveThumbnails();

  // Service
  virtual bool RecentFilesExist() { return false; }  // MH
  virtual void ClearRecentFiles();                    // emptied and saved (SaveMH)
  virtual void NotifyNewVersion();
  virtual void NotifyNoNewVersion();

 private:
  TExecSettings settings_;
  std::array<bool, kButtonSlots> buttons_{};
  std::array<int, 4> rect_{};
  bool timeLine_ = false;
};

// The playlist grid (TPlayGrid) of the main window.
class IPlayGridTarget {
 public:
  virtual ~IPlayGridTarget() = default;
  virtual bool Exists() { return false; }
  virtual bool IsVisible() { return false; }
  virtual int SelIndex() { return -1; }
  virtual bool AnySelected() { return false; }
  virtual void PlaySelection(bool play);
  virtual void Delete();
  virtual void MoveUp();
  virtual void MoveDown();
  virtual void SelectAll();
  virtual void Scrolling();
  virtual void Repaint();
  virtual bool ShowBookmarks() { return false; }
  virtual void SetShowBookmarks(bool on);
  virtual void SetFocus();
  virtual void SearchFilesSelected();  // the selected files in the file manager
};

// Windows of other subsystems: folder mode and the full-screen browsers,
// open dialogs, radio and online windows, playlist windows, the scheduler.
// Each Show* call is show-or-front of its window, freed as its own rules say.
// The radio station window, which lives with the online services; the
// windows target's defaults use it once set.
struct TRadioWindowHook {
  std::function<void()> show;
  std::function<bool()> visible;
  // From the main window's tick: a new stream title, and the buffering
  // figure (-1: none); nothing while no radio window exists.
  std::function<void(const std::wstring& title)> changeTitle;
  std::function<void(int32_t percent)> progressBuf;
};
void SetRadioWindow(TRadioWindowHook hook);
bool RadioWindowShown();
void RadioWindowChangeTitle(const std::wstring& title);
void RadioWindowProgressBuf(int32_t percent);

class IWindowsTarget {
 public:
  virtual ~IWindowsTarget() = default;

  // Folder mode
  virtual bool FolderModeBuilt() { return false; }
  virtual void ToggleAdvDir(bool on);  // leaving is forced
  // The user's switch: with the playlist panel hidden and the mode on, it only shows the panel.
  virtual void SwitchAdvDir(bool on);
  virtual void AdvDirBuild();  // the folder-mode panel, when not built yet
  virtual void AdvDirShow();
  virtual void AdvDirPlaySelected();
  virtual void AdvDirNext();
  virtual void AdvDirPrev();
  virtual void AdvDirGoToFolder(const std::wstring& folder);
  virtual void AdvDirDeleteSelected();
  virtual void AdvDirToggleFoldersPanel();
  virtual void AdvDirTakeShownFolder();  // the shown folder becomes the playing folder
  virtual void RadioOnOff();

  // Full-screen file browser (TfrmOpenExDialog) and subtitle browser (TfrmSubsExDialog)
  virtual bool FileBrowserExists() { return false; }
  virtual void ShowFileBrowserTV();
  virtual void FileBrowserOpenSelected();
  virtual void FileBrowserCancel();
  virtual void FileBrowserAddToList();
  virtual void FileBrowserTVItemNext();
  virtual void FileBrowserTVItemPrev();
  virtual void FileBrowserTVDriveNext();
  virtual void FileBrowserTVDrivePrev();
  virtual bool SubsBrowserExists() { return false; }
  virtual void ShowSubtitleBrowserTV();
  virtual void SubsBrowserOpenSelected();
  virtual void SubsBrowserCancel();
  virtual void SubsBrowserItemNext();
  virtual void SubsBrowserItemPrev();
  virtual void SubsBrowserDriveNext();
  virtual void SubsBrowserDrivePrev();

  // Radio and online (TfrmRS_NewItem, TfrOpenURL, TfrmAddRadio)
  virtual void ShowStationAddUrl();
  // True when the window asked for the radio window on closing.
  virtual bool ShowOpenURL(bool addToPlaylist);
  virtual bool RadioWindowVisible();
  virtual void ShowRadioWindow();

  // Dialogs
  virtual void ShowHistory(bool askSort, int sortKind);
  virtual void ShowFilters();
  virtual void ShowAutoSeek();
  virtual void ShowCustomAR();
  virtual void ShowFavourites();
  // The delete-files window; deletes at once without showing when dontShow.
  virtual void ShowDelFiles(bool dontShow);
  virtual void ShowJumpToFile();
  virtual void ShowPlManager();
  virtual void ShowScheduler(bool onTop);

  // Advanced playlist window (TfrAdvPList)
  virtual bool AdvPlaylistExists() { return false; }
  virtual bool AdvPlaylistVisible() { return false; }
  virtual void AdvPlaylistSelectionToGrid();
  virtual void AdvPlaylistVolumeFollows(int volume);
  virtual void AdvPlaylistShuffleRefresh();
  virtual void AdvPlaylistToFront();
  virtual void AdvPlaylistTotals();
};

// The core object and the system helper.
class ISystemTarget {
 public:
  virtual ~ISystemTarget() = default;
  virtual void OnAppExit();
  virtual void SetRestartFlag(bool on);
  virtual bool RestartFlag() { return false; }
  virtual void Alert(const std::wstring& text);
  virtual void PutStringIntoClipBoard(const std::wstring& text);
  virtual void ShellOpen(const std::wstring& path);  // verb "open", shown normally
  virtual void OpenUrlMaximized(const std::wstring& url);
  virtual bool DirectoryExists(const std::wstring& /*path*/) { return false; }
  virtual bool FileExists(const std::wstring& /*path*/) { return false; }
  // First file matching the mask in the folder; empty when none.
  virtual std::wstring FirstFileMatching(const std::wstring& /*folder*/, const std::wstring& /*mask*/) {
    return {};
  }
  virtual void GetCDROMType(const std::wstring& drive, std::vector<std::wstring>& tracks);
  virtual bool CheckDVDPath(wchar_t /*letter*/, int /*kind*/, std::wstring& /*startFile*/) { return false; }
  // Switches the process to failing critical errors silently; gives the old mode.
  virtual unsigned SilentErrorMode() { return 0; }
  virtual void RestoreErrorMode(unsigned mode);
  virtual bool SelectFolder(const std::wstring& start, std::wstring& chosen);
  virtual void ToggleMonitorPower();
  virtual void SleepPC();
  // Year, month, day of today.
  virtual std::array<int, 3> Today() { return {2000, 1, 1}; }
  // Posted: after the current handler returns. Sent: the command center's ProcessCommand.
  virtual void PostCommand(int id, int lParam);
  virtual void SendCommand(int id);
};

}  // namespace kq

namespace kq {

// TAppLogic's open, add, save and settings actions as the executor calls them.
class IAppActionsTarget {
 public:
  virtual ~IAppActionsTarget() = default;
  virtual void PlayListOpenFiles();
  virtual void PlayListAddFiles();
  virtual void PlayListAddFolder();
  virtual void PlayListSaveAs();
  virtual void PlayDVDDisc(int kind);  // 0 any, 1 DVD or removable, 2 Blu-ray, 3 audio CD
  virtual void PlayDVDfromHDD();
  virtual void PlayDVDfromHDDWithoutMenu();
  virtual void OnPrefs();
  virtual void OnHelp();
  virtual void About();
  virtual void UpdateWND();
  virtual void OnShutDown();
};

}  // namespace kq
