/*
 * Publishes named models from two constant tables and turns what happens to them into commands or
 * actions for the host. ModelsLink makes one binding per table row; later a command model's Run,
 * or a state model's Changed, reads its row to decide whether to post, act or do nothing.
 * ModelsUpdating is the shared switch that keeps the program's own writes from coming back as
 * commands, while some rules compare the model with the player instead. Handlers hold raw pointers
 * to the bindings, so ModelsUnLink withdraws the models before the bindings are freed, and the
 * destructor calls it if needed.
 */
#include "commands/AppLogic.h"

#include "commands/CommandIds.h"

namespace kq {

// One flag for the whole program rather than per TAppLogic, so setting it silences the guarded
// rules of each instance.
bool ModelsUpdating = false;

namespace {

// Single bits, so a row can combine them with |; Run tests each one on its own.
enum TCommandFlags : unsigned {
  kGuarded = 1,        // returns at once while ModelsUpdating is set
  kUnlessDvdMenu = 2,  // does nothing while a DVD menu is active
};

// A command model: posts `post` when it is above 0, else runs `action` when
// it has one; with neither, executing it does nothing.
struct TCommandSpec {
  const wchar_t* name;
  int post;
  // A pointer, so that null can mean "no action"; the enum has no spare value, as its zero is
  // AppExit.
  const TAppAction* action;
  unsigned flags;
};

// Named constants are needed because the rows store addresses, and a constexpr table may only
// point at objects of static storage.
constexpr TAppAction kExit = TAppAction::AppExit, kPrefs = TAppAction::Prefs,
                     kHelp = TAppAction::Help, kAbout = TAppAction::About,
                     kShutDown = TAppAction::ShutDown, kAddFiles = TAppAction::AddFiles,
                     kAddFolder = TAppAction::AddFolder, kSaveAs = TAppAction::SaveAs,
                     kGridDelete = TAppAction::GridDelete, kGridUp = TAppAction::GridMoveUp,
                     kGridDown = TAppAction::GridMoveDown,
                     kGridPlay = TAppAction::GridPlaySelectionForced,
                     kReport = TAppAction::Report, kSite = TAppAction::OpenMakerSite;

// In publishing order; "GUI.StayOnTop" (an integer model) comes before them.
constexpr TCommandSpec kCommandModels[] = {
    {L"Application.Exit", 0, &kExit, 0},
    {L"App.Prefs", 0, &kPrefs, 0},
    {L"GUI.ShowWindow(Preferences)", 0, &kPrefs, 0},
    {L"Application.SelectSkin", 0, &kPrefs, 0},
    {L"Video.FullScreen", 0, nullptr, 0},
    {L"GUI.Minimize", 0, nullptr, 0},
    {L"Application.OpenPlayPause", 102, nullptr, kUnlessDvdMenu},
    {L"File.OpenDVD", 54, nullptr, 0},
    {L"File.PlayDVD", 52, nullptr, 0},
    {L"File.OSDInfo", 61, nullptr, 0},
    {L"File.OpenFile_Fullscr", 55, nullptr, 0},
    {L"File.OpenIRE", 63, nullptr, 0},
    {L"Playback.RealStop", 103, nullptr, 0},
    {L"Playback.SpeedUp", 106, nullptr, 0},
    {L"Playback.SpeedDown", 107, nullptr, 0},
    {L"Seek.SetBookmark", 159, nullptr, 0},
    {L"Video.RatioSwitch", 329, nullptr, 0},
    {L"Subtitles.Open_Fullscr", 351, nullptr, 0},
    {L"Subtitles.Switch", 353, nullptr, 0},
    {L"Sound.Switch", 401, nullptr, 0},
    {L"Player.FrameStep", 150, nullptr, 0},
    {L"Player.ScreenShot", 301, nullptr, 0},
    {L"Window.Original", 205, nullptr, 0},
    {L"Window.FileInfo", 60, nullptr, 0},
    {L"Window.Filters", 105, nullptr, 0},
    {L"Window.AudioProps", 402, nullptr, 0},
    {L"Window.VideoProps", 300, nullptr, 0},
    {L"Window.SubProps", 356, nullptr, 0},
    {L"Application.Help", 0, &kHelp, 0},
    {L"Application.About", 0, &kAbout, 0},
    {L"Application.PowerOff", 0, &kShutDown, 0},
    {L"App.About", 0, &kAbout, 0},
    {L"App.Minimize", 202, nullptr, 0},
    {L"PlayList.OpenFiles", 50, nullptr, 0},
    {L"PlayList.Prev", 255, nullptr, 0},
    {L"PlayList.Next", 254, nullptr, 0},
    {L"PList.AddFiles", 0, &kAddFiles, 0},
    {L"PList.AddDir", 0, &kAddFolder, 0},
    {L"PList.Remove", 0, &kGridDelete, 0},
    {L"PList.Clear", 260, nullptr, 0},
    {L"PList.MoveUp", 0, &kGridUp, 0},
    {L"PList.MoveDown", 0, &kGridDown, 0},
    {L"PList.Play", 0, &kGridPlay, 0},
    {L"PList.Save", 0, &kSaveAs, 0},
    {L"PList.Jump", 271, nullptr, 0},
    {L"PList.Search", 272, nullptr, 0},
    {L"PList.Sort", 265, nullptr, 0},
    {L"PList.VisShuffle", 266, nullptr, 0},
    {L"Video.ScreenshotCB", 302, nullptr, 0},
    {L"Video.SaveThumbs", 303, nullptr, 0},
    {L"Video.SaveScreensPack", 304, nullptr, 0},
    {L"Application.OpenScrFolder", 305, nullptr, 0},
    {L"PList.Report", 0, &kReport, 0},
    {L"About.DevLink", 0, &kSite, 0},
    {L"About.DesLink", 0, &kSite, 0},
    {L"Subtitles.Switch2", 355, nullptr, kGuarded},
    {L"PList.Manager", 274, nullptr, kGuarded},
    {L"Subtitles.SizeUp", 359, nullptr, kGuarded},
    {L"Subtitles.SizeDown", 360, nullptr, kGuarded},
};

// Where a state model's first value comes from. NotPref inverts: a preference of 1 starts the
// model at 0, as Subtitles.Show does.
enum class TInitial { Zero, Pref, NotPref, SchedulerArmed };

// Two ways to avoid an echo. Guarded rules look at ModelsUpdating; the Differs rules ignore it and
// stay quiet when model and player already agree, so code that mirrors a change must update the
// player, playlist or preference before it writes the model.
enum class TStateRule {
  Play, Stop, SuperPlay,
  Post,              // guarded; posts the id
  SpeedPlay,         // guarded; posts when a file is loaded, else back to 0
  DiffersButton,     // posts when the value differs from the button of the id
  DiffersShuffle,    // posts when the value differs from the playlist's shuffle
  DiffersPref,       // posts when the value differs from the preference
};

struct TStateSpec {
  const wchar_t* name;
  TAppState state;
  TInitial initial;
  // Read for the start value and, under DiffersPref, again at each change; null in rows that use
  // no preference.
  const wchar_t* pref;
  TStateRule rule;
  // For DiffersButton this is both the command to post and the id of the button compared with the
  // model. It is 0 where the rule picks the command itself.
  int post;
};

// In publishing order.
constexpr TStateSpec kStateModels[] = {
    {L"Playback.Play", TAppState::JustPlay, TInitial::Zero, nullptr, TStateRule::Play, 0},
    {L"Playback.Stop", TAppState::JustPause, TInitial::Zero, nullptr, TStateRule::Stop, 0},
    {L"Window.FullScreen", TAppState::FullScreen, TInitial::Zero, nullptr, TStateRule::Post, 204},
    {L"Player.SpeedPlay", TAppState::SpeedPlay, TInitial::Zero, nullptr, TStateRule::SpeedPlay, 104},
    {L"Player.RadioRecord", TAppState::RadioRecord, TInitial::Zero, nullptr,
     TStateRule::DiffersButton, 67},
    {L"App.SuperPlay", TAppState::SuperPlay, TInitial::Zero, nullptr, TStateRule::SuperPlay, 0},
    {L"App.Maximize", TAppState::Maximize, TInitial::Zero, nullptr, TStateRule::Post, 203},
    {L"Audio.Mute", TAppState::Mute, TInitial::Pref, L"FrontEnd.Mute", TStateRule::DiffersButton,
     405},
    {L"Window.PlayList", TAppState::PList, TInitial::Zero, nullptr, TStateRule::DiffersButton, 206},
    {L"App.StayOnTop", TAppState::OnTop, TInitial::Pref, L"FrontEnd.StayOnTop",
     TStateRule::DiffersButton, 201},
    {L"PList.Repeat", TAppState::Repeat, TInitial::Pref, L"Playlist.Repeat",
     TStateRule::DiffersButton, 268},
    {L"PList.Shuffle", TAppState::Shuffle, TInitial::Pref, L"Playlist.ShuffleOn",
     TStateRule::DiffersShuffle, 267},
    {L"PList.ShowMarks", TAppState::ShowMarks, TInitial::Pref, L"Playlist.ShowBookmarks",
     TStateRule::DiffersPref, 270},
    {L"Application.Scheduler", TAppState::Scheduler, TInitial::SchedulerArmed, nullptr,
     TStateRule::Post, 454},
    {L"Position.Switch", TAppState::PositionSwitch, TInitial::Pref, L"FrontEnd.ReversePlayTime",
     TStateRule::Post, 108},
    {L"Subtitles.Show", TAppState::SubtitlesShow, TInitial::NotPref, L"Subtitles.Show",
     TStateRule::Post, 352},
};

// Has to name each row of kStateModels: ModelsUnLink frees only the models it finds through this
// list, then drops the bindings. A state model added above but not here would stay published with
// a handler into freed memory.
constexpr const wchar_t* kUnlinkOrder[] = {
    L"Position.Switch", L"Player.SpeedPlay", L"Player.RadioRecord", L"Window.FullScreen",
    L"Playback.Stop", L"Playback.Play", L"PList.Repeat", L"App.StayOnTop", L"Window.PlayList",
    L"Audio.Mute", L"App.SuperPlay", L"App.Maximize", L"PList.Shuffle", L"PList.ShowMarks",
    L"Application.Scheduler", L"Subtitles.Show",
};

// Published by the core; withdrawn here with the rest.
constexpr const wchar_t* kCoreModels[] = {L"App.Exit", L"PlayList"};

// Paused (3) and none (0) give false.
bool IsPlayingOrSpeed(int state) { return state == 1 || state == 4; }

}  // namespace

// Kept behind a unique_ptr, so its address stays fixed while the vector grows; the published
// handler stores that address.
struct TAppLogic::TCommandBinding {
  TAppLogic* logic;
  const TCommandSpec* spec;
  void Run() {
    if ((spec->flags & kGuarded) && ModelsUpdating) return;
    IAppLogicHost& host = logic->host_;
    if ((spec->flags & kUnlessDvdMenu) && host.IsDvdMenuActive()) return;
    if (spec->post > 0)
      host.PostCommand(spec->post);
    else if (spec->action)
      host.RunAction(*spec->action);
  }
};

struct TAppLogic::TStateBinding {
  TAppLogic* logic;
  const TStateSpec* spec;
  // Not owned through this pointer: the registry holds the model once it is published. Null again
  // after unlinking.
  TSInt32Model* model = nullptr;

