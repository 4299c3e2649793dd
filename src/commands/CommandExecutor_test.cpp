// Each command id against its category's table: what it calls on the
// player, the playlist, the main window and the other windows, in order.
#include "commands/CommandExecutor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/AppLogic.h"
#include "commands/CommandTable.h"
#include "commands/ExecutorFakes_test.h"
#include "core/LanguageManager.h"

namespace kq::test {
namespace {

// The line Prelude() leaves in the trace. Its place in an expected list matters: first when a
// command drops a pending mouse action before it works, last when it does so after a window has
// been shown. Command 277 has it at both ends.
const std::wstring kCancel = L"TfrMain.CancelMouseAction()";
// Opens the expected trace of 100 to 104, so the speed flag is cleared even when the command then
// does nothing, as when the playlist is busy.
const std::wstring kSpeedOff = L"TfrMain.ClsFlagSpeed()";

// Makes the executor's Loaded() true, since that only asks whether the loaded name is empty. It
// serves both as a whole setup and as a step inside larger ones. The name matters too: 304 and 305
// build their expected file and folder names from it.
void Loaded(World& w) { w.main.loaded = L"C:\\v\\clip.avi"; }

// Checks the table from both sides: a catalogue id without a row fails, and so does a row for an
// id that should have none.
TEST(Executor, EveryCatalogueIdButTwoHasAnActionAndOthersDoNothing) {
  World w;
  // Walks the real catalogue instead of a list kept here, so an id added there needs a handler
  // before this passes. 332 and 508 are the two that must have none.
  for (const TCommandInfo& c : CommandCatalogue())
    EXPECT_EQ(w.x->HasAction(c.id), c.id != 332 && c.id != 508) << c.id;
  // 857 and 879 are the ends of the drive block and 4000 and 4006 those of the last block; their
  // outer neighbours are in the next list and must be refused.
  for (int id : {213, 455, 857, 879, 2002, 4000, 4006}) EXPECT_TRUE(w.x->HasAction(id)) << id;
  // Gaps inside the categories and the ids just past their ends, such as 856 and 880 around the
  // drives, or 3999 and 4007.
  for (int id : {-1, 0, 49, 68, 99, 109, 214, 278, 332, 347, 412, 456, 508, 509, 856, 880, 1500, 2001, 3000,
                 3999, 4007, 100166}) {
    EXPECT_FALSE(w.x->HasAction(id)) << id;
    // An id without a handler must leave no trace at all, not even the mouse cancel many commands
    // start with.
    EXPECT_EQ(w.Run(id), Trace{}) << id;
  }
}

// Each row holds an id, a setup or nullptr for the world as built, and the exact calls in order.
// 60 hands over to 62 when the playlist is visible, and 62 reports the selected row. 67 posts 65
// or 66, chosen by the record button. The drive ids count up from D: 857 gives D, and 879 is 22
// further, which gives Z.
TEST(Executor, FileCommands) {
  RunCases({
      {50, nullptr, {L"TAppLogic.PlayListOpenFiles()"}},
      {50, [](World& w) { w.main.Settings().stAdvDir = w.windows.folderBuilt = w.main.playlistVisible = true; },
       {L"ToggleAdvDir(false)", L"TAppLogic.PlayListOpenFiles()"}},
      {51, [](World& w) { w.windows.openRadioAfterUrl = true; },
       {kCancel, L"ShowOpenURL(false)", L"MapOSD()", L"ShowRadioWindow()", kCancel}},
      {51, [](World& w) { w.main.iconic = true; },
       {kCancel, L"TfrMain.SetMinimizeRequested()", L"TfrMain.ToggleMinimize()", L"ShowOpenURL(false)"}},
      {51, [](World& w) { w.main.Settings().stAdvDir = w.windows.folderBuilt = true; },
       {kCancel, L"ShowStationAddUrl()"}},
      {52, nullptr, {kCancel, L"TAppLogic.PlayDVDDisc(0)"}},
      {53, nullptr, {kCancel, L"TAppLogic.PlayDVDfromHDDWithoutMenu()"}},
      {54, nullptr, {kCancel, L"TAppLogic.PlayDVDfromHDD()"}},
      {55, nullptr, {kCancel, L"ShowFileBrowserTV()"}},
      {56, nullptr, {L"TAppLogic.PlayDVDDisc(1)"}},
      {57, nullptr, {L"TAppLogic.PlayDVDDisc(2)"}},
      {58, nullptr, {L"TAppLogic.PlayDVDDisc(3)"}},
      {59,
       [](World& w) {
         // 14 seconds played is past the limit of 10, so the current file's info is saved before
         // the history opens. With AskSort on, the window gets true and the sort type 2; the row
         // after this one, without that preference and with 3 seconds played, skips the save and
         // passes false and 0.
         w.main.Settings().stEnableHistory = true;
         w.main.Settings().stPlayTimeHistory = 10;
         w.main.Settings().stSortTyp = 2;
         w.main.playedSeconds = 14;
         w.prefs.values[L"History.AskSort"] = L"1";
       },
       {L"TfrMain.SaveInfo()", L"ShowHistory(true, 2)", kCancel}},
      {59, [](World& w) { w.main.Settings().stEnableHistory = true, w.main.playedSeconds = 3; },
       {L"ShowHistory(false, 0)", kCancel}},
      {60, Loaded, {kCancel, L"TfrMain.FileInfo(-1)"}},
      {60, [](World& w) { Loaded(w), w.main.playlistVisible = true; },
       {kCancel, L"TSystemHelper.SendCommand(62)"}},
      {61, nullptr, {L"TfrMain.FileOSDInfo(\"\")"}},
      {62, [](World& w) { w.Fill(2), w.grid.sel = 1; }, {kCancel, L"TfrMain.FileInfo(1)"}},
      {62, nullptr, {kCancel}},
      {63, [](World& w) { w.main.Settings().stAdvDir = w.windows.folderBuilt = true; },
       {L"MapOSD()", L"ToggleAdvDir(false)", L"ShowRadioWindow()", kCancel}},
      {64, nullptr, {L"RadioOnOff()"}},
      {65, Loaded, {}},  // a local file is no radio stream
      {65, [](World& w) { Loaded(w), w.player.shoutcast = true; },
       {L"TfrMain.GetNameRecord(\"Artist - Song\", \"Icecast\")", L"CKQPlayerVideo.RadioRecStart(\"rec.mp3\")",
        L"TfrMain.SetCaption(\"\", true)"}},
      {66, [](World& w) { Loaded(w), w.player.shoutcast = true; },
       {L"CKQPlayerVideo.RadioRecStop()", L"TfrMain.SetCaption(\"\", true)"}},
      {67, nullptr, {L"TSystemHelper.PostCommand(65, 1)"}},
      {67, [](World& w) { w.main.SetButtonDown(kSlotRadioRecord, true); }, {L"TSystemHelper.PostCommand(66, 1)"}},
      {857, nullptr, {L"TSystemHelper.GetCDROMType(\"D:\\\")"}},
      {879, nullptr, {L"TSystemHelper.GetCDROMType(\"Z:\\\")"}},
  });
}

// FolderMode() needs the setting and a built panel. Here only the setting is on, so there is no
// panel to toggle and the trace lacks the ToggleAdvDir(false) that the built case has.
TEST(Executor, FolderModeNotBuiltOnlySwitchesTheSettingOff) {
  World w;
  w.main.Settings().stAdvDir = true;
  EXPECT_EQ(w.Run(50), Trace{L"TAppLogic.PlayListOpenFiles()"});
  // The setting must still be cleared, or the files just opened would go to a playlist while
  // folder mode stays chosen.
  EXPECT_FALSE(w.main.Settings().stAdvDir);
}

// The player here offers no recording flag of its own, so the executor's radioRecording keeps the
// state. The flag, the button and the model have to change together, because 67 reads the button
// to decide between start and stop.
TEST(Executor, RadioRecordingFollowsTheButtonAndModel) {
  World w;
  Loaded(w);
  // Needed for 65 to act: with a local file loaded it returns without a call.
  w.player.shoutcast = true;
  TSInt32Model& model = w.Model(L"Player.RadioRecord");
  w.Run(65);
  EXPECT_TRUE(w.x->s.radioRecording);
  EXPECT_TRUE(w.main.IsButtonDown(kSlotRadioRecord));
  EXPECT_EQ(model.GetSInt32(), 1);
  // Stops through the same state, so both the flag and the model must fall back to off.
  w.Run(66);
  EXPECT_FALSE(w.x->s.radioRecording);
  EXPECT_EQ(model.GetSInt32(), 0);
}

// With an engine the flag is the engine's, which its stop clears too.
TEST(Executor, RadioRecordingSetsTheEnginesFlag) {
  World w;
  Loaded(w);
  w.player.shoutcast = true;
  // Stands for the flag inside the engine; the player target hands out its address, and the
  // command writes through it.
  bool engineFlag = false;
  w.player.recordingFlag = &engineFlag;
  w.Run(65);
  EXPECT_TRUE(engineFlag);
  // The executor's own flag stays untouched when the engine has one, so there are not two copies
  // that could disagree after the engine stops recording by itself.
  EXPECT_FALSE(w.x->s.radioRecording);
  w.Run(66);
  EXPECT_FALSE(engineFlag);
}

// 859 is two past 857, the id of drive D, so it plays the disc in F.
TEST(Executor, AudioCdAddsTheTracksAndPlaysTheFirst) {
  World w;
  const auto tracks = w.FilesOnDisk(2);
  // The tracks are filed under the root path with its backslash, the form in which the command
  // asks for the drive.
  w.system.discs[L"F:\\"] = tracks;
  const Trace calls = w.Run(859);
  EXPECT_EQ(w.playlist->Count(), 2);
  // One PlayFile for the first track shows that the second was added without being started. The
  // other lines of the trace are not compared.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), L"PlayFile(" + tracks[0] + L")"), 1);
  EXPECT_EQ(w.playlist->GetPlayPos(), 0);
}

TEST(Executor, PlaybackAndSeekCommands) {
  // The playing row is 0 and the selected row 1. Because they differ, Play has to start the
  // selection; without a selection of this kind it falls to the plain Play(-1, true).
  auto playlistOfTwo = [](World& w) {
    w.Fill(2);
    w.playlist->SetPlayPos(0);
    w.grid.sel = 1;
  };
  // An open browser window takes command 100 for itself. For the seek keys, a DVD menu gets the
  // button move before the seek, and the speed volume option silences the engine after it unless
  // mute is already on. In the auto-seek rows -1 marks the end a command leaves alone: 162 gives
  // (5000, -1), while 164 fills both ends, from the position to the duration.
  RunCases({
      {100, nullptr, {kSpeedOff, L"TfrMain.Play(-1, true)"}},
      {100, [](World& w) { w.windows.fileBrowser = true; }, {kSpeedOff, L"FileBrowserOpenSelected()"}},
      {100, [](World& w) { w.windows.subsBrowser = true; }, {kSpeedOff, L"SubsBrowserOpenSelected()"}},
      {100, playlistOfTwo, {kSpeedOff, L"TPlayGrid.PlaySelection(true)"}},
      {100, [](World& w) { w.playlist->Playfile_is_Busy = true; }, {kSpeedOff}},
      {100, [](World& w) { w.main.Settings().stAdvDir = w.windows.folderBuilt = true; },
       {kSpeedOff, L"TfrMain.Play(-1, true)", L"AdvDirTakeShownFolder()"}},
      {101, [](World& w) { Loaded(w), w.player.state = 1; },
       {kSpeedOff, L"CKQPlayerVideo.dvdMenuActivateSelectedButton()", L"TfrMain.Pause(false)"}},
      {101, [](World& w) { w.player.state = 3; }, {kSpeedOff}},
      {101, [](World& w) { w.player.state = 4, w.player.busy = true; }, {kSpeedOff}},
      {103, nullptr, {kSpeedOff, L"TfrMain.Stop()", L"TfrMain.HideTimeLine()"}},
      {103, [](World& w) { w.main.Settings().stOnOpenResize = true, w.main.SetButtonDown(kSlotFullScreen, true); },
       {kSpeedOff, L"TfrMain.Stop()", L"TfrMain.HideTimeLine()"}},
      {104, nullptr, {kSpeedOff}},
      {104, Loaded, {kSpeedOff, L"TfrMain.SpeedPlay(false, -1)", L"TfrMain.StartPosDurInfoTimer()"}},
      {104, [](World& w) { Loaded(w), w.player.busy = true, w.player.video = false; }, {kSpeedOff}},
      {105, nullptr, {kCancel}},
      {105, Loaded, {kCancel, L"ShowFilters()"}},
      {108, nullptr, {}},
      {150, nullptr, {L"TfrMain.FrameStep()"}},
      {150, [](World& w) { w.player.busy = true; }, {}},
      {151, nullptr, {L"TfrMain.FrameBack()"}},
      {151, [](World& w) { w.player.exists = false; }, {}},
      {152, nullptr, {L"TPlayer.Seek(pskForward)"}},
      {152, [](World& w) { w.player.dvdMenu = true; },
       {L"CKQPlayerVideo.dvdMenuSelectButton(4)", L"TPlayer.Seek(pskForward)"}},
      {153, [](World& w) { w.player.dvdMenu = true; },
       {L"CKQPlayerVideo.dvdMenuSelectButton(3)", L"TPlayer.Seek(pskBackward)"}},
      {152, [](World& w) { w.main.Settings().stAdvSpeedVolume = true; },
       {L"TPlayer.Seek(pskForward)", L"CKQPlayerVideo.SetEngineVolume(0)"}},
      {152, [](World& w) { w.main.Settings().stAdvSpeedVolume = true, w.main.SetButtonDown(kSlotMute, true); },
       {L"TPlayer.Seek(pskForward)"}},
      {154, nullptr, {L"TPlayer.Seek(pskForwardJump)"}},
      {155, nullptr, {L"TPlayer.Seek(pskBackwardJump)"}},
      {156, nullptr, {L"CKQPlayerVideo.SubSeekToNextLine()"}},
      {157, nullptr, {L"CKQPlayerVideo.SubSeekToPrevLine()"}},
      {158, nullptr, {L"CKQPlayerVideo.dvdMenuReturnFromSubMenu()", L"TPlayer.Rewind()"}},
      {162, [](World& w) { Loaded(w), w.player.position = 5000; }, {L"TfrMain.MergeAutoSeekRange(5000, -1)"}},
      {163, [](World& w) { Loaded(w), w.player.position = 7000; }, {L"TfrMain.MergeAutoSeekRange(-1, 7000)"}},
      {164, [](World& w) { Loaded(w), w.player.position = 1000, w.player.duration = 5400000; },
       {L"TfrMain.MergeAutoSeekRange(1000, 5400000)"}},
      {165, [](World& w) { Loaded(w), w.player.position = 9000; }, {L"TfrMain.MergeAutoSeekRange(0, 9000)"}},
      {162, nullptr, {}},
      {166, nullptr, {kCancel}},
      {166, Loaded, {L"ShowAutoSeek()", kCancel}},
      {167, nullptr, {L"TfrMain.OSD(\"{OSD.OE.InverOn}\")"}},
      {167, [](World& w) { w.prefs.values[L"OnOpen.Inversion"] = L"1"; }, {L"TfrMain.OSD(\"{OSD.OE.InverOff}\")"}},
      {168, nullptr, {L"TfrMain.OSD(\"{OSD.EnableOE.On}\")"}},
  });
}

// Rates are stored in tenths, so 30 is shown as x3.0. The step grows with the rate: up adds 1 at
// 10, 10 at 20 and 40 at 40 or 79, so 79 becomes 119, and 150 goes to 160. Down takes 1 from 20
// and 10 from 30, and halves 80 and 320.
TEST(Executor, SpeedRateSteps) {
  struct Step {
    int id, from, to;
  };
  // Both limits are covered: 320 cannot go up and 1 cannot go down, and the stored value must then
  // come back unchanged.
  for (const Step& s : {Step{106, 20, 30}, Step{106, 40, 80}, Step{106, 150, 160}, Step{106, 320, 320},
                        Step{106, 10, 11}, Step{106, 79, 119}, Step{107, 50, 50}, Step{107, 30, 20},
                        Step{107, 1, 1}, Step{107, 20, 19}, Step{107, 80, 40}, Step{107, 320, 160}}) {
    // A new world for each step keeps the rate stored by one from becoming the start of the next.
    World w;
    w.prefs.values[L"Video.SpeedPlayRate"] = std::to_wstring(s.from);
    const Trace calls = w.Run(s.id);
    EXPECT_EQ(w.prefs.values[L"Video.SpeedPlayRate"], std::to_wstring(s.to)) << s.id << " from " << s.from;
    // ASSERT and not EXPECT: a wrong count here ends the test at once.
    ASSERT_EQ(calls.size(), 1u);  // stopped: only shown
  }
  World w;
  w.prefs.values[L"Video.SpeedPlayRate"] = L"20";
  // In state 4 a new rate has to be applied at once: it is shown, the speed flag is cleared,
  // normal play starts, and speed play begins again at the new rate.
  w.player.state = 4;
  EXPECT_EQ(w.Run(106), (Trace{L"TfrMain.OSD(\"{Config.Mouse.WheelType.10} - x3.0\")", kSpeedOff,
                              L"TfrMain.Play(-1, true)", L"TfrMain.SpeedPlay(true, -1)"}));
  // With the speed volume option and state 1, speed play is called again directly, without the
  // detour through normal play. The rate starts at the 30 stored by the run before, so one step
  // down shows x2.0.
  w.main.Settings().stAdvSpeedVolume = true;
  w.player.state = 1;
  EXPECT_EQ(w.Run(107), (Trace{L"TfrMain.OSD(\"{Config.Mouse.WheelType.10} - x2.0\")",
                              L"TfrMain.SpeedPlay(true, -1)"}));
}

// A pause during speed play must be remembered, or the next press would go on at normal speed.
// speedPaused carries that from one press to the next.
TEST(Executor, PlayPauseResumesSpeedPlayAfterAPauseInIt) {
  World w;
  // State 4 is what the command takes for speed play here, so the pause sets speedPaused.
  w.player.state = 4;
  EXPECT_EQ(w.Run(102), (Trace{kSpeedOff, L"CKQPlayerVideo.dvdMenuActivateSelectedButton()", L"TfrMain.Pause(false)"}));
  EXPECT_TRUE(w.x->s.speedPaused);
  // The state is moved by hand between the presses, to what the next press is meant to find.
  // Because speedPaused is set, the press then calls SpeedPlay and not Play.
  w.player.state = 3;
  EXPECT_EQ(w.Run(102), (Trace{kSpeedOff, L"TfrMain.SpeedPlay(true, -1)"}));
  // With the alternative pause, speed play is a play state and is not remembered.
  World alt;
  // With this option on, the pause from state 1 leaves speedPaused alone, and a press in state 4
  // goes to normal play where the default pauses.
  alt.main.Settings().stAlterSpeedPause = true;
  alt.player.state = 1;
  alt.Run(102);
  EXPECT_FALSE(alt.x->s.speedPaused);
  alt.player.state = 4;
  EXPECT_EQ(alt.Run(102), (Trace{kSpeedOff, L"TfrMain.Play(-1, true)"}));
}

// Position equal to duration means the file has run out, so resuming there would show nothing: the
// command rewinds before it plays.
TEST(Executor, PlayPauseAtTheEndStartsAgainAndRestoresTheVolume) {
  World w;
  w.player.state = 3;
  w.player.duration = w.player.position = 60000;
  w.main.Settings().stAdvSpeedVolume = true;
  // The volume from before speed play comes back first, ahead of the rewind and the start, so that
  // playback does not begin silenced. The separate playlist window is told the same 80 so that its
  // control agrees.
  w.main.volumeBeforeSpeed = 80;
  w.windows.advPlaylist = true;
  EXPECT_EQ(w.Run(102), (Trace{kSpeedOff, L"TPlayer.SetVolume(80)", L"AdvPlaylistVolumeFollows(80)",
                              L"TPlayer.Rewind()", L"TfrMain.Play(-1, true)"}));
  // While the playlist is busy opening a file, the same press clears the speed flag and stops
  // there; a second start would run into the first.
  w.playlist->Playfile_is_Busy = true;
  EXPECT_EQ(w.Run(102), Trace{kSpeedOff});
}

// 108 leaves an empty trace, so its effect can be seen only in the setting and the preference.
// Switches are stored as the texts 1 and 0.
TEST(Executor, ReverseTimeAndAutoSeekSwitchesAreStored) {
  World w;
  w.Run(108);
  EXPECT_TRUE(w.main.Settings().stReversePlayTime);
  EXPECT_EQ(w.prefs.values[L"FrontEnd.ReversePlayTime"], L"1");
  // The second press has to write 0 rather than leave the old 1 in place, or the switch would come
  // back on at the next read.
  w.Run(108);
  EXPECT_EQ(w.prefs.values[L"FrontEnd.ReversePlayTime"], L"0");
  w.Run(167);
  EXPECT_EQ(w.prefs.values[L"OnOpen.Inversion"], L"1");
  w.Run(168);
  EXPECT_EQ(w.prefs.values[L"OnOpen.EnableOE"], L"1");
}

// Three presses make a round: abState goes from 0 to 1 to 2 and back to 0.
TEST(Executor, ReplayABCyclesAndKeepsAFirst) {
  World w;
  Loaded(w);
  w.player.position = 9000;
  EXPECT_EQ(w.Run(161), Trace{L"TfrMain.OSD(\"{OSD.Seek.A}\")"});
  // B is set before A on purpose. The points must be swapped, giving abA 4000 and abB 9000,
  // because a loop needs its start ahead of its end.
  w.player.position = 4000;
  EXPECT_EQ(w.Run(161), Trace{L"TfrMain.OSD(\"{OSD.Seek.B}\")"});
  EXPECT_EQ(w.x->s.abState, 2);
  EXPECT_EQ(w.x->s.abA, 4000);
  EXPECT_EQ(w.x->s.abB, 9000);
  // The third press sets no point; it ends the loop and says so.
  EXPECT_EQ(w.Run(161), Trace{L"TfrMain.OSD(\"{OSD.Seek.Off}\")"});
  EXPECT_EQ(w.x->s.abState, 0);
}

// Runs one command through its branches in a single world, so each step inherits what the one
// before left. The setup lines between the runs are part of the case.
TEST(Executor, ResumeFromLastPosition) {
  World w;
  w.Fill(2);
  w.main.playlistVisible = true;
  w.grid.sel = 1;
  // Nothing plays: the selection starts, then the stored position is sought.
  EXPECT_EQ(w.Run(160), (Trace{L"TPlayGrid.PlaySelection(true)", L"TfrMain.StartPosDurInfoTimer()"}));
  // Now the playing entry and the selected one are the same row and its file is loaded, so nothing
  // has to be opened and the command seeks straight away.
  w.playlist->SetPlayPos(1);
  w.main.loaded = L"C:\\v\\1.avi";
  // The first text is the stored position, the second the id of the cache entry. The position
  // becomes the number in SeekTo; the id turns up in the error line when the position is empty.
  w.player.lastPos[L"C:\\v\\1.avi"] = {L"123456", L"7"};
  EXPECT_EQ(w.Run(160), (Trace{L"TPlayer.SeekTo(123456)", L"TfrMain.StartPosDurInfoTimer()"}));
  // After a stop the entry opens again before the seek.
  w.main.loaded.clear();
  w.main.playlistVisible = false;
  EXPECT_EQ(w.Run(160),
            (Trace{L"TfrMain.Play(-1, true)", L"TPlayer.SeekTo(123456)", L"TfrMain.StartPosDurInfoTimer()"}));
  w.main.playlistVisible = true;
  w.main.loaded = L"C:\\v\\1.avi";
  // An entry without a position must not be read as zero, which would send the file back to its
  // start. It is logged with its id, and there is no seek.
  w.player.lastPos[L"C:\\v\\1.avi"] = {L"", L"7"};
  w.player.video = false;
  EXPECT_EQ(w.Run(160), Trace{L"KQC_SEEK_LAST_POST: error - PlayPos attribute is empty for ID 7"});
  // No entry at all is a different failure from an empty one and has its own message.
  w.player.lastPos.clear();
  EXPECT_EQ(w.Run(160),
            Trace{L"KQC_SEEK_LAST_POS: error - no entry found in mediacache nor unable to be created"});
  // A disc keeps its position elsewhere: the cache is still empty, yet no error is logged, so the
  // DVD branch has to come before the lookup.
  w.playlist->GetEntryByIndex(1)->IsDVD = true;
  EXPECT_EQ(w.Run(160), Trace{L"TPlayer.SeekToLastDVDPos()"});
}

// 200 sets the pinned mark before it shows a hidden panel and clears it after the toggle in both
// cases. 204 maximizes instead of going full screen with an audio skin. 211 does nothing in full
// screen, where the size is not one the user chose. 207 builds the folder panel before showing it
// if it does not exist yet.
TEST(Executor, WindowCommands) {
  RunCases({
      {200, nullptr, {L"TfrMain.ToggleCPanel()", L"TfrMain.SetPinnedByCommand(false)", L"MapOSD()"}},
      {200, [](World& w) { w.main.cpanelVisible = false; },
       {L"TfrMain.SetPinnedByCommand(true)", L"TfrMain.ToggleCPanel()", L"TfrMain.SetPinnedByCommand(false)",
        L"MapOSD()"}},
      {201, nullptr, {L"TfrMain.SetStayOnTop(true)", L"TfrMain.OSD(\"{OSD.StayOnTop.On}\")"}},
      {201, [](World& w) { w.main.Settings().stOnTopIdx = 1; }, {}},
      {202, nullptr, {L"TfrMain.SetMinimizeRequested()", L"TfrMain.ToggleMinimize()"}},
      {203, nullptr, {L"TfrMain.ResizeMaximize()"}},
      {204, [](World& w) { w.main.audioSkin = true; }, {L"TfrMain.HideTimeLine()", L"TfrMain.ResizeMaximize()"}},
      {207, nullptr, {kCancel, L"TfrMain.AdvancedPlaylist()"}},
      {207, [](World& w) { w.main.Settings().stAdvDir = true; }, {kCancel, L"AdvDirBuild()", L"AdvDirShow()"}},
      {208, nullptr, {L"SwitchAdvDir(true)"}},
      {208, [](World& w) { w.main.Settings().stAdvDir = true; }, {L"SwitchAdvDir(false)"}},
      {208, [](World& w) { w.main.Settings().stPlaylistExternal = true; }, {}},
      {209, nullptr, {L"TfrMain.PLAYLIST_SIZE()"}},
      {210, nullptr, {}},
      {210, [](World& w) { w.main.Settings().stAdvDir = w.windows.folderBuilt = true; },
       {L"AdvDirToggleFoldersPanel()"}},
      {211, nullptr, {L"TfrMain.SaveUserWindowSize()"}},
      {211, [](World& w) { w.main.SetButtonDown(kSlotFullScreen, true); }, {}},
      {212, nullptr, {L"TfrMain.LoadUserWindowSize()"}},
      {213, nullptr, {L"TfrMain.ToggleMinimize()"}},
  });
}

// 213 and 202 both toggle the minimized state, so 202 has to stand aside while 213 has the player
// hidden; otherwise it would bring the window back.
TEST(Executor, MinimizeWaitsWhileThePlayerIsHidden) {
  World w;
  w.Run(213);
  EXPECT_EQ(w.Run(202), Trace{});
  w.Run(213);
  // 2 and not 0: the state records that the player has been hidden before, but 202 is free again
  // in both.
  EXPECT_EQ(w.x->s.hidePlayer, 2);
  EXPECT_EQ(w.Run(202), (Trace{L"TfrMain.SetMinimizeRequested()", L"TfrMain.ToggleMinimize()"}));
}

// Going to full screen swaps the playlist's windowed width for its full-screen one, limited so
// that 200 pixels stay for the video: with a window of 1000 the stored 900 is cut to 800.
TEST(Executor, FullScreenLeavesTheVideoTwoHundredPixels) {
  World w;
  w.main.fullScreenWidth = 900;
  w.main.windowWidth = 1000;
  w.main.playlistWidth = 250;
  w.main.SetButtonDown(kSlotOnTop, true);
  // The order carries the rule: the window size is remembered before the resize, and the playlist
  // first takes the stored 900 and then the limited 800.
  EXPECT_EQ(w.Run(204),
            (Trace{L"TfrMain.HideTimeLine()", L"TfrMain.Handle_ControlPanelsState_SwitchModes_Before()",
                   L"To Fullscreen", L"TfrMain.RememberWindowSize()", L"TfrMain.ResizeFullScreen()",
                   L"TfrMain.SetPlaylistWidth(900)", L"TfrMain.SetPlaylistWidth(800)", L"TfrMain.FocusKQ(true)",
                   L"TfrMain.Handle_ControlPanelsState_SwitchModes_After()"}));
  // 250 is the width from before the switch, so it must be read before the playlist gets its
  // full-screen width.
  EXPECT_EQ(w.prefs.values[L"Nastr.Size.WidthPLOkno"], L"250");
  EXPECT_EQ(w.main.playlistWidth, 800);
  EXPECT_TRUE(w.main.IsTimeLineFlag());
  // The same command leads back. The current 800 is saved before ResizeUser, while the window
  // still has its full-screen layout.
  EXPECT_EQ(w.Run(204),
            (Trace{L"TfrMain.HideTimeLine()", L"TfrMain.Handle_ControlPanelsState_SwitchModes_Before()",
                   L"To Windowed", L"TfrMain.SetFullScreenPlaylistWidth(800)", L"TfrMain.ResizeUser()",
                   L"TfrMain.Handle_ControlPanelsState_SwitchModes_After()"}));
  // The limited width is what is kept, not the 900 the test began with.
  EXPECT_EQ(w.prefs.values[L"Nastr.Size.WidthPLFS"], L"800");
}

// Zoom, offset and ratio are all reset before GeometryChanged, so the picture is laid out once
// from the final values, and the window is fitted to it afterwards.
TEST(Executor, OriginalSizeResetsThePictureAndFitsTheWindow) {
  World w;
  // The maximized flag has to be dropped before the sizing calls, since the window is about to
  // take a size of its own.
  w.main.maximized = true;
  w.main.Settings().stOnOpenResize = true;
  EXPECT_EQ(w.Run(205),
            (Trace{L"TfrMain.HideTimeLine()", L"TfrMain.ShowBrandBorder()", L"TfrMain.SetMaximizedFlag(false)",
                   L"TfrMain.SetZoom(100, 100)", L"TfrMain.SetOffset(0, 0)", L"TfrMain.SetLastZoomPercent(100)",
                   L"TfrMain.SetRatio(0, 0)", L"TfrMain.GeometryChanged()", L"TfrMain.ResizeScaled(-1, false)",
                   L"TfrMain.ResizeCenter()", L"TfrMain.CenterForm()"}));
  // Without video there is no picture to reset, so the ratio settings have no effect and the
  // window just returns to the user's size. Once video is there, the same settings bring in the
  // aspect ratio and fit the window to it.
  World ratio;
  ratio.main.Settings().stVideoAspectRF = true;
  ratio.main.Settings().stVideoAspectRatio = 3;
  ratio.player.video = false;
  EXPECT_EQ(ratio.Run(205), (Trace{L"TfrMain.HideTimeLine()", L"TfrMain.ResizeUser()", L"TfrMain.ResizeCenter()",
                                   L"TfrMain.CenterForm()"}));
  ratio.player.video = true;
  const Trace calls = ratio.Run(205);
  // Looks for single lines, so the order of the calls is not checked here.
  EXPECT_NE(std::find(calls.begin(), calls.end(), L"SetAspectRatio(0, 1)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), L"TfrMain.FitWindowToVideo()"), calls.end());
}

// The pair in SetShowedHiddenByCmd says what the command did: (false, true) when it hides the
// playlist and (true, false) when it shows it. It is set before the call that changes the window,
// so code running during the change can read it.
TEST(Executor, PlaylistToggleSwapsTheCommandFlagsAndFollowsTheButton) {
  World w;
  TSInt32Model& model = w.Model(L"Window.PlayList");
  w.main.showed = true;
  w.main.playlistVisible = true;
  w.main.SetButtonDown(kSlotPlaylist, true);
  EXPECT_EQ(w.Run(206), (Trace{kCancel, L"TfrMain.SetExtHotKeyMarker(1)", L"TfrMain.SetShowedHiddenByCmd(false, true)",
                              L"TfrMain.ShowPlayList(false, true)"}));
  // The model copies the button after the call, not the visibility; the fake leaves the button
  // down, so 1 remains.
  EXPECT_EQ(model.GetSInt32(), 1);  // the real window releases the button
  w.main.playlistVisible = false;
  // An external playlist is a window of its own, so showing it goes through AdvancedPlaylist and
  // not ShowPlayList.
  w.main.Settings().stPlaylistExternal = true;
  EXPECT_EQ(w.Run(206), (Trace{kCancel, L"TfrMain.SetExtHotKeyMarker(1)", L"TfrMain.SetShowedHiddenByCmd(true, false)",
                              L"TfrMain.AdvancedPlaylist()"}));
}

TEST(Executor, PlaylistCommands) {
  // Sets both halves of FolderMode(). With the playlist replaced by the folder panel, commands
  // that act on its rows do nothing (250, 256, 257, 264) or go to the panel (251, 258).
  auto folderMode = [](World& w) { w.main.Settings().stAdvDir = w.windows.folderBuilt = true; };
  // 254 goes to the folder panel when the setting alone is on, while 251 needs the panel built as
  // well. An open browser window takes next, previous and add. 250 moves the focus to the search
  // box only if the playlist is visible. 252 needs a stored folder that exists, and 259 needs a
  // selection.
  RunCases({
      {250, nullptr,
       {L"TfrMain.SetSearchBarVisible(true)", L"TfrMain.ResetPlaylistSearch()", L"TfrMain.StopInkSearchTimer()"}},
      {250, [](World& w) { w.main.playlistVisible = true; },
       {L"TfrMain.SetSearchBarVisible(true)", L"TfrMain.ResetPlaylistSearch()",
        L"TfrMain.RememberSearchBarVisible(true)", L"TfrMain.FocusSearchBox()", L"TfrMain.StopInkSearchTimer()"}},
      {250, folderMode, {}},
      {251, nullptr, {L"ToggleAdvDir(true)"}},
      {251, [](World& w) { w.windows.folderBuilt = true; }, {L"ToggleAdvDir(true)"}},  // left, panel kept
      {251, folderMode, {L"ShowFavourites()", kCancel}},
      {252, nullptr, {}},
      {252, [](World& w) { w.prefs.values[L"PLDir.MyPath"] = L"D:\\fav\\", w.system.dirs = {L"D:\\fav\\"}; },
       {L"AdvDirGoToFolder(\"D:\\fav\\\")"}},
      {253, nullptr, {L"TPlayGrid.PlaySelection(true)"}},
      {253, [](World& w) { w.main.Settings().stAdvDir = w.windows.folderBuilt = true; },
       {L"AdvDirPlaySelected()"}},
      {254, [](World& w) { w.main.Settings().stAdvDir = true; }, {L"AdvDirNext()"}},
      {254, [](World& w) { w.windows.fileBrowser = true; }, {L"FileBrowserTVItemNext()"}},
      {255, [](World& w) { w.windows.subsBrowser = true; }, {L"SubsBrowserItemPrev()"}},
      {256, nullptr, {kCancel, L"TAppLogic.PlayListAddFiles()"}},
      {256, [](World& w) { w.windows.fileBrowser = true; }, {kCancel, L"FileBrowserAddToList()"}},
      {256, folderMode, {}},
      {257, nullptr, {kCancel, L"TAppLogic.PlayListAddFolder()"}},
      {257, folderMode, {}},
      {258, nullptr, {L"TPlayGrid.Delete()"}},
      {258, folderMode, {L"AdvDirDeleteSelected()"}},
      {259, nullptr, {}},
      {259, [](World& w) { w.grid.anySelected = true, w.prefs.values[L"DeleteFilesDialog.DontShow"] = L"1"; },
       {L"ShowDelFiles(true)", kCancel, L"TPlayGrid.Repaint()"}},
      {260, folderMode, {}},
      {261, nullptr, {kCancel, L"TAppLogic.PlayListSaveAs()"}},
      {262, nullptr, {L"TfrMain.Report()"}},
      {263, nullptr, {L"TPlayGrid.MoveUp()"}},
      {264, nullptr, {L"TPlayGrid.MoveDown()"}},
      {264, folderMode, {}},
      {265, nullptr, {L"TPlayGrid.Scrolling()"}},
      {266, nullptr, {L"TPlayGrid.Scrolling()"}},
      {267, [](World& w) { w.windows.advPlaylist = true; }, {L"AdvPlaylistShuffleRefresh()"}},
      {268, nullptr, {L"TfrMain.OSD(\"{OSD.RepeatList.On}\")", L"TfrMain.RebuildCaption()"}},
      {270, nullptr,
       {L"TPlayGrid.SetShowBookmarks(true)", L"TfrMain.OSD(\"{OSD.BookmarksOn}\")", L"TPlayGrid.Scrolling()",
        L"TPlayGrid.Repaint()"}},
      {271, nullptr, {L"ShowJumpToFile()", kCancel}},
      {272, nullptr, {L"TPlayList.SearchFilesSelected()"}},
      {273, nullptr, {L"TfrMain.RenameFileName()"}},
      {274, nullptr, {L"ShowPlManager()", kCancel}},
      {276, nullptr, {L"TPlayGrid.SelectAll()"}},
      {277, nullptr, {kCancel, L"ShowOpenURL(true)", kCancel}},
      {277, folderMode, {kCancel, L"ShowStationAddUrl()", kCancel}},
  });
}

// The files played, in order, from a trace.
Trace Played(const Trace& calls) {
  Trace out;
  // rfind starting at 0 can match only at the very beginning, so this is a prefix test; lines that
  // merely contain the text are dropped.
  for (const auto& c : calls)
    if (c.rfind(L"PlayFile(", 0) == 0) out.push_back(c);
  return out;
}

// Uses a filled playlist and files from FilesOnDisk, so the order comes from the playlist's own
// moves and not from a scripted answer.
TEST(Executor, NextAndPreviousMoveTheRealPlaylist) {
  World w;
  const auto files = w.FilesOnDisk(3);
  for (const auto& f : files) w.playlist->AddEntry(f, false);
  // The file list is compared by index below, so a short playlist has to end the test here.
  ASSERT_EQ(w.playlist->Count(), 3);
  // Nothing has played yet, so Next starts with the first entry instead of skipping to the second.
  EXPECT_EQ(Played(w.Run(254)), Trace{L"PlayFile(" + files[0] + L")"});
  // The play order reads this global to tell a user's move from the end of a file.
  EXPECT_TRUE(MovedByUser);
  EXPECT_EQ(Played(w.Run(254)), Trace{L"PlayFile(" + files[1] + L")"});
  const Trace back = w.Run(255);
  // The buttons are refreshed before the earlier file starts, so this line has to lead the trace.
  EXPECT_EQ(back.front(), L"TfrMain.RefreshPlaylistButtons()");
  EXPECT_EQ(Played(back), Trace{L"PlayFile(" + files[0] + L")"});
  // A busy playlist refuses the move completely; a second file must not be opened on top of the
  // first.
  w.playlist->Playfile_is_Busy = true;
  EXPECT_EQ(w.Run(254), Trace{});
}

// The file being played belongs to an entry about to go, so playback stops before the list is
// emptied. The caption is rebuilt last, when neither the file nor the entry is left to name.
TEST(Executor, ClearWhilePlayingStopsFirstAndEmptiesTheList) {
  World w;
  w.Fill(3);
  w.playlist->SetPlayPos(1);
  Loaded(w);
  const Trace calls = w.Run(260);
  EXPECT_EQ(w.playlist->Count(), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), L"TfrMain.Stop()"), 1);
  EXPECT_EQ(calls.back(), L"TfrMain.RebuildCaption()");
  // With nothing loaded there is nothing to stop and no caption to change: the list empties
  // without a call, and only the count shows it.
  World idle;
  idle.Fill(2);
  EXPECT_EQ(idle.Run(260), Trace{});
  EXPECT_EQ(idle.playlist->Count(), 0);
}

// A toggle is kept in several places at once: 268 has to leave the button, the preference and the
// model agreeing, or the menu and the next start would show different states.
TEST(Executor, RepeatTogglesStoreAndShowTheirState) {
  World w;
  TSInt32Model& repeat = w.Model(L"PList.Repeat");
  w.Run(268);
  EXPECT_TRUE(w.main.IsButtonDown(kSlotRepeat));
  EXPECT_EQ(w.prefs.values[L"Playlist.Repeat"], L"1");
  EXPECT_EQ(repeat.GetSInt32(), 1);
  // Repeating one file is kept in the playlist's own settings. The grid is repainted each time it
  // changes, in both directions.
  EXPECT_EQ(w.Run(269), (Trace{L"TfrMain.OSD(\"{OSD.RepeatOneFile.On}\")", L"TPlayGrid.Repaint()"}));
  EXPECT_TRUE(w.playlist->Settings.stRepeatOneFile);
  EXPECT_EQ(w.Run(269), (Trace{L"TfrMain.OSD(\"{OSD.RepeatOneFile.Off}\")", L"TPlayGrid.Repaint()"}));
  EXPECT_FALSE(w.playlist->Settings.stRepeatOneFile);
  EXPECT_EQ(w.prefs.values[L"Playlist.RepeatOneFile"], L"0");
  TSInt32Model& marks = w.Model(L"PList.ShowMarks");
  w.Run(270);
  EXPECT_EQ(w.prefs.values[L"Playlist.ShowBookmarks"], L"1");
  EXPECT_EQ(marks.GetSInt32(), 1);
}

TEST(Executor, VideoCommands) {
  // The inner lambda copies the two pointers, which is enough because they point to string
  // literals; these are still there when RunCases calls the setup after this function has
  // returned.
  auto withPref = [](const wchar_t* key, const wchar_t* value) {
    return [=](World& w) { w.prefs.values[key] = value; };
  };
  // 305 opens the file's path with .shots added, and reports an error if that folder is missing.
  // 319 and 320 take their step from the wheel preference, 5 and -5 here. With renderer type 2,
  // 330 does nothing while 333 still works. The offset commands 342 to 345 need a loaded file and
  // recompute the geometry after each move.
  RunCases({
      {300, nullptr, {L"TfrMain.VideoProps()"}},
      {301, nullptr, {L"TfrMain.ScreenShot(false)"}},
      {302, nullptr, {L"TfrMain.ScreenShot(true)"}},
      {303, nullptr, {kCancel}},
      {303, Loaded, {kCancel, L"TfrMain.SaveThumbnails()"}},
      {304, Loaded, {kCancel, L"CKQPlayerVideo.SaveScreenshotsPack(\"clip.avi\")"}},
      {305, Loaded, {kCancel, L"TfrMain.OSD(\"{Screenshot.Err.Dir}\")"}},
      {305, [](World& w) { Loaded(w), w.system.dirs = {L"C:\\v\\clip.avi.shots\\"}; },
       {kCancel, L"TSystemHelper.ShellOpen(\"C:\\v\\clip.avi.shots\\\")"}},
      {307, nullptr, {L"TfrMain.ResizeScaled(100, true)"}},
      {310, nullptr, {L"SetAspectRatio(0, 0)"}},
      {311, nullptr, {L"SetAspectRatio(16, 9)"}},
      {312, nullptr, {L"SetAspectRatio(4, 3)"}},
      {313, nullptr, {L"SetAspectRatio(1, 0)"}},
      {314, nullptr, {L"SetAspectRatio(0, 1)"}},
      {315, nullptr, {L"ApplyCustomAspectRatio()"}},
      {316, nullptr, {}},
      {316, Loaded, {L"ShowCustomAR()", kCancel}},
      {317, nullptr, {L"SetAspectRatio(-1, -1)"}},
      {318, nullptr, {L"SetAspectRatio(-10, -10)"}},
      {319, withPref(L"Mouse.WheelChange.DeltaZoom", L"5"), {L"StepZoomWithOSD(5, 5)"}},
      {320, withPref(L"Mouse.WheelChange.DeltaZoom", L"5"), {L"StepZoomWithOSD(-5, -5)"}},
      {321, nullptr, {L"TDirectShowHelper.AdjustBCS(2, 0, 0)"}},
      {322, nullptr, {L"TDirectShowHelper.AdjustBCS(-2, 0, 0)"}},
      {323, nullptr, {L"TDirectShowHelper.AdjustBCS(0, 2, 0)"}},
      {324, nullptr, {L"TDirectShowHelper.AdjustBCS(0, -2, 0)"}},
      {325, nullptr, {L"TDirectShowHelper.AdjustBCS(0, 0, 3)"}},
      {326, nullptr, {L"TDirectShowHelper.AdjustBCS(0, 0, -3)"}},
      {327, nullptr, {L"TDirectShowHelper.SetBCS(0, 100, 150)", L"TfrMain.OSD(\"{Color.Reset}\")"}},
      {328, [](World& w) { w.main.pictureModel = false; }, {}},
      {329, nullptr, {L"CycleAspectRatio()"}},
      {330, nullptr, {L"CKQPlayerVideo.ShowDebugOSD(true)"}},
      {330, [](World& w) { w.main.Settings().stRendererType = 2; }, {}},
      {333, [](World& w) { w.main.Settings().stRendererType = 2; }, {L"CKQPlayerVideo.ShowStats(true)"}},
      {331, Loaded,
       {L"TfrMain.FileOSDInfo(\"{OSD.Copied}\")", L"TSystemHelper.PutStringIntoClipBoard(\"Name: clip\r\nSize: 1 MB\")"}},
      {334, nullptr, {L"CKQPlayerVideo.UpdateRendererParams()", L"TfrMain.OSD(\"{OSD.UseVSync.On}\")"}},
      {337, nullptr, {L"CKQPlayerVideo.UpdateRendererParams()", L"TfrMain.OSD(\"{OSD.FlushGPUBeforeVSync.On}\")"}},
      {341, withPref(L"Video.Renderer.Presentation.Use16235OutputRange", L"1"),
       {L"CKQPlayerVideo.UpdateRendererParams()", L"TfrMain.OSD(\"{OSD.Use16235OutputRange.On}\")"}},
      {342, nullptr, {}},
      {342, Loaded, {L"TfrMain.MoveOffset(-1, 0)", L"TfrMain.GeometryChanged()"}},
      {343, Loaded, {L"TfrMain.MoveOffset(1, 0)", L"TfrMain.GeometryChanged()"}},
      {344, Loaded, {L"TfrMain.MoveOffset(0, -1)", L"TfrMain.GeometryChanged()"}},
      {345, Loaded, {L"TfrMain.MoveOffset(0, 1)", L"TfrMain.GeometryChanged()"}},
  });
}

// The first run turns the setting on and stores 1; the second starts from that result and must
// report Off. A toggle that ignored what it had stored would say On twice.
TEST(Executor, RendererSwitchWritesTheInverseAndReadsItBack) {
  World w;
  w.Run(335);
  EXPECT_TRUE(w.main.Settings().stRendVidAccurVsync);
  EXPECT_EQ(w.prefs.values[L"Video.Renderer.VSync.AccurateVSync"], L"1");
  EXPECT_EQ(w.Run(335), (Trace{L"CKQPlayerVideo.UpdateRendererParams()", L"TfrMain.OSD(\"{OSD.UseVSyncAccur.Off}\")"}));
}

// The window's rectangle is remembered by the first scale command alone. If a later one replaced
// it, the reset would return to a scaled window and not to the user's own.
TEST(Executor, ScaleRemembersTheWindowOnceAndResetRestoresIt) {
  World w;
  const std::array<int, 4> before = w.main.bounds;
  w.Run(306);
  // Changes the bounds by hand to the size a scaled window might have, so that 309 has a wrong
  // rectangle to pick up if it does not check.
  w.main.bounds = {0, 0, 1280, 960};
  w.Run(309);
  EXPECT_EQ(w.main.RememberedRect(), before);
  // The bounds come back before zoom and offset are reset, and GeometryChanged then works with the
  // restored window.
  EXPECT_EQ(w.Run(328), (Trace{L"TfrMain.SetWindowBounds(10,20,650,500)", L"TfrMain.SetZoom(100, 100)",
                              L"TfrMain.SetOffset(0, 0)", L"TfrMain.GeometryChanged()",
                              L"TfrMain.OSD(\"{OSD.VideoSetsRestored}\")"}));
  // Four zeros mean that nothing is remembered. The next reset therefore leaves the window alone,
  // and the next scale can remember again.
  EXPECT_EQ(w.main.RememberedRect(), (std::array<int, 4>{}));
  EXPECT_EQ(w.Run(328), (Trace{L"TfrMain.SetZoom(100, 100)", L"TfrMain.SetOffset(0, 0)",
                              L"TfrMain.GeometryChanged()", L"TfrMain.OSD(\"{OSD.VideoSetsRestored}\")"}));
}

// Each step takes 90 from the angle the one before left. -270 would become -360, which is a full
// turn and is written as 0.
TEST(Executor, RotationReturnsToZeroAfterFourSteps) {
  World w;
  Loaded(w);
  for (int z : {-90, -180, -270, 0}) {
    EXPECT_EQ(w.Run(346), Trace{L"CKQPlayerVideo.VideoSetAngle(0, 0, " + std::to_wstring(z) + L", true)"});
  }
}

// The engine's angles change without the command (another file levels
// them, the picture dialog or the file's own turn sets them): each step
// starts from them, keeping the tilts.
TEST(Executor, RotationStepsFromTheEnginesAngles) {
  // x and y are the tilts, z the angle before the step and turned the one expected after it.
  struct Case {
    int x, y, z, turned;
  };
  // 90 goes to 0 by the same subtraction, so a positive start needs no case of its own. The third
  // case has tilts of 20 and -30, which must come out unchanged.
  for (const Case& c : {Case{0, 0, 0, -90}, Case{0, 0, -90, -180}, Case{20, -30, -180, -270}, Case{0, 0, -270, 0},
                        Case{0, 0, 90, 0}}) {
    World w;
    Loaded(w);
    w.player.angles[0] = c.x, w.player.angles[1] = c.y, w.player.angles[2] = c.z;
    EXPECT_EQ(w.Run(346), Trace{L"CKQPlayerVideo.VideoSetAngle(" + std::to_wstring(c.x) + L", " +
                                std::to_wstring(c.y) + L", " + std::to_wstring(c.turned) + L", true)"})
        << c.z;
  }
}

// Stream steps wrap: subtitle index 1 of 3 goes to 2, audio index 1 of 2 goes back to 0. The
// volume keys move by 5 from 50, unless a DVD menu or a browser window takes them. 407 adds 100 to
// the delay, so 250 gives 350. The pitch step is held between 1 and 100: a preference of 250 gives
// 100, and none gives 1.
TEST(Executor, SubtitleAndSoundCommands) {
  RunCases({
      {350, nullptr, {kCancel, L"TfrMain.AddSubtitles()"}},
      {351, nullptr, {kCancel}},
      {351, Loaded, {kCancel, L"ShowSubtitleBrowserTV()"}},
      {353, nullptr, {}},
      {353, Loaded, {L"TfrMain.OSD(\"{OSD.SubsStreamNo}\")"}},
      {353, [](World& w) { Loaded(w), w.player.subsCount[1] = 1; }, {L"CKQPlayerVideo.SetSubsStream(1, 0, 1)"}},
      {355, [](World& w) { Loaded(w), w.player.subsCount[2] = 3, w.player.subsIndex[2] = 1; },
       {L"CKQPlayerVideo.SetSubsStream(2, 2, 3)"}},
      {354, nullptr, {L"CKQPlayerVideo.ShowSubs2(true)", L"TfrMain.OSD(\"{Subs.Visible}\")"}},
      {356, nullptr, {L"TfrMain.SubtitleProps()"}},
      {359, Loaded, {L"CKQPlayerVideo.SubsFontInc()"}},
      {360, Loaded, {L"CKQPlayerVideo.SubsFontDec()"}},
      {361, Loaded, {L"CKQPlayerVideo.SubsCopyCurrentLinesCB()"}},
      {361, nullptr, {}},
      {400, nullptr, {L"TfrMain.AddSound()"}},
      // The added file's stream is chosen only when the renderer took it.
      {400, [](World& w) { w.prefs.values[L"Nastr.ApplyEndSound"] = L"1"; }, {L"TfrMain.AddSound()"}},
      {400,
       [](World& w) {
         w.prefs.values[L"Nastr.ApplyEndSound"] = L"1";
         w.main.soundAdded = true;
       },
       {L"TfrMain.AddSound()", L"CKQPlayerVideo.ApplyEndSound()"}},
      {401, [](World& w) { w.player.audio = false; }, {L"TfrMain.OSD(\"{OSD.NoAudioStream}\")"}},
      {401, [](World& w) { w.player.audioCount = 2, w.player.audioIndex = 1; },
       {L"CKQPlayerVideo.SetAudioStream(0, 2)"}},
      {402, nullptr, {kCancel, L"TfrMain.AudioProps()"}},
      {403, nullptr, {L"TPlayer.SetVolume(55)", L"TfrMain.RefreshVolumeZone()"}},
      {404, [](World& w) { w.windows.advPlaylist = true; },
       {L"TPlayer.SetVolume(45)", L"AdvPlaylistVolumeFollows(45)", L"TfrMain.RefreshVolumeZone()"}},
      {403, [](World& w) { w.player.dvdMenu = true; },
       {L"CKQPlayerVideo.dvdMenuSelectButton(1)", L"TfrMain.RefreshVolumeZone()"}},
      {404, [](World& w) { w.windows.fileBrowser = true; }, {L"FileBrowserTVDrivePrev()"}},
      {403, [](World& w) { w.windows.subsBrowser = true; }, {L"SubsBrowserDriveNext()"}},
      {405, nullptr, {L"TfrMain.SoundMute()"}},
      {406, nullptr, {L"CKQPlayerVideo.AudioChangeShift(-100)"}},
      {407, [](World& w) { w.player.soundDelay = 250; }, {L"CKQPlayerVideo.AudioChangeShift(350)"}},
      {407, [](World& w) { w.player.audio = false; }, {L"TfrMain.OSD(\"{OSD.NoAudioStream}\")"}},
      {408, [](World& w) { w.prefs.values[L"Video.PitchDelta"] = L"250"; }, {L"ChangePitch(100)"}},
      {409, [](World& w) { w.prefs.values[L"Video.PitchDelta"] = L"3"; }, {L"ChangePitch(-3)"}},
      {409, nullptr, {L"ChangePitch(-1)"}},
      {410, nullptr, {L"ResetPitch()"}},
      {411, nullptr, {L"ResetPitchList()"}},
  });
}

// The model counts the other way from the preference: 1 in the model means hidden, and the
// preference then holds 0.
TEST(Executor, SubtitleTrackOneFollowsTheModelWithoutPostingBack) {
  World w;
  TSInt32Model& model = w.Model(L"Subtitles.Show");
  bool updatingSeen = false;
  TModelManager& mgr = w.models;
  // Records ModelsUpdating at the moment of the notification; once Run has returned, the flag is
  // already down again.
  struct Listener {
    bool* seen;
    void Changed() { *seen = ModelsUpdating; }
  } listener{&updatingSeen};
  mgr.AttachWithState(L"Subtitles.Show", TBlindHandler::Of<&Listener::Changed>(&listener));
  EXPECT_EQ(w.Run(352), (Trace{L"CKQPlayerVideo.ShowSubs(true)", L"TfrMain.OSD(\"{Subs.Hidden}\")"}));
  EXPECT_EQ(model.GetSInt32(), 1);
  // Listeners use the flag to tell a change made by a command from one made by the user. If it
  // were down here, a menu item bound to the model could post the same command again.
  EXPECT_TRUE(updatingSeen);
  EXPECT_FALSE(ModelsUpdating);
  EXPECT_EQ(w.prefs.values[L"Subtitles.Show"], L"0");
  // The playlist is destroyed and the executor's pointer cleared before the next run, because
  // EngineReady() tests that pointer. The engine and the OSD are then skipped, but the model and
  // the preference still flip.
  w.playlist.reset();
  w.x->t.playlist = nullptr;  // without the playlist the engine is not told
  EXPECT_EQ(w.Run(352), Trace{});
  EXPECT_EQ(model.GetSInt32(), 0);
  EXPECT_EQ(w.prefs.values[L"Subtitles.Show"], L"1");
  // The handler points to a local, which is destroyed before the world and its manager, so it has
  // to be detached first.
  mgr.DetachWithState(L"Subtitles.Show", TBlindHandler::Of<&Listener::Changed>(&listener));
}

// The player's flag is the one S toggles: it starts from what the player
// opened with (hidden) and the exit writes it.
TEST(Executor, SubtitleTrackOneTogglesThePlayersOwnFlag) {
  World w;
  // Starts hidden, unlike the test above, so the first press must show the subtitles. A command
  // that toggled its own copy would start from the wrong side.
  bool playerHidden = true;
  w.player.subsHiddenFlag = &playerHidden;
  EXPECT_EQ(w.Run(352), (Trace{L"CKQPlayerVideo.ShowSubs(false)", L"TfrMain.OSD(\"{Subs.Visible}\")"}));
  EXPECT_FALSE(playerHidden);
  EXPECT_EQ(w.prefs.values[L"Subtitles.Show"], L"1");
  EXPECT_EQ(w.Run(352), (Trace{L"CKQPlayerVideo.ShowSubs(true)", L"TfrMain.OSD(\"{Subs.Hidden}\")"}));
  EXPECT_TRUE(playerHidden);
  EXPECT_EQ(w.prefs.values[L"Subtitles.Show"], L"0");
}

// Each press moves the delay by 100 ms, and its sign picks the word: -50 is earlier, 50 and 150
// are later.
TEST(Executor, SubtitleDelayStepsAndNamesItsDirection) {
  // The real language text is needed here, because the number and the direction are put into its
  // %d and %s. Elsewhere the tests see just the key in braces.
  CLanguageManager lang;
  lang.LoadFromBytes("OSD.SubtitleShift=Subtitles %d ms %s\r\nOSD.SubtitleShiftKind.F=earlier\r\n"
                     "OSD.SubtitleShiftKind.S=later\r\n");
  SetLanguageManager(&lang);
  World w;
  Loaded(w);
  // From -150 the presses give -50, 50 and 150, so the sign changes without stopping at zero.
  w.player.subsDelay = -150;
  EXPECT_EQ(w.Run(357), (Trace{L"CKQPlayerVideo.SetSubsPrefs()", L"TfrMain.OSD(\"Subtitles -50 ms earlier\")"}));
  EXPECT_EQ(w.Run(357), (Trace{L"CKQPlayerVideo.SetSubsPrefs()", L"TfrMain.OSD(\"Subtitles 50 ms later\")"}));
  EXPECT_EQ(w.Run(357), (Trace{L"CKQPlayerVideo.SetSubsPrefs()", L"TfrMain.OSD(\"Subtitles 150 ms later\")"}));
  // The setting, the preference and the player have to hold the same delay; the player's is
  // checked after the step back from 150 to 50.
  EXPECT_EQ(w.main.Settings().stSubsDelay, 150);
  EXPECT_EQ(w.prefs.values[L"Subtitles.View.Timing.Delay"], L"150");
  w.Run(358);
  EXPECT_EQ(w.player.subsDelay, 50);
  // The manager is a local of this test, so the global pointer must be cleared before it goes, or
  // a later lookup would use a destroyed object.
  SetLanguageManager(nullptr);
}

// 453 closes an open browser window instead of the application. 454 takes the main window off the
// top before it shows the scheduler, which would otherwise open behind it, and passes true. The
// DVD menu number is the id less 498: 500 gives 2 and 505 gives 7. 4000 and 4001 do nothing when
// there is nothing to clear.
TEST(Executor, ApplicationNavigationAndServiceCommands) {
  RunCases({
      {450, nullptr, {kCancel, L"TAppLogic.OnPrefs()"}},
      {451, nullptr, {kCancel, L"TAppLogic.OnHelp()"}},
      {452, nullptr, {kCancel, L"TAppLogic.About()"}},
      {453, nullptr, {L" = KQC_APPLICATION_EXIT =", L"TCore.OnAppExit()"}},
      {453, [](World& w) { w.windows.fileBrowser = true; }, {L" = KQC_APPLICATION_EXIT =", L"FileBrowserCancel()"}},
      {453, [](World& w) { w.windows.subsBrowser = true; }, {L" = KQC_APPLICATION_EXIT =", L"SubsBrowserCancel()"}},
      {454, nullptr, {kCancel, L"ShowScheduler(false)"}},
      {454, [](World& w) { w.main.SetButtonDown(kSlotOnTop, true); },
       {kCancel, L"TfrMain.SetTopmost(false)", L"ShowScheduler(true)"}},
      {455, nullptr, {L"TAppLogic.UpdateWND()"}},
      {500, nullptr, {}},
      {500, Loaded, {L"CKQPlayerVideo.DvdMenu(2)"}},
      {503, Loaded, {L"CKQPlayerVideo.DvdMenu(5)"}},
      {505, Loaded, {L"CKQPlayerVideo.DvdMenu(7)"}},
      {506, Loaded, {L"CKQPlayerVideo.DvdNavPrev()"}},
      {507, Loaded, {L"CKQPlayerVideo.DvdNavNext()"}},
      {507, nullptr, {}},
      {2002, nullptr,
       {L"TCore.SetRestartFlag(true)",
        L"TCore.Alert(\"{Core.Alert.Restart.String1}\r\n{Core.Alert.Restart.String2}\")"}},
      {4000, nullptr, {}},
      {4000, [](World& w) { w.main.recentFiles = true; }, {L"TfrMain.ClearRecentFiles()"}},
      {4001, nullptr, {}},
      {4001, [](World& w) { w.player.mediaFile = true; }, {L"TMediaSettings.ClearMediaSettings()"}},
      {4002, nullptr, {L"TfrMain.NotifyNewVersion()"}},
      {4003, nullptr, {L"TfrMain.NotifyNoNewVersion()"}},
      {4004, nullptr, {kCancel, L"TAppLogic.OnShutDown()"}},
      {4005, nullptr, {L"TSystemHelper.ToggleMonitorPower()"}},
      {4006, nullptr, {L"TSystemHelper.SleepPC()"}},
  });
}

// Through the dispatcher, as the core and the hot keys call it.
TEST(Executor, ExecuteCommandReachesTheInstalledExecutor) {
  World w;
  // Installs a plain pointer to the world's executor, the route by which code without access to
  // the executor reaches it.
  SetCommandDispatcher(w.x.get());
  // Drops whatever was traced before the command, since the whole trace is compared below.
  w.trace.clear();
  ExecuteCommand(405);
  // Removed before the world ends, so that the dispatcher does not keep a pointer to a destroyed
  // executor for the tests that follow.
  SetCommandDispatcher(nullptr);
  EXPECT_EQ(w.trace, Trace{L"TfrMain.SoundMute()"});
}

}  // namespace
}  // namespace kq::test
