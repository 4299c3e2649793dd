// The player controller over the real engine object, which drives the
// recording stand-in of the renderer's export table.
#include "playback/PlayerVideoEngine.h"

#include "core/TestSupport_test.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "playback/MediaSettings.h"
#include "playback/Player.h"
#include "playback/PlayerVideoFixture_test.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

using Calls = std::vector<std::string>;

// The engine's neighbours as the program wires them: the loaded name, the
// duration and the stop all belong to the player controller.
class EngineHost : public IPlayerVideoHost {
 public:
  // Null while the engine is being built and again during teardown, so the overrides that use it
  // check it first.
  TPlayer* player = nullptr;
  std::wstring LoadedFileName() override { return player ? player->LoadedFileName : std::wstring(); }
  bool PlayerBusy() override { return PlayFileBusy; }
  int64_t PlayerDuration() override { return player ? player->GetDuration() : 0; }
  void OnStopping() override {
    if (player) player->OnStopping();
  }
};

// Sends the playlist's requests to the same controller that sits over the engine. The pointer is
// used unchecked, so it has to be set before the list plays or stops anything.
class ListHost : public TPlayListHost {
 public:
  TPlayer* player = nullptr;
  std::wstring LoadedFileName() override { return player->LoadedFileName; }
  void PlayFile(const std::wstring& f) override { player->PlayFile(f); }
  void StopMedia() override { player->StopMedia(); }
  void Stop() override { player->StopMedia(); }
  int64_t PlayerDuration() override { return player->GetDuration(); }
};

// Wires playlist, controller, adapter and engine together, with only the renderer faked. The fake
// keeps its playing position and audio stream in the fixture, so a test can read, change or reset
// them between plays.
class PlayerOverEngine : public ::testing::Test {
 protected:
  PlayerOverEngine() : list(&listHost), ms(dir.Path()) {
    SetAnsiCodePageForTests(1252);
    prefs.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<APP>\r\n</APP>\r\n", L"APP");
    list.Settings.FileTypes = {{L"mkv", L"V"}};
    ms.Load();
    // The same two choices are made again on player->Settings below: one pair is for the settings
    // store, the other for the controller.
    THashOptions o;
    o.seekLastPos = o.applySettings = true;
    ms.SetOptions(o);
    // 3600000 ms is one hour, so the test's seek to 754000 lies inside the clip.
    KQ_FAKE_ON(fake, Playback_GetDuration, [](int64_t* v) { *v = 3600000; return 0; });
    KQ_FAKE_ON(fake, Playback_GetPosition, [this](int64_t* v) { *v = position; return 0; });
    // Writes the field that Playback_GetPosition reads, so a seek is seen by the next position
    // query; the stream handlers below work as a pair in the same way.
    KQ_FAKE_ON(fake, Playback_SetPosition, [this](int64_t p, LongBool) { position = p; return 0; });
    KQ_FAKE_ON(fake, Sound_GetStreamsCount, [](int32_t* n) { *n = 2; return 0; });
    KQ_FAKE_ON(fake, Sound_GetStreamIndex, [this](int32_t* i) { *i = stream; return 0; });
    KQ_FAKE_ON(fake, Sound_SwitchStream, [this](int32_t i) { stream = i; return 0; });
    KQ_FAKE_ON(fake, Sound_GetStreamName, [](int32_t i, TextBuffer b) {
      RecordingRenderer::Put(b, i == 0 ? L"English" : L"German", kNameTextBytes);
      return 0;
    });
    // Each object is built on the one before: engine, adapter, controller. The hosts get their
    // player pointer last because the controller does not exist until then.
    video = std::make_unique<CKQPlayerVideo>(&prefs, &engineHost, std::make_unique<test::FakeLoader>(fake.Table()),
                                             std::make_unique<test::CountingWriter>());
    engine = std::make_unique<TPlayerVideoEngine>(*video);
    player = std::make_unique<TPlayer>(*engine, window, list, ms, prefs, nullptr, nullptr);
    player->Settings.stOnOpenSeekLastPos = player->Settings.stOnOpenApplySettings = true;
    engineHost.player = listHost.player = player.get();
  }
  ~PlayerOverEngine() override {
    // Cleared first so that a callback during destruction finds no controller. The controller then
    // goes before the engine it calls into.
    engineHost.player = nullptr;
    player.reset();
    video.reset();
    SetAnsiCodePageForTests(0);
  }

  // Declaration order matters: dir comes before ms and listHost before list, because the
  // constructor passes the earlier member to the later one.
  test::ScratchFolder dir;
  ListHost listHost;
  TPlayList list;
  CXMLPrefs prefs;
  TMediaSettings ms;
  RecordingRenderer fake;
  EngineHost engineHost;
  IPlayerWindow window;
  std::unique_ptr<CKQPlayerVideo> video;
  std::unique_ptr<TPlayerVideoEngine> engine;
  std::unique_ptr<TPlayer> player;
  int64_t position = 0;
  int32_t stream = 0;
};

TEST_F(PlayerOverEngine, PlaySeekVolumeStreamStopReplay) {
  const std::wstring clip = dir / L"clip.mkv";
  ASSERT_TRUE(WriteFileBytes(HostPath(clip), "a generated clip"));
  list.AddEntry(clip, false);
  list.PlayEntry(0, -1, true);
  ASSERT_EQ(player->LoadedFileName, clip);
  EXPECT_EQ(fake.CallsTo("Playback_OpenFile(").size(), 1u);

  // Drops the calls made while opening, so the checks below see only these three steps.
  fake.Clear();
  player->SeekTo(754000);
  player->SetVolume(40);
  video->SetAudioStream(1, 2);
  EXPECT_EQ(fake.CallsTo("Playback_SetPosition("), (Calls{"Playback_SetPosition(754000, 0)"}));
  EXPECT_EQ(fake.CallsTo("Sound_SwitchStream("), (Calls{"Sound_SwitchStream(1)"}));
  EXPECT_EQ(prefs.ReadInteger(L"Sound.Volume"), 40);

  // The engine's stop asks the controller to store the file before it closes.
  player->StopMedia();
  EXPECT_TRUE(player->LoadedFileName.empty());
  {
    // A second store reads the same folder anew, which shows the values reached the disk and are
    // not just held in ms.
    TMediaSettings disk(dir.Path());
    disk.Load();
    TXMLNode* n = disk.GetOrCreateInfoByHash(list.Entries.At(0)->Hash64k);
    // The stored position is 5000 ms before the one sought: 754000 - 749000.
    EXPECT_EQ(n->Attr(L"PlayPos"), L"749000");
    EXPECT_EQ(n->Attr(L"SoundStream"), L"1");
  }

  // With both back at 0, the 1 and the 749000 expected below can only come from the stored
  // settings.
  stream = 0;
  position = 0;
  fake.Clear();
  list.PlayEntry(0, -1, true);
  ASSERT_EQ(player->LoadedFileName, clip);
  // The stream is already switched when PlayEntry returns, while the position is checked after the
  // OnOpenTick call.
  EXPECT_EQ(fake.CallsTo("Sound_SwitchStream("), (Calls{"Sound_SwitchStream(1)"}));
  player->OnOpenTick(0);
  EXPECT_EQ(position, 749000);
  EXPECT_EQ(fake.CallsTo("Playback_SetPosition(").back(), "Playback_SetPosition(749000, 0)");
}

}  // namespace
}  // namespace kq
