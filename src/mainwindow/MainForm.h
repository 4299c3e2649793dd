#pragma once
// The player's main window: a borderless form on which the skin draws,
// holding the docked playlist, the control panels and the window's timers,
// and receiving every command, window message and input event.
#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CoreNeighbours.h"
#include "mainwindow/ExtHotKeys.h"
#include "mainwindow/MainFormLogic.h"
#include "mainwindow/MainFormState.h"
#include "mainwindow/TickRules.h"
#include "mainwindow/MouseAreas.h"
#include "mainwindow/MouseZones.h"
#include "mainwindow/WindowGeometry.h"

#include "mainwindow/PanelRules.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/PlaybackButtons.h"
#include "mainwindow/ThumbButtons.h"
#include "mainwindow/SearchBox.h"
#include "mainwindow/WindowFit.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "playback/PlayerWindow.h"
#include "playback/SkipIntervals.h"
#include "playlist/PlayGrid_win.h"

namespace kq {

class CKQPlayerVideo;
class COSDManager;
class COSDPanel;
class TVideoPanel;
class THoverButton;
class IOsdHost;
class TBrandBorder;
class THistoryFeed;
class ISkinPlayer;
class TMainSkinPlayer;
struct TSkinParts;
struct TOptiInfo;
class TVideoPropsModel;
class TPlayer;
class TPlayList;
class TRadioEventHost;
class TfrPreview;
class TfrTimeline_Hint;
class TfrInfo;
struct TInfoLiveState;
struct TGridColors;
class TPlayEntry;
class TFullPopupMenu;
class TBitmap;
class TTaskbar;
class TfrScheduler;
class ISchedulerHost;
class TImageList;
struct TMenuState;
struct TMenuClick;
struct TKeyDownPlan;
struct TMouseKeys;

class TfrMain : public TForm, public IMainWindow, public IPlayerWindow, public IPlayGridSink {
 public:
  // Window class other programs (the installer, a second copy) find the player by.
  static constexpr const wchar_t* kClassName = L"CorvalynFront";

  TfrMain();            // creates the window, then FormCreate
  ~TfrMain() override;  // FormDestroy
  TfrMain(const TfrMain&) = delete;
  TfrMain& operator=(const TfrMain&) = delete;

  HWND Handle() const override { return TControl::Handle(); }
  void Show() const { ShowTopWindow(Handle()); }

  // Life cycle, as the core calls it.
  void PosingWindow(bool flag) override;
  void ShowMain() override { Show(); }
  void HideMain() override { ShowWindow(Handle(), SW_HIDE); }
  void Initialize() override;
  void PostponedPowerInit() override;
  void ShowSearchHint() override { WriteSearchHint(); }
  void OnStartResize(bool closedInFullScreen) override;
  // With the start resize rule on, a playlist leaving too little room narrows and the window takes its size again.
  void NarrowPlaylistAtStart();
  // Called before the window is made: from then until RunHeldCommands at
  // the end of startup, commands wait, then run in order.
  static void HoldEarlyCommands() { holdFromStart_ = true; }
  void RunHeldCommands();
  void Finalize() override;
  std::wstring LoadedFileName() const override;
  void StopCoreTimer() override;
  void ResetCaption() override;  // the idle taskbar title
  // A fixed text on the caption line (the taskbar title keeps the product) until an empty one.
  void ShowCaptionText(const std::wstring& text) override;
  void ShowStartLogo() override {
    if (MainSettings().stShowSkinLogo) LoadCoverMode(L"empty", L"");
  }
  void ProcessMessages() override { PumpMessages(); }
  // With an on-top mode the next tick applies it again.
  void ResetTopmostState() override {
    if (MainSettings().stOnTopIdx > 0) onTop_ = false;
  }

  // Fills the settings cache (MainFormSettings_win.cpp).
  void UpdateSettings();
  // The extended hot keys' settings, read while they are on.
  void ReadExtHotKeySettings();
  int RejimNumKey = 1;  // the extended hot keys' current mode
  // CPU sampling and its timer as "Core.CpuUsage" says.
  void RefreshCPUUsage();
  // The renderer's clean-up after a file took the battery indicator with it:
  // the next battery tick sends the charge again, changed or not.
  void BatteryIndicatorGone() { lastBatteryLevel_ = kBatteryNotSent; }

  // Message 1035: the renderer library has an event waiting.
  static constexpr UINT kVideoEventMessage = WM_USER + 11;
  // The taskbar thumbnail's refresh, run once for the asks before it.
  static constexpr UINT kThumbRefreshMessage = WM_USER + 12;
  void SetVideoEventHandler(std::function<void()> handler) { onVideoEvent_ = std::move(handler); }

  // The player controller, its engine and the playlist while they exist.
  void AttachPlayer(TPlayer* player, CKQPlayerVideo* video, TPlayList* list);
  TPlayer* AttachedPlayer() const { return player_; }
  CKQPlayerVideo* AttachedVideo() const { return video_; }

  // What the player controller asks of the window.
  void SetCaption(const std::wstring& s) override;
  // The separate playlist window's line beside its position bar.
  std::wstring AdvPlaylistPositionText(int64_t pos, int64_t dur);
  // Milliseconds since the playing stream connected; 0 when none has.
  int64_t StreamConnectedMs() const;
  void EnableInterfaceTimer() override;
  int64_t GlobalPos() override;
  int32_t GetPlayerState() override;
  bool IsFullScreen() override { return fullScreen_; }
  bool IsMaximized() override { return maximized_; }
  // The loaded pack is of kind audio: the window commands maximize for full screen.
  bool AudioSkinLoaded() const { return audioSkinLoaded_; }
  bool MuteDown() override { return CommandDown(405); }
  std::wstring Text(const std::wstring& key) override;
  void SetHistoryOpening(bool opening) override;
  void SeedHistoryItem(const std::wstring& file, const std::wstring& hash, bool audioOnly) override;
  void AttachHistory(THistoryFeed* feed) { history_ = feed; }
  // The DirectShow helper's flags and the system volume (MainFormServices_win.cpp).
  void CheckForAV() override;
  bool HasVideo() override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() override;
  // The command roads (MainFormServices_win.cpp).
  void Cmd(int32_t id) override;
  void ProcessCommand(int32_t id) override;
  void ExecuteCommand(int32_t id) override;
  int32_t GridSelIndex() override;
  // The taskbar button (MainFormTaskbar_win.cpp).
  void Win7_UpdateThumbButtons(bool initPhase) override;
  void Win7_UpdateProgress(int64_t dur, int64_t pos) override;
  void SetSubsDelayCache(int64_t delay) override;

