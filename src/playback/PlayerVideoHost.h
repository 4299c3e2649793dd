#pragma once
// What the engine object asks of its neighbours: the main window (window
// handles, loaded name, on-screen display), the player controller and the
// playing playlist entry. Every call has a harmless default, so a neighbour
// that does not exist yet simply leaves it out.
#include <cstdint>
#include <string>

#include "outside/renderer/RendererInterface.h"

namespace kq {

// The on-screen display's look, as the main window's settings cache holds it.
struct TOsdLook {
  bool stWithVideo = true;  // drawn by the renderer over the video
  int32_t stPos = 1;        // position setting 0..5
  int32_t stDur = 3;        // seconds
  int32_t stInfoLineDur = 5;
  int32_t stFntSz = 20;
  std::wstring stFntFam = L"Arial";
  TVideoColor stFntClr = 0xFFFFFF;
  bool stOL = true;
  TVideoColor stOLClr = 0;
  int32_t stFntBld = 1;  // font style bits, bit 0 bold
  bool stOSDBGIsTrans = true;
  TVideoColor stClr = 0;
};

class IPlayerVideoHost {
 public:
  virtual ~IPlayerVideoHost() = default;

  // Main window.
  virtual RendererWindow MainWindowHandle() { return nullptr; }  // receives message 1035
  virtual RendererWindow VideoPanelHandle() { return nullptr; }
  virtual RendererWindow PreviewPanelHandle() { return nullptr; }  // creates the preview window on first use
  virtual int32_t VideoPanelWidth() { return 0; }
  virtual std::wstring LoadedFileName() { return {}; }  // empty: nothing loaded
  virtual bool SpeedPlayLatched() { return false; }     // the speed-play button (command 104)
  virtual void SuppressScreenSaver(bool suppress) { (void)suppress; }
  virtual void ClosePreviewWindow() {}
  virtual void ClearRadioStream() {}  // a stopped stream no longer turns play into stop
  virtual void ForgetFolderPlayedFile() {}  // the folder panel's played file
  virtual void ClearSeekPreviewAvailable() {}
  virtual bool SeekPreviewAvailable() { return false; }
  virtual void ClearMouseGesture() {}
  virtual void ReadSwitchToNextBDPL() {}  // the settings caches take the preference again
  // Set while a speed chosen in the menu changes the volume: that volume is
  // not the one normal speed gives back.
  virtual void MarkSpeedPlayStarted() {}
  virtual void MarkSpeedSwitchDone() {}
  // The DirectShow helper's rate change: the engine's rate, the
  // speed-dependent volume and the caption.
  virtual void SetRateThroughHelper(double rate, bool showInfo) { (void)rate; (void)showInfo; }
  virtual void SetSpeedPlayModels(double rate) { (void)rate; }  // buttons and models of speed play
  virtual void RefreshAfterStop() {}  // playlist buttons, taskbar, caption, DVD caption, folder panel
  virtual void RepaintVideoPanel() {}
  virtual void SetLastZoomPercent(int32_t zoom) { (void)zoom; }  // reused for the next file
  virtual void RefreshCaption() {}
  virtual void OpenInExplorer(const std::wstring& arguments) { (void)arguments; }
  virtual void PutTextOnClipboard(const std::wstring& text) { (void)text; }
  virtual void ShowMessageBox(const std::wstring& text) { (void)text; }
  virtual bool TextWiderThan(const std::wstring& text, int32_t width) { (void)text; (void)width; return false; }

  // On-screen display.
  virtual TOsdLook OsdLook() { return {}; }
  // addToFontSize enlarges the text over the display's own size.
  virtual void OsdInfo(const std::wstring& text, int32_t additionalSeconds, bool overVideoOnly = false,
                       bool ignoreChecks = false, int32_t addToFontSize = 0) {
    (void)text; (void)additionalSeconds; (void)overVideoOnly; (void)ignoreChecks; (void)addToFontSize;
  }

  // Player controller and playlist.
  virtual bool PlayerBusy() { return false; }  // opening a file
  virtual int64_t PlayerDuration() { return 0; }
  virtual int32_t PlayerVolume() { return 100; }
  virtual int32_t PlayerNormalVolume() { return 100; }  // the volume for normal speed
  virtual void SetPlayerVolume(int32_t volume) { (void)volume; }
  virtual void SetPlayerMaxVolume(int32_t maxVolume) { (void)maxVolume; }
  // The separate playlist's volume bar takes the player's ceiling as its
  // range. Nothing to do for a host without such a window.
  virtual void VolumeBarTakesMaxVolume() {}
  // Meant to do nothing: no choice of a default subtitle language outlives
  // an open (each open picks it anew from the preferred languages), so there
  // is nothing to clear.
  virtual void ClearDefaultSubtitleLanguage() {}
  virtual void SetLoadedExternalSubtitle(const std::wstring& name, bool onlyWhenEmpty) {
    (void)name; (void)onlyWhenEmpty;
  }
  virtual void ReloadMediaAtCurrentPosition() {}
  virtual void OnStopping() {}  // per-file settings saved, completion reset, loaded name cleared
  virtual void UpdateDuration() {}
  virtual void OnPlaylistSwitched() {}  // Blu-ray: check audio/video, resize as at open
  virtual void RefreshVolume() {}  // the volume again on the new part, without its text
  virtual void UpdateVideo() {}
  virtual void SeekTo(int64_t position) { (void)position; }
  virtual void PlayNext() {}
  virtual void PlayPrevious() {}
  virtual void RunCommand(int32_t id) { (void)id; }
  virtual bool PlayingIsUrl() { return false; }
  virtual std::wstring PlayingTitle() { return {}; }
  virtual std::wstring ExternalAudioFor(const std::wstring& name) { (void)name; return {}; }
  virtual std::wstring ScreenshotTarget(const std::wstring& fileName, bool folderOnly) {
    (void)folderOnly;
    return fileName;
  }
  virtual std::wstring ExpandInfo(const std::wstring& tmpl) { return tmpl; }  // playing entry's facts
  virtual std::wstring VersionText() { return {}; }  // "{MAJ}.{MIN}{RI}"
  virtual int32_t BuildNumber() { return 0; }
  virtual void ClearAVFlags() {}  // the DirectShow helper's HasVideo and HasAudio
  virtual void SaveWatchedTime() {}  // history, when enabled and watched long enough

  // Playing playlist entry.
  // False without a playing entry; else its media flags.
  virtual bool PlayingEntryFlags(bool& hasVideo, bool& hasAudio) { (void)hasVideo; (void)hasAudio; return false; }
  virtual void EntryMediaFlags(bool hasVideo, bool hasAudio) { (void)hasVideo; (void)hasAudio; }
  virtual void EntryBroken() {}
  virtual bool EntryIsDVD() { return false; }
  virtual bool EntryIsBD() { return false; }
  virtual int32_t EntryBookmarkCount() { return 0; }
  virtual int32_t EntryCurrentBookmark() { return -1; }
  virtual int64_t EntryBookmarkPosition(int32_t index) { (void)index; return -1; }
  virtual bool EntryHasBookmark(const std::wstring& name, int64_t position) {
    (void)name; (void)position;
    return false;
  }
  virtual void EntryAddBookmark(const std::wstring& name, int64_t position) { (void)name; (void)position; }
  virtual void EntryDeleteBookmarks() {}
};

}  // namespace kq
