/*
 * Surrounds one TCommandExecutor with fakes, so that a test can run a command id and compare the
 * exact calls it made, in order. An action passes through its base class to the command log, where
 * the sink set by World strips the prefix and appends the line to the trace. Setters that matter
 * later also update a field, so a query made afterwards in the same command sees the new state. A
 * test arranges the fields first and then calls Run. The log sink and some switches are
 * program-wide, so one World should live at a time.
 */
#pragma once
// Targets for the executor tests. The base classes already log every action
// as "not connected: <call>"; the fakes answer the queries from fields, and
// the fixture turns the log into the trace of one command.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandExecutor.h"
#include "commands/FakePrefs_test.h"
#include "commands/LogHook.h"
#include "commands/ModelManager.h"
#include "commands/Models.h"
#include "core/TestSupport_test.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "playlist/PlayList.h"
#include "playlist/Shuffle.h"

namespace kq::test {

using Trace = std::vector<std::wstring>;

// Starts as an existing, idle player with an engine, video and audio, at volume 50. Queries leave
// nothing in the trace; only overrides that call the base class do.
struct FakePlayer : IPlayerTarget {
  bool exists = true, busy = false, engine = true, video = true, audio = true, dvdMenu = false, shoutcast = false;
  int state = 0, volume = 50, subsDelay = 0, soundDelay = 0, audioCount = 0, audioIndex = 0;
  // Indexed directly by the track number, so a track must be 0, 1 or 2.
  int16_t subsCount[3] = {0, 0, 0}, subsIndex[3] = {0, 0, 0};
  int64_t position = 0, duration = 0;
  bool mediaFile = false;
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> lastPos;  // path -> PlayPos, id
  // Set by World. A FakePlayer used alone needs it before SetSubsPrefs, which reads through it.
  ICommandPrefs* prefs = nullptr;

  bool Exists() override { return exists; }
  bool IsBusy() override { return busy; }
  int State() override { return state; }
  int64_t Position() override { return position; }
  int64_t Duration() override { return duration; }
  int Volume() override { return volume; }
  void SetVolume(int v) override {
    // The qualified call reaches the base version, which writes the log line; a plain SetVolume(v)
    // would call this override again without end. The value is stored unclamped, so the trace and
    // Volume() agree on what was sent.
    IPlayerTarget::SetVolume(v);
    volume = v;
  }
  bool EngineExists() override { return engine; }
  bool dvdIsMenuActive() override { return dvdMenu; }
  bool RadioIsShoutcast() override { return shoutcast; }
  std::wstring PossibleNewTitleArtist() override { return L"Artist - Song"; }
  int16_t GetSubsStreamsCount(int track) override { return subsCount[track]; }
  int16_t GetSubsStreamIndex(int track) override { return subsIndex[track]; }
  int SubsDelay() override { return subsDelay; }
  bool* subsHiddenFlag = nullptr;  // the player's own flag, when the test gives one
  // Null unless a test supplies a bool, which the caller then reads or changes in place.
  bool* SubsHiddenFlag() override { return subsHiddenFlag; }
  bool* recordingFlag = nullptr;  // the engine's recording flag, when the test gives one
  bool* RecordingFlag() override { return recordingFlag; }
  int angles[3] = {0, 0, 0};  // the engine's, as last sent
  void VideoSetAngle(int x, int y, int z, bool setManually) override {
    IPlayerTarget::VideoSetAngle(x, y, z, setManually);
    // setManually is kept only in the trace; VideoGetAngles gives back the three angles alone.
    angles[0] = x, angles[1] = y, angles[2] = z;
  }
  void VideoGetAngles(int& x, int& y, int& z) override { x = angles[0], y = angles[1], z = angles[2]; }
  void SetSubsPrefs() override {
    IPlayerTarget::SetSubsPrefs();
    // Takes the delay from the preferences again, so a command that writes the preference and then
    // calls this reads the new value from SubsDelay().
    subsDelay = prefs->ReadInt(L"Subtitles.View.Timing.Delay");
  }
  int GetAudioStreamsCount() override { return audioCount; }
  int GetAudioStreamIndex() override { return audioIndex; }
  int SoundDelay() override { return soundDelay; }
  bool HasVideo() override { return video; }
  bool HasAudio() override { return audio; }
  std::wstring DetermineScreenshotDir(const std::wstring& file) override { return file + L".shots\\"; }
  // Creates nothing. A path missing from lastPos returns false and leaves both output strings as
  // the caller passed them.
  bool GetOrCreateInfoFn(const std::wstring& path, std::wstring& playPos, std::wstring& id) override {
    auto it = lastPos.find(path);
    if (it == lastPos.end()) return false;
    playPos = it->second.first;
    id = it->second.second;
    return true;
  }
  bool MediaSettingsFileExists() override { return mediaFile; }
};

// Starts as a visible, normal-sized window with nothing loaded, the playlist hidden and the
// control panel shown.
struct FakeMain : IMainWindowTarget {
  std::wstring loaded;
  bool visible = true, iconic = false, playlistVisible = false, playlistFloating = false, pictureModel = true;
  bool audioSkin = false, maximized = false, cpanelVisible = true, showed = false, hidden = false;
  bool recentFiles = false;
  int volumeBeforeSpeed = 100;
  int VolumeBeforeSpeed() override { return volumeBeforeSpeed; }
  int windowWidth = 1000, playlistWidth = 300, fullScreenWidth = 300, playedSeconds = 0;
  std::array<int, 4> bounds{10, 20, 650, 500};

