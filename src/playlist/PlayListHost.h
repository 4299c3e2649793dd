#pragma once
// What the playlist asks of the rest of the program (main window, grid,
// player, on-screen display, downloads). The defaults stand for a program
// with no window and nothing loaded; the main window overrides them.
#include <cstdint>
#include <string>

namespace kq {

class TPlayEntry;

class TPlayListHost {
 public:
  virtual ~TPlayListHost() = default;

  // Main window and grid
  virtual std::wstring LoadedFileName() { return {}; }
  virtual bool GridExists() { return false; }
  virtual int32_t GetSelIndex() { return -1; }
  virtual void SetSelIndex(int32_t) {}
  virtual void RefreshPlaylistButtons() {}
  virtual void RepaintGrid() {}
  virtual void ClearGrid() {}
  virtual void SetCaption(const std::wstring&) {}
  virtual void ShowProgress(const std::wstring&) {}  // caption text while reading; may pump messages
  virtual void ShowOSD(const std::wstring&) {}
  virtual void OnPlayListChange() {}  // advanced playlist window
  virtual bool SchedulerShowing() { return false; }
  virtual void SchedulerToFront() {}
  virtual bool FolderModeParking() { return false; }
  // Shuffle switched: the shuffle button's state and the "PList.Shuffle" model.
  virtual void ShuffleChanged(bool) {}

  // Player
  virtual bool PlayFileBusy() { return false; }
  virtual bool ShuttingDown() { return false; }
  virtual bool PrefsAlive() { return true; }
  virtual int64_t PlaybackPosition() { return 0; }
  virtual double PlaybackRate() { return 1.0; }
  virtual int32_t Volume() { return 100; }
  // "%d%% x %d%%" or "%d%%" of the picture zoom; empty without a picture model.
  virtual std::wstring ZoomText() { return {}; }
  virtual void LoadExternalSubtitle(const std::wstring&) {}
  // The video of the same base name; the subtitle's own name when none.
  virtual std::wstring FindVideoForFile(const std::wstring& subtitle) { return subtitle; }
  virtual void StartRefresher() {}

  // Play order: the player controller, the main window's play/stop/pause,
  // the command executor and the scheduler. The defaults load nothing.
  virtual void PlayFile(const std::wstring&) {}  // the one road to open a file
  virtual void StopMedia() {}                    // the engine's stop
  virtual void Stop() {}                         // the main window's stop
  virtual void StartPlayback() {}                // the main window's play
  virtual void Pause() {}
  virtual void SeekTo(int64_t) {}
  virtual int32_t PlayerState() { return 0; }  // 0 stopped, 1 playing, 3 paused, 4 speed play
  virtual int64_t PlayerDuration() { return 0; }
  // The "dur" the entry's per-file settings kept; read only (a file with no
  // settings gets none made), false when there are none.
  virtual bool KeptDuration(TPlayEntry&, std::wstring& /*dur*/) { return false; }
  virtual bool ReopeningPaused() { return false; }  // the settings dialog restores a paused file
  virtual void ProcessCommand(int32_t) {}
  virtual bool RepeatDown() { return false; }     // the repeat button
  virtual bool SpeedPlayDown() { return false; }  // the speed-play button
  virtual void FileOSDInfo() {}
  virtual void AlertFileIsBroken() {}
  virtual bool NextButtonEnabled() { return true; }
  virtual bool PrevButtonEnabled() { return true; }
  // Grid after a start: the playing row selected alone, scrolled to (with a
  // file loaded) unless the start came from the mouse.
  virtual void ShowPlayingRow(int32_t /*index*/, bool /*fileLoaded*/, bool /*scroll*/) {}
  virtual void ScrollGrid() {}  // to the playing (else the selected) entry, which it selects
  virtual void AfterPlay() {}               // information window reopened, settings window forward
  virtual void AfterPlayEntry() {}          // advanced playlist window, radio recording
  virtual void ClearStreamKind() {}
  virtual void SetStreamKind(const std::wstring&) {}  // the radio stream's kind the window keeps
  virtual void RefreshCaption() {}
  // The play, pause and stop buttons after a start; a loaded file resumes.
  virtual void RefreshControlPanelButtons() {}
  virtual void AddRecentFolder(const std::wstring&) {}
  virtual void ClearSkipIntervals() {}
  virtual void LoadSkipList(const std::wstring& /*skipFile*/, const std::wstring& /*media*/) {}
  virtual void Sleep(int32_t ms);
  // Scheduler: enabled, its condition (1 end of playlist, 2 end of file), its action.
  virtual bool SchedulerEnabled() { return false; }
  virtual int32_t SchedulerCondition() { return 0; }
  virtual int32_t SchedulerAction() { return 0; }
  virtual void ExecutePowerOffSchedulerAction() {}
  // Folder mode
  virtual bool FolderModeActive() { return false; }
  virtual void AdvDirNext() {}
  virtual void AdvDirDone() {}
  // The folder mode's file list pointed at a file (its folder when the file is gone).
  virtual void AdvDirShowFile(const std::wstring&) {}
  // Window size after a file
  virtual bool IsFullScreen() { return false; }
  virtual void UpdateVideoPosition() {}
  virtual void ShowStoppedState() {}  // buttons, "App.SuperPlay" 0, the logo
  virtual void SupressScreenSaver(bool) {}
  virtual void ResetZoneJumpOrigin() {}  // the mouse hot area's return place
  // Discs and chapters
  virtual int32_t DvdTitleCount() { return 0; }
  virtual int32_t DvdCurrentPlaylist() { return 0; }
  virtual void DvdGotoChapter(int32_t /*title*/, int32_t /*index*/) {}
  virtual int32_t DvdChapterCount(int32_t /*title*/) { return 0; }
  virtual std::wstring DvdChapterName(int32_t /*title*/, int32_t /*index*/) { return {}; }

  // Language text of a key; the key itself until languages are loaded.
  virtual std::wstring Text(const std::wstring& key) { return key; }
  // The user's primary language for the code-page detector.
  virtual int32_t LanguageId() { return 0; }
  // Fetches a network playlist (5 s time-outs, redirects followed); false on
  // any failure. The default has no network.
  virtual bool Download(const std::wstring&, std::string&) { return false; }
};

}  // namespace kq