  // Playback and window operations the commands run.
  void Play(int bookmark, bool doPlaying) override;
  void Pause(bool ignoreDvdMenu) override;
  void Stop();
  // Play released, stop latched, speed play released, "App.SuperPlay" 0 and the logo.
  void ShowStoppedState();
  void SoundMute();
  void SetMuteDown(bool down) { SetCommandDown(405, down); }
  void ResizeFullScreen();
  void ResizeUser();
  // Painting frozen during a relayout (only where the desktop composes).
  void LockWindowRepaint(HWND target);
  void UnlockWindowRepaint(HWND target);
  HWND RepaintTarget() const;

  // Size and place of the window (WindowGeometry_win.cpp).
  void ResizeScaled(int32_t scale, bool showInfo) override;
  void CenterForm() override;
  void SetOpenFileState(bool on) override { openFile_ = on; }
  void ResizeCenter();
  void ResizeMaximize();
  void RememberWindowSize(int w, int h);
  void RestorePreviousWindowSize();
  TRect GetNearestMonitor();
  const TMonitorInfo* GetNearestMonitorM(TMonitorInfo& out);
  TRect GetVideoRect(bool ignorePanelsVisibility);
  void SetVideoRect(const TRect& r, bool ignorePanelsVisibility);
  void SaveCurrentWindowPosSize();
  // The windowed place, as the exit keeps it (not in full screen or minimized).
  void SaveWindowPlace();
  void OnSizing(int edge, RECT& r);
  void FormCanResize(int& width, int& height);
  void ShowBrandBorder(bool on);
  void SetMaximizedFlag(bool on);
  int PlaylistWidth() const;
  void SetPlaylistWidth(int width);
  std::array<int, 4> WindowPlace() const;  // left, top, right, bottom
  void SetWindowPlace(const std::array<int, 4>& r);
  // The "OnUserSize" preset of commands 211 and 212.
  void SaveUserWindowSize();
  void LoadUserWindowSize();
  // The control panel shown by its command stays while the mouse leaves.
  bool PinnedByCommand() const { return cpanelPinned_; }
  void SetPinnedByCommand(bool on) { cpanelPinned_ = on; }
  void MMashtab(int dir);
  // A picture is shown: the helper says so or the engine has a picture size.
  bool PictureShown();

  // On-screen display (OsdMain_win.cpp).
  void OSDInfo(const std::wstring& text, int32_t additionalDur, bool overVideoOnly) override;
  void OSDInfoEx(const std::wstring& text, int additionalDur, int addToFontSize, bool overVideoOnly, bool ignoreChecks,
                 bool isInfoLine);
  void MapOSD() override;
  void TemporarilyDisableOSD(bool on) override;
  COSDManager* OSD() const { return osd_.get(); }
  COSDPanel* OSDPanel() const { return osdPanel_.get(); }
  // Row `row` of a colour map of the skin; false without it.
  bool SkinColor(const wchar_t* ref, int row, COLORREF& out) const;
  // The "font" the skin names for its playlist part; empty without one.
  std::wstring SkinPlaylistFont() const;

