#pragma once
// What the playlist asks of the rest of the program (main window, grid,
// player, on-screen display, downloads). The defaults stand for a program
// with no window and nothing loaded; the main window overrides them.
#include <cstdint>
#include <string>

namespace kq {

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

  // Language text of a key; the key itself until languages are loaded.
  virtual std::wstring Text(const std::wstring& key) { return key; }
  // The user's primary language for the code-page detector.
  virtual int32_t LanguageId() { return 0; }
  // Fetches a network playlist (5 s time-outs, redirects followed); false on
  // any failure. The default has no network.
  virtual bool Download(const std::wstring&, std::string&) { return false; }
};

}  // namespace kq
