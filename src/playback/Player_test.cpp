/*
 * Runs TPlayer against a fake engine and a fake window, together with a real playlist,
 * preferences, media settings and recent-file list kept in a scratch folder. An open goes from the
 * playlist through Host to TPlayer::PlayFile and on to the engine's LoadMedia. A stop comes back
 * from the engine to TPlayer::OnStopping, which stores the file's settings. The fixture therefore
 * has to connect host, engine and player before anything plays. The tests call the open tick and
 * run the main thread's queue by hand, so they decide when postponed work happens.
 */
#include "playback/Player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/TestSupport_test.h"
#include "core/XMLPrefs.h"
#include "platform/CodePage.h"
#include "platform/MainThreadQueue.h"
#include "platform/PathText.h"
#include "platform/TaskPool.h"
#include "platform/TextFile.h"
#include "playback/MediaSettings.h"
#include "playlist/PlayList.h"
#include "playlist/RecentFiles.h"

namespace kq {
namespace {

using test::LogCapture;
using test::ScratchFolder;

// Records the engine calls it gets and plays whatever the test set up.
class FakeEngine : public IPlayerEngine {
 public:
  // One text per recorded command, in call order, with its arguments. The getters leave no text,
  // so tests can compare the whole list without counting the player's queries.
  std::vector<std::wstring> calls;
  bool loadOk = true;
  // Both are in milliseconds, so the default file is one hour long.
  int64_t duration = 3600000, position = 0;
  std::vector<std::wstring> audioNames{L"English", L"Russian"};
  // A volume of -1 means that none has been set. SetVolume changes this field and adds nothing to
  // calls.
  int32_t selectedAudio = 0, volume = -1;
  int32_t b = 0, c = 100, s = 150;
  double rate = 1.0;

  void Call(std::wstring text) { calls.push_back(std::move(text)); }
  // Compares the whole text, so a call with other arguments does not count.
  bool Called(const std::wstring& text) const { return std::find(calls.begin(), calls.end(), text) != calls.end(); }