  // Playback actions with their button, model and screen states (MainFormPlayback_win.cpp).
  void SpeedPlay(bool forced, int32_t specificSpeed) override;
  bool SpeedSwitchChangingVolume() override;
  void SetSpeedSwitchChangingVolume(bool on) { speedVolumeChanging_ = on; }
  // A speed chosen in the menu: speed play latched, play and stop released.
  void ShowSpeedChosen() { ApplyPlayStates(TPlayAction::SpeedChosen); }
  void SpeedVolume(int32_t volume);
  void GiveBackSpeedVolume();
  void SetNormalSpeedVolume(int32_t volume) override { normalSpeedVolume_ = volume; }
  int32_t NormalSpeedVolume() const { return normalSpeedVolume_; }
  void RefreshControlPanelButtons();
  void RestoreState();
  void EnableControls(bool value) override;
  void EnableFallbackButton(int32_t command, bool enabled) override { SetCommandEnabled(command, enabled); }
  void RefreshPlaylistButtons() override;
  void SetStayOnTop(bool onTop);
  void RefreshStayOnTopUsingCurrentState();
  void UpdateOnTopState(int32_t mode);
  void FrameStep();
  void FrameBack();
  void MouseVisibility(bool visible);
  void UpdateMainGlobalPos(int64_t pos) override;
  // After a seek the tick reads the engine at once, paused or not.
  // Also arms the position/duration texts for the next quarter mark.
  void StartPosDurInfoTimer() override;
  void StopPosDurInfoTimer();
  void SetApplicationTitle(const std::wstring& title) override;
  void FileOSDInfo() override { FileOSDInfoText(L"", false); }
  std::wstring FileOSDInfoText(const std::wstring& addStr, bool ignoreDisabledCheck);
  // The player state, the cached position and the pressed buttons, for the test hooks.
  std::wstring DescribeState() const override;
  std::wstring DescribePicture() const;
  std::wstring DescribeGridSelection() const;
  // A fallback button's Down and Enabled states, by command.
  bool CommandDown(int32_t command) const;
  void SetCommandDown(int32_t command, bool down);
  bool CommandEnabled(int32_t command) const;
  void SetCommandEnabled(int32_t command, bool enabled);
  // Screenshots (Screenshot_win.cpp): to a file or the clipboard, a thumbnail sheet.
  void ScreenShot(bool toClipboard);
  void SaveThumbnails();
  // The screenshot's full name for a media name, or its folder only.
  std::wstring ScreenshotTarget(const std::wstring& name, bool folderOnly, bool forceBmp = false);
  // The picture model the controller applies and saves (MainFormPicture_win.cpp).
  bool HasVideoModel() override;
  TVideoPropsModel* VideoModel() { return videoModel_.get(); }
  void CreateVideoModel() override;
  void ResetVideoModel() override;
  void GetZoom(int32_t& x, int32_t& y) override;
  void SetZoom(int32_t x, int32_t y) override;
  void GetAspectRatio(int32_t& x, int32_t& y) override;
  void SetAspectRatio(int32_t x, int32_t y) override;
  int32_t LastZoomPercent() override { return State.LastZoom; }
  void GetAngles(int32_t& x, int32_t& y, int32_t& z) override;
  void StepZoomWithOSD(int32_t dx, int32_t dy);
  // The picture's pan; a change reaches the engine with PictureGeometryChanged.
  void SetPictureOffset(int32_t x, int32_t y);
  void MovePictureOffset(int32_t dx, int32_t dy);
  void PictureGeometryChanged();
  void ApplyWheelZoom(const TWheelZoom& z, bool pointZoom);
  // The engine's host the picture model pushes its geometry through.
  class IPlayerVideoHost* VideoHost = nullptr;
  // Panels (MainFormPanels_win.cpp).
  bool ControlPanelVisible() override { return pnControl && pnControl->Visible(); }
  bool CaptionBarVisible() const { return KQCaption && KQCaption->Visible(); }
  // Shown for good, not only while the mouse is over its place.
  bool ControlPanelShownForGood() { return ControlPanelVisible() && !cpanelHoverShown_; }
  // Shown and lying over the video rather than beside it.
  bool ControlPanelOverVideo();
  void HoverCPanelShow(bool enabled, bool capVis);
  void CaptionVisibility();
  void ToggleCPanel();
  void TogglePanels(bool inheritVideoRect) override;
  void Handle_ControlPanelsState_OnPlayerStart();
  void Handle_ControlPanelsState_SwitchModes_Before();
  void Handle_ControlPanelsState_SwitchModes_After();
  void TimeLineRule();
  void PlaceTimeLineStrip();
  // A colour picked on the settings page shows on the strip at once.
  void SetTimeLineColors(int32_t left, int32_t right) {
    minTlLook_.colorLeft = left;
    minTlLook_.colorRight = right;
    PlaceTimeLineStrip();
  }
  // Lays the picture out in the video panel again; while a file opens the
  // player refuses, so it is owed and done by the tick once the file is open.
  void RelayVideo();
  // A press or drag on the minimal time line seeks there.
  void WireTimeLineStrip();
  void StripSeekTo(int x);
  // The cursor stays for "Mouse.TimeOut" seconds after the mouse was used.
  void ResetMouseTimeOut();
  TMinTLPlace minTlLook_{0, 0, 5, 33023, 8421504};  // height and colours from the settings pass
  // The file-information window (MainFormInfo_win.cpp): FileInfo opens or
  // refills it, FileInformation closes it or opens it for the playing entry,
  // FileInfoRequest (the commands) closes it when it already shows the entry.
  void FileInfo(int32_t entryIndex);
  void FileInformation();
  void FileInfoRequest(int32_t entryIndex);
  // After a start: a shown information window closes and opens again for
  // the new file (command 60, 300 ms later); a shown settings window comes
  // to the front.
  void ReopenInfoWindow();
  void SettingsWindowToFront();
  TfrInfo* InfoWindow() const { return info_.get(); }
  // Queues the playlist's background check (shown playlist, "PlayList.CheckDFOpenPL").
  std::function<void()> QueuePlaylistCheck;
  // The DVD's menu or title and chapter text for the caption.
  std::function<std::wstring()> DvdCaptionText;
  // The separate playlist window's volume bar takes a volume set here.
  std::function<void(int)> VolumeBarFollows;
  // The separate playlist window's list takes the skin's colours again.
  std::function<void()> AdvPlaylistTakesSkinColors;
  // Its colours from the skin's "Color.PL" strip; its own defaults without one.
  void AdvPlaylistSkinColors(TGridColors& c) const;
  // The separate playlist window takes the grid's selection, or its changed rows.
  std::function<void(bool listChanged)> AdvPlaylistFollowsGrid;
  // The separate playlist window, when shown, marks the playing entry.
  std::function<void()> AdvPlaylistShowsPlaying;
  // Shows or hides the separate playlist window ("Playlist.External").
  std::function<void(bool show)> ShowExternalPlaylist;
  std::function<bool()> ExternalPlaylistShown;
  // Fills an entry's media facts before a template reads them.
  std::function<void(TPlayEntry&)> RetrieveEntryInfo;
  // The player's live values for the information templates.
  TInfoLiveState InfoLive();
  // Layout services (MainFormFit_win.cpp).
  void FitWindowToVideo();
  void ApplyCmdLineWindowParams();
  void PLAYLIST_SIZE();
  void FormResize();
  bool IsMinimized() const;
  void FullRepaint();
  void MyMenuMove();
  // The video panel over the whole window but its last row (full screen).
  void RefreshVideoPanelDimensions();

  // Puts the named skin on the window (MainFormSkin_win.cpp); the built-in
  // one when the name is empty, "<KQRurez>", or its pack cannot be used.
  void LoadSkin(const std::wstring& name);
  // Frees the skinned parts; the plain panels show again.
  void RemoveKQS();
  // The idle picture of the video panel (MainFormSkin_win.cpp).
  void LoadCover(const std::wstring& fileName) override;
  void LoadCoverMode(const std::wstring& mode, const std::wstring& fileName);
  void ShowLogo() override;
  // A file started: the pair's skin for its media (the player names none).
  void SwitchVisualView() override { SwitchVisualView(L"", false); }
  void SwitchVisualView(const std::wstring& name, bool forceAudio);
  // The window's side of the core's skin reload: the named skin with the
  // playlist's width kept, the idle picture, the audio skin's playlist.
  void ReloadSkinKeepingPlaylist(const std::wstring& name);
  void FitPlaylistToView();
  void FitVideoViewWidths(int pictureMin);
  void EnterAudioView(const std::wstring& audioSkin);
  void LeaveAudioView(const std::wstring& videoSkin);
  const std::wstring& CurSkinName() const { return curSkinName_; }
  TVideoPanel* VideoPanel() const { return videoPanel_; }
  // The fallback command buttons by slot: the one record of their commands' Down and Enabled states.
  static constexpr int kHoverButtons = 36;
  void SetHoverDown(int slot, bool down);
  THoverButton* HoverButton(int slot) const { return slot >= 0 && slot < kHoverButtons ? hoverButtons_[slot] : nullptr; }