  std::wstring LoadedFileName() override { return loaded; }
  bool IsVisible() override { return visible; }
  bool IsAppIconic() override { return iconic; }
  bool IsPlaylistVisible() override { return playlistVisible; }
  bool IsPlaylistFloating() override { return playlistFloating; }
  bool PictureModelExists() override { return pictureModel; }
  bool AudioSkinInUse() override { return audioSkin; }
  bool IsMaximized() override { return maximized; }
  bool IsCPanelVisible() override { return cpanelVisible; }
  bool ShowedByCmd() override { return showed; }
  bool HiddenByCmd() override { return hidden; }
  void SetShowedHiddenByCmd(bool s, bool h) override {
    // Both flags are replaced together, so a command that means to change one must pass the
    // other's current value too.
    IMainWindowTarget::SetShowedHiddenByCmd(s, h);
    showed = s;
    hidden = h;
  }
  int PlayedSeconds() override { return playedSeconds; }
  bool soundAdded = false;  // what the audio file dialog's load gave
  bool AddSound() override {
    // The base result is dropped, since it is a fixed false; the call is there for its log line.
    IMainWindowTarget::AddSound();
    return soundAdded;
  }
  int WindowWidth() override { return windowWidth; }
  int PlaylistWidth() override { return playlistWidth; }
  void SetPlaylistWidth(int w) override {
    IMainWindowTarget::SetPlaylistWidth(w);
    playlistWidth = w;
  }
  int FullScreenPlaylistWidth() override { return fullScreenWidth; }
  void SetFullScreenPlaylistWidth(int w) override {
    IMainWindowTarget::SetFullScreenPlaylistWidth(w);
    fullScreenWidth = w;
  }
  // The real window latches and releases the full-screen button itself.
  void ResizeFullScreen() override {
    IMainWindowTarget::ResizeFullScreen();
    // Without this, a command that toggles full screen would still find the button up on its next
    // run and enter full screen twice.
    SetButtonDown(kSlotFullScreen, true);
  }
  void ResizeUser() override {
    IMainWindowTarget::ResizeUser();
    SetButtonDown(kSlotFullScreen, false);
  }
  void Stop() override {
    IMainWindowTarget::Stop();
    // The file name empties at once, so checks later in the same command find nothing loaded.
    loaded.clear();
  }
  std::array<int, 4> WindowBounds() override { return bounds; }
  void SetWindowBounds(const std::array<int, 4>& r) override {
    // Default bounds sent back unchanged appear in the trace as
    // TfrMain.SetWindowBounds(10,20,650,500).
    IMainWindowTarget::SetWindowBounds(r);
    bounds = r;
  }
  std::wstring FileOSDInfo(const std::wstring& message) override {
    IMainWindowTarget::FileOSDInfo(message);
    // The doubled backslashes put the characters \r\n into the text as four plain characters, not
    // as a line break.
    return L"Name: clip\\r\\nSize: 1 MB";
  }
  std::wstring GetNameRecord(const std::wstring& t, const std::wstring& k) override {
    IMainWindowTarget::GetNameRecord(t, k);
    // The same name whatever was asked; the arguments can be checked in the trace.
    return L"rec.mp3";
  }
  std::wstring PlayingStreamKind() override { return L"Icecast"; }
  bool RecentFilesExist() override { return recentFiles; }
};

// The selected index and AnySelected are separate fields. A test that wants a consistent selection
// sets both, for example sel = 0 and anySelected = true.
struct FakeGrid : IPlayGridTarget {
  bool exists = true, visible = true, anySelected = false, showBookmarks = false;
  int sel = -1;
  bool Exists() override { return exists; }
  bool IsVisible() override { return visible; }
  int SelIndex() override { return sel; }
  bool AnySelected() override { return anySelected; }
  bool ShowBookmarks() override { return showBookmarks; }
  void SetShowBookmarks(bool on) override {
    IPlayGridTarget::SetShowBookmarks(on);
    showBookmarks = on;
  }
};

struct FakeWindows : IWindowsTarget {
  bool folderBuilt = false, fileBrowser = false, subsBrowser = false, openRadioAfterUrl = false;
  bool radioVisible = false, advPlaylist = false;
  bool FolderModeBuilt() override { return folderBuilt; }
  bool FileBrowserExists() override { return fileBrowser; }
  bool SubsBrowserExists() override { return subsBrowser; }
  bool ShowOpenURL(bool add) override {
    IWindowsTarget::ShowOpenURL(add);
    // Stands in for the dialog's outcome; the base version would give false.
    return openRadioAfterUrl;
  }
  // Answers from the field and not from the program-wide radio window hook. ShowRadioWindow is not
  // overridden, so it still goes to that hook when one is set.
  bool RadioWindowVisible() override { return radioVisible; }
  bool AdvPlaylistExists() override { return advPlaylist; }
};

struct FakeSystem : ISystemTarget {
  std::vector<std::wstring> dirs, files;
  std::map<std::wstring, std::vector<std::wstring>> discs;  // drive root -> tracks
  bool restart = false;
  bool DirectoryExists(const std::wstring& p) override {
    for (const auto& d : dirs)
      if (d == p) return true;
    return false;
  }
  bool FileExists(const std::wstring& p) override {
    for (const auto& f : files)
      if (f == p) return true;
    return false;
  }
  void GetCDROMType(const std::wstring& drive, std::vector<std::wstring>& tracks) override {
    ISystemTarget::GetCDROMType(drive, tracks);
    auto it = discs.find(drive);
    // A drive without an entry leaves the caller's vector as it came, so it is not emptied here.
    if (it != discs.end()) tracks = it->second;
  }
  bool RestartFlag() override { return restart; }
  void SetRestartFlag(bool on) override {
    ISystemTarget::SetRestartFlag(on);
    restart = on;
  }
  // Fixed, so that text built from the day is the same on each run.
  std::array<int, 3> Today() override { return {2024, 3, 7}; }
};

// The playlist's view of the player: plays by name into the trace.
struct TraceHost : TPlayListHost {
  Trace* trace = nullptr;
  FakeMain* main = nullptr;
  TPlayList* playlist = nullptr;
  std::wstring LoadedFileName() override { return main->loaded; }
  // Opens at once, as the player does when it has finished opening.
  void PlayFile(const std::wstring& f) override {
    // Written straight to the trace without quotes, as PlayFile(C:\v\0.avi), while paths logged
    // through the target interfaces are quoted.
    trace->push_back(L"PlayFile(" + f + L")");
    main->loaded = f;
    // The playlist must have its pointer here before anything plays; World sets it right after
    // building the playlist.
    playlist->Playfile_is_Busy = false;
  }
  void Stop() override {
    // Has no brackets, which sets a stop asked for by the playlist apart from the window's
    // TfrMain.Stop().
    trace->push_back(L"PlayList.Stop");
    main->loaded.clear();
  }
  bool NextButtonEnabled() override { return true; }
};

// Everything an executor talks to, fresh for each case.
struct World {
  FakePrefs prefs;
  FakePlayer player;
  FakeMain main;
  FakeGrid grid;
  FakeWindows windows;
  FakeSystem system;
  IAppActionsTarget app;  // logs every action
  TModelManager models;
  TraceHost host;
  std::unique_ptr<TPlayList> playlist;
  // Declared after the targets it points to. Members are destroyed in reverse order, so the
  // executor goes before the playlist, the models and the fakes.
  std::unique_ptr<TCommandExecutor> x;
  Trace trace;