  void ResetSubsFontStep() override { Call(L"ResetSubsFontStep"); }
  bool LoadMedia(const std::wstring& f, bool) override {
    Call(L"LoadMedia " + f);
    // Each load starts at 0, so a later position can only come from a seek or from the test
    // itself.
    position = 0;
    return loadOk;
  }
  // The engine asks the controller to store the file before it closes.
  void StopMedia() override {
    Call(L"StopMedia");
    if (owner) owner->OnStopping();
  }
  // Not owned. While it is null a stop only leaves its text and nothing is stored.
  TPlayer* owner = nullptr;
  int64_t GetDuration() override { return duration; }
  int64_t GetPlayingPos() override { return position; }
  void SetPosition(int64_t ms) override {
    Call(L"SetPosition " + std::to_wstring(ms));
    position = ms;
  }
  void JumpForward(int64_t t) override { Call(L"JumpForward " + std::to_wstring(t)); }
  void JumpBackward(int64_t t) override { Call(L"JumpBackward " + std::to_wstring(t)); }
  double GetPlaybackRate() override { return rate; }
  int32_t RequestBufferingData() override { return -1; }
  void SetVolume(int32_t v) override { volume = v; }
  int32_t GetAudioStreamsCount() override { return static_cast<int32_t>(audioNames.size()); }
  std::wstring GetAudioStreamName(int32_t i) override { return audioNames[static_cast<size_t>(i)]; }
  int32_t GetSelectedAudioStream() override { return selectedAudio; }
  void SetAudioStream(int32_t i, int32_t n) override {
    Call(L"SetAudioStream " + std::to_wstring(i) + L"/" + std::to_wstring(n));
    // The choice is kept so that GetSelectedAudioStream reports it when the player stores the
    // file's settings.
    selectedAudio = i;
  }
  void SoundLoadExternal(const std::wstring& f) override { Call(L"SoundLoadExternal " + f); }
  int32_t SoundGetExternal() override { return 2; }
  std::wstring LastExternalAudio() override { return {}; }
  void ClearLastExternalAudio() override {}
  int32_t GetAudioTimeShift() override { return 0; }
  void SetAudioBoost(int32_t) override {}
  void SetAudioTimeShift(int32_t) override {}
  void SoundSetPrms() override {}
  std::vector<std::wstring> subsNames;
  int32_t GetSubsStreamsCount(int32_t) override { return static_cast<int32_t>(subsNames.size()); }
  std::wstring GetSubsStreamName(int32_t, int32_t i) override { return subsNames[static_cast<size_t>(i)]; }
  bool IsSubsStreamExternal(int32_t, int32_t) override { return false; }
  int32_t GetSelectedSubsStream(int32_t) override { return -1; }
  void SetSubsStream(int32_t i, int32_t n) override {
    Call(L"SetSubsStream " + std::to_wstring(i) + L"/" + std::to_wstring(n));
  }
  void SetSubsStream2(int32_t, int32_t) override {}
  int32_t SubsLoadExternal(int32_t, const std::wstring&) override { return 0; }
  std::wstring SubsGetCurrentLoadedExternal(int32_t) override { return {}; }
  int32_t SubsCurrentDelay() override { return 0; }
  // The argument is true to hide, the reverse of what the method's name suggests, so the recorded
  // text spells out which was asked.
  void ShowSubs(bool hide) override { Call(hide ? L"HideSubs" : L"ShowSubs"); }
  void SetVideoBCS(int32_t b_, int32_t c_, int32_t s_) override {
    b = b_, c = c_, s = s_;
    Call(L"SetVideoBCS " + std::to_wstring(b) + L"," + std::to_wstring(c) + L"," + std::to_wstring(s));
  }
  void GetVideoBCS(int32_t& b_, int32_t& c_, int32_t& s_) override { b_ = b, c_ = c, s_ = s; }
  void VideoSetAngle(int32_t, int32_t, int32_t, bool) override {}
  int64_t dvdGetDiscID() override { return 4242; }
  void dvdGetPosition(int32_t& h, int32_t& m, int32_t& sec) override { h = 1, m = 2, sec = 3; }
  // Index 0 gives the title and any other the chapter. Both count from 0 here, and the restore in
  // the disc test adds one to each: 2 and 4 become 3 and 5.
  int32_t DvdSelectedChapter(int32_t which) override { return which == 0 ? 2 : 4; }
  void dvdSetPosition(int32_t t, int32_t ch, int64_t h, int64_t m, int64_t sec) override {
    Call(L"dvdSetPosition " + std::to_wstring(t) + L"," + std::to_wstring(ch) + L"," + std::to_wstring(h) + L":" +
         std::to_wstring(m) + L":" + std::to_wstring(sec));
  }
};

// Overrides just the calls the tests look at. The others keep the interface's defaults, whose
// actions log themselves as not connected and whose queries answer with nothing there.
class FakeWindow : public IPlayerWindow {
 public:
  std::vector<std::wstring> osd;
  // Runs when the player lets the window process its messages, which gives a test a way to act in
  // the middle of an open.
  std::function<void()> onProcessMessages;
  bool mute = false, video = true;
  int64_t globalPos = 0;
  int32_t speed = -1;
  float master = -1;
  void OSDInfo(const std::wstring& t, int32_t, bool) override { osd.push_back(t); }
  void ProcessMessages() override {
    if (onProcessMessages) onProcessMessages();
  }
  bool HasVideo() override { return video; }
  bool MuteDown() override { return mute; }
  int64_t GlobalPos() override { return globalPos; }
  // Keeps the position the player announces, as the next relative seek starts from GlobalPos.
  void UpdateMainGlobalPos(int64_t p) override { globalPos = p; }
  void SpeedPlay(bool, int32_t s) override { speed = s; }
  void SetMasterVolume(float v) override { master = v; }
  // The window's layout steps, in their order.
  std::vector<std::wstring> layout;
  void CheckForAV() override { layout.push_back(L"CheckForAV"); }
  void ResizeScaled(int32_t, bool) override { layout.push_back(L"Resize"); }
  void CenterForm() override { layout.push_back(L"Centre"); }
  void SetOpenFileState(bool) override {}
  // The command number goes into the same list as the layout steps, so a test can see that full
  // screen comes after them.
  void ExecuteCommand(int32_t id) override { layout.push_back(L"Command " + std::to_wstring(id)); }
};

// The playlist's road to the player, as the main window wires it.
class Host : public TPlayListHost {
 public:
  // Not owned, and null until the fixture has built the player, because the playlist needs its
  // host first. LoadedFileName allows for that, while the other calls need the pointer set.
  TPlayer* player = nullptr;
  std::wstring LoadedFileName() override { return player ? player->LoadedFileName : std::wstring(); }
  void PlayFile(const std::wstring& f) override { player->PlayFile(f); }
  void StopMedia() override { player->StopMedia(); }
  void Stop() override { player->StopMedia(); }
  // The qualification is needed: inside the class the plain name would mean this method, not the
  // flag shared by the whole program.
  bool PlayFileBusy() override { return kq::PlayFileBusy; }
  int64_t PlayerDuration() override { return player->GetDuration(); }
};

class PlayerTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, not of this list. The scratch folder has
  // to precede the media settings and recent files, which take its path, and the player comes last
  // so that it is destroyed before the objects it works with.
  PlayerTest() : list(&host), ms(dir.Path()), recent(prefs, dir.Path()) {
    // A fixed code page makes the results independent of the machine. The destructor sets it back
    // to 0 for the tests that follow.
    SetAnsiCodePageForTests(1252);
    prefs.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<APP>\r\n</APP>\r\n", L"APP");
    prefs.Write(L"Sound.Volume", 70, false);
    // The second letter groups the extensions: V for video, A for audio, S for subtitles. The
    // similar-files and subtitle tests depend on these groups.
    list.Settings.FileTypes = {{L"mkv", L"V"}, {L"avi", L"V"}, {L"mka", L"A"}, {L"srt", L"S"}};
    ms.Load();
    THashOptions o;
    // Resuming is switched on in two places, here in the media settings and below in the player's
    // own settings.
    o.seekLastPos = true;
    ms.SetOptions(o);
    player = std::make_unique<TPlayer>(engine, window, list, ms, prefs, &recent, nullptr);
    player->Settings.stOnOpenSeekLastPos = true;
    player->Settings.stOnOpenApplySettings = true;
    // The links back to the player can be set only once it exists, and before the first open.
    host.player = player.get();
    engine.owner = player.get();
    // Work posted to the main thread now waits until this thread calls RunPending.
    MainThreadQueue::Instance().BindToCurrentThread();
  }
  ~PlayerTest() override { SetAnsiCodePageForTests(0); }