  // The stream kind of the audio source filter's last connect.
  const std::wstring& RadioStreamKind() const { return radio_->StreamKind; }
  void ClearRadioStreamKind() { radio_->StreamKind.clear(); }
  void SetRadioStreamKind(const std::wstring& kind) { radio_->StreamKind = kind; }
  // The full path of a radio recording for the title and stream kind.
  std::wstring GetNameRecord(const std::wstring& title, const std::wstring& streamKind);
  // A stream recorded automatically in one file a title: its recording is
  // due and starts with the stream's first title (or the post-recording tick).
  void ArmPostRecording(bool armed) { postRecArmed_ = armed; }
  bool PostRecordingArmed() const { return postRecArmed_; }
  // What the post-recording tick does once: start recording (command 65).
  void PostRecTimerTick();

  // Minimize and restore (MainFormMinimize_win.cpp): to the taskbar or the
  // tray, with the pause and resume "OnMinimize" asks for.
  void Minimize();
  void Restore();
  void ToggleMinimize();
  // Runs the command now, or once the file being opened is open: the
  // player drops playback commands while it opens one.
  void CmdWhenOpened(int32_t id);
  void RunCommandsAfterOpen();
  void OnAppMinimize();
  void OnAppRestore();
  void SetMinimizeRequested() { minimizeRequested_ = true; }
  void SecondWindowHide();
  void SecondWindowShow();
  void RestoreMinimizedWindows();
  void BringFormsToFront();
  void SupressScreenSaver(bool flag) override;
  // A new file forgets the hot area's return place.
  void ResetZoneJumpOrigin() { zone_.JumpOrigin = 0; }
  // Brings a window of ours up above the main window.
  void PopupForm(HWND form);
  void FormDeactivate();

  // System notifications (MainFormSystem_win.cpp).
  // The main loop's hook: the registered close message, the extra buttons.
  void OnAppMessage(MSG& msg, bool& handled);
  void WMPowerBroadcast(WPARAM event);
  void OnDisplayChange();
  void AlertFileIsBroken();
  void NotifyNewVersion();
  // The full context menu at the cursor; over the position display with the
  // speed gesture's switches on, the speed range instead.
  void CallPopup();
  // The skin's position text lies at that screen point.
  bool OverPositionDisplay(POINT screen) const;

  // Files dropped on the window (MainFormDrop_win.cpp).
  void OnDropFiles(const std::vector<std::wstring>& files, POINT at);

  // The notification-area icon (MainFormTray_win.cpp).
  static constexpr UINT kTrayCallbackMessage = WM_APP;
  void AddTrayIcon();
  void DeleteTrayIcon();
  void RefreshTrayIcon(const std::wstring& s, int32_t operation) override;
  int32_t TrayState() override { return State.TrayUsed; }
  void ShowBalloonTrayTip(const std::wstring& title, const std::wstring& body);
  void OnTrayClick(LPARAM mouseMessage);
  void WMWheelNotify(WPARAM delta);
  // 0 left click, 1 left double click, 2 middle click.
  void TrayClickAction(int kind);
  bool TrayIconShown() const { return trayIconShown_; }
  static HWND GetTrayWindow();

  // Media tasks (MainFormMediaTasks_win.cpp): a subtitle or a sound file
  // for the playing media through an open dialog, the playlist's report.
  bool AddSubtitles();
  bool AddSound();
  void Report();

  // Run-time state shared by the window's parts.
  TMainFormState State;

  // Panels and controls of the form.
  TSplitter* spPlayList = nullptr;
  TPanel* pnControl = nullptr;
  TPanel* pnAdvanced = nullptr;
  TPanel* pnStandard = nullptr;
  TPanel* pnPlayList = nullptr;
  TPanel* pnPlayListBottom = nullptr;
  TPanel* pnPlayListBottom2 = nullptr;
  TEdit* edtSearch = nullptr;
  TPanel* pnTL = nullptr;
  TPanel* pnTL_Left = nullptr;
  TPanel* pnTL_Right = nullptr;
  TPanel* KQCaption = nullptr;
  TPanel* pnVideo = nullptr;
  // The bitmap frame; the form's panels lie in its holder.
  std::unique_ptr<TBrandBorder> BrandBorder;

  // The playlist grid in pnPlayList while the playlist exists (MainFormGrid_win.cpp).
  TPlayGrid* Grid() const { return playGrid_.get(); }
  void ShowPlayList(bool visible, bool useAlign);
  // Set while the interface settings page shows the playlist again to
  // apply its look: the focus stays where it is.
  bool PlayListReshowing = false;
  void AdvDirApplyFonts();  // the folder panel's lists take the playlist's font and colours
  bool PlayListVisible() const { return pnPlayList && pnPlayList->Visible(); }
  void SetSearchBarVisible(bool visible);
  void RepaintGrid() {
    if (playGrid_) playGrid_->Invalidate();
  }
  // The grid, the playlist panel and the search box take the skin's (or the settings') font and colours.
  void SkinTheGrid();

