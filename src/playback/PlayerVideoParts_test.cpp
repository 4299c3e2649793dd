// The engine's sound, subtitle, disc, picture, screenshot, radio, media
// information and preview calls against the recording renderer.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "playback/PlayerVideoFixture_test.h"

namespace kq::test {
namespace {

using Calls = std::vector<std::string>;
using Texts = std::vector<std::wstring>;

// The stream volume stops at 100 and the part above it goes out as boost, scaled by stMaxBoost.
// The same engine is then taken to 125 and to 80 to check the rounding and the way back to no
// boost.
TEST_F(EngineTest, VolumeAboveFullIsBoosted) {
  prefs.WriteBool(L"AudioSw.Enabled", true);
  prefs.WriteBool(L"Sound.Enable_Boost", true);
  Open();
  Engine().Settings.stMaxVolume = 200;
  Engine().Settings.stMaxBoost = 50;
  TAudioSetup sent{};
  std::wstring device;
  // The device name is copied into a string of its own during the call, so the later check does
  // not depend on how long the engine's struct and its text live.
  KQ_FAKE_ON(fake, Sound_SetParams, [&](const TAudioSetup* p) {
    sent = *p;
    device = p->audio_out_device;
    return 0;
  });
  KQ_FAKE_ON(fake, Sound_GetStreamIndex, [](int32_t* i) { *i = 1; return 0; });
  prefs.WriteString(L"Sound.OutDevice", L"Speakers");
  // A stale device is planted after the preference is written. If SetVolume sent what audioParams
  // already held, the check below would see "Old device".
  Engine().audioParams.audio_out_device = L"Old device";
  Engine().SetVolume(150);
  // 150 is split in two: the stream gets its full 100, and the remaining 50 becomes (150 - 100) x
  // 50 / 100 = 25 of boost.
  EXPECT_EQ(fake.CallsTo("Sound_SetStreamVolume"), (Calls{"Sound_SetStreamVolume(1, 100)"}));
  EXPECT_EQ(sent.boost, 25);
  EXPECT_EQ(device, L"Speakers");  // always the current preference
  EXPECT_EQ(host.maxVolume, 200);
  // (125 - 100) x 10 / 100 = 2.5 rounds to the even 2.
  Engine().Settings.stMaxBoost = 10;
  Engine().SetVolume(125);
  EXPECT_EQ(sent.boost, 2);
  // Below full there is nothing left over, so the boost must drop back to 0 and the stream takes
  // the 80 unchanged.
  Engine().SetVolume(80);
  EXPECT_EQ(sent.boost, 0);
  EXPECT_EQ(fake.CallsTo("Sound_SetStreamVolume").back(), "Sound_SetStreamVolume(1, 80)");
}

// The limit applies to the host's values even with nothing loaded: both end at 100, while no sound
// call reaches the library.
TEST_F(EngineTest, VolumeWithoutBoostStopsAtFull) {
  Engine().Settings.stEnable_Boost = false;
  host.volume = 150;
  Engine().SetVolume(150);  // nothing loaded
  EXPECT_EQ(host.maxVolume, 100);
  EXPECT_EQ(host.volume, 100);
  EXPECT_TRUE(fake.CallsTo("Sound_").empty());
}

TEST_F(EngineTest, AudioStreamSwitchWrapsAndShowsTheStream) {
  Open();
  KQ_FAKE_ON(fake, Sound_GetStreamName, [](int32_t i, TextBuffer b) {
    RecordingRenderer::Put(b, i == 0 ? L"English" : L"German", kNameTextBytes);
    return 0;
  });
  // Index 5 is past the last of three streams and goes to the first one. This is no remainder, as
  // 5 modulo 3 would give stream 2.
  Engine().SetAudioStream(5, 3);
  Engine().SetAudioStream(1, 1);  // a single stream is never switched
  EXPECT_EQ(fake.CallsTo("Sound_SwitchStream"), (Calls{"Sound_SwitchStream(0)"}));
  EXPECT_EQ(host.osd, (Texts{L"Audio channel: English (1/3)"}));
  // The index kept as the manual choice is the one after wrapping, not the 5 that was asked for.
  EXPECT_EQ(Engine().ManualAudioIndex, 0);
  // With the host's loaded entry emptied, even a valid index is ignored, so the count of switches
  // stays at one.
  host.loaded.clear();
  Engine().SetAudioStream(1, 3);
  EXPECT_EQ(fake.CallsTo("Sound_SwitchStream").size(), 1u);
}

// The fake library reports one stream whose name is the path of a file. SoundLoadExternal must
// compare against that list before it loads anything.
TEST_F(EngineTest, ExternalAudioIsAddedOnce) {
  Open();
  KQ_FAKE_ON(fake, Sound_GetStreamsCount, [](int32_t* n) { *n = 1; return 0; });
  KQ_FAKE_ON(fake, Sound_GetStreamName, [](int32_t, TextBuffer b) {
    RecordingRenderer::Put(b, L"C:\\Media\\extra.mka", kNameTextBytes);
    return 0;
  });
  // Only the letter case differs from the stream already present, so this counts as the same file
  // and no load call is made.
  EXPECT_FALSE(Engine().SoundLoadExternal(L"c:\\media\\EXTRA.mka"));
  EXPECT_TRUE(Engine().SoundLoadExternal(L"C:\\Media\\other.mka"));
  EXPECT_EQ(fake.CallsTo("Sound_LoadExternal"), (Calls{"Sound_LoadExternal(\"C:\\Media\\other.mka\")"}));
  EXPECT_EQ(Engine().PreviousExternalAudio, L"C:\\Media\\other.mka");

  // A file the library refuses is reported so, neither remembered for the
  // next open nor announced as loaded.
  host.osd.clear();
  fake.Result("Sound_LoadExternal", -2147467259);  // E_FAIL
  EXPECT_FALSE(Engine().SoundLoadExternal(L"C:\\Media\\broken.mka"));
  EXPECT_EQ(Engine().PreviousExternalAudio, L"C:\\Media\\other.mka");
  // Both the previous and the current external file must still name the last one that loaded.
  EXPECT_EQ(Engine().CurrentExternalAudio, L"C:\\Media\\other.mka");
  EXPECT_TRUE(host.osd.empty()) << host.osd.size();
  EXPECT_TRUE(Logged(L"-SoundLoadExternal: refused (-2147467259)"));
}

TEST_F(EngineTest, AudioDelayIsStoredAsTheLibraryReportsIt) {
  Open();
  prefs.WriteBool(L"AudioSw.Enabled", true);
  KQ_FAKE_ON(fake, Sound_GetParams, [](TAudioSetup* p) { p->audio_time_shift = 120; return 0; });
  // 150 is asked for, but the library answers with 120 when its parameters are read back. The
  // preference must hold what is in effect, not the request.
  Engine().AudioChangeShift(150);
  EXPECT_EQ(prefs.ReadInteger(L"AudioSw.Shift"), 120);
}

TEST_F(EngineTest, SubtitleSettingsFollowThePreferences) {
  prefs.WriteString(L"Subtitles.View.Colors.Primary", L"clRed");
  prefs.WriteString(L"Subtitles.View.Colors.Outline", L"$00FF00");
  prefs.WriteString(L"Subtitles.View.Font.Name", L"Tahoma");
  prefs.WriteBool(L"Subtitles.View.Font.Bold", true);
  prefs.WriteBool(L"Subtitles.Loading.External", true);
  prefs.WriteBool(L"Subtitles.PreferXySub", true);
  // The struct and the font name are kept from the latest call, so the same variables serve both
  // runs of SetSubsPrefs.
  TSubsSetup sent{};
  std::wstring font;
  KQ_FAKE_ON(fake, Subs_SetParams, [&](const TSubsSetup* s) {
    sent = *s;
    font = s->font_name;
    return 0;
  });
  Engine().SetSubsPrefs();
  // clRed arrives as 0x0000FF, so red sits in the lowest byte, the order Windows uses for its
  // colours.
  EXPECT_EQ(sent.text_color, 0x0000FF);
  EXPECT_EQ(sent.border_color, 0x00FF00);
  EXPECT_EQ(sent.shadow_color, 0);  // an empty text leaves the field unset
  EXPECT_EQ(font, L"Tahoma");
  // Bold goes across as a weight: 700 is the usual Windows value for it.
  EXPECT_EQ(sent.font_weight, 700);
  EXPECT_EQ(sent.external_load, 0);  // only with the VSFilter block
  EXPECT_EQ(sent.prefer_xySubFilter, 0);
  // The external loading and xySubFilter preferences were on from the start. Only this one
  // changes, and with it both reach the library as -1, its form of true.
  prefs.WriteBool(L"Subtitles.BlockVSFilter", true);
  Engine().SetSubsPrefs();
  EXPECT_EQ(sent.external_load, -1);
  EXPECT_EQ(sent.prefer_xySubFilter, -1);
}

TEST_F(EngineTest, SubtitleStreamsAndTheirTexts) {
  Open();
  KQ_FAKE_ON(fake, Subs_GetStreamName, [](int32_t, LongBool, TextBuffer b, int32_t*, LongBool*) {
    RecordingRenderer::Put(b, L"English", kLongTextBytes);
    return 0;
  });
  // The second track is chosen first, so that turning the main track off later has something to
  // switch off.
  Engine().SetSubsStream2(1, 2);
  Engine().SetSubsStream(0, 3);
  Engine().SetSubsStream(-1, 3);  // track 2 goes off first
  EXPECT_EQ(fake.CallsTo("Subs_Switch"), (Calls{"Subs_SwitchStream2(1)", "Subs_SwitchStream(0)",
                                                "Subs_SwitchStream2(-1)", "Subs_SwitchStream(-1)"}));
  // The indices count from 0 and the shown numbers from 1, so stream 0 of 3 reads as "1 of 3".
  EXPECT_EQ(host.osd[1], L"Chosen subtitle (#1):  English (1 of 3)");
  EXPECT_EQ(host.osd[2], L"Chosen subtitle (#1):  None");
  // A count of 40 from the library is not passed on. The engine answers 0, as if there were no
  // subtitles.
  KQ_FAKE_ON(fake, Subs_GetStreamsCount, [](int32_t* n) { *n = 40; return 0; });
  EXPECT_EQ(Engine().GetSubsStreamsCount(), 0);
}

TEST_F(EngineTest, ExternalSubtitleLoadingSelectsOrReopens) {
  Open();
  KQ_FAKE_ON(fake, Subs_GetStreamsCount, [](int32_t* n) { *n = 3; return 0; });
  // The count is 3 after loading, so the new subtitle is taken to be the last stream, index 3 - 1
  // = 2, and is selected at once.
  EXPECT_EQ(Engine().SubsLoadExternal(L"C:\\s.srt"), 2);
  EXPECT_EQ(fake.CallsTo("Subs_SwitchStream"), (Calls{"Subs_SwitchStream(2)"}));
  // 0x80004002 is E_NOINTERFACE. On it the engine keeps the file name in SubtitleToLoad and has
  // the host reload, so the subtitle can come in with the reopened film; -1 says that no stream
  // was selected.
  fake.Result("Subs_LoadExternal", static_cast<int32_t>(0x80004002));
  EXPECT_EQ(Engine().SubsLoadExternal(L"C:\\v.idx"), -1);
  EXPECT_EQ(Engine().SubtitleToLoad, L"C:\\v.idx");
  EXPECT_EQ(host.events, (Texts{L"reload"}));
}

TEST_F(EngineTest, CopiedSubtitleLinesFollowTheSelectedTracks) {
  Open();
  // l1 and l2 are the current lines of the first and second track, i1 and i2 the selected indices,
  // where -1 means the track is off.
  struct Case {
    std::wstring l1, l2;
    int32_t i1, i2;
    std::wstring expected;
  };
  // In order: \N becomes a real line break and the two tracks are joined by another; a track that
  // is off loses its line although the library supplied one; the marker text leaves the clipboard
  // empty; an empty second line adds no trailing break.
  for (const Case& c : {Case{L"a\\Nb", L"c", 0, 0, L"a\r\nb\r\nc"}, Case{L"a", L"c", -1, 1, L"c"},
                        Case{L"@crashproof@", L"c", 0, -1, L""}, Case{L"a", L"", 0, 0, L"a"}}) {
    host.clipboard.clear();
    // The case is captured by value, because the handler may stay in place after the loop, when
    // the list that holds the cases is gone.
    KQ_FAKE_ON(fake, Subs_CopyCurrentLine, [c](TextBuffer a, TextBuffer b) {
      RecordingRenderer::Put(a, c.l1, kLongTextBytes);
      RecordingRenderer::Put(b, c.l2, kLongTextBytes);
      return 0;
    });
    KQ_FAKE_ON(fake, Subs_GetStreamIndex, [c](int32_t* i) { *i = c.i1; return 0; });
    KQ_FAKE_ON(fake, Subs_GetStream2Index, [c](int32_t* i) { *i = c.i2; return 0; });
    Engine().SubsCopyCurrentLinesCB();
    EXPECT_EQ(host.clipboard, c.expected);
  }
}

// The number in brackets is in milliseconds: 65000 is 65 seconds, shown as 0:01:05. A name without
// a number in brackets comes back unchanged.
TEST_F(EngineTest, ChapterNamesShowTheirBracketedTime) {
  for (const auto& [in, out] : std::vector<std::pair<std::wstring, std::wstring>>{
           {L"Chapter 2 [65000]", L"Chapter 2 [0:01:05]"}, {L"Plain", L"Plain"}, {L"Empty []", L"Empty []"}}) {
    // The init capture is needed because C++17 does not let a lambda capture a structured binding
    // by its name. It also gives the handler its own copy.
    KQ_FAKE_ON(fake, Playback_GetPartName, [in = in](int32_t, int32_t, int32_t, TextBuffer b) {
      RecordingRenderer::Put(b, in, kNameTextBytes);
      return 0;
    });
    EXPECT_EQ(Engine().DvdGetChapterName(1, 0), out);
  }
  // The recorded arguments are the kind (1 for chapters), the title and the chapter, so the order
  // differs from that of DvdGetChapterName. The & stands for the output buffer.
  EXPECT_EQ(fake.CallsTo("Playback_GetPartName").front(), "Playback_GetPartName(1, 0, 1, &)");
}

TEST_F(EngineTest, BluRayChaptersBecomeBookmarksOnce) {
  Open();
  host.bd = true;
  // Kind 1 asks for chapters and gives two; titles give one.
  KQ_FAKE_ON(fake, Playback_GetPartsCount, [](int32_t kind, int32_t, int32_t* n) {
    *n = kind == 1 ? 2 : 1;
    return 0;
  });
  KQ_FAKE_ON(fake, Playback_GetPartName, [](int32_t, int32_t, int32_t i, TextBuffer b) {
    RecordingRenderer::Put(b, i == 0 ? L"[310000] Intro" : L"No time", kNameTextBytes);
    return 0;
  });
  // The same jump is made twice: both reach the library, but the bookmarks may be added only by
  // the first.
  Engine().DvdGotoChapter(0, 0);
  Engine().DvdGotoChapter(0, 0);
  // 310000 ms is 5 minutes 10 seconds. The second chapter, "No time", has no position to go to and
  // so yields no bookmark.
  EXPECT_EQ(host.bookmarks, (std::vector<std::pair<std::wstring, int64_t>>{{L"[0:05:10] Intro", 310000}}));
  EXPECT_EQ(fake.CallsTo("Playback_GoToPart"), (Calls{"Playback_GoToPart(1, 0, 0)", "Playback_GoToPart(1, 0, 0)"}));
}

TEST_F(EngineTest, DiscNavigationAtTheEdgesMovesThePlaylist) {
  Open();
  host.dvd = true;
  // The fake gives the same answers for titles and chapters, so index 3 of 4 means the last
  // chapter of the last title, and index 0 below the first chapter of the first.
  KQ_FAKE_ON(fake, Playback_GetPartsCount, [](int32_t, int32_t, int32_t* n) { *n = 4; return 0; });
  KQ_FAKE_ON(fake, Playback_GetCurrentPart, [](int32_t, int32_t* i) { *i = 3; return 0; });
  Engine().DvdNavNext();
  KQ_FAKE_ON(fake, Playback_GetCurrentPart, [](int32_t, int32_t* i) { *i = 0; return 0; });
  Engine().DvdNavPrev();
  EXPECT_EQ(host.events, (Texts{L"next", L"previous"}));
  // At both edges the host is asked for another playlist item, and the library must not be told to
  // step as well.
  EXPECT_TRUE(fake.CallsTo("Playback_NextChapter").empty());
  // Of two titles the second plays, at its second of five chapters: the
  // first title has only two, which is no edge here.
  KQ_FAKE_ON(fake, Playback_GetPartsCount, [](int32_t kind, int32_t title, int32_t* n) {
    *n = kind == 0 ? 2 : title == 1 ? 5 : 2;
    return 0;
  });
  KQ_FAKE_ON(fake, Playback_GetCurrentPart, [](int32_t, int32_t* i) { *i = 1; return 0; });
  Engine().DvdNavNext();
  EXPECT_EQ(host.events, (Texts{L"next", L"previous"}));
  // Chapter index 1 of 5 has chapters after it, so this time the step goes to the library and the
  // playlist stays where it is.
  EXPECT_EQ(fake.CallsTo("Playback_NextChapter").size(), 1u);
  host.osd.clear();  // the step's position text
  // A menu request while paused first resumes playback.
  KQ_FAKE_ON(fake, Playback_GetState, [](int32_t* s) { *s = 3; return 0; });
  Engine().DvdMenu(3);
  EXPECT_EQ(fake.CallsTo("DVD_SetMenu"), (Calls{"DVD_SetMenu(3, 0)"}));
  EXPECT_TRUE(host.osd.empty()) << "the menu shows";
  // A renderer that cannot show the menu: the user is told.
  KQ_FAKE_ON(fake, DVD_SetMenu, [](int32_t, int32_t) { return int32_t(0x80004001); });
  // 0x80004001 is E_NOTIMPL. DvdMenu has to look at the result of the call, since the message
  // depends on it.
  Engine().DvdMenu(2);
  EXPECT_EQ(host.osd, (Texts{L"<OSD.DVD.NoMenu>"})) << "the language's text for it";
}

// Brightness is held to -100..100, contrast to 2..200 and saturation to 0..300. The third recorded
// argument is not one of the three settings and is sent as 0.
TEST_F(EngineTest, ColourControlsAreClamped) {
  Engine().SetVideoBCS(150, 0, 400);
  Engine().SetVideoBCS(-150, 500, -1);
  EXPECT_EQ(fake.calls, (Calls{"Video_ColorControl(100, 2, 0, 300)", "Video_ColorControl(-100, 200, 0, 0)"}));
  // The engine keeps the value after clamping, so what it remembers agrees with what the library
  // received.
  EXPECT_EQ(Engine().Brightness, -100);
}

TEST_F(EngineTest, PictureGeometryBecomesTheVideoSetup) {
  // The recorded fields are mode, ratio, the two zooms and the two pans: 16 / 9 gives 1.77778, and
  // 150 and 50 percent become 1.5 and 0.5.
  Engine().SetPRZ(10, -4, 4, 16, 9, 150, 50);
  // With a denominator of 0 the numerator 2 is dropped and the ratio goes out as 0.
  Engine().SetPRZ(0, 0, 0, 2, 0, 100, 100);
  EXPECT_EQ(fake.calls, (Calls{"Video_SetParams({4,1.77778,1.5,0.5,10,-4})", "Video_SetParams({0,0,1,1,0,0})"}));
}

TEST_F(EngineTest, OnScreenMessagesMapPositionsAndColours) {
  EXPECT_EQ((std::vector<int32_t>{OsdPositionCode(0), OsdPositionCode(1), OsdPositionCode(2), OsdPositionCode(3),
                                  OsdPositionCode(4), OsdPositionCode(5), OsdPositionCode(6), OsdPositionCode(-1)}),
            (std::vector<int32_t>{4, 5, 6, 1, 2, 3, 5, 5}));
  EXPECT_EQ((std::vector<int32_t>{BatteryCornerCode(0), BatteryCornerCode(1), BatteryCornerCode(2),
                                  BatteryCornerCode(3), BatteryCornerCode(4)}),
            (std::vector<int32_t>{4, 6, 1, 3, 6}));
  Engine().DisplayMessage(L"hidden", 0, 0, false);  // nothing loaded
  Open();
  // Setting 3 is the library's position code 1, the first argument in both recorded messages.
  host.look.stPos = 3;
  host.look.stDur = 2;
  host.look.stFntSz = 20;
  host.look.stOLClr = 0;
  host.look.stOSDBGIsTrans = false;
  host.look.stClr = 0;
  // 2 seconds plus 1 gives 3000 ms, and the font is 20 + 2 + 5 = 27. The black outline and
  // background, both 0, are sent as 1.
  Engine().DisplayMessage(L"Hi", 1, 2, false);
  host.look.stOL = false;
  host.look.stOSDBGIsTrans = true;
  host.look.stInfoLineDur = 7;
  // An information line takes its own 7 seconds instead of stDur. With the outline off and the
  // background transparent both colours are sent as 0.
  Engine().DisplayMessage(L"Line", 0, 0, true);
  EXPECT_EQ(fake.calls, (Calls{"Video_DisplayMessage(1, \"Hi\", 3000, 27, \"Arial\", 16777215, 1, -1, 1)",
                               "Video_DisplayMessage(1, \"Line\", 7000, 25, \"Arial\", 16777215, 0, -1, 0)"}));
  host.look.stWithVideo = false;
  // Drawn by the player's own display: the duration and font additions go along.
  Engine().DisplayMessage(L"Elsewhere", 1, 3, true);
  EXPECT_EQ(host.osd, (Texts{L"Elsewhere"}));
  EXPECT_EQ(host.osdExtra, (std::vector<int32_t>{1}));
  EXPECT_EQ(host.osdFontAdded, (std::vector<int32_t>{3}));
  EXPECT_EQ(host.osdOverVideo, (std::vector<bool>{true}));
}

TEST_F(EngineTest, BatteryIsHiddenWithMadVR) {
  prefs.WriteBool(L"Core.Battery.Enabled", true);
  prefs.WriteInteger(L"Core.Battery.Trans", 35);
  Open();
  Engine().SetBatteryCharge(60);
  Engine().Settings.stRendererType = 2;
  // Renderer type 2 does not skip the call: it sends false and a level of -1, so that an indicator
  // already on screen goes away.
  Engine().SetBatteryCharge(60);
  EXPECT_EQ(fake.calls, (Calls{"System_ShowBattery(-1, 60, 35, 4)", "System_ShowBattery(0, -1, 35, 4)"}));
}

TEST_F(EngineTest, ScreenshotFormatsAndNames) {
  struct Case {
    int32_t setting, quality, format, level;
  };
  // For PNG 70 gives 7 - 1 = 6, and 25 gives 2.5, which rounds to the even 2 and so to 1. 5 would
  // end at -1 and is raised to 0, and the unknown setting 7 is treated as PNG.
  for (const Case c : {Case{0, 80, 0, 80}, Case{1, 55, 1, 55}, Case{2, 70, 2, 6}, Case{2, 25, 2, 1},
                       Case{2, 5, 2, 0}, Case{7, 90, 2, 8}}) {
    // Both start at -1, a value no case expects, so an output that was never written shows up.
    int32_t format = -1, level = -1;
    ScreenshotFormat(c.setting, c.quality, format, level);
    EXPECT_EQ(format, c.format) << c.setting;
    EXPECT_EQ(level, c.level) << c.quality;
  }
  Open();
  prefs.WriteInteger(L"App.ScreenShotFormat", 2);
  prefs.WriteInteger(L"App.ScreenShotQuality", 70);
  prefs.WriteBool(L"App.ScreenShotTimestamp", true);
  // The preference holds the characters \r\n as typed, with their backslashes; the library must
  // receive a real line break.
  prefs.WriteString(L"App.ScreenShotTimestampInfo", L"A\\r\\nB");
  Engine().SaveScreenshot(L"C:\\shot.png", false);
  // The second argument forces BMP, format 0, whatever the preference says. The level stays at the
  // 6 worked out for PNG, and no message is shown.
  Engine().SaveScreenshot(L"C:\\clip.bmp", true);
  EXPECT_EQ(fake.calls, (Calls{"Video_SaveScreenshot(\"C:\\shot.png\", 2, -1, \"A\r\nB\", 6, 0)",
                               "Video_SaveScreenshot(\"C:\\clip.bmp\", 0, -1, \"A\r\nB\", 6, 0)"}));
  EXPECT_EQ(host.osd, (Texts{L"Screenshot saved: C:\\shot.png"}));
  EXPECT_EQ(host.osdExtra, (std::vector<int32_t>{3}));
}

TEST_F(EngineTest, ScreenshotSeriesReturnsToItsPosition) {
  Open();
  // The length is set well beyond 42000, so the position to return to lies within the film.
  host.duration = 100000;
  prefs.WriteInteger(L"App.ScreenShotPacks_Count", 4);
  KQ_FAKE_ON(fake, Playback_GetPosition, [](int64_t* p) { *p = 42000; return 0; });
  Engine().SaveScreenshotsPack(L"C:\\pack.jpg");
  // The position has to be read before the series and set again after it, or playback would go on
  // from wherever the series left it.
  EXPECT_EQ(fake.Names(), (Calls{"Playback_GetPosition", "Video_SaveScreenshotsPack", "DVD_IsDVDMenuActive",
                                 "Playback_SetPosition"}));
  EXPECT_EQ(fake.calls.back(), "Playback_SetPosition(42000, 0)");
}

TEST_F(EngineTest, ThumbnailSheetCarriesCaptionsAndTheAdvancedText) {
  EXPECT_EQ(ThumbsAdvancedText(true, 2), L"Navigation by chapters, 2 subtitle(s)");
  EXPECT_EQ(ThumbsAdvancedText(false, 1), L"1 subtitle(s)");
  EXPECT_EQ(ThumbsAdvancedText(true, 0), L"Navigation by chapters");
  EXPECT_EQ(ThumbsAdvancedText(false, 0), L"");
  prefs.WriteInteger(L"Thumbnails.Rows", 3);
  prefs.WriteInteger(L"Thumbnails.Cols", 4);
  // The width is stored as text, unlike the rows and columns, and has to be converted on the way.
  prefs.WriteString(L"Thumbnails.Width", L"1024");
  std::wstring advanced, caption;
  TPreviewParams sent{};
  KQ_FAKE_ON(fake, Video_SaveThumbnails, [&](const TPreviewParams* p) {
    sent = *p;
    advanced = p->advanced;
    caption = p->duration_text;
    return 0;
  });
  Engine().SaveThumbs(L"C:\\sheet.jpg");
  EXPECT_EQ(sent.rows, 3);
  EXPECT_EQ(sent.cols, 4);
  EXPECT_EQ(sent.width, 1024);
  // Nothing is open, so there are no chapters and no subtitles to mention.
  EXPECT_EQ(advanced, L"");
  // Here the text comes back as its key in angle brackets; the colon is added by SaveThumbs.
  EXPECT_EQ(caption, L"<Info.Duration>:");
}

TEST_F(EngineTest, RadioTitlesAndRecordingNames) {
  std::wstring title = L"Old", artist = L"Band";
  // The handler fills only the title. The artist buffer stays empty, and an empty answer must not
  // wipe out the artist already known.
  KQ_FAKE_ON(fake, Playback_PossibleNewTitleArtist, [](TextBuffer t, TextBuffer) {
    RecordingRenderer::Put(t, L"New song", kLongTextBytes);
    return 0;
  });
  Engine().PossibleNewTitleArtist(title, artist);
  EXPECT_EQ(title, L"New song");
  EXPECT_EQ(artist, L"Band");

  // This host calls every text too wide, so wrapping depends only on the folder of the file. It is
  // declared before the engine that points to it and so outlives it.
  struct WideHost : RecordingHost {
    bool TextWiderThan(const std::wstring&, int32_t) override { return true; }
  } wide;
  CKQPlayerVideo video(&prefs, &wide, std::make_unique<FakeLoader>(fake.Table()), nullptr);
  video.Settings.stRrSavePath = L"D:\\Rec\\";
  EXPECT_EQ(video.WrapRecordingName(L"D:\\Rec\\song.mp3"), L"\r\nD:\\Rec\\\r\nsong.mp3");
  // Outside the save folder there is no folder part to split off, so the name stays whole even
  // though it is too wide.
  EXPECT_EQ(video.WrapRecordingName(L"E:\\Other\\song.mp3"), L"E:\\Other\\song.mp3");

  // A start, whether it succeeds or not, ends a split's restart.
  Engine().RadioRecRestart = true;
  Engine().RadioRecStart(L"D:\\Rec\\a.mp3");
  EXPECT_FALSE(Engine().RadioRecRestart);
  // -1 has all its bits set, so its facility is not 7, and the failure is put down to the source,
  // not to the file.
  fake.Result("Playback_RadioRecStart", -1);
  Engine().RadioRecording = true;
  Engine().RadioRecRestart = true;
  Engine().RadioRecStart(L"D:\\Rec\\");
  EXPECT_FALSE(Engine().RadioRecording);
  EXPECT_FALSE(Engine().RadioRecRestart);
  EXPECT_EQ(host.osd.back(), L"No KQBS available? Stream not a shoutcast?");
  // A file the source could not make (here: its folder is gone).
  fake.Result("Playback_RadioRecStart", int32_t(0x80070003));
  Engine().RadioRecording = true;
  Engine().RadioRecStart(L"D:\\Gone\\a.mp3");
  EXPECT_FALSE(Engine().RadioRecording);
  EXPECT_EQ(host.osd.back(), LangStr(L"Bass.Radio.RecordFailed"));
  EXPECT_NE(host.osd.back(), L"No KQBS available? Stream not a shoutcast?");
  // The recorded calls are emptied first, so the check after this sees only what RadioRecStop
  // itself does.
  fake.Clear();
  Engine().RadioRecStop();  // not a SHOUTcast stream
  EXPECT_TRUE(fake.CallsTo("Playback_RadioRecStop").empty());
}

TEST_F(EngineTest, MediaInformationCallsAreSerialised) {
  std::atomic<int> inside{0}, most{0};
  // The handler counts how many calls are inside it at once. The short sleep widens the window in
  // which a second thread would get in if the engine did not lock, and each caller gets its own
  // parameter back.
  KQ_FAKE_ON(fake, System_GetExtMediaInfo, [&](int32_t, int32_t, Text parameter, TextBuffer b) {
    most = std::max(most.load(), ++inside);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    RecordingRenderer::Put(b, parameter, kNameTextBytes);
    --inside;
    return 0;
  });
  // Called once before the second thread starts; from here on both threads go through the engine
  // pointer directly.
  Engine();
  std::thread other([this] {
    for (int i = 0; i < 10; ++i) engine->MIGet(0, 0, L"Format");
  });
  for (int i = 0; i < 10; ++i) EXPECT_EQ(engine->MIGet(0, 0, L"COVER_DATA"), L"COVER_DATA");
  other.join();
  EXPECT_EQ(most.load(), 1);
  // A result of 1 is not negative, yet MIOpen must report failure for it.
  fake.Result("System_ExtMediaInfoOpen", 1);
  EXPECT_FALSE(engine->MIOpen(L"C:\\x.mp3"));
}

// Two threads each reading files whole (open, reads, close): every read
// answers for the file its own thread opened.
TEST_F(EngineTest, MediaInformationSequencesDoNotMix) {
  std::wstring open;  // the library's one open file
  KQ_FAKE_ON(fake, System_ExtMediaInfoOpen, [&](Text name) {
    open = name;
    // The pause after the name is stored gives the other thread time to replace it, if the lock
    // did not cover the whole sequence.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  });
  KQ_FAKE_ON(fake, System_GetExtMediaInfo, [&](int32_t, int32_t, Text, TextBuffer b) {
    // The answer is taken before the pause, so it names the file that was open when the read
    // began.
    const std::wstring answer = open;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RecordingRenderer::Put(b, answer, kNameTextBytes);
    return 0;
  });
  KQ_FAKE_ON(fake, System_ExtMediaInfoClose, [&]() {
    // A close from the other thread in the middle of a sequence would leave the name empty, and
    // the next read would then count as mixed.
    open.clear();
    return 0;
  });
  Engine();
  // The counter is atomic because both threads run readFiles, which captures it by reference.
  std::atomic<int> mixed{0};
  auto readFiles = [&](const std::wstring& file) {
    for (int i = 0; i < 20; ++i) {
      if (!engine->MIOpen(file)) ++mixed;
      for (int k = 0; k < 3; ++k)
        if (engine->MIGet(0, 0, L"CompleteName") != file) ++mixed;
      if (!engine->MIClose()) ++mixed;
    }
  };
  std::thread other(readFiles, L"C:\\b.mkv");
  readFiles(L"C:\\a.mp3");
  other.join();
  EXPECT_EQ(mixed.load(), 0);

  // A failed open leaves the lock free for the next thread.
  fake.Result("System_ExtMediaInfoOpen", 1);
  EXPECT_FALSE(engine->MIOpen(L"C:\\x.mp3"));
  // This runs on another thread on purpose: if the failed open still held the lock, this one would
  // wait for it and the join would not return.
  std::thread([&] { EXPECT_FALSE(engine->MIOpen(L"C:\\y.mp3")); }).join();
}

TEST_F(EngineTest, FilterCallsAndTheirFallbacks) {
  Open();
  // With the name refused, ShowProps opens no property page and GetFilterName falls back to a
  // fixed text.
  fake.Result("Filters_GetFilterName", -1);
  Engine().FiltersShowProps(2);
  EXPECT_EQ(Engine().GetFilterName(2, true), L"Mysterious Decoder");
  EXPECT_TRUE(fake.CallsTo("Filters_ShowFilterProperty").empty());
  // While an address is playing, a stream switch through the filter is dropped before it reaches
  // the library.
  Engine().IsURLPlaying = true;
  Engine().FiltersSubsProps_SwitchStream(1, 0);
  EXPECT_TRUE(fake.CallsTo("Filters_MP_SetStream").empty());
  KQ_FAKE_ON(fake, DXVA_GetDescription, [](int32_t* v) { *v = 1; return 0; });
  EXPECT_EQ(Engine().GetDXVADesc(), L"[DXVA]");
}

TEST_F(EngineTest, SeekPreviewOnlyWhenAllowedAndWithVisibleColours) {
  Open();
  int32_t show = 0;
  Engine().PreviewSetPosition(5000, true, 10, 0, -1, 3, 1, true, false, show, true, false);  // preview off
  Engine().Settings.stMouseAllowPreview = 1;
  Engine().PreviewSetPosition(5000, true, 10, 0, -1, 3, 1, true, false, show, true, false);
  host.previewAvailable = false;
  Engine().PreviewSetPosition(6000, true, 10, 0, -1, 3, 1, true, false, show, true, false);
  // Only the middle call arrives: the first came with the preview off, the third with the host
  // reporting it unavailable. The 0 in fourth place and the 1 in seventh are both sent as 2, while
  // -1 and 3 pass unchanged.
  EXPECT_EQ(fake.calls, (Calls{"Playback_PreviewSetPosition(5000, -1, 10, 2, -1, 3, 2, -1, 0, &, -1, 0)"}));
}

}  // namespace
}  // namespace kq::test