  std::wstring Media(const std::wstring& name, const std::string& bytes = "media bytes") {
    const std::wstring p = dir / name;
    EXPECT_TRUE(WriteFileBytes(HostPath(p), bytes));
    return p;
  }
  void PlayIndex(int32_t i) { list.PlayEntry(i, -1, true); }

  ScratchFolder dir;
  Host host;
  TPlayList list;
  CXMLPrefs prefs;
  TMediaSettings ms;
  TRecentFiles recent;
  FakeEngine engine;
  FakeWindow window;
  std::unique_ptr<TPlayer> player;
};

// Stop stores the position and the audio choice and writes ms.xml at once;
// the next open resumes there and selects the stored stream.
TEST_F(PlayerTest, StopStoresAndReplayResumes) {
  const std::wstring clip = Media(L"clip.mkv");
  list.AddEntry(clip, true);
  PlayIndex(0);
  ASSERT_EQ(player->LoadedFileName, clip);
  EXPECT_FALSE(PlayFileBusy);
  EXPECT_TRUE(player->State.FileJustOpened);
  // Copied while the entry is at hand, since it is the key to the stored element in the check
  // below.
  const std::wstring hash = list.Entries.At(0)->Hash64k;
  ASSERT_EQ(hash.size(), 32u);

  // The stored value is 5000 less, 754000 - 5000 = 749000, so the next open resumes five seconds
  // before the place of the stop.
  engine.position = 754000;
  engine.SetAudioStream(1, 2);
  engine.c = 120;
  player->StopMedia();
  EXPECT_TRUE(player->LoadedFileName.empty());
  {
    // Written when the file stopped, not only at exit.
    TMediaSettings disk(dir.Path());
    // A second object reads the same folder, so the values must have reached the disk and not just
    // the memory of ms.
    disk.Load();
    TXMLNode* n = disk.GetOrCreateInfoByHash(hash);
    EXPECT_EQ(n->Attr(L"PlayPos"), L"749000");
    EXPECT_EQ(n->Attr(L"SoundStream"), L"1");
    EXPECT_EQ(n->Attr(L"BCS"), L"0,120,150");
    EXPECT_EQ(n->Attr(L"dur"), L"3600000");
  }

  engine.calls.clear();
  // The stream and contrast go back to their defaults, so the calls expected below can only come
  // from the stored values.
  engine.selectedAudio = 0;
  engine.c = 100;
  PlayIndex(0);
  // The open only notes the position. The seek itself waits for the first tick.
  EXPECT_EQ(player->State.PostponedSeekPos, 749000);
  EXPECT_TRUE(engine.Called(L"SetAudioStream 1/2"));
  EXPECT_TRUE(engine.Called(L"SetVideoBCS 0,120,150"));
  // The tick performs the postponed seek once.
  player->OnOpenTick(-1);
  EXPECT_TRUE(engine.Called(L"SetPosition 749000"));
  EXPECT_EQ(player->State.PostponedSeekPos, -1);
  EXPECT_FALSE(player->State.FileJustOpened);
  engine.calls.clear();
  // The first tick set the position to -1 and ended the just-opened state, so a second one has
  // nothing left to do.
  player->OnOpenTick(-1);
  EXPECT_TRUE(engine.calls.empty());
}

// The restore seek waits for no buffering: an engine that tells none (-1, or
// 0 as a local file answers) takes it; a stream still buffering drops it, and
// a later tick does not run it after all.
TEST_F(PlayerTest, ARestoreSeekIsDroppedWhileTheStreamBuffers) {
  const std::wstring clip = Media(L"clip.mkv");
  list.AddEntry(clip, true);
  const struct {
    int32_t buffering;
    // -1 and 0 let the seek run. 45 and 100 both drop it, so even a full 100 still counts as
    // buffering.
    bool seeks;
  } cases[] = {{-1, true}, {0, true}, {45, false}, {100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buffering);
    PlayIndex(0);
    ASSERT_TRUE(player->State.FileJustOpened);
    // Set by hand, replacing whatever the open restored, so every case looks for the same 5000.
    player->State.PostponedSeekPos = 5000;
    // Needed because the first case already recorded the same SetPosition text, which would pass
    // for a seek in the cases that must drop it.
    engine.calls.clear();
    player->OnOpenTick(c.buffering);
    EXPECT_EQ(engine.Called(L"SetPosition 5000"), c.seeks);
    EXPECT_FALSE(player->State.FileJustOpened);
    // For the two dropped cases this is the real check: the buffering is over and still no seek
    // may come.
    player->OnOpenTick(-1);
    EXPECT_EQ(engine.Called(L"SetPosition 5000"), c.seeks) << "retried once the buffering ended";
    player->StopMedia();
  }
}

TEST_F(PlayerTest, OpenFailures) {
  struct {
    const char* name;
    bool exists, loadOk;
    const wchar_t* log;
  } cases[] = {
      {"missing file", false, true, L"-TPlayer.PlayFile(not found)"},
      {"engine refuses", true, false, L"-TPlayer.PlayFile(loadmedia fail)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list.Clear();
    // The missing file gets a name of its own, so the check after the loop can tell whether the
    // engine was ever asked for it.
    const std::wstring f = c.exists ? Media(L"bad.mkv") : dir / L"gone.mkv";
    list.AddEntry(f, false);
    list.Settings.stPlaylistSkipBrokens = false;
    engine.loadOk = c.loadOk;
    LogCapture log;
    player->PlayFile(f);
    EXPECT_EQ(log.Count(c.log), 1u);
    EXPECT_TRUE(list.Entries.At(0)->IsBroken);
    EXPECT_TRUE(player->LoadedFileName.empty());
    // Both failures have to leave the busy flag and the resize lock off, or they would carry over
    // into the next open.
    EXPECT_FALSE(PlayFileBusy);
    EXPECT_FALSE(player->State.ResizeLock);
  }
  // The list is not cleared between cases, so this covers the whole run. A missing file is refused
  // before the engine hears of it.
  EXPECT_FALSE(engine.Called(L"LoadMedia " + dir / L"gone.mkv"));
}

TEST_F(PlayerTest, SubtitleNameAndReentry) {
  const std::wstring video = Media(L"name.mkv");
  const std::wstring subs = Media(L"name.srt");
  list.AddEntry(video, false);
  int reentries = 0;
  window.onProcessMessages = [&] {
    // A message processed in the middle of the open cannot start another.
    LogCapture log;
    // This runs inside the outer PlayFile. It must return before logging anything, so any captured
    // line counts as a second open.
    player->PlayFile(video);
    reentries += static_cast<int>(log.lines.size());
  };
  // The subtitle's name leads to the video beside it with the same base name, name.mkv, and that
  // is the file loaded.
  player->PlayFile(subs);
  EXPECT_EQ(player->LoadedFileName, video);
  EXPECT_EQ(reentries, 0);
  // An open starts the subtitle font keys' steps from 0 again.
  EXPECT_TRUE(engine.Called(L"ResetSubsFontStep"));
  // rfind from position 0 tests for a leading text, so this counts loads of any file, and exactly
  // one is allowed.
  EXPECT_EQ(std::count_if(engine.calls.begin(), engine.calls.end(),
                          [](const std::wstring& c) { return c.rfind(L"LoadMedia", 0) == 0; }),
            1);
}

// Subtitles switched off in the settings stay off after an open, also when
// the open chooses a stream by the preferred language (choosing one shows
// it); switched on, nothing hides them.
TEST_F(PlayerTest, HiddenSubtitlesStayHiddenWhenTheOpenChoosesAStream) {
  const std::wstring clip = Media(L"clip.mkv");
  list.AddEntry(clip, false);
  // "en" matches the second name, which is index 1 of 2 streams and gives the text SetSubsStream
  // 1/2.
  engine.subsNames = {L"clip.srt", L"clip.en.srt"};
  const struct {
    const char* name;
    bool show;
    const wchar_t* preferred;  // nullptr: no stream chosen
    const wchar_t* chosen;
  } cases[] = {
      {"hidden, a stream chosen", false, L"en", L"SetSubsStream 1/2"},
      {"hidden, none chosen", false, nullptr, nullptr},
      {"shown, a stream chosen", true, L"en", L"SetSubsStream 1/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.WriteBool(L"Subtitles.Show", c.show);
    // The preferences live through all cases, so the nodes are created once and then found again.
    TXMLNode* subtitles = prefs.NDoc.FindNodeQuiet(L"/APP/SUBTITLES");
    if (!subtitles) subtitles = prefs.NDoc.FindNodeQuiet(L"/APP")->AddNode(L"SUBTITLES");
    TXMLNode* langs = prefs.NDoc.FindNodeQuiet(L"/APP/SUBTITLES/DEFAULTSUBSLANG");
    if (!langs) langs = subtitles->AddNode(L"DEFAULTSUBSLANG");
    // Without this the "en" of the first case would still be there in the second, which needs no
    // preferred language.
    langs->Clear();
    if (c.preferred) langs->AddNode(L"DefStream")->SetAttr(L"langstr", c.preferred);
    engine.calls.clear();
    PlayIndex(0);
    ASSERT_EQ(player->LoadedFileName, clip);
    EXPECT_EQ(player->State.SubsHidden, !c.show);
    const auto chosen = c.chosen ? std::find(engine.calls.begin(), engine.calls.end(), c.chosen) : engine.calls.end();
    EXPECT_EQ(chosen != engine.calls.end(), c.chosen != nullptr);
    // The last word on track 1's visibility comes after the choice.
    const auto lastHide = std::find(engine.calls.rbegin(), engine.calls.rend(), L"HideSubs");
    if (c.show) {
      EXPECT_EQ(lastHide, engine.calls.rend());
    } else {
      // Must stop the test here when nothing was hidden, since base() - 1 below would then point
      // before the start of the list.
      ASSERT_NE(lastHide, engine.calls.rend());
      if (c.chosen) {
        // base() is one past the element found, so base() - 1 is the last hide itself. Its index
        // has to be larger than that of the stream choice.
        EXPECT_GT(lastHide.base() - 1 - engine.calls.begin(), chosen - engine.calls.begin());
      }
    }
    // This holds in the shown case too: nothing was hidden, so nothing has to be turned back on.
    EXPECT_FALSE(engine.Called(L"ShowSubs"));
    player->StopMedia();
  }
}

// The folder is listed on a pool thread; the playlist grows on the main
// thread only, when the posted work runs.
TEST_F(PlayerTest, SimilarFilesReachThePlaylistOnTheMainThread) {
  const std::wstring a = Media(L"a.mkv");
  Media(L"b.avi");
  Media(L"c.mka");
  Media(L"notes.txt");
  list.AddEntry(a, false);
  // With 2 the scan adds just b.avi, which shares the type V with a.mkv. c.mka is audio, and txt
  // is not among the file types.
  player->Settings.stOnOpenSearchForSimilarFiles = 2;
  PlayIndex(0);
  ASSERT_TRUE(player->ScanForMediaFilesAndAddThem_Job);
  ASSERT_TRUE(player->ScanForMediaFilesAndAddThem_Job->Wait(10000));
  // The job has finished, yet the count is still 1: its result waits in the queue that nobody has
  // run so far.
  EXPECT_EQ(list.Count(), 1);
  // The deadline turns a result that never arrives into a failed check instead of an endless loop.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (list.Count() == 1 && std::chrono::steady_clock::now() < end) {
    MainThreadQueue::Instance().RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Entries.At(1)->PathFileName, dir / L"b.avi");
}

TEST_F(PlayerTest, VolumeAndSeekSteps) {
  struct {
    const char* name;
    int32_t maxVol;
    bool boost, mute;
    // A limit of 300 applies only with the boost on: 250 stays 250 with it and is cut to 100
    // without. Muted, the engine gets 0 while the chosen 40 is still stored, so it is there when
    // the mute ends.
    int32_t in, stored, engineGets;
  } cases[] = {
      {"below zero", 100, false, false, -5, 0, 0},
      {"amplified", 300, true, false, 250, 250, 250},
      {"not amplified", 300, false, false, 250, 100, 100},
      {"muted", 100, false, true, 40, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player->Settings.stMaxVolume = c.maxVol;
    player->Settings.stAudioSwEnabled = player->Settings.stEnableBoost = c.boost;
    window.mute = c.mute;
    window.osd.clear();
    player->SetVolume(c.in);
    EXPECT_EQ(player->CurVolume(), c.stored);
    EXPECT_EQ(prefs.ReadInteger(L"Sound.Volume"), c.stored);
    EXPECT_EQ(engine.volume, c.engineGets);
    ASSERT_EQ(window.osd.size(), 1u);
    // The text starts with the key itself because the window's default Text returns the key
    // unchanged.
    EXPECT_EQ(window.osd[0], L"OSD.Volume: " + std::to_wstring(c.stored) + L"%" + (c.mute ? L" (X)" : L""));
    // Applied again without its text, as a disc's chapter step does.
    window.osd.clear();
    // No case sends -1, so a matching value afterwards proves that RefreshVolume called the engine
    // again.
    engine.volume = -1;
    player->RefreshVolume(false);
    EXPECT_EQ(engine.volume, c.engineGets);
    EXPECT_EQ(window.osd.size(), 0u);
  }

  // The index picks the step and the text shows 60000 plus or minus it: 6 moves 1000, 2 goes back
  // 60000 and 10 goes back 15000. Index 7 takes stKeySeek in seconds, so 20 gives 80000. The two
  // jumps move 30000 here.
  struct {
    int32_t index, keySeek;
    TPlayerSeeking kind;
    const wchar_t* call;
  } seeks[] = {
      {6, 20, pskForward, L"JumpForward 61000"},  {7, 20, pskForward, L"JumpForward 80000"},
      {2, 5, pskBackward, L"JumpBackward 0"},     {10, 5, pskBackward, L"JumpBackward 45000"},
      {7, 5, pskForwardJump, L"JumpForward 90000"}, {7, 5, pskBackwardJump, L"JumpBackward -30000"},
  };
  for (const auto& s : seeks) {
    engine.calls.clear();
    player->Settings.stKeySeekItemIndex = s.index;
    player->Settings.stKeySeek = s.keySeek;
    // The backward jump starts at 0 to show that a negative target goes to the engine as it is.
    window.globalPos = s.kind == pskBackwardJump ? 0 : 60000;
    player->Seek(s.kind);
    EXPECT_EQ(engine.calls, std::vector<std::wstring>{s.call}) << s.index;
  }
  // Quick steps add up before the tick refreshes the position; one below
  // the start rests at 0.
  engine.calls.clear();
  player->Settings.stKeySeekItemIndex = 5;
  window.globalPos = 60000;
  player->Seek(pskForward);
  // The fake engine does not move on a jump, so 70000 can only come from the 65000 that the window
  // cached after the first step.
  player->Seek(pskForward);
  window.globalPos = 3000;
  player->Seek(pskBackward);
  // The step before sent 3000 - 5000 = -2000, but the cache rests at 0, so this one asks for 5000
  // and not 3000.
  player->Seek(pskForward);
  EXPECT_EQ(engine.calls, (std::vector<std::wstring>{L"JumpForward 65000", L"JumpForward 70000",
                                                     L"JumpBackward -2000", L"JumpForward 5000"}));
  engine.calls.clear();
  player->Rewind();  // nothing loaded
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(PlayerTest, DvdPositionStoredAndRestored) {
  list.AddEntry(Media(L"VIDEO_TS.IFO"), false);
  TPlayEntry* dvd = list.Entries.At(0);
  // The entry is made a disc by hand and selected with SetPlayPos, so the disc methods are tested
  // without an open.
  dvd->IsDVD = true;
  dvd->Hash64k = L"DVDHASH";
  list.SetPlayPos(0);
  // Nothing stored yet: the new element has no title.
  EXPECT_FALSE(player->SeekToLastDVDPos());
  player->SaveMediaSettings();
  // 4242 is the number the fake engine gives for the disc, so this finds the element just saved.
  TXMLNode* n = ms.GetOrCreateDVDTC(dvd, 4242);
  EXPECT_EQ(n->Attr(L"dvd_Title"), L"2");
  EXPECT_EQ(n->Attr(L"dvd_guid"), L"4242");
  engine.calls.clear();
  EXPECT_TRUE(player->SeekToLastDVDPos());
  EXPECT_EQ(engine.calls, std::vector<std::wstring>{L"dvdSetPosition 3,5,1:2:3"});
  // A chapter that is not a number makes the restore refuse, instead of seeking to some default
  // place.
  n->SetAttr(L"dvd_Chapter", L"x");
  EXPECT_FALSE(player->SeekToLastDVDPos());
  player->Settings.stOnOpenSeekLastPos = false;
  EXPECT_FALSE(player->SeekToLastDVDPos());
}

TEST_F(PlayerTest, RecentFilesPlayTheFirstMatch) {
  const std::wstring a = Media(L"a.mkv"), b = Media(L"b.mkv");
  // Allows the same file twice, so a stands at positions 1 and 2 and the choice between them can
  // be seen.
  list.Settings.stAddDoublet = true;
  list.AddEntry(b, false);
  list.AddEntry(a, false);
  list.AddEntry(a, false);
  recent.MH.Add(a);
  const std::wstring c = Media(L"c.mkv");
  // Recent files keep the order of adding here: index 0 is a and index 1 is c, which is not in the
  // playlist yet.
  recent.MH.Add(c);
  player->MHPlaySel(0);
  EXPECT_EQ(list.GetPlayPos(), 1);
  EXPECT_EQ(player->LoadedFileName, a);
  player->MHPlaySel(1);
  // The unknown file is appended to the three entries and played from there, at position 3.
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetPlayPos(), 3);
  EXPECT_EQ(player->LoadedFileName, c);
}

// Another Blu-ray playlist is laid out as an opening is: streams found
// again, then resized and centred, or full screen; nothing without a file.
TEST_F(PlayerTest, APlaylistSwitchLaysTheWindowOutAsAnOpening) {
  player->PlaylistSwitched();
  EXPECT_TRUE(window.layout.empty()) << "nothing loaded";
  const std::wstring clip = Media(L"disc.mkv");
  list.AddEntry(clip, true);
  PlayIndex(0);
  ASSERT_EQ(player->LoadedFileName, clip);
  const struct {
    const char* what;
    bool resize, fullScreen;
    int32_t centre;
    std::vector<std::wstring> steps;
  } cases[] = {
      {"resize and centre", true, false, 1, {L"CheckForAV", L"Resize", L"Centre"}},
      {"left alone", false, false, 0, {L"CheckForAV"}},
      {"full screen", true, true, 1, {L"CheckForAV", L"Resize", L"Centre", L"Command 204"}},
  };
  for (const auto& c : cases) {
    player->Settings.stOnOpenResize = c.resize;
    player->Settings.stOnOpenFullScreen = c.fullScreen;
    player->Settings.stOnOpenCenter = c.centre;
    // The opening above and each earlier case have left their own steps in the list.
    window.layout.clear();
    LogCapture log;
    player->PlaylistSwitched();
    EXPECT_EQ(window.layout, c.steps) << c.what;
    // The log line belongs to centring without full screen. In the full screen case the window is
    // still centred, before command 204, but the line must be absent.
    EXPECT_EQ(log.Count(L"TPlayer.PlayFile: OnOpen.Center"), c.centre >= 1 && !c.fullScreen ? 1u : 0u)
        << c.what;
  }
}

}  // namespace
}  // namespace kq