  World() {
    player.prefs = &prefs;
    host.trace = &trace;
    host.main = &main;
    playlist = std::make_unique<TPlayList>(&host);
    // Host and playlist refer to each other: the playlist takes the host in its constructor, so
    // the way back can be filled in only afterwards.
    host.playlist = playlist.get();
    TExecutorTargets t;
    t.player = &player;
    t.main = &main;
    t.grid = &grid;
    t.windows = &windows;
    t.system = &system;
    t.app = &app;
    t.prefs = &prefs;
    t.models = &models;
    t.playlist = playlist.get();
    x = std::make_unique<TCommandExecutor>(t);
    // Set last, so lines logged while the world is being built do not enter the trace. The lambda
    // holds this, which ties the sink to the World's address.
    SetCommandLogSink([this](std::wstring_view line) {
      constexpr std::wstring_view prefix = L"not connected: ";
      // "not connected: TCore.OnAppExit()" becomes "TCore.OnAppExit()". A line without the prefix,
      // such as " = KQC_APPLICATION_EXIT =", is kept as it is, so the expected calls must list it
      // too.
      if (line.substr(0, prefix.size()) == prefix) line.remove_prefix(prefix.size());
      trace.emplace_back(line);
    });
  }
  ~World() {
    // The sink goes first: the trace it writes to is destroyed before the executor and the
    // playlist.
    SetCommandLogSink(nullptr);
    // The published models are destroyed before the manager, being declared later, so it must
    // first let go of their addresses.
    for (auto& [name, model] : published) models.SetModel(name, nullptr);
    // Program-wide like the shuffle state below; left set, it would carry over into the next test.
    MovedByUser = false;
    ShuffleOn = false;  // the shuffle command switches the program-wide state
  }
  // A copy would hold fakes whose pointers still lead into the first World. Deleting the copy also
  // rules out moving.
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A state model the commands write, published for the test to read.
  TSInt32Model& Model(const std::wstring& name) {
    // The first request creates the model at 0 and publishes it; later ones return the same
    // object. Ask before Run if the command's write is to be seen, and again afterwards to read
    // it.
    auto& m = published[name];
    if (!m) {
      m = std::make_unique<TSInt32Model>(0);
      models.SetModel(name, m.get());
    }
    return *m;
  }

