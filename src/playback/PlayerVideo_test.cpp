// The engine's opening, closing, state, seeking and rate against the
// recording renderer.
#include "playback/PlayerVideoFixture_test.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/FileSystem.h"

namespace kq::test {
namespace {

using Calls = std::vector<std::string>;
// E_FAIL as a signed 32-bit result, -2147467259. The literal itself is unsigned and too large for
// int32_t, so the cast is needed.
constexpr int32_t kEFail = static_cast<int32_t>(0x80004005);

// The whole call record is compared, so an added, missing or swapped library call fails here. The
// languages are written as menu, audio, subtitles but reach DVD_SetDefaultLangs as audio,
// subtitles, menu. Video_StreamConnected is asked twice, before and after the start of playback.
TEST_F(EngineTest, LoadMediaCallsTheLibraryInItsOrder) {
  prefs.WriteString(L"DVD.Langs.Menu", L"en");
  prefs.WriteString(L"DVD.Langs.Audio", L"de");
  prefs.WriteString(L"DVD.Langs.Subs", L"fr");
  prefs.WriteBool(L"Video.Renderer.VSync.Enabled", true);
  // These two answers give the file a picture and one sound stream, which the "flags VA" event
  // below reflects. LongBool counts -1 as true here, and the rotation test relies on 1 being true
  // as well.
  KQ_FAKE_ON(fake, Video_StreamConnected, [](LongBool* v) { *v = -1; return 0; });
  KQ_FAKE_ON(fake, Sound_GetStreamsCount, [](int32_t* n) { *n = 1; return 0; });
  ASSERT_TRUE(Engine().LoadMedia(L"C:\\Media\\clip.mp4", false));
  EXPECT_EQ(fake.calls, (Calls{"System_CleanUp()",
                               "System_Setup(hwnd, hwnd, null, 0, -1)",
                               "VIdeo_UpdateRendererParams({-1,0,0,0,0,0,0,0})",
                               "Subs_SetParams(&)",
                               "DVD_SetDefaultLangs(\"de\", \"fr\", \"en\")",
                               "Playback_OpenFile(\"C:\\Media\\clip.mp4\", \"\", \".|\", 0)",
                               "Video_StreamConnected(&)",
                               "Sound_GetStreamsCount(&)",
                               "Playback_SetState(1)",
                               "Video_StreamConnected(&)",
                               "Video_GetRendererRotation(&)"}));
  EXPECT_EQ(host.events, (std::vector<std::wstring>{L"flags VA"}));
  EXPECT_FALSE(Engine().IsURLPlaying);
  EXPECT_EQ(Engine().LoadedFileN, L"C:\\Media\\clip.mp4");
  EXPECT_TRUE(Logged(L"RegAva: False, UseIni: True"));
}

// The first open writes the configuration, the second reuses it and says so in the log. Stopping a
// URL entry drops that reuse, so the third open writes again, this time with false.
TEST_F(EngineTest, ConfigurationIsWrittenOnceAndAgainAfterAUrlStops) {
  Open(L"http://127.0.0.1/stream");
  EXPECT_TRUE(Engine().IsURLPlaying);
  Open(L"C:\\a.mp4");
  EXPECT_EQ(writer->writes, (std::vector<bool>{true}));
  EXPECT_TRUE(Logged(L"Use Cache for InitSetupParams"));
  // The stop asks the host whether the entry is a URL, so this has to be set before StopMedia for
  // the next open to write the configuration again.
  host.urlEntry = true;
  EXPECT_TRUE(Engine().StopMedia());
  Open(L"C:\\b.mp4");
  EXPECT_EQ(writer->writes, (std::vector<bool>{true, false}));
  // A URL also clears the seek-preview availability.
  EXPECT_FALSE(host.previewAvailable);
}

TEST_F(EngineTest, FailedOpensMarkTheEntryBrokenAndStop) {
  struct Case {
    int32_t openResult, playResult;
    bool opened;
  };
  // The two results are judged differently. An open result of -2 or E_FAIL is a failure and 1 is a
  // success, while a start result of -7 still counts as opened and only E_FAIL, of the values
  // tried, does not.
  for (const Case c : {Case{-2, 0, false}, Case{kEFail, 0, false}, Case{0, kEFail, false}, Case{0, -7, true},
                       Case{1, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.openResult) + "/" + std::to_string(c.playResult));
    // The fake and the host live through all cases. Without clearing, the "broken" event of the
    // first case would satisfy the check of the next one.
    fake.Clear();
    host.events.clear();
    fake.Result("Playback_OpenFile", c.openResult);
    // Only the start, state 1, returns the case's result. The stop that follows a failure, state
    // 0, succeeds, and the checks look at the last state because a failed start records 1 and then
    // 0.
    KQ_FAKE_ON(fake, Playback_SetState, [c](int32_t s) { return s == 1 ? c.playResult : 0; });
    EXPECT_EQ(Engine().LoadMedia(L"C:\\x.avi", false), c.opened);
    const auto states = fake.CallsTo("Playback_SetState");
    if (c.opened) {
      EXPECT_EQ(states, (Calls{"Playback_SetState(1)"}));
    } else {
      EXPECT_EQ(states.back(), "Playback_SetState(0)");
      EXPECT_NE(std::find(host.events.begin(), host.events.end(), L"broken"), host.events.end());
    }
  }
}

TEST_F(EngineTest, SubtitleFoldersAndPendingSubtitleReachTheOpen) {
  // The folder is everything up to and including the last separator, here D:\Subs\. The second
  // open passes it as an argument of its own and also adds it to the search list after ".|".
  Engine().PreviousSubtitle = L"D:\\Subs\\movie.srt";
  Open(L"C:\\m.mkv");
  fake.Clear();
  // The pending name was consumed; the previous subtitle's folder comes back.
  ASSERT_TRUE(Engine().LoadMedia(L"C:\\n.mkv", false));
  EXPECT_EQ(fake.CallsTo("Playback_OpenFile"),
            (Calls{"Playback_OpenFile(\"C:\\n.mkv\", \"D:\\Subs\\\", \".|D:\\Subs\\\", 0)"}));
  EXPECT_TRUE(Engine().SubtitleToLoad.empty());
}

TEST_F(EngineTest, SubtitleFolderListSearchesRecursiveFoldersForTheVideosName) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("kq-subs-" + std::to_string(std::random_device()()));
  fs::create_directories(root / "a" / "b");
  // The file lies two levels down and differs from clip.mp4 in case, so finding it needs both the
  // recursive walk and a comparison that ignores case.
  std::ofstream(root / "a" / "b" / "Clip.SRT") << "1";
  const std::string folder = root.string();
  // Three kinds of entry are tried. The dot goes into the list as it is, the empty recursive one
  // must add nothing, and the last adds itself and then the folder below it that holds a match.
  prefs.LoadPrefsFromStream("<APP>\r\n<SUBTITLES>\r\n<FOLDER>\r\n<Dir src=\".\" Recursive=\"0\"/>\r\n"
                            "<Dir src=\"\" Recursive=\"1\"/>\r\n<Dir src=\"" + folder +
                                "\" Recursive=\"1\"/>\r\n</FOLDER>\r\n</SUBTITLES>\r\n</APP>\r\n",
                            L"APP");
  prefs.WriteBool(L"Subtitles.Folder.Use", true);
  ASSERT_TRUE(Engine().LoadMedia(L"C:\\x\\clip.mp4", false));
  const std::wstring wide = root.wstring();
  const std::wstring found = wide + kPathDelim + L"a" + kPathDelim + L"b" + kPathDelim;
  const std::string call = fake.CallsTo("Playback_OpenFile").back();
  const std::string expected = ".|" + folder + "|" + std::string(found.begin(), found.end()) + "|";
  // The quotes are part of the search, so the list must fill a whole argument. A further folder
  // before or after the expected ones would fail.
  EXPECT_NE(call.find("\"" + expected + "\""), std::string::npos) << call;
  fs::remove_all(root);
}

TEST_F(EngineTest, RotationAppliedByTheLibraryIsTurnedBack) {
  KQ_FAKE_ON(fake, Video_StreamConnected, [](LongBool* v) { *v = 1; return 0; });
  KQ_FAKE_ON(fake, Video_GetRendererRotation, [](int32_t* r) { *r = 90; return 0; });
  ASSERT_TRUE(Engine().LoadMedia(L"C:\\r.mp4", false));
  // The library reports 90 degrees, so the open sends 0 - 90 = -90 for the Z axis. The same value
  // stays in Settings.stAngleZ, which keeps the setting and the picture in step.
  EXPECT_EQ(fake.CallsTo("Video_SetAngle"), (Calls{"Video_SetAngle(0, 0, -90, 0)"}));
  EXPECT_EQ(Engine().Settings.stAngleZ, -90);
}

TEST_F(EngineTest, AviSynthScriptGetsAUniqueFileAndRefusesUnsafeNames) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("kq-avs-" + std::to_string(std::random_device()()));
  fs::create_directories(root / "Plugins" / "AviSynth");
  // {Source} is the placeholder that the open replaces with the quoted media path. The filled-in
  // copy goes to a new file in TempFolder, and the library opens that copy instead of the media
  // file.
  std::ofstream(root / "Plugins" / "AviSynth" / "Wrap.avs") << "DirectShowSource({Source})\r\n";
  prefs.WriteBool(L"Modules.AviSynth.Enabled", true);
  prefs.WriteString(L"Modules.AviSynth.Script", L"Wrap.avs");
  Engine().ProgramFolder = root.wstring() + kPathDelim;
  Engine().TempFolder = root.wstring() + kPathDelim;
  auto openedName = [this] {
    const std::string call = fake.CallsTo("Playback_OpenFile").back();
    // Playback_OpenFile(" is 19 characters long, so the name starts at index 19 and runs to the
    // next quote.
    return call.substr(19, call.find('"', 19) - 19);
  };
  Open(L"C:\\m.mp4");
  ASSERT_TRUE(Engine().LoadMedia(L"C:\\m.mp4", false));
  const std::string script = openedName();
  EXPECT_NE(script.find("KQ-"), std::string::npos);
  std::string text;
  {
    // The inner scope closes the stream before the script has to be deleted, since Windows can
    // refuse to delete a file that is still open.
    std::ifstream in(script);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(text.find("DirectShowSource(\"C:\\m.mp4\")"), std::string::npos) << text;
  // A quote in the name would end the script's string: the file opens as it is.
  ASSERT_TRUE(Engine().LoadMedia(L"C:\\a\"+x.mp4", false));
  // The expected text stops at C:\a because openedName cuts at the first quote, which here belongs
  // to the media name. A script's path would show the KQ- name instead.
  EXPECT_EQ(openedName(), "C:\\a");
  // StopMedia does its work only when the host reports a loaded file, so the name is set before
  // the script's removal is checked.
  host.loaded = L"C:\\m.mp4";
  Engine().StopMedia();
  EXPECT_FALSE(fs::exists(script));
  // A stored name that leaves the plug-in folder is not used, even when it
  // names a real script: the file opens directly.
  fs::create_directories(root / "Other");
  std::ofstream(root / "Other" / "Evil.avs") << "DirectShowSource({Source})\r\n";
  // The first two climb two folders from Plugins\AviSynth to a script that exists, so a missing
  // file cannot explain the refusal. A subfolder is refused too, and C:Wrap.avs has no separator
  // but still names a drive.
  for (const wchar_t* stored : {L"..\\..\\Other\\Evil.avs", L"../../Other/Evil.avs", L"sub\\Wrap.avs", L"..",
                                L"C:Wrap.avs"}) {
    prefs.WriteString(L"Modules.AviSynth.Script", stored);
    ASSERT_TRUE(Engine().LoadMedia(L"C:\\m.mp4", false));
    EXPECT_EQ(openedName(), "C:\\m.mp4") << stored;
  }
  EXPECT_TRUE(Logged(L" CKQPlayerVideo.LoadMedia: AviSynth skipped, script name with a path"));
  fs::remove_all(root);
}

TEST_F(EngineTest, StopMediaClosesOnlyWhatIsLoaded) {
  EXPECT_FALSE(Engine().StopMedia());
  EXPECT_TRUE(fake.calls.empty());
  // The flags of a stream end also when nothing is loaded any more.
  EXPECT_EQ(host.events, std::vector<std::wstring>{L"radio cleared"});
  Open();
  // A sound shift and an angle belong to one file. Both are set here so that the stop can be seen
  // returning them to 0, or the next file would inherit them.
  prefs.WriteInteger(L"AudioSw.Shift", 40);
  Engine().Settings.stAngleZ = 90;
  EXPECT_TRUE(Engine().StopMedia());
  EXPECT_EQ(fake.calls, (Calls{"Playback_SetState(0)", "System_CleanUp()"}));
  EXPECT_EQ(prefs.ReadInteger(L"AudioSw.Shift"), 0);
  EXPECT_EQ(Engine().Settings.stAngleZ, 0);
  EXPECT_TRUE(Logged(L" Stopped fine!"));
}

TEST_F(EngineTest, StateComesFromTheLibraryOrTheSpeedButton) {
  Open();
  EXPECT_EQ(Engine().GetPlayerState(), 0);  // preset when the library writes nothing
  for (int32_t s : {1, 3, 5}) {
    KQ_FAKE_ON(fake, Playback_GetState, [s](int32_t* v) { *v = s; return 0; });
    EXPECT_EQ(Engine().GetPlayerState(), s);
  }
  // The library still answers 5 from the last round of the loop, so 4 shows that the latched speed
  // button wins over it.
  host.speedLatched = true;
  EXPECT_EQ(Engine().GetPlayerState(), 4);
}

TEST_F(EngineTest, PlayAndPauseSkipTheStateAlreadyReached) {
  Open();
  // The library keeps reporting 1, playing. PlayMedia therefore sends nothing, and PauseMedia
  // sends its 3.
  KQ_FAKE_ON(fake, Playback_GetState, [](int32_t* v) { *v = 1; return 0; });
  Engine().PlayMedia();
  Engine().PauseMedia();
  EXPECT_EQ(fake.CallsTo("Playback_SetState"), (Calls{"Playback_SetState(3)"}));
}

TEST_F(EngineTest, SeeksClampAndShowTheSeekText) {
  prefs.WriteBool(L"Seek.KeyFrameTimeLine", true);
  prefs.WriteBool(L"Seek.KeyFrame", true);
  prefs.WriteBool(L"OSD.ShowTotalTime", true);
  Open();
  host.duration = 600000;
  // -5000 is raised to 0, while 605000 and 600000 are dropped without a call or a text. 66000 of
  // 600000 is 11 percent.
  Engine().SetPosition(-5000);
  Engine().SetPosition(605000);  // neither at nor past the end
  Engine().SetPosition(600000);
  Engine().SetPosition(66000);
  EXPECT_EQ(fake.CallsTo("Playback_SetPosition"),
            (Calls{"Playback_SetPosition(0, -1)", "Playback_SetPosition(66000, -1)"}));
  EXPECT_EQ(host.osd, (std::vector<std::wstring>{L"Seek: 0:00:00 / 0:10:00 (0%)", L"Seek: 0:01:06 / 0:10:00 (11%)"}));

  host.osd.clear();
  // 800 ms shows as 0:00:01, so the text rounds to the nearest second. The jump to -10 is raised
  // to 0 before it reaches the library.
  host.duration = 800;
  Engine().JumpBackward(-10);
  EXPECT_EQ(fake.CallsTo("Playback_JumpBackward"), (Calls{"Playback_JumpBackward(0, -1)"}));
  EXPECT_EQ(host.osd.back(), L"Seek: 0:00:00 / 0:00:01 (0%)");

  // 400 lies inside the 800 ms, so the busy state alone keeps the text away.
  host.busy = true;
  host.osd.clear();
  Engine().JumpForward(400);
  EXPECT_TRUE(host.osd.empty());
}

// Unlike a seek, a step to the next or previous line says where it landed
// also while a file opens.
TEST_F(EngineTest, LineStepsShowWhereTheyLandedAlsoWhileOpening) {
  Open();
  host.duration = 120000;
  host.busy = true;
  // The position is read after the step, so the text tells the landing place: 30000 of 120000 is
  // 25 percent. 400 ms rounds down to 0:00:00 and 0 percent.
  KQ_FAKE_ON(fake, Playback_GetPosition, [](int64_t* p) { *p = 30000; return 0; });
  Engine().SubSeekToNextLine();
  KQ_FAKE_ON(fake, Playback_GetPosition, [](int64_t* p) { *p = 400; return 0; });
  Engine().SubSeekToPrevLine();
  EXPECT_EQ(fake.Names(), (Calls{"Playback_SubNext", "Playback_GetPosition", "Playback_SubPrev",
                                 "Playback_GetPosition"}));
  EXPECT_EQ(host.osd, (std::vector<std::wstring>{L"Seek: 0:00:30 (25%)", L"Seek: 0:00:00 (0%)"}));
}

TEST_F(EngineTest, ForwardJumpPastTheEndMovesOnOncePerTitle) {
  Open();
  host.duration = 10000;
  host.title = L"first";
  // The first jump past 10000 moves to the next entry, and the second is ignored because the title
  // is unchanged. Under a new title a target equal to the duration already counts as past the end.
  // Without the title check, repeated jumps would skip several entries.
  Engine().JumpForward(12000);
  Engine().JumpForward(15000);
  host.title = L"second";
  Engine().JumpForward(10000);
  EXPECT_EQ(host.events, (std::vector<std::wstring>{L"next", L"next"}));
  EXPECT_TRUE(fake.CallsTo("Playback_JumpForward").empty());
}

TEST_F(EngineTest, NothingSeeksWhileADvdMenuIsActive) {
  Open();
  // Both targets lie inside this duration, so the menu is the only reason for them to be ignored.
  host.duration = 10000;
  KQ_FAKE_ON(fake, DVD_IsDVDMenuActive, [](int32_t* v) { *v = 1; return 0; });
  Engine().SetPosition(100);
  Engine().JumpBackward(100);
  EXPECT_TRUE(fake.CallsTo("Playback_").empty());
}

TEST_F(EngineTest, RateChangesShowTheRateAndReseekForWasapi) {
  Open();
  Engine().SetPlaybackRate(1.5f, true);
  EXPECT_EQ(fake.calls, (Calls{"Playback_SetRate(1.5)"}));
  EXPECT_EQ(host.osd, (std::vector<std::wstring>{L"Playback Speed Change: x1.5"}));
  // With this device the rate change is followed by a seek to the position just read, 1234. The
  // first half, without it, makes the rate call alone.
  prefs.WriteString(L"Sound.OutDevice", L"wasapi audio renderer");
  KQ_FAKE_ON(fake, Playback_GetPosition, [](int64_t* p) { *p = 1234; return 0; });
  fake.Clear();
  Engine().SetPlaybackRate(2, false);
  EXPECT_EQ(fake.calls,
            (Calls{"Playback_SetRate(2)", "Playback_GetPosition(&)", "Playback_SetPosition(1234, 0)"}));
  EXPECT_EQ(Engine().GetPlaybackRate(), 0.0f);  // preset when nothing is written
}

// The rate goes through the helper, the buttons follow, and the volume the
// switch lowers is never taken for the normal-speed one.
TEST_F(EngineTest, SpeedPlayLowersTheVolumeAboveThreeTimes) {
  Open();
  Engine().Settings.stAdvSpeedVolume = true;
  // Rates count in tenths, so 40 is x4.0. That is above three times, and the volume falls to 50
  // percent of 80, which is 40.
  Engine().Settings.stProcVolSpeed = 50;
  host.normalVolume = host.volume = 80;
  host.events.clear();
  Engine().SwitchPlaybackSpeed(40);
  EXPECT_EQ(host.events, (std::vector<std::wstring>{L"speed switch", L"helper rate 40 shown", L"speed models",
                                                    L"volume 40", L"speed switch done"}));
  EXPECT_EQ(host.osd, (std::vector<std::wstring>{L"Playback Speed Change: x4.0"}));
  EXPECT_EQ(prefs.ReadInteger(L"Video.SpeedPlayRate"), 40);
  host.events.clear();
  // x2.0 is below the limit, so the volume returns to the normal one. This works only if
  // normalVolume stayed 80 while the volume was lowered to 40.
  Engine().SwitchPlaybackSpeed(20);
  EXPECT_EQ(host.volume, 80);
  Engine().Settings.stAdvSpeedVolume = false;
  host.events.clear();
  host.osd.clear();
  Engine().SwitchPlaybackSpeed(15);
  EXPECT_EQ(host.events,
            (std::vector<std::wstring>{L"speed switch", L"helper rate 15 shown", L"speed models", L"speed switch done"}));
  EXPECT_TRUE(host.osd.empty());
}

TEST_F(EngineTest, MissingLibraryEndsTheProgramWithAFailureCode) {
  auto loader = std::make_unique<FakeLoader>(TGraphBuilder{}, false);
  // The unique_ptr moves into the player, so a plain pointer is kept to read the exit code
  // afterwards.
  FakeLoader* raw = loader.get();
  CKQPlayerVideo video(&prefs, &host, std::move(loader), nullptr);
  EXPECT_EQ(raw->exitCode, 1);
  EXPECT_EQ(host.messages, (std::vector<std::wstring>{L"Cannot start the renderer"}));
  EXPECT_TRUE(Logged(L"ERROR: No SSE2 support or wrong x86/x64 library is given."));
  // A player without a library must still answer, with 0 for stopped, instead of calling through
  // an empty table.
  EXPECT_EQ(video.GetPlayerState(), 0);
}

TEST_F(EngineTest, EveryCallGoesThroughTheTableEvenWhenExportsAreMissing) {
  TGraphBuilder sparse = fake.Table();
  // A missing open entry has to act as a failed open: LoadMedia returns false and the stop still
  // goes out. The other entries lead to the same fake, so its record shows that stop.
  sparse.Playback_OpenFile = nullptr;
  sparse.Sound_SetParams = nullptr;
  CKQPlayerVideo video(&prefs, &host, std::make_unique<FakeLoader>(sparse), nullptr);
  EXPECT_FALSE(video.LoadMedia(L"C:\\x.mp4", false));
  EXPECT_EQ(fake.CallsTo("Playback_SetState").back(), "Playback_SetState(0)");
}

}  // namespace
}  // namespace kq::test
