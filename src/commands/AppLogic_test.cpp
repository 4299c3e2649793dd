/*
 * Runs the linked models against a recording host and checks which commands, actions and direct
 * calls come out. The fixture's Link publishes the models into its registry; a test then executes
 * or writes a model by name and compares the host's lists, usually cleared just before. The host
 * never carries out what is posted, so player state changes only when a test sets it. Preferences
 * that give a model its start value must be filled in before Link.
 */
#include "commands/AppLogic.h"

#include <gtest/gtest.h>

#include <set>

#include "commands/FakePrefs_test.h"
#include "commands/LogHook.h"

namespace kq {
namespace {

// Captures what the logic asks of the player instead of running it.
struct FakeHost : IAppLogicHost {
  std::vector<int> posts;
  std::vector<TAppAction> actions;
  std::vector<std::string> calls;
  // The defaults describe an idle player: nothing loaded, no DVD menu and state 0.
  bool loaded = false, dvdMenu = false, shuffle = false;
  int state = 0;
  // Ids of the buttons that count as latched; an id not in the set reads as released.
  std::set<int> down;

  void PostCommand(int kqc) override { posts.push_back(kqc); }
  bool IsFileLoaded() const override { return loaded; }
  int PlayerState() const override { return state; }
  bool IsDvdMenuActive() const override { return dvdMenu; }
  bool IsButtonDown(int kqc) const override { return down.count(kqc) != 0; }
  bool IsShuffleOn() const override { return shuffle; }
  void Pause(bool ignoreDvdMenuCheck) override {
    // Records the argument as well, because the super-play rule has to ask for the DVD menu check
    // to be ignored.
    calls.push_back(ignoreDvdMenuCheck ? "Pause(true)" : "Pause(false)");
  }
  void Play() override { calls.push_back("Play"); }
  void RunAction(TAppAction a) override { actions.push_back(a); }
};

// The member order matters: logic comes last and is destroyed first, so its destructor can still
// unlink from mgr and reach prefs and host.
struct AppLogicTest : ::testing::Test {
  test::FakePrefs prefs;
  FakeHost host;
  TModelManager mgr;
  std::unique_ptr<TAppLogic> logic;

