#pragma once
// Joins the named models skin controls bind to and the numbered commands the
// executor runs: publishes the command models (mostly posting a command) and
// the sixteen state models whose listeners post the command that makes the
// player follow a toggled state.
#include <memory>
#include <vector>

#include "commands/CommandPrefs.h"
#include "commands/LazyModeller.h"

namespace kq {

// Set by code that writes a state model on the program's own initiative, so
// the guarded listeners don't turn the change back into a command.
extern bool ModelsUpdating;

class TModelsUpdatingScope {
 public:
  TModelsUpdatingScope() : was_(ModelsUpdating) { ModelsUpdating = true; }
  ~TModelsUpdatingScope() { ModelsUpdating = was_; }
  TModelsUpdatingScope(const TModelsUpdatingScope&) = delete;
  TModelsUpdatingScope& operator=(const TModelsUpdatingScope&) = delete;

 private:
  bool was_;
};

// Work a command model does itself instead of posting a command.
enum class TAppAction {
  AppExit, Prefs, Help, About, ShutDown, AddFiles, AddFolder, SaveAs,
  GridDelete, GridMoveUp, GridMoveDown, GridPlaySelectionForced, Report, OpenMakerSite,
};

// The player around the application logic: main window, engine, playlist.
class IAppLogicHost {
 public:
  virtual ~IAppLogicHost() = default;
  virtual void PostCommand(int kqc) = 0;  // runs after the current handler returns
  virtual bool IsFileLoaded() const = 0;
  virtual int PlayerState() const = 0;  // 0 none, 1 playing, 3 paused, 4 speed play
  virtual bool IsDvdMenuActive() const = 0;
  virtual bool IsButtonDown(int kqc) const = 0;  // fallback button latched
  virtual bool IsShuffleOn() const = 0;
  virtual void Pause(bool ignoreDvdMenuCheck) = 0;
  virtual void Play() = 0;  // from the current position, no bookmark
  virtual void RunAction(TAppAction action) = 0;
};

enum class TAppState {
  JustPlay, JustPause, FullScreen, SpeedPlay, RadioRecord, SuperPlay, Maximize, Mute,
  PList, OnTop, Repeat, Shuffle, ShowMarks, Scheduler, PositionSwitch, SubtitlesShow,
  Count
};

class TAppLogic {
 public:
  TAppLogic(TModelManager& mdlMgr, ICommandPrefs& prefs, IAppLogicHost& host);
  ~TAppLogic();
  TAppLogic(const TAppLogic&) = delete;
  TAppLogic& operator=(const TAppLogic&) = delete;

  void ModelsLink();
  void ModelsUnLink();

  // Null before ModelsLink and after ModelsUnLink.
  TSInt32Model* Model(TAppState state) const;

  struct TCommandBinding;
  struct TStateBinding;

 private:
  friend struct TCommandBinding;
  friend struct TStateBinding;
  void RunPlayRule(TSInt32Model& model);
  void RunStopRule(TSInt32Model& model);
  void RunSuperPlayRule(TSInt32Model& model);

  TModelManager& mdlMgr_;
  ICommandPrefs& prefs_;
  IAppLogicHost& host_;
  std::unique_ptr<TLazyModeller> lazy_;
  std::vector<std::unique_ptr<TCommandBinding>> commands_;
  std::vector<std::unique_ptr<TStateBinding>> states_;
};

}  // namespace kq