  // The seek preview (SeekPreview_win.cpp): the hovered seek bar asks for it.
  void SetSeekPreview(bool allowed, int64_t duration) override;
  HWND PreviewPanelHandle();  // creates the preview window on first use
  void ClosePreview();
  void SeekBarHover(int x, int barWidth, bool middleHeld, int64_t durationMs);
  void SeekBarLeave();
  // At the cursor's x, above the control panel, or just above the cursor's y when given.
  void PlacePreviewWindow(int x, std::optional<int> cursorY = std::nullopt);
  // A hidden preview takes its kept width and the picture's shape.
  void SizeHiddenPreview();
  void PreviewSeekTo(int64_t pos, bool update);
  bool PreviewWheel(int delta);
  TfrPreview* Preview() const { return preview_.get(); }
  bool PreviewAvailable() const { return previewAvailable_; }

  // The loaded file's skip intervals (MainFormSkip_win.cpp); the skip-list
  // dialog reads and edits the same list. The playlist clears and loads it
  // as files open.
  TSkipIntervals SkipList;
  void ClearSkipIntervals();
  void LoadSkipList(const std::wstring& skipFile, const std::wstring& media);
  // The marking commands' marks (ms; -1 leaves one as it is), merged once both are set.
  void SetAutoSeekMarks(int64_t start, int64_t end);
  void MergeAutoSeekRange();
  // After an edit: the interval bookmarks, the ".skip" file when saved
  // automatically, the seek bar.
  void SkipListChanged();
  // After the skip-list dialog, which keeps the ".skip" file itself: the
  // bookmarks and the seek bar only.
  void SkipListEdited();
  // The seek bar's right button (the seek bar's own rules decide).
  void SeekBarRightPress();
  void SeekBarMovedAway();
  void SeekBarMarkHint(bool show, int64_t ms);
  void SeekBarMarked(int64_t startMs, int64_t endMs, int64_t durationMs);
  bool SeekBarDeleteAt(int x, int width);
  void SeekBarRightRelease(bool popup);
  void SeekBarMiddlePress(int x, int width, bool shift);
  void CloseTimelineHint();