  void Link() {
    logic = std::make_unique<TAppLogic>(mgr, prefs, host);
    logic->ModelsLink();
  }
  // The flag is global; a test that sets it by hand would otherwise silence the guarded rules in
  // the tests after it.
  void TearDown() override { ModelsUpdating = false; }
};

TEST_F(AppLogicTest, EachCommandModelPostsItsCommandOrRunsItsAction) {
  Link();
  struct Case {
    const wchar_t* name;
    int post;
  };
  // The ids are spelled out again instead of being read from the production table, so a changed
  // row there fails here.
  const Case posting[] = {
      {L"Application.OpenPlayPause", 102}, {L"File.OpenDVD", 54}, {L"File.PlayDVD", 52},
      {L"File.OSDInfo", 61}, {L"File.OpenFile_Fullscr", 55}, {L"File.OpenIRE", 63},
      {L"Playback.RealStop", 103}, {L"Playback.SpeedUp", 106}, {L"Playback.SpeedDown", 107},
      {L"Seek.SetBookmark", 159}, {L"Video.RatioSwitch", 329}, {L"Subtitles.Open_Fullscr", 351},
      {L"Subtitles.Switch", 353}, {L"Sound.Switch", 401}, {L"Player.FrameStep", 150},
      {L"Player.ScreenShot", 301}, {L"Window.Original", 205}, {L"Window.FileInfo", 60},
      {L"Window.Filters", 105}, {L"Window.AudioProps", 402}, {L"Window.VideoProps", 300},
      {L"Window.SubProps", 356}, {L"App.Minimize", 202}, {L"PlayList.OpenFiles", 50},
      {L"PlayList.Prev", 255}, {L"PlayList.Next", 254}, {L"PList.Clear", 260},
      {L"PList.Jump", 271}, {L"PList.Search", 272}, {L"PList.Sort", 265},
      {L"PList.VisShuffle", 266}, {L"Video.ScreenshotCB", 302}, {L"Video.SaveThumbs", 303},
      {L"Video.SaveScreensPack", 304}, {L"Application.OpenScrFolder", 305},
      {L"Subtitles.Switch2", 355}, {L"PList.Manager", 274}, {L"Subtitles.SizeUp", 359},
      {L"Subtitles.SizeDown", 360},
  };
  // With no DVD menu and ModelsUpdating clear, the flagged rows post like the others.
  for (const auto& c : posting) {
    host.posts.clear();
    mgr.Execute(c.name);
    EXPECT_EQ(host.posts, std::vector<int>{c.post}) << c.name;
  }
  struct ActionCase {
    const wchar_t* name;
    TAppAction action;
  };
  const ActionCase acting[] = {
      {L"Application.Exit", TAppAction::AppExit}, {L"App.Prefs", TAppAction::Prefs},
      {L"GUI.ShowWindow(Preferences)", TAppAction::Prefs},
      {L"Application.SelectSkin", TAppAction::Prefs}, {L"Application.Help", TAppAction::Help},
      {L"Application.About", TAppAction::About}, {L"App.About", TAppAction::About},
      {L"Application.PowerOff", TAppAction::ShutDown}, {L"PList.AddFiles", TAppAction::AddFiles},
      {L"PList.AddDir", TAppAction::AddFolder}, {L"PList.Remove", TAppAction::GridDelete},
      {L"PList.MoveUp", TAppAction::GridMoveUp}, {L"PList.MoveDown", TAppAction::GridMoveDown},
      {L"PList.Play", TAppAction::GridPlaySelectionForced}, {L"PList.Save", TAppAction::SaveAs},
      {L"PList.Report", TAppAction::Report}, {L"About.DevLink", TAppAction::OpenMakerSite},
      {L"About.DesLink", TAppAction::OpenMakerSite},
  };
  // From here the list must stay empty through the whole loop and the two models after it: an
  // action model that also posted would be caught by the check at the end.
  host.posts.clear();
  for (const auto& c : acting) {
    host.actions.clear();
    mgr.Execute(c.name);
    EXPECT_EQ(host.actions, std::vector<TAppAction>{c.action}) << static_cast<int>(c.action);
  }
  // These two are published without a command or an action, so executing them has to be harmless.
  mgr.Execute(L"Video.FullScreen");
  mgr.Execute(L"GUI.Minimize");
  EXPECT_TRUE(host.posts.empty());
  // Comes from the fixed value set while linking, not from a preference.
  EXPECT_EQ(mgr.GetSInt32(L"GUI.StayOnTop"), 1);
}

TEST_F(AppLogicTest, GuardsAndDvdMenuStopCommandModels) {
  Link();
  host.dvdMenu = true;
  mgr.Execute(L"Application.OpenPlayPause");
  // Set by hand without a scope, so it stays on until TearDown. The DVD menu flag also stays on,
  // which makes the last call a check that an unflagged row ignores both.
  ModelsUpdating = true;
  mgr.Execute(L"Subtitles.Switch2");
  mgr.Execute(L"PList.Manager");
  EXPECT_TRUE(host.posts.empty());
  mgr.Execute(L"Subtitles.Switch");  // not guarded
  EXPECT_EQ(host.posts, std::vector<int>{353});
}

TEST_F(AppLogicTest, ModelsStartFromThePreferences) {
  // Only one of the two scheduler preferences is set, which shows that either one arms
  // Application.Scheduler. The list has to be filled before Link, as start values are read there.
  prefs.values = {{L"FrontEnd.Mute", L"1"},      {L"FrontEnd.StayOnTop", L"0"},
                  {L"Playlist.Repeat", L"1"},    {L"Playlist.ShuffleOn", L"1"},
                  {L"Playlist.ShowBookmarks", L"1"}, {L"Scheduler.Alarma.Enabled", L"1"},
                  {L"FrontEnd.ReversePlayTime", L"1"}, {L"Subtitles.Show", L"1"}};
  Link();
  EXPECT_EQ(mgr.GetSInt32(L"Audio.Mute"), 1);
  EXPECT_EQ(mgr.GetSInt32(L"App.StayOnTop"), 0);
  EXPECT_EQ(mgr.GetSInt32(L"PList.Repeat"), 1);
  EXPECT_EQ(mgr.GetSInt32(L"PList.Shuffle"), 1);
  EXPECT_EQ(mgr.GetSInt32(L"PList.ShowMarks"), 1);
  EXPECT_EQ(mgr.GetSInt32(L"Application.Scheduler"), 1);
  EXPECT_EQ(mgr.GetSInt32(L"Position.Switch"), 1);
  EXPECT_EQ(mgr.GetSInt32(L"Subtitles.Show"), 0);  // the inverse of the preference
  EXPECT_EQ(mgr.GetSInt32(L"Playback.Play"), 0);
  // The lookup by state and the lookup by name must give the same object, not two models with
  // equal values.
  EXPECT_EQ(logic->Model(TAppState::Mute), mgr.GetModel(L"Audio.Mute"));
  EXPECT_TRUE(host.posts.empty());  // publishing posts nothing
}

// A toggle from a skin control: the listener posts what makes the player follow.
TEST_F(AppLogicTest, GuardedStateModelsPostTheirCommandUnlessTheProgramWrites) {
  Link();
  struct Case {
    const wchar_t* name;
    int post;
  };
  const Case cases[] = {{L"Window.FullScreen", 204}, {L"App.Maximize", 203},
                        {L"Application.Scheduler", 454}, {L"Position.Switch", 108},
                        {L"Subtitles.Show", 352}};
  for (const auto& c : cases) {
    host.posts.clear();
    // Executing a state model toggles it, so the two calls cover switching on and switching off;
    // each one posts.
    mgr.Execute(c.name);
    mgr.Execute(c.name);
    EXPECT_EQ(host.posts, (std::vector<int>{c.post, c.post})) << c.post;
    host.posts.clear();
    {
      // Stands for the program's own write: the value still changes, but the guarded listener
      // keeps quiet.
      TModelsUpdatingScope updating;
      mgr.Execute(c.name);
    }
    EXPECT_TRUE(host.posts.empty()) << c.post;
    // The scope has ended and must have restored the earlier value.
    EXPECT_FALSE(ModelsUpdating);
  }
}

TEST_F(AppLogicTest, MirroredStateModelsPostOnlyWhenThePlayerDisagrees) {
  Link();
  struct Case {
    const wchar_t* name;
    int post;
  };
  const Case buttons[] = {{L"Player.RadioRecord", 67}, {L"Audio.Mute", 405},
                          {L"Window.PlayList", 206}, {L"App.StayOnTop", 201},
                          {L"PList.Repeat", 268}};
  // Each model starts at 0 with its button up. Writing 1 disagrees and posts; writing 0 agrees.
  // Once the button is down the roles swap: 1 agrees and 0 posts, so the list ends with two
  // entries.
  for (const auto& c : buttons) {
    host.posts.clear();
    mgr.SetSInt32(c.name, 1);  // button released: post
    EXPECT_EQ(host.posts, std::vector<int>{c.post}) << c.post;
    mgr.SetSInt32(c.name, 0);  // the button is still released: agrees
    EXPECT_EQ(host.posts, std::vector<int>{c.post}) << c.post;
    host.down.insert(c.post);
    {
      TModelsUpdatingScope updating;  // not guarded: the comparison decides
      mgr.SetSInt32(c.name, 1);
    }
    EXPECT_EQ(host.posts, std::vector<int>{c.post}) << c.post;
    mgr.SetSInt32(c.name, 0);
    EXPECT_EQ(host.posts, (std::vector<int>{c.post, c.post})) << c.post;
  }
  host.posts.clear();
  mgr.SetSInt32(L"PList.Shuffle", 1);
  // The first write disagreed with shuffle off and posted. With shuffle now on, 0 disagrees and
  // posts a second 267, and the 1 after it agrees.
  host.shuffle = true;
  mgr.SetSInt32(L"PList.Shuffle", 0);
  mgr.SetSInt32(L"PList.Shuffle", 1);
  // Changed after linking, to show that the listener reads the preference at each change. Writing
  // 1 then agrees and only the 0 posts 270.
  prefs.values[L"Playlist.ShowBookmarks"] = L"1";
  mgr.SetSInt32(L"PList.ShowMarks", 1);
  mgr.SetSInt32(L"PList.ShowMarks", 0);
  EXPECT_EQ(host.posts, (std::vector<int>{267, 267, 270}));
}

TEST_F(AppLogicTest, SpeedPlayWithNothingLoadedFallsBack) {
  Link();
  mgr.Execute(L"Player.SpeedPlay");
  // The toggle went to 1 and the listener took it back, since no file is loaded.
  EXPECT_EQ(mgr.GetSInt32(L"Player.SpeedPlay"), 0);
  EXPECT_TRUE(host.posts.empty());
  host.loaded = true;
  mgr.Execute(L"Player.SpeedPlay");
  EXPECT_EQ(mgr.GetSInt32(L"Player.SpeedPlay"), 1);
  EXPECT_EQ(host.posts, std::vector<int>{104});
}

TEST_F(AppLogicTest, PlayStopAndSuperPlayRulesFollowThePlayerState) {
  Link();
  struct Case {
    const char* what;
    const wchar_t* name;
    // The value before the tested write and the value written.
    int from, to;
    bool loaded, dvdMenu;
    int state;
    std::vector<int> posts;
    std::vector<std::string> calls;
    // Differs from `to` only when the rule takes the press back, as for stop with nothing loaded.
    int after;  // the model's value afterwards
  };
  const Case cases[] = {
      {"play while stopped", L"Playback.Play", 0, 1, true, false, 0, {100}, {}, 1},
      {"play while paused", L"Playback.Play", 0, 1, true, false, 3, {100}, {}, 1},
      {"play pressed again while playing", L"Playback.Play", 0, 1, true, false, 1, {}, {}, 1},
      {"play released while playing stops", L"Playback.Play", 1, 0, true, false, 1, {101}, {}, 0},
      {"play in a DVD menu", L"Playback.Play", 0, 1, true, true, 0, {}, {}, 1},
      {"stop with nothing loaded", L"Playback.Stop", 0, 1, false, false, 0, {}, {}, 0},
      {"stop while playing", L"Playback.Stop", 0, 1, true, false, 1, {101}, {}, 1},
      {"stop while speed playing", L"Playback.Stop", 0, 1, true, false, 4, {101}, {}, 1},
      {"stop released while paused plays", L"Playback.Stop", 1, 0, true, false, 3, {100}, {}, 0},
      {"stop pressed while paused", L"Playback.Stop", 0, 1, true, false, 3, {}, {}, 1},
      {"super-play on while paused", L"App.SuperPlay", 0, 1, true, false, 3, {102}, {}, 1},
      {"super-play on while playing", L"App.SuperPlay", 0, 1, true, false, 1, {}, {}, 1},
      {"super-play off while playing", L"App.SuperPlay", 1, 0, true, false, 1, {102}, {}, 0},
      {"super-play off while paused", L"App.SuperPlay", 1, 0, true, false, 3, {}, {}, 0},
      {"super-play in DVD menu pauses", L"App.SuperPlay", 0, 1, true, true, 4, {}, {"Pause(true)"}, 1},
      {"super-play in DVD menu plays", L"App.SuperPlay", 1, 0, true, true, 3, {}, {"Play"}, 0},
  };
  for (const auto& c : cases) {
    {
      // Brings the model to its starting value without a post. The guard is needed because the
      // host still holds the previous case's state at this point.
      TModelsUpdatingScope updating;
      mgr.SetSInt32(c.name, c.from);
    }
    host.posts.clear();
    host.calls.clear();
    // The host must be ready before the write below, as the rules ask it during that write.
    host.loaded = c.loaded;
    host.dvdMenu = c.dvdMenu;
    host.state = c.state;
    mgr.SetSInt32(c.name, c.to);
    EXPECT_EQ(host.posts, c.posts) << c.what;
    EXPECT_EQ(host.calls, c.calls) << c.what;
    EXPECT_EQ(mgr.GetSInt32(c.name), c.after) << c.what;
    // Cleared so that the final check sees only the guarded write back, which must post nothing
    // even in this case's player state.
    host.posts.clear();
    {
      TModelsUpdatingScope updating;
      mgr.SetSInt32(c.name, c.from);
    }
    EXPECT_TRUE(host.posts.empty()) << c.what;
  }
}

TEST_F(AppLogicTest, UnlinkWithdrawsEverythingItAndTheCorePublished) {
  std::vector<std::wstring> log;
  // The sink captures log by reference, so it is removed below before log goes out of scope.
  SetCommandLogSink([&](std::wstring_view l) { log.emplace_back(l); });
  {
    // The inner block makes the registry's own destruction happen while the sink is still
    // listening. It is declared before app, so app unlinks first.
    TModelManager registry;
    TAppLogic app(registry, prefs, host);
    // TAppLogic doesn't publish this model or PlayList, yet ModelsUnLink withdraws both, so the
    // test has to put them there itself.
    registry.SetModel(L"App.Exit", new TCommandModel({}));
    int playlist = 0;
    registry.SetModel(L"PlayList", new TObjectModel(&playlist));
    app.ModelsLink();
    EXPECT_NE(registry.GetModel(L"Audio.Mute"), nullptr);
    app.ModelsUnLink();
    // One sample of each kind: state models, the core's two, the fixed integer, an action model
    // and a guarded command.
    for (const wchar_t* n : {L"Audio.Mute", L"Subtitles.Show", L"App.Exit", L"PlayList",
                             L"GUI.StayOnTop", L"PList.Report", L"Subtitles.SizeDown"})
      EXPECT_EQ(registry.GetModel(n), nullptr);
    // The lookup by state must not hand out a freed model after unlinking.
    EXPECT_EQ(app.Model(TAppState::Mute), nullptr);
    app.ModelsLink();  // linked again, then left to the destructor
  }
  SetCommandLogSink(nullptr);
  // A model left behind would be reported by the registry as "Not freed"; the loop covers the
  // explicit unlink and the one done by the destructor.
  for (const auto& line : log) EXPECT_EQ(line.find(L"Not freed"), std::wstring::npos) << line;
}

}  // namespace
}  // namespace kq
