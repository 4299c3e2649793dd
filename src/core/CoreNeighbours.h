#pragma once
// What the core calls on its neighbours: the main window, and the
// subsystems that are not part of the program yet. A step whose neighbour is
// missing is logged as skipped and the sequence goes on.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kq {

class TPlayList;
class TPlayListHost;
struct TOpenFlags;

class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  virtual HWND Handle() const = 0;
  virtual void PosingWindow(bool flag) = 0;  // place it from the preferences
  virtual void ShowMain() = 0;
  virtual void HideMain() = 0;
  virtual void Initialize() = 0;
  virtual void Finalize() = 0;
  // Registers the window for the power-setting broadcasts.
  virtual void PostponedPowerInit() {}
  // The layout a start begins with: full screen when the settings ask for it
  // (or for the layout the last session ended in), then the panel rule.
  virtual void OnStartResize(bool closedInFullScreen) { (void)closedInFullScreen; }
  virtual bool IsFullScreen() { return false; }
  virtual std::wstring LoadedFileName() const = 0;
  virtual void StopCoreTimer() = 0;
  virtual void ResetCaption() = 0;
  // A text in the caption while nothing is loaded; empty gives back the usual one.
  virtual void ShowCaptionText(const std::wstring& text) { (void)text; }
  // The skin's logo over the idle picture, when the settings show it.
  virtual void ShowStartLogo() {}
  // The playlist search box shows its grey hint.
  virtual void ShowSearchHint() {}
  // The playlist buttons' enabled states from the list.
  virtual void RefreshPlaylistButtons() {}
  // Refreshes (at start: makes) the taskbar thumbnail's buttons.
  virtual void Win7_UpdateThumbButtons(bool initPhase) { (void)initPhase; }
  // 0 stopped, 1 playing, 3 paused, 4 speed play.
  virtual int32_t GetPlayerState() = 0;
  virtual void Play(int bookmark, bool doPlaying) = 0;
  virtual void Pause(bool ignoreDvdMenu) = 0;
  // Forgets whether the window is on top, so that the on-top mode is applied again.
  virtual void ResetTopmostState() = 0;
};

// The program's modal message window, as the core shows it.
class IAlertWindow {
 public:
  virtual ~IAlertWindow() = default;
  virtual HWND Window() const = 0;
  virtual void SetText(const std::wstring& text) = 0;  // also sizes the window to the text
  virtual void ShowModal() = 0;
};

// Choices of the first-run options dialog.
struct TStartOptsChoice {
  bool portable = false;
  bool internalCodecs = true;
  std::wstring skin;
  std::wstring language;
};

// The window and player state written at exit. Unset values are those of
// parts the program does not have yet: their stored values stay.
struct TExitState {
  std::optional<bool> fullScreen, subtitlesHidden, repeatDown, bookmarksDown, playlistVisible, panelsVisible;
  std::optional<int32_t> playlistWidth, brightness, contrast, saturation;
};

struct TCoreHooks {
  std::function<void(const std::wstring& name)> loadSkin;
  // The window's part of a skin reload: the skin with the playlist width kept.
  std::function<void(const std::wstring& name)> reloadSkin;
  // Shows the first-run options dialog; false when it was not shown.
  std::function<bool(TStartOptsChoice& choice)> showStartOpts;
  std::function<float()> getMasterVolume;
  std::function<void(float)> setMasterVolume;
  std::function<void()> mediaSetsLoad, mediaSetsSave;
  std::function<void()> createPlayer;
  // The playlist's view of the program (owned by whoever sets the hook), and
  // the playlist's life: the player controller works on it while it exists.
  std::function<TPlayListHost*()> playListHost;
  std::function<void(TPlayList& list)> playListCreated;
  std::function<void()> playListFreeing;
  // The exit action records the play in progress in the viewing history.
  std::function<void()> saveHistoryOnExit;
  // The shut-down countdown of the power-off command, modal.
  std::function<void()> showShutdown;
  // Opens or adds a name from a command line as the playlist decides.
  std::function<void(const std::wstring& name, bool hasAdd)> openFromCmdLine;
  std::function<void(bool on)> radioOnOff;
  // The folder mode's panel, built and shown at start when the mode was on.
  std::function<void()> buildFolderMode;
  std::function<void(bool force)> checkUpdate;
  std::function<TExitState()> exitState;
  // The settings window of the preferences command: shown modally (gives
  // whether the media must be reopened), whether it exists, freed.
  std::function<bool()> showConfig;
  // The hidden-settings editor, modal; true when a value was written (a restart is due).
  std::function<bool()> showHiddenSettings;
  // The own open dialog (modal, freed) and the simple open window (kept;
  // gives its StatusRun), both on the main window's open markers.
  std::function<void(TOpenFlags& flags)> showOwnOpenDialog;
  std::function<bool(TOpenFlags& flags, bool clearRun)> showSimpleOpenWindow;
  std::function<bool()> configExists;
  std::function<void()> freeConfig;
  // A window about to show over the open settings window takes the top from
  // it (false: no settings window is open).
  std::function<bool(HWND window, bool pauseTimer)> switchCfgTopPos;
  // Hints wear the main window's colours again after a dialog.
  std::function<void()> restoreHintColors;
  // The user agreed to the restart the settings window asked for.
  std::function<void()> configRestartAgreed;
  // The main window re-reads its settings cache (after OK in the settings window).
  std::function<void()> updateSettings;
  // Forgets the engine's cached renderer set-up, so the next opening reads it again.
  std::function<void()> invalidateRendererSetup;
  // The main window's buttons and picture of a stopped player.
  std::function<void()> showStoppedState;
  // The seek preview forgotten and its window closed (before the settings open).
  std::function<void()> resetSeekPreview;
  // The caption bar's line as shown, put back after a long add; the CPU meter held meanwhile.
  std::function<std::wstring()> captionText;
  std::function<void(const std::wstring& text)> setCaptionText;
  std::function<void(bool on)> cpuTimer;
  // Makes the message window (with no owner) for TCore::Alert.
  std::function<std::unique_ptr<IAlertWindow>()> createAlert;
};

extern TCoreHooks CoreHooks;

}  // namespace kq
