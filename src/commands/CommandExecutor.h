#pragma once
// Runs command ids: a table of ids to handlers, one block per category,
// each handler calling the player, the playlist, the main window and the
// other windows through the targets. Installed as the command dispatcher,
// so ExecuteCommand(id) reaches it from everywhere.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "commands/CommandDispatcher.h"
#include "commands/ExecutorTargets.h"

namespace kq {

class ICommandPrefs;
class TModelManager;
class TPlayList;

// Set before the playlist moves on at the user's request; read by the play order.
extern bool MovedByUser;

struct TExecutorTargets {
  IPlayerTarget* player = nullptr;
  IMainWindowTarget* main = nullptr;
  IPlayGridTarget* grid = nullptr;
  IWindowsTarget* windows = nullptr;
  ISystemTarget* system = nullptr;
  IAppActionsTarget* app = nullptr;
  ICommandPrefs* prefs = nullptr;
  TModelManager* models = nullptr;
  TPlayList* playlist = nullptr;  // none until the playlist exists
};

// What commands keep between calls.
struct TExecutorState {
  bool radioRecording = false;
  bool speedPaused = false;       // a pause interrupted speed play
  int abState = 0;                // A-B replay: 0 off, 1 A set, 2 looping
  int64_t abA = 0, abB = 0;
  int64_t seekRepeat = 0;         // key repeats of the seek keys
  int seekMutedVolume = 0;        // 0: none remembered
  bool subtitlesHidden = false;
  bool subs2Shown = false;
  bool volumeKeys = false;        // a volume key was used since start
  int16_t hidePlayer = 0;         // 0 never hidden, 1 hidden by 213, 2 shown again
  bool debugOSD = false, statsOSD = false;
  bool aspectApplied = false;
};

class TCommandExecutor;
struct TCommandRow {
  int id;
  void (*run)(TCommandExecutor& x, int id);
};

// The category blocks, one per source file.
std::span<const TCommandRow> FilePlaybackSeekCommands();
std::span<const TCommandRow> WindowPlaylistCommands();
std::span<const TCommandRow> VideoSoundCommands();
std::span<const TCommandRow> ApplicationCommands();
// Commands 51 and 277: the station dialog in folder mode, else the open-URL window.
void OpenUrlWindow(TCommandExecutor& x, bool addToPlaylist);

class TCommandExecutor : public ICommandDispatcher {
 public:
  // Every target must be set but the playlist.
  explicit TCommandExecutor(const TExecutorTargets& targets);

  void Execute(int id) override;
  bool HasAction(int id) const { return table_.count(id) != 0; }

  TExecutorTargets t;
  TExecutorState s;

  // Shared by the handlers.
  TExecSettings& St() { return t.main->Settings(); }
  bool Loaded() { return !t.main->LoadedFileName().empty(); }
  bool PlayerReady() { return t.player->Exists() && !t.player->IsBusy(); }
  bool EngineReady() { return t.playlist && t.player->Exists() && t.player->EngineExists(); }
  bool PlaylistBusy() const;
  bool FolderMode();                  // chosen and its panel built
  bool FolderModeDocked();            // chosen and the playlist docked
  void Prelude() { t.main->CancelMouseAction(); }
  void RestoreFirst();
  void Osd(const std::wstring& key);  // the language text of the key
  void SetModel(const wchar_t* name, int value);
  bool Button(int slot) { return t.main->IsButtonDown(slot); }
  void WriteBool(const std::wstring& key, bool value);
  void PlayAudioCD(const std::wstring& drive);

 private:
  std::unordered_map<int, void (*)(TCommandExecutor&, int)> table_;
};

}  // namespace kq