  // The video panel's mouse and the window's wheel (VideoPanelMouse_win.cpp).
  void pnMovieMouseDown(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  void pnMovieMouseUp(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  void pnMovieMouseMove(TControl& sender, TShiftState shift, int x, int y);
  void pnMovieDblClick();
  void pnControlDblClick();
  // Ends every held gesture (a dialog or another command takes the input).
  void CancelMouseAction();
  void ClsFlagSpeed();
  void LeaveSpeedGesture(bool atRelease);
  void OnMouseWheel(WPARAM wp, LPARAM lp);
  // The full context menu at a screen point.
  void ShowFullPopup(int x, int y);
  // The context menu at the cursor as the playlist's menu (the separate
  // playlist window's right click).
  void ShowPlaylistPopup();
  // The hot areas of the video panel (MouseAreas_win.cpp); points are screen points.
  bool HotAreasOn() const;
  int32_t AreaUnderPress(POINT cursor) const;  // the last hit wins; 0 none
  bool IsAnyVideoPanelAreaClicked(POINT cursor) const;
  int32_t TestArea(POINT cursor);  // the first hit wins, into State.HoverArea and HoverAreaFunc
  void TakeRegulatorSnapshot();
  bool AreaDrag(POINT cursor, bool shift, bool ctrl);  // true: the area's regulator took the move
  void AreaClick(POINT cursor, bool shift);
  void AreaFrameHover(POINT cursor, bool shift);
  void AreaFrameRightClick(POINT cursor, bool shift);
  void EraseAreaFrame(const wchar_t* logLine);
  // The edge zones' regulator bar (MouseZones_win.cpp).
  void ReadMouseRegSettings();
  void CreateZoneBar();
  bool MouseZoneBarShowing();
  void MouseZoneWheel(int delta);
  void TrackMouseZones(POINT cursor, bool leftHeld);
  void HideMouseZoneOSD();
  void RefreshVolumeZone();
  void ShowMouseZone(int zone);
  void RedrawAfterPlaylistChange();
  TPanel* pnReg = nullptr;
  TPanel* pnReg1 = nullptr;
  TPanel* pnReg2 = nullptr;
  // What the mouse asks of parts built elsewhere: the search box's typing,
  // the seek bar's hover and time tooltip, the advanced playlist's volume bar.
  void ResetPlaylistSearch();
  void FocusSearchBox();
  void ShowScheduler();
  bool IsSchedulerVisible() const;
  void SchedulerToFront();
  void ExecutePowerOffSchedulerAction();
  void StopInkSearchTimer();
  void LeaveSeekBarHover();
  void SyncAdvPlayListVolume();

  // The form's timers, by name ("Timer", "tmrCPU"...); null for an unknown name.
  TTimer* FindTimer(const std::wstring& name);

  // The context menu (MainFormMenu_win.cpp): the menu of the panels, rebuilt
  // by OnFullPopup each time it opens; ShowFullPopup opens it at a screen point.
  TFullPopupMenu* pmFull = nullptr;
  void OnFullPopup();
  // The skin's menu pictures and colours, after every skin change.
  void SkinMenuImages(std::unique_ptr<TBitmap> checked, std::unique_ptr<TBitmap> colors,
                      std::unique_ptr<TBitmap> pics, std::unique_ptr<TBitmap> bg);
  // A menu opened: the tick keeps the cursor until a menu handler releases it.
  bool MenuCursorHideBlocked() const;
  // " menu=open menuflag=1 menusel=... menubuildus=... menuitems=a|b menuchecked=a|b" for the test hooks.
  std::wstring DescribeMenu() const;
  // The menu's list of sound devices is read again at its next opening.
  static void ForgetMenuSoundDevices();
  // What the quick popups, special menus and submenus read of the player,
  // and their items' clicks: false for an item of another menu; keepCursor set
  // when the item leaves the cursor's hold as it is (MainFormMenuParts_win.cpp).
  void FillMenuParts(TMenuState& state);
  bool MenuPartsClick(const TMenuClick& click, bool& keepCursor);
  // The favourites files menu over `owner` (the favourites window) at the cursor.
  bool ShowFavoritesFilesMenu(TControl* owner);  // true: a file was chosen
  void OpenSavedPlaylist(int index);
  void OnAdvDirItem(int id);
  void ApplyMinTimeLineSwitch();
  // The loaded file opened again at its position.
  void ReloadAtSamePosition();
  // After the compact audio layout was switched from the menu: the playlist
  // fills the window for the audio skin, or gives the picture room again.
  void FitPlaylistToSkin(bool audio);
  void SetAudioSkinLoaded(bool on) { audioSkinLoaded_ = on; }
  // An option chosen from a menu reaches the copies of the settings the
  // player, the playlist, the engine and the folder panel keep.
  void SettingsFollowMenu();
  // The grid's rows follow the skin's font in the compact height.
  void NewGridFont();
  // The hot areas' geometry, their hover result and their settings (MouseAreas_win.cpp).
  TAreaGeometry AreaGeometry() const;
  int32_t HoverArea() const;
  void ReadMouseAreaSettings();

  // The control panels, the caption bar and the playlist side (PanelMouse_win.cpp).
  void WirePanelMouse();
  void pnControlMouseDown(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  void pnControlMouseUp(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  void ClearControlReleaseFlags();
  // After the menu a right release on the control panels opened has closed.
  void EndControlMenuRelease();
  void pnPlayListMouseDown(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  void pnPlayListMouseMove(TControl& sender, TShiftState shift, int x, int y);
  void pnPlayListMouseUp(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  void spPlayListMoved();
  // The drop menu: where dropped files go; shown at a screen point.
  TPopupMenu& DragToPLMenu();
  void PopupDragToPL(POINT at);

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  struct TTimerSpec;
  static const TTimerSpec kTimers[];

  static inline bool holdFromStart_ = false;
  bool holdingCommands_ = holdFromStart_;

  // The taskbar button (MainFormTaskbar_win.cpp).
  std::unique_ptr<TTaskbar> tbTaskbar;
  std::unique_ptr<TImageList> w7tb;
  TThumbBar thumbBar_;
  bool updateTbIcons_Job = false;  // a refresh is posted
  bool thumbInitPending_ = false;
  void RunThumbRefresh();
  bool HandleTaskbarMessage(UINT msg, WPARAM wp, LRESULT& result);
  void tb_PlaylistPrevExecute();
  void tb_PlaybackStopExecute();
  void tb_PlaybackPlayPauseExecute();
  void tb_PlaylistNextExecute();
  void tb_FullscreenExecute();
  std::vector<int> heldCommands_;

  void CreateParams();
  void FormCreate();
  // The steps of FormCreate.
  void StartCoreTimer();
  void InitState();
  void InstallHintWindow();
 public:
  // The application's hint handler while no dialog holds it.
  void OnShowHint(std::wstring& hintStr, bool& canShow, THintInfo& info);

 private:
  void InstallExceptionHandler();
  void FormDestroy();
  void CreatePanels();
  void CreateTimers();
  void CreatePlayGrid();
  void PlaceGrid();
  void pnPlayListResize();

  // The grid's reports.
  bool GridKey(UINT vk, bool shift, bool ctrl, bool alt) override;
  void GridMoveWindow() override;
  LRESULT GridWheelOutside(WPARAM wp, LPARAM lp) override;
  void GridHint(int32_t entry) override;
  void GridDragWindow() override;
  bool GridUrlAlive(const std::wstring& url) override;
  void GridMouseEnter() override;
  void GridMouseLeave() override;
  void GridFollowers(bool listChanged) override {
    if (AdvPlaylistFollowsGrid) AdvPlaylistFollowsGrid(listChanged);
  }
  void GridMouseDown(int button, bool leftHeld) override;
  void GridMouseUp(int button, bool leftHeld) override;
  void ApplyLogFileRule();
  void ApplyTrayOnlyMode();
  void CreateMainControls();
  bool LoadKQS(const std::wstring& file);
  // The pack's root sizes, fitted to the work area of the window's monitor.
  TOptiInfo SkinInfo() const;

  // Message entry.
  void OnKQCommand(int id);
  void OnWMCopyData(const COPYDATASTRUCT* cds);
  void OnRadioEvent(WPARAM code, LPARAM arg);
  void WMQueryEndSession();
  void WMEndSession(bool ending);
  void SaveAtSessionEnd();
  void WMDeviceChange(WPARAM event, LPARAM data);
  void OnNCActivate(bool active);
  void OnWinDMsg(WPARAM show, LPARAM status);
  void PumpMessages();
  void Paint();

  // Timer handlers; those of parts not built yet do nothing.
  void TimerTimer();
  void NoTimerWork() {}
  void tmrAdvDirUpdateTimer();  // the folder mode re-reads its folder
  void TmrCPU_Timer();
  void Timer1Timer();
  void Timer1DirectTick();
  // The form's other timers (MainFormTimers_win.cpp).
  void Timer100Timer();
  void Timer1000Timer();
  void TimerSeekTimer();
  void tmrPostRecTimer();
  void tmrPosChapterTimer();
  void tmrPosDurInfoTimer();
  void TmrBattery_OnTimer();
  void TimerDeleteFileTimer();
  void tmrTrayDblClickIdent_Timer();
  static constexpr int32_t kBatteryNotSent = -2;  // no charge is -1
  int32_t cyclicRestartTicks_ = 0, inactiveTicks_ = 0, exitOnPauseTicks_ = 0, lastChapterIdx_ = -1,
          lastBatteryLevel_ = -1;
  // Minimize and restore.
  bool minimizeRequested_ = false, pausedByMinimize_ = false;
  std::vector<int32_t> afterOpen_;
  int32_t stateBeforeMinimize_ = 0, hideModeState_ = 0;
  std::vector<HWND> secondHidden_;
  uint16_t HideMode() const;
  // Tray.
  bool trayIconShown_ = false;
  POINT trayLastPos_{-10000, -10000};
  bool trayDblClickRunning_ = false;
  bool appMinimized_ = false;  // the last WM_SIZE said minimized

  static constexpr const wchar_t* kIdleCaption = L"Corvalyn";

  std::unique_ptr<TTimer> coreTimer_;
  std::vector<std::unique_ptr<TTimer>> timers_;
  HPOWERNOTIFY PSNHandle_VidPwTOut = nullptr, PSNHandle_BatPerRem = nullptr, PSNHandle_AwayMode = nullptr,
               PSNHandle_MonitorPowerOn = nullptr;
  std::unique_ptr<TRadioEventHost> radioHost_;
  std::unique_ptr<TRadioEvents> radio_;
  bool sessionSaved_ = false;
  bool postRecArmed_ = false;

  friend class TMainSkinPlayer;
  std::unique_ptr<ISkinPlayer> skinPlayer_;
  std::unique_ptr<TSkinParts> skin_;
  std::wstring curSkinName_;
  bool audioSkinLoaded_ = false;

  TPlayer* player_ = nullptr;
  CKQPlayerVideo* video_ = nullptr;
  TPlayList* list_ = nullptr;
  THistoryFeed* history_ = nullptr;
  std::unique_ptr<TPlayGrid> playGrid_;
  std::function<void()> onVideoEvent_;
  bool advPListPop_ = false;  // the popup being shown is the playlist's
  bool favoriteChosen_ = false;  // the favourites-files menu had a choice
  bool fullScreen_ = false;
  // Window geometry.
  int CaptionHeightShown() const;
  int PanelHeightShown() const;
  TSizingState SizingState() const;
  TCanResizeState CanResizeState(const TMonitorList& mons);
  TRect windowedRect_;  // the window before full screen
  TRect videoRect_;     // the video area of the last windowed layout
  TRect remembered_;    // the window before maximise
  bool maximized_ = false;
  bool openFile_ = false;  // a file is being opened
  bool sizingByWidth_ = true;
  bool programResize_ = false;  // the program sizes the window itself (F6)

  // On-screen display.
  friend class TOsdHostOfMain;
  void CreateOSD();
  std::unique_ptr<IOsdHost> osdHost_;
  std::unique_ptr<COSDManager> osd_;
  std::unique_ptr<COSDPanel> osdPanel_;  // the hot zones' frame

  // Skin pair and idle picture.
  TVideoPanel* videoPanel_ = nullptr;
  void CreateHoverButtons();
  THoverButton* hoverButtons_[kHoverButtons] = {};
  int curVisualMode_ = 0;
  int playlistWidthBeforeAudio_ = 0;
  bool coverShown_ = false;

  // The playing window's state.
  void ApplyPlayStates(TPlayAction action);
  void ShowStayOnTopState(bool onTop);
  std::wstring CaptionLine();
  std::wstring heldCaption_;  // the fixed text shown while nothing is loaded
  void TickStayOnTop(int32_t state);
  // The program's visible top-level windows other than the main one, by class.
  static std::vector<std::pair<std::wstring, HWND>> ThreadWindows(HWND main);
  void TickSteps();
  void TickMouseState(bool active);
  void TickFullScreenHover(POINT cursor);
  bool fsLastHover_ = false;
  bool playListFitting_ = false;  // the folder fit runs from the playlist's resize
  bool videoRelayOwed_ = false;
  int stripLastX_ = 0, stripSeekPending_ = 0;
  bool stripDragging_ = false;
  // What the ticks cost, for the test hooks' report.
  int64_t tickCount_ = 0;
  double tickTotalMs_ = 0, tickMaxMs_ = 0;
  struct TTickCounters {
    int32_t ActiveTicks = 0, DebugOsdTicks = 0, TaskbarProgressTicks = 0, LastShownBuffering = -1, OnTopTicks = 0;
    int32_t TrayToggleTicks = 0;
    int32_t NetBufferPercent = -1;
    int32_t LastState = -1, PausedTicks = 0;  // a pause is asked about once a second
    bool LibraryPauseShown = false;  // the play button shows a pause the library made itself
  } tick_;
  TTitlePoll titlePoll_;
  // The volume speed play lowered is in effect: a new start gives the normal one back.
  bool speedVolumeHeld_ = false;
  bool speedVolumeChanging_ = false, exitOnPause_ = false, onTop_ = false, cursorHidden_ = false;
  int32_t normalSpeedVolume_ = 100;
  std::unique_ptr<TVideoPropsModel> videoModel_;
  std::wstring cpuText_;  // "[CPU: ...]" of the last meter tick
  TTimer seriesSeek_;     // the frame step's series of seeks
  int seriesSeekLeft_ = 0;
  bool cpanelHoverShown_ = false, captionHoverShown_ = false, cpanelPinned_ = false;
  // The display's placement: the playlist shown inside the window's layout
  // takes it (no layout of ours sets this yet), and the control panel's
  // visibility at the last placement.
  bool internalPlayListPanel_ = false, mapOsdCPanelVisible_ = false;
  TVideoShift videoShift_;
  TPanelMemory panelMemory_;
  TPlaylistSizeState plSize_;
  bool cmdLineParamsApplied_ = false;
  bool reportDialogIsVisible_ = false;  // the report's save dialog keeps the player off the top
  // The edge zones: settings, state and the bar's work.
  TMouseRegSettings regs_;
  struct TZoneState {
    int Index = 1;
    bool EntryPending = false, Redraw = true, LeftDrag = false, RightFresh = false;
    int32_t EntryTicks = 0, ShowTicks = 0;
    int32_t LastPos = 0, BarPos = 0, RightPressPos = 0, RightValuePos = 0, MouseX = 0, MouseY = 0;
    int64_t JumpOrigin = 0;
    TMainPoint CursorPos;  // the screen point last noted for the zones
    bool RegMenuReopen = false;  // a regulator menu header was clicked
  } zone_;
  bool ZonesBare() const;
  TMainRect VideoRectInParent() const;
  int MouseZoneAtScreen(POINT cursor) const;
  void ZoneEntryTick();
  void TickMouseZones();
  void ZoneTimerTick();
  int32_t ZoneBarLength() const;
  int32_t ZonePos(TControl& sender, int x, int y) const;
  TZoneLevels ZoneLevels();
  void SetZoneFill(int32_t f);
  void RefreshZoneBar(int zone, bool showOsd, bool forRightDrag);
  void ApplyZoneValue(int zone, int32_t p);
  void ZoneMouseDown(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  void ZoneMouseMove(TControl& sender, TShiftState shift, int x, int y);
  void ZoneMouseUp(TControl& sender, TMouseButton button, TShiftState shift, int x, int y);
  // The seek timer's skip of an interval; the time tooltip of a marking.
  void TimerSeekSkipStep();
  std::unique_ptr<TfrTimeline_Hint> timelineHint_;
  // Seek preview.
  std::unique_ptr<TfrPreview> preview_;
  bool previewAvailable_ = false, previewIdle_ = true;
  int64_t previewDuration_ = 0, previewPos_ = 0, previewShownPos_ = -1;
  int previewLastX_ = 10000;
  bool seekerClickActive_ = false;  // the seek bar reloads the media
  // Keyboard (MainFormKeyboard_win.cpp): the form's OnKeyDown and OnKeyUp, which
  // see every key of its controls first.
  void FormKeyDown(WORD& key, TShiftState shift);
  void FormKeyUp(WORD& key, TShiftState shift);
  void RunKeyActions(const TKeyDownPlan& plan, WORD key, TShiftState shift);
  void SearchFromBox(bool forward);
  void SelectSearchMatch(int32_t from, int32_t to, const std::wstring& text);
  void ReloadCurrentSkin();
  // What later parts of the window take over; until then they do nothing.
  bool FolderPanelShown();
  // The docked playlist shows the folder mode (and the mode is on).
  bool FolderModeShowing();
  // A recent file chosen while the folder view is built plays from there.
  bool FolderViewActive() override;
  void AdvDirPlayFile(const std::wstring& file) override;
  // A recent file chosen from the menu ends the menu's hold on the cursor.
  void ClearMouseGesture() override { State.CursorHideBlocked = false; }
  bool IsDriveReady(wchar_t letter);
  void AdvDirSelectDrive(wchar_t letter);
  void AdvDirFilterChange(int index);
  void AdvDirToggleTreeWidth();
  void AdvDirTogglePanelSizes();
  void AdvDirResize();  // builds the folder panel first when it is not there
  void AdvDirFocusFiles();
  void RestartSearchIdleCount();
  // The scheduler (MainFormScheduler_win.cpp).
  class TSchedulerHost;
  std::unique_ptr<ISchedulerHost> schedulerHost_;
  std::unique_ptr<TfrScheduler> frScheduler_;
  int32_t AlarmLastHour = -1;
  bool alarmFired_ = false, powerOffFired_ = false;  // in the job's minute, kept jobs
  TfrScheduler& Scheduler();
  void RestoreScheduler();
  void tmrPowerOffTimer();
  void tmrAlarmaTimer();
  void AlarmPlay();
  std::wstring SchedulerCaption() const;
  // Hints take the dialogs' colours while a dialog of ours is active.
  void SetDialogHintColours(bool on);
  // The playlist search box (MainFormSearch_win.cpp).
  TSearchBoxState search_;
  std::array<HFONT, 2> searchFonts_{};  // typing, hint
  int searchFontHint_ = -1;             // the font the box has: 1 hint, 0 typing
  void WireSearchBox();
  void MakeSearchFonts(const std::wstring& face, int pointSize);
  void ApplySearchStyle(bool hint);
  void WriteSearchHint();
  void edtSearchEnter();
  void edtSearchExit();
  void edtSearchChange();
  void edtSearchKeyDown(WORD& key, TShiftState shift);
  void edtSearchMouseMove();
  void edtSearchMouseDown(TMouseButton button);
  void TimerInkSearchTimer();
  // The extended hot keys (MainFormExtKeys_win.cpp): true when one took the key.
  bool HandleExtHotKey(WORD key, TShiftState shift);
  bool ExtNumberAction(const TExtKeyDecision& d);
  bool ExtStepAction(const TExtKeyDecision& d);
  void ExtJump(int64_t deltaMs);
  void ExtSubtitleDelay(int32_t delayMs);
  void ExtApplyZoom(int zoom);
  void ExtApplyAngles(const int32_t (&values)[3], int axis);
  int scanTicks_ = 0, scanLimit_ = 0;  // the timed fast scan, counted by the move timer
  void ExtApplySpeed(int rate, bool say);
  void ExtFitWindow();
 public:
  // The playlist toggle's marker for the extended hot keys.
  void SetExtHotKeyMarker(int value);
 private:
  TExtHotKeySettings extKeys_;
  TExtHotKeyEntry extEntry_;
  void FillSkinNames(std::vector<std::wstring>& names, int& index);
  WORD previewedKey_ = 0;  // the last key the form saw, with its message time
  LONG previewedTime_ = 0;
  WORD gridNavKey_ = 0;    // the grid moves its selection by this key itself
  static void FreeInfoWindow(TfrInfo* info);
  std::unique_ptr<TfrInfo, void (*)(TfrInfo*)> info_{nullptr, &TfrMain::FreeInfoWindow};
  // Context menu.
  class TMenuHost;
  void CreateFullPopup();
  static void FreeMenuHost(TMenuHost* host);
  std::unique_ptr<TMenuHost, void (*)(TMenuHost*)> menuHost_{nullptr, &TfrMain::FreeMenuHost};
  std::shared_ptr<TBitmap> menuPics_, menuBG_;
  // Hot areas and the panels' mouse.
  void DrawAreaFrame(POINT cursor, bool shift);
  void SwitchDoubleSkin();
  std::unique_ptr<TPopupMenu> pmDragToPL_;
  POINT dragToPLAt_{};

  // The video panel's mouse.
  void WireVideoPanelMouse();
  void ActivationPlayPause();
  void NextWheelFunctionByMiddle();
  void DragWindowTo(TMainPoint cursor);
  void GeneralWheel(bool up, const TMouseKeys& keys);
};

extern TfrMain* frMain;

}  // namespace kq