  void Changed() {
    IAppLogicHost& host = logic->host_;
    const bool on = model->GetSInt32() != 0;
    switch (spec->rule) {
      case TStateRule::Play: logic->RunPlayRule(*model); break;
      case TStateRule::Stop: logic->RunStopRule(*model); break;
      case TStateRule::SuperPlay: logic->RunSuperPlayRule(*model); break;
      case TStateRule::Post:
        if (!ModelsUpdating) host.PostCommand(spec->post);
        break;
      case TStateRule::SpeedPlay:
        if (ModelsUpdating) break;
        // Speed play needs a file. With none loaded a click takes the model from 0 to 1 and this
        // puts it back to 0, without posting anything.
        if (host.IsFileLoaded())
          host.PostCommand(spec->post);
        else
          model->SetSInt32(0);
        break;
      case TStateRule::DiffersButton:
        // With Audio.Mute set to 1 while button 405 is up, 405 is posted; if the button is already
        // down the two agree and nothing is sent.
        if (on != host.IsButtonDown(spec->post)) host.PostCommand(spec->post);
        break;
      case TStateRule::DiffersShuffle:
        if (on != host.IsShuffleOn()) host.PostCommand(spec->post);
        break;
      case TStateRule::DiffersPref:
        // Reads the preference at the moment of the change, not the value the model started from.
        if (on != logic->prefs_.ReadBool(spec->pref)) host.PostCommand(spec->post);
        break;
    }
  }
};

TAppLogic::TAppLogic(TModelManager& mdlMgr, ICommandPrefs& prefs, IAppLogicHost& host)
    : mdlMgr_(mdlMgr), prefs_(prefs), host_(host) {}

// Listeners point into this object: never leave them published behind it.
TAppLogic::~TAppLogic() {
  if (lazy_) ModelsUnLink();
}

void TAppLogic::ModelsLink() {
  // lazy_ doubles as the "linked" mark, so a second call changes nothing instead of publishing
  // twice.
  if (lazy_) return;
  lazy_ = std::make_unique<TLazyModeller>(mdlMgr_);
  // A constant 1 without a listener; the toggle that does something is the separate App.StayOnTop.
  lazy_->GetLazyProxy(L"GUI.StayOnTop").SetInt(1);
  for (const auto& spec : kCommandModels) {
    // &spec stays valid because the loop variable refers to the static table, not to a copy.
    commands_.push_back(std::make_unique<TCommandBinding>(TCommandBinding{this, &spec}));
    TCommandBinding* binding = commands_.back().get();
    // Rows with neither command nor action, such as Video.FullScreen, are published with this
    // empty handler, so their names still resolve.
    TBlindHandler handler;
    if (spec.post > 0 || spec.action) handler = TBlindHandler::Of<&TCommandBinding::Run>(binding);
    lazy_->GetLazyProxy(spec.name).SetOnCommand(handler);
  }
  for (const auto& spec : kStateModels) {
    int value = 0;
    switch (spec.initial) {
      case TInitial::Zero: break;
      case TInitial::Pref: value = prefs_.ReadBool(spec.pref) ? 1 : 0; break;
      case TInitial::NotPref: value = prefs_.ReadBool(spec.pref) ? 0 : 1; break;
      case TInitial::SchedulerArmed:
        // Either of the two schedules is enough to show the scheduler as armed.
        value = (prefs_.ReadBool(L"Scheduler.PowerOff.Enabled") ||
                 prefs_.ReadBool(L"Scheduler.Alarma.Enabled"))
                    ? 1
                    : 0;
        break;
    }
    states_.push_back(std::make_unique<TStateBinding>(TStateBinding{this, &spec}));
    TStateBinding* binding = states_.back().get();
    // The start value goes in through the constructor and not as a later write, so linking posts
    // no command. The model pointer is filled in before publishing, since Changed uses it without
    // a check.
    binding->model = new TSInt32Model(value, TBlindHandler::Of<&TStateBinding::Changed>(binding));
    mdlMgr_.SetModel(spec.name, binding->model);
  }
}

void TAppLogic::ModelsUnLink() {
  if (!lazy_) return;
  for (const wchar_t* name : kUnlinkOrder) {
    for (auto& binding : states_) {
      // Compares the text of the names, because equal literals need not share an address. The null
      // test skips a model that is already freed.
      if (binding->spec->name != std::wstring_view(name) || !binding->model) continue;
      // Ours is freed here even if someone published another model over it.
      if (mdlMgr_.GetModel(name) == binding->model)
        mdlMgr_.DestroyModel(name);
      else
        delete binding->model;
      binding->model = nullptr;
    }
  }
  // Only now, with the models gone, can nothing call into these bindings any more.
  states_.clear();
  for (const wchar_t* name : kCoreModels) mdlMgr_.DestroyModel(name);
  // Withdraws the command models first; their handlers point into commands_, so that vector is
  // cleared after this.
  lazy_.reset();
  commands_.clear();
}

TSInt32Model* TAppLogic::Model(TAppState state) const {
  for (const auto& binding : states_)
    if (binding->spec->state == state) return binding->model;
  return nullptr;
}

// Play rule: in any state but playing it posts the play command, whatever the model's new value.
// While playing, only a release counts: a click takes the model from 1 to 0 and the stop rule
// posts the stop command.
void TAppLogic::RunPlayRule(TSInt32Model& model) {
  if (ModelsUpdating || host_.IsDvdMenuActive()) return;
  if (host_.PlayerState() != 1) {
    host_.PostCommand(KQC_PLAYBACK_PLAY);
  } else if (model.GetSInt32() == 0) {
    // Can't bounce back: this call happens only in state 1, and in that state the stop rule either
    // posts or, with no file, resets its model and returns.
    if (TSInt32Model* stop = Model(TAppState::JustPause)) RunStopRule(*stop);
  }
}

void TAppLogic::RunStopRule(TSInt32Model& model) {
  if (ModelsUpdating) return;
  // Nothing to stop, so the pressed state is taken back.
  if (!host_.IsFileLoaded()) {
    model.SetSInt32(0);
    return;
  }
  if (IsPlayingOrSpeed(host_.PlayerState())) {
    host_.PostCommand(KQC_PLAYBACK_STOP);
  } else if (model.GetSInt32() == 0) {
    // Releasing Stop while paused resumes playback. The play rule is reached here only in states
    // other than 1 and 4, where it posts, unless a DVD menu is active, and does not call back.
    if (TSInt32Model* play = Model(TAppState::JustPlay)) RunPlayRule(*play);
  }
}

void TAppLogic::RunSuperPlayRule(TSInt32Model& model) {
  if (ModelsUpdating) return;
  const int state = host_.PlayerState();
  // In a DVD menu the player's state alone decides between pausing and playing; the model's value
  // is not consulted, and the host is called directly instead of through a posted command.
  if (host_.IsDvdMenuActive()) {
    if (IsPlayingOrSpeed(state))
      host_.Pause(true);
    else
      host_.Play();
    return;
  }
  const bool on = model.GetSInt32() != 0;
  // Posts only when state and model disagree. Switched on in state 4 it posts, since speed play is
  // not normal playback; switched off in state 3 it does not, as the player is already halted.
  if ((!on && IsPlayingOrSpeed(state)) || (on && state != 1)) host_.PostCommand(KQC_PLAYBACK_STOP_PLAY);
}

}  // namespace kq