  // The calls one command made.
  Trace Run(int id) {
    // Drops what the test's own setup logged, so the result holds this command alone. The trace is
    // returned as a copy and survives the next Run.
    trace.clear();
    x->Execute(id);
    return trace;
  }
  // Entries without checks on disk: "C:\v\0.avi" and on.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) {
      auto e = std::make_unique<TPlayEntry>();
      e->PathFileName = L"C:\\v\\" + std::to_wstring(i) + L".avi";
      // Appends at the end. The names restart at 0 with each call, so a second Fill adds entries
      // with the same paths again.
      playlist->InsertEntry(playlist->Count(), std::move(e));
    }
  }

  // Files that exist, in a folder of this world; gives their paths.
  std::vector<std::wstring> FilesOnDisk(int n, const std::wstring& ext = L".avi") {
    // Made on first use and shared by later calls, so a repeated number and extension name the
    // same file.
    if (!folder) folder = std::make_unique<ScratchFolder>();
    std::vector<std::wstring> paths;
    for (int i = 0; i < n; ++i) {
      paths.push_back(*folder / (std::to_wstring(i) + ext));
      // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
      // return the paths.
      EXPECT_TRUE(WriteFileBytes(HostPath(paths.back()), "x"));
    }
    return paths;
  }

 private:
  std::map<std::wstring, std::unique_ptr<TSInt32Model>> published;
  std::unique_ptr<ScratchFolder> folder;
};

// One row of a category table: the id, how the world looks, what it calls.
struct Case {
  int id;
  std::function<void(World&)> given;
  Trace calls;
};

inline void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    World w;
    // May be empty for a command that needs no setup; calling an empty std::function would throw.
    if (c.given) c.given(w);
    // Compares the whole list, so an extra, missing or reordered call fails. EXPECT lets the
    // remaining rows run, and the id in the message tells which one failed.
    EXPECT_EQ(w.Run(c.id), c.calls) << "command " << c.id;
  }
}

}  // namespace kq::test
