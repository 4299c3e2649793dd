#pragma once
// The running program's player: the per-file settings, the engine object and
// the player controller, joined to the playlist, the main window and the
// command executor. The entry routine points the core's hooks at the steps
// below; the core never sees this class.
#include <memory>
#include <string>

namespace kq {

class TSkipIntervals;

class CKQPlayerVideo;
class ILinkResolver;
class TfrMain;
class TMediaSettings;
class TPlayer;
class TPlayList;
class TPlayListHost;
class TPlayerVideoEngine;
class TPlayListServices;
class TRendererEvents;
struct TExitState;

class TMainPlayer {
 public:
  explicit TMainPlayer(TfrMain& form);
  ~TMainPlayer();
  TMainPlayer(const TMainPlayer&) = delete;
  TMainPlayer& operator=(const TMainPlayer&) = delete;

  // Joins the renderer's events to the window; Uninstall frees the engine,
  // while the main window still exists.
  void Install();
  void Uninstall();

  // The steps of the core's start and shut-down, in the order the core takes them.
  void LoadMediaSettings();
  void CreatePlayer();
  TPlayListHost* PlayListHost() const;
  void PlayListCreated(TPlayList& list);
  void InvalidateRendererSetup();
  TExitState ExitState() const;
  void SaveMediaSettings();
  void PlayListFreeing();
  void SaveHistoryOnExit();
  // The shut-down stop: through the main window when an entry plays.
  void StopAtExit();

  TPlayer* Player() const { return player_.get(); }
  // The engine's decoder versions (empty without the engine).
  void DecoderVersions(std::wstring& ffmpeg, std::wstring& libavcodec) const;
  // Refresh, history, recent files, media information: while the playlist exists.
  TPlayListServices* Services() const { return services_.get(); }

  // Opens or adds the one name of a command line (the first start's or a
  // second instance's), as the playlist settings say.
  void OpenFromCmdLine(const std::wstring& name, bool hasAdd);

  class TEngineHost;
  class TEventHost;
  class TListHost;
  class TPlayerTarget;
  class TWindowTarget;
  class TGridTarget;
  class TManagerHost;
  class TWindowsTarget;
  class TAutoSeekHost;
  class TFolderHost;

 private:
  void ReadSettings();
  // A file started: the separate playlist window selects its line.
  void AdvPlaylistShowsPlaying();

  TfrMain& form_;
  bool installed_ = false;
  std::unique_ptr<TEngineHost> engineHost_;
  std::unique_ptr<TListHost> listHost_;
  std::unique_ptr<TPlayerTarget> target_;
  std::unique_ptr<TWindowTarget> windowTarget_;
  std::unique_ptr<TGridTarget> gridTarget_;
  std::unique_ptr<TWindowsTarget> windowsTarget_;
  std::unique_ptr<TFolderHost> folderHost_;
  std::unique_ptr<TEventHost> eventHost_;
  std::unique_ptr<TRendererEvents> events_;
  std::unique_ptr<TMediaSettings> mediaSets_;
  std::unique_ptr<CKQPlayerVideo> video_;
  std::unique_ptr<TPlayerVideoEngine> engine_;
  std::unique_ptr<TPlayListServices> services_;
  std::unique_ptr<ILinkResolver> tube_;
  std::unique_ptr<TPlayer> player_;
};

}  // namespace kq
