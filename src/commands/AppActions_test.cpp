// The application's open, add, save, disc and settings actions over the
// real playlist, with the dialogs answered by a fake.
#include "commands/AppActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "commands/ExecutorFakes_test.h"
#include "core/LanguageManager.h"
#include "core/SupportedExt.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq::test {
namespace {

// Checks the actions by what they leave behind: playlist contents, preference values, written
// files and the order of lines in one shared trace. Actions wires a FakeDialogs into TAppActions
// and points it at the World's trace and system, so dialog calls interleave with player and window
// calls. A test sets the fake's answers and the preferences first, runs an action, then reads the
// results, clearing the trace between steps. Process-wide state such as the language manager, the
// dispatcher and the reload flags is put back by the tests that set it, because later tests in the
// same process share it.
struct FakeDialogs : IAppDialogsTarget {
  // Must be set before a dialog is shown: the overrides write through it without a null check.
  Trace* trace = nullptr;
  std::vector<std::wstring> chosen;  // empty: cancelled
  // Handed back even on a cancelled dialog; after a confirmed open it should turn up in
  // FrontEnd.FilterIndex.
  int chosenFilter = 2;
  std::wstring saveAs;
  // Keeps the latest request of the open or the save dialog, so title, filter and folder can be
  // checked after the action has returned, even when the answer was a cancel.
  TFileDialogRequest request;
  // Samples SaveDialogOpen while the save dialog is up, which a test could not see from outside
  // the call.
  bool flagDuringSave = false;
  bool needReload = false, restartAnswer = false;
  ISystemTarget* system = nullptr;
  bool pageAsksRestart = false;

  bool RunOpenDialog(const TFileDialogRequest& r, std::vector<std::wstring>& files, int& filterIndex) override {
    request = r;
    trace->push_back(L"OpenDialog");
    files = chosen;
    filterIndex = chosenFilter;
    return !chosen.empty();
  }
  bool RunSaveDialog(const TFileDialogRequest& r, std::wstring& fileName) override {
    request = r;
    flagDuringSave = SaveDialogOpen;
    fileName = saveAs;
    return !saveAs.empty();
  }
  bool ShowConfig(const std::wstring& language) override {
    trace->push_back(L"TfrConfig.ShowModal(" + language + L")");
    // Plays a settings page that asks for a restart while the dialog is still open; system has to
    // be set for this.
    if (pageAsksRestart) system->SetRestartFlag(true);
    // The result tells the caller whether the loaded media has to be reloaded, separately from the
    // restart flag.
    return needReload;
  }
  void FreeConfig() override { trace->push_back(L"TfrConfig.Free"); }
  void RestartAgreed() override { trace->push_back(L"TfrConfig.RestartAgreed"); }
  bool AskRestart(const std::wstring& text) override {
    trace->push_back(L"AskRestart(" + text + L")");
    return restartAnswer;
  }
};

struct Actions : World {
  FakeDialogs dialogs;
  // Declared after dialogs, so it is destroyed first and its reference to them never outlives
  // them.
  std::unique_ptr<TAppActions> actions;
  Actions() {
    dialogs.trace = &trace;
    dialogs.system = &system;
    actions = std::make_unique<TAppActions>(x->t, dialogs);
  }
  // Entries for files that exist; gives their paths.
  std::vector<std::wstring> Listed(int n) {
    auto files = FilesOnDisk(n, L".mkv");
    // Goes straight to the playlist, so neither the dialogs nor the player leave a line in the
    // trace.
    for (const auto& f : files) playlist->AddEntry(f, false);
    return files;
  }
  Trace PlayedFiles() const {
    Trace out;
    // Strips the nine characters of "PlayFile(" and the closing bracket: "PlayFile(a.avi)" has 15
    // characters, so 5 are taken from position 9, giving "a.avi".
    for (const auto& c : trace)
      if (c.rfind(L"PlayFile(", 0) == 0) out.push_back(c.substr(9, c.size() - 10));
    return out;
  }
};

TEST(AppActions, OpenAppendingPlaysTheFirstNewEntryOrTheOneAlreadyListed) {
  Actions a;
  const auto listed = a.Listed(2);
  const auto fresh = a.FilesOnDisk(4, L".avi");
  // Picks the last two of four files on disk, so playing fresh[2] shows that the choice counts and
  // not the folder's first file. Two listed plus two chosen make the four entries expected.
  a.dialogs.chosen = {fresh[2], fresh[3]};
  a.actions->PlayListOpenFiles();
  EXPECT_EQ(a.playlist->Count(), 4);
  EXPECT_EQ(a.PlayedFiles(), Trace{fresh[2]});
  EXPECT_EQ(a.prefs.values[L"FrontEnd.FilterIndex"], L"2");
  // The folder is stored with its trailing backslash, hence the + 1 after the last delimiter.
  EXPECT_EQ(a.prefs.values[L"FrontEnd.MediaDir"], fresh[2].substr(0, fresh[2].rfind(L'\\') + 1));
  EXPECT_TRUE(a.dialogs.OpenFlags().flagVP);
  EXPECT_TRUE(a.dialogs.OpenFlags().OneAdd);

  a.trace.clear();
  // This file is already in the list: the count must stay at 4, and the existing entry is the one
  // played.
  a.dialogs.chosen = {listed[1]};
  a.actions->PlayListOpenFiles();
  EXPECT_EQ(a.playlist->Count(), 4);  // no doublet
  EXPECT_EQ(a.PlayedFiles(), Trace{listed[1]});

  a.trace.clear();
  a.dialogs.chosen.clear();  // cancelled
  // The dialog line still lands in the trace on a cancel, so only the played files are compared
  // with an empty list.
  a.actions->PlayListOpenFiles();
  EXPECT_EQ(a.PlayedFiles(), Trace{});
}

TEST(AppActions, OpenReplacingClearsFirst) {
  Actions a;
  a.Listed(3);
  const auto fresh = a.FilesOnDisk(2, L".avi");
  // With this preference at 1 the three listed entries go before the two new ones arrive;
  // appending would have given 5.
  a.prefs.values[L"PlayList.AddReplacing"] = L"1";
  a.dialogs.chosen = fresh;
  a.actions->PlayListOpenFiles();
  ASSERT_EQ(a.playlist->Count(), 2);
  EXPECT_EQ(a.playlist->GetEntryByIndex(0)->PathFileName, fresh[0]);
  EXPECT_EQ(a.PlayedFiles(), Trace{fresh[0]});
}

TEST(AppActions, OpenDialogTitleFilterAndFolder) {
  CLanguageManager lang;
  // The %s receives what is currently loaded. The core reads these texts through the global
  // manager, so they must be in place before the action builds its request.
  lang.LoadFromBytes("Core.Title.Dialog.OpenFile=Open\r\nForms.OpenDialog.CurrentLoaded=(now: %s)\r\n"
                     "Core.FileType.All=All\r\nCore.FileType.Video=Video\r\nCore.FileType.Audio=Audio\r\n"
                     "Core.Title.Dialog.AddFile=Add\r\n");
  SetLanguageManager(&lang);
  // The masks are global too. Their upper-case extensions check that the filter comes out in lower
  // case, and ClearSupportedExt empties them again at the end.
  SupportedExtGroups[2].Masks = L"*.AVI;*.mkv;";
  SupportedExtGroups[3].Masks = L"*.MP3;";
  Actions a;
  a.main.loaded = L"C:\\v\\clip.avi";
  a.prefs.values[L"FrontEnd.MediaDir"] = L"D:\\media\\";
  a.prefs.values[L"FrontEnd.FilterIndex"] = L"3";
  // Nothing is chosen, so the dialog counts as cancelled; the request recorded on the way is all
  // this test needs.
  a.actions->PlayListOpenFiles();
  EXPECT_EQ(a.dialogs.request.title, L"Open (now: clip.avi)");
  EXPECT_EQ(a.dialogs.request.filter, L"All (*.*)|*.*|Video|*.avi;*.mkv;|Audio|*.mp3;");
  EXPECT_EQ(a.dialogs.request.initialDir, L"D:\\media\\");
  EXPECT_EQ(a.dialogs.request.filterIndex, 3);
  // Adding: no blank before a file's name, the whole address of a stream.
  a.actions->PlayListAddFiles();
  EXPECT_EQ(a.dialogs.request.title, L"Add(now: clip.avi)");
  // FrontEnd.MediaDir was set to another folder above, so this shows that adding does not start
  // from the folder used for opening.
  EXPECT_EQ(a.dialogs.request.initialDir, L"C:\\");
  a.main.loaded = L"http://radio.example/stream";
  a.actions->PlayListAddFiles();
  EXPECT_EQ(a.dialogs.request.title, L"Add (now: http://radio.example/stream)");
  ClearSupportedExt();
  // The manager is a local of this test; the global pointer has to be dropped before it goes out
  // of scope.
  SetLanguageManager(nullptr);
}

TEST(AppActions, AddClearsOnlyWithReplacingTwoAndKeepsThePlayingEntry) {
  // A new Actions for each value keeps the first round's entries out of the second round's counts.
  for (const wchar_t* replacing : {L"1", L"2"}) {
    Actions a;
    const auto listed = a.Listed(2);
    a.playlist->SetPlayPos(1);
    // The loaded file and the play position name the same entry, as they would during playback.
    a.main.loaded = listed[1];
    a.prefs.values[L"PlayList.AddReplacing"] = replacing;
    const auto fresh = a.FilesOnDisk(1, L".avi");
    a.dialogs.chosen = fresh;
    a.actions->PlayListAddFiles();
    EXPECT_FALSE(a.dialogs.OpenFlags().flagVP);
    EXPECT_EQ(a.PlayedFiles(), Trace{});  // adding plays nothing
    // Comparing through std::wstring compares the text; two wchar_t pointers would compare
    // addresses. With 1 the new file joins the two listed, 2 + 1 = 3, and position 1 stays the
    // playing one; with 2 only the new file remains.
    if (replacing == std::wstring(L"1")) {
      EXPECT_EQ(a.playlist->Count(), 3);
      EXPECT_EQ(a.playlist->GetPlayPos(), 1);
    } else {
      EXPECT_EQ(a.playlist->Count(), 1);
    }
  }
}

TEST(AppActions, OtherOpenInterfaces) {
  Actions a;
  a.prefs.values[L"Nastr.GlobalOpenWinNew"] = L"2";
  a.actions->PlayListOpenFiles();
  // The exact trace also proves that the file dialog was not shown: there is no OpenDialog line.
  EXPECT_EQ(a.trace, (Trace{L"TfrmOpenWin", L"TPlayGrid.Scrolling()"}));
  a.prefs.values[L"Nastr.GlobalOpenWinNew"] = L"3";
  // Routes dispatched commands to this test's executor for the interface chosen by 3. The pointer
  // refers to an object owned by a, so it is cleared again below.
  SetCommandDispatcher(a.x.get());
  a.trace.clear();
  a.actions->PlayListOpenFiles();
  EXPECT_EQ(a.trace, (Trace{L"TfrMain.CancelMouseAction()", L"ShowFileBrowserTV()", L"TPlayGrid.Scrolling()"}));
  SetCommandDispatcher(nullptr);
  // In folder mode opening plays folder mode's selection when nothing is loaded.
  a.main.Settings().stAdvDir = true;
  a.trace.clear();
  a.actions->PlayListOpenFiles();
  EXPECT_EQ(a.trace, Trace{L"AdvDirPlaySelected()"});
}

TEST(AppActions, AddFolderPlaysTheFirstEntryOfAnEmptyList) {
  struct PickingSystem : FakeSystem {
    std::wstring pick;
    bool SelectFolder(const std::wstring& start, std::wstring& chosen) override {
      // Runs the interface's own version first, then overwrites its answer with the prepared pick;
      // an empty pick means cancelled.
      ISystemTarget::SelectFolder(start, chosen);
      chosen = pick;
      return !pick.empty();
    }
  };
  Actions a;
  PickingSystem picker;
  // Replaces the system only in the action's own targets; the rest of the World keeps the one it
  // was built with.
  a.actions->t.system = &picker;
  const auto files = a.FilesOnDisk(2, L".avi");
  // Cut after the last backslash, so the picked folder ends in a delimiter and is expected in the
  // preference unchanged.
  picker.pick = files[0].substr(0, files[0].rfind(L'\\') + 1);
  a.actions->PlayListAddFolder();
  EXPECT_EQ(a.prefs.values[L"FrontEnd.OpenFolderDir"], picker.pick);
  EXPECT_EQ(a.playlist->Count(), 2);
  // Playback starts here because the list was empty before the folder was added; the first of its
  // two files is played.
  EXPECT_EQ(a.PlayedFiles(), Trace{files[0]});
  EXPECT_EQ(a.trace.front(), L"TSystemHelper.SelectFolder(\"C:\\\", \"\")");
  picker.pick.clear();
  a.trace.clear();
  a.actions->PlayListAddFolder();  // cancelled
  // The whole trace is the one folder request, so a cancel neither plays anything nor shows a
  // message.
  EXPECT_EQ(a.trace, Trace{L"TSystemHelper.SelectFolder(\"C:\\\", \"\")"});
}

TEST(AppActions, SaveWritesM3UByExtensionAndTheOwnFormatOtherwise) {
  Actions a;
  a.Listed(2);
  // Month and day are written without leading zeros.
  EXPECT_EQ(a.actions->DefaultPlaylistFileName(), L"KQ_Playlist_2024-3-7");
  const auto out = a.FilesOnDisk(2, L".txt");
  // The mixed-case ".M3u" checks that case does not matter and that the last extension decides,
  // since that name also contains ".txt". The second name has neither playlist extension and falls
  // to the program's own format.
  for (const auto& [name, m3u] : {std::pair{out[0] + L".M3u", true}, std::pair{out[1], false}}) {
    a.dialogs.saveAs = name;
    a.actions->PlayListSaveAs();
    EXPECT_TRUE(a.dialogs.flagDuringSave);
    // The flag must be up only for the duration of the dialog, so it is checked once from inside
    // and once after the return.
    EXPECT_FALSE(SaveDialogOpen);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(HostPath(name), bytes)) << name;
    EXPECT_EQ(bytes.find("#EXTM3U") != std::string::npos, m3u) << name;
  }
  EXPECT_EQ(a.dialogs.request.fileName, L"KQ_Playlist_2024-3-7");
  EXPECT_EQ(a.dialogs.request.defaultExt, L"kqp");
  EXPECT_EQ(a.dialogs.request.filter, L"Corvalyn Playlist (*.kqp)|*.kqp|Winamp Playlist (*.m3u)|*.m3u");
  // Follows the latest save, here the second name.
  EXPECT_EQ(a.prefs.values[L"Playlist.PlaylistDir"], out[1].substr(0, out[1].rfind(L'\\') + 1));
}

struct DiscSystem : FakeSystem {
  Trace* trace = nullptr;
  std::map<wchar_t, std::wstring> discs;  // letter -> start file
  bool CheckDVDPath(wchar_t letter, int kind, std::wstring& start) override {
    // Logs each probe before looking the letter up, so drives without a disc show in the trace as
    // well, for example "Check D 2".
    trace->push_back(std::wstring(L"Check ") + letter + L" " + std::to_wstring(kind));
    auto it = discs.find(letter);
    if (it == discs.end()) return false;
    start = it->second;
    return true;
  }
};

TEST(AppActions, DiscSearchUsesTheDefaultDrivesOnlyWhenAllAreSet) {
  Actions a;
  DiscSystem disc;
  disc.trace = &a.trace;
  a.actions->t.system = &disc;
  const auto start = a.FilesOnDisk(1, L".IFO");
  // The only disc sits in G, outside the default drives, so only the full search can find it.
  disc.discs[L'G'] = start[0];
  a.prefs.values[L"DVD.Dir.DefDeviceCDDVD"] = L"E:";
  a.prefs.values[L"DVD.Dir.DefDeviceACD"] = L"E:";
  // Two of the three defaults are set, which is not enough to limit the search. D, E and F are
  // probed without success, G answers, and the search stops there instead of going on to Z.
  a.actions->PlayDVDDisc(2);  // no Blu-ray default: D to Z
  // Keeps just the probes, in order; the trace also holds on-screen messages and the started file.
  const Trace checks = [&] {
    Trace c;
    for (const auto& t : a.trace)
      if (t.rfind(L"Check", 0) == 0) c.push_back(t);
    return c;
  }();
  EXPECT_EQ(checks, (Trace{L"Check D 2", L"Check E 2", L"Check F 2", L"Check G 2"}));
  EXPECT_EQ(a.PlayedFiles(), Trace{start[0]});
  EXPECT_EQ(a.trace.front(), L"TfrMain.OSD(\"{OSD.DVD.Search}\")");

  a.trace.clear();
  // Completes the defaults, written with a backslash this time. Kind 1 now probes E alone, misses
  // the disc in G and reports that nothing was found.
  a.prefs.values[L"DVD.Dir.DefDeviceBD"] = L"F:\\";
  a.actions->PlayDVDDisc(1);  // only the CD/DVD drive
  EXPECT_EQ(std::count(a.trace.begin(), a.trace.end(), L"Check E 1"), 1);
  EXPECT_EQ(std::count_if(a.trace.begin(), a.trace.end(), [](const auto& t) { return t.rfind(L"Check", 0) == 0; }), 1);
  EXPECT_EQ(std::count(a.trace.begin(), a.trace.end(), L"TfrMain.OSD(\"{OSD.DVD.NotFound}\")"), 1);
  a.trace.clear();
  a.actions->PlayDVDDisc(0);
  // Kind 0 makes three probes although the defaults name only two letters, E twice and F once.
  EXPECT_EQ(std::count_if(a.trace.begin(), a.trace.end(), [](const auto& t) { return t.rfind(L"Check", 0) == 0; }), 3);
}

TEST(AppActions, DiscFolderPrefersTheDvdAndSkipsTheMenuOnRequest) {
  struct FolderSystem : FakeSystem {
    std::wstring pick;
    bool SelectFolder(const std::wstring&, std::wstring& chosen) override {
      chosen = pick;
      return true;
    }
  };
  Actions a;
  FolderSystem fs;
  a.actions->t.system = &fs;
  const auto any = a.FilesOnDisk(1);
  // The pick has no trailing backslash, while the preference checked below must have one, so the
  // action has to add it.
  const std::wstring dir = any[0].substr(0, any[0].rfind(L'\\'));  // without the delimiter
  fs.pick = dir;
  a.playlist->Settings.FileTypes = {{L"ifo", L"P"}};  // a DVD's start file
  // The folder must exist before the loop writes VTS_01_0.IFO into it.
  std::filesystem::create_directories(FsPath(dir + L"\\VIDEO_TS"));
  for (const wchar_t* f : {L"VIDEO_TS.IFO", L"index.bdmv", L"VIDEO_TS\\VTS_01_0.IFO"}) {
    // Each file is both listed by the fake system and present on disk; the last block relies on
    // the two being separate.
    fs.files.push_back(dir + L"\\" + f);
    ASSERT_TRUE(WriteFileBytes(HostPath(fs.files.back()), "x"));
  }
  a.actions->PlayDVDfromHDD();
  EXPECT_EQ(a.prefs.values[L"FrontEnd.DVDFolder"], dir + L"\\");
  ASSERT_EQ(a.playlist->Count(), 1);
  // The same folder also offers index.bdmv, so this entry shows that the DVD's start file wins.
  EXPECT_EQ(a.playlist->GetEntryByIndex(0)->PathFileName, dir + L"\\VIDEO_TS.IFO");
  a.actions->PlayDVDfromHDDWithoutMenu();
  ASSERT_EQ(a.playlist->Count(), 2);
  // Skipping the menu means starting from the title set's file inside VIDEO_TS. It is appended, so
  // it stands at index 1 behind the first entry.
  EXPECT_EQ(a.playlist->GetEntryByIndex(1)->PathFileName, dir + L"\\VIDEO_TS\\VTS_01_0.IFO");
  // The files stay on disk and only the fake's listing is emptied, which is enough for the search
  // to find nothing.
  fs.files.clear();
  a.trace.clear();
  a.actions->PlayDVDfromHDD();
  EXPECT_EQ(a.trace, Trace{L"TfrMain.OSD(\"{NoDvdDirFound}\")"});
}

TEST(AppActions, SettingsDialogRestartAndReload) {
  {
    Actions a;
    a.prefs.values[L"FrontEnd.Language"] = L"English";
    a.dialogs.pageAsksRestart = true;
    a.dialogs.restartAnswer = true;
    a.actions->OnPrefs();
    // The order matters here: the page raises the flag during the dialog, the question comes after
    // it closes, work that waited for a Yes runs before the page is freed, and the exit comes
    // last.
    EXPECT_EQ(a.trace, (Trace{L"TfrMain.ResetSeekPreview", L"TfrConfig.ShowModal(English)", L"TCore.SetRestartFlag(true)",
                              L"RestoreHintColors",
                              L"AskRestart({Core.Alert.Restart.String1}\r\n{Core.Alert.Restart.String2})",
                              L"TfrConfig.RestartAgreed", L"TfrConfig.Free", L"TCore.OnAppExit()"}));
    EXPECT_TRUE(a.system.restart);
  }
  {
    Actions a;
    a.dialogs.pageAsksRestart = true;
    // restartAnswer keeps its default of false, so the question is answered with No although the
    // page had raised the flag.
    a.actions->OnPrefs();
    EXPECT_FALSE(a.system.restart);  // "No" clears it
    // and does nothing that waited for a Yes (Defaults keeps the settings file)
    EXPECT_EQ(std::count(a.trace.begin(), a.trace.end(), L"TfrConfig.RestartAgreed"), 0);
  }
  {
    Actions a;
    const auto files = a.Listed(1);
    a.playlist->SetPlayPos(0);
    a.main.loaded = files[0];
    // The player is paused, so the reload has to end paused as well, not playing.
    a.player.state = 3;
    a.dialogs.needReload = true;
    // A position kept for the reload: it must be used for the seek and then reset to -1, so that a
    // later load does not jump to it.
    ReloadKeptPosition = 42000;
    a.actions->OnPrefs();
    EXPECT_TRUE(ReloadPending);
    EXPECT_TRUE(ResumePaused);
    const Trace& t = a.trace;
    // Gives the position of a line in the trace, or the trace's size when it is absent; an absent
    // line therefore can't pass as the earlier of two.
    auto at = [&](const std::wstring& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    EXPECT_LT(at(L"TfrConfig.Free"), at(L"TfrMain.UpdateSettings"));
    EXPECT_LT(at(L"TfrMain.UpdateSettings"), at(L"CKQPlayerVideo.StopMedia()"));
    EXPECT_LT(at(L"CKQPlayerVideo.StopMedia()"), at(L"PlayFile(" + files[0] + L")"));
    // Seeking comes before pausing, so the pause holds the picture at the restored position.
    EXPECT_LT(at(L"TPlayer.SeekTo(42000)"), at(L"TfrMain.Pause(false)"));
    EXPECT_EQ(ReloadKeptPosition, -1);
    // These flags outlive the test and would affect the next action that loads a file.
    ReloadPending = ResumePaused = false;
  }
}

TEST(AppActions, ReloadWithAnEmptyListShowsTheStoppedState) {
  Actions a;
  TSInt32Model& superPlay = a.Model(L"App.SuperPlay");
  superPlay.SetSInt32(1);
  a.main.loaded = L"C:\\v\\gone.avi";
  a.main.SetButtonDown(kSlotSpeedPlay, true);
  // Something is loaded but the list has no entry to play again, so the reload can only stop,
  // release the speed button and set the super-play model to 0.
  a.actions->ReloadMedia();
  EXPECT_EQ(a.trace, (Trace{L"TAppLogic.ReloadMedia!", L"CKQPlayerVideo.StopMedia()", L"TfrMain.ShowStoppedState"}));
  EXPECT_FALSE(a.main.IsButtonDown(kSlotSpeedPlay));
  EXPECT_EQ(superPlay.GetSInt32(), 0);
  a.main.loaded.clear();
  a.trace.clear();
  a.actions->ReloadMedia();
  // With nothing loaded the call returns before its first log line.
  EXPECT_EQ(a.trace, Trace{});
}

TEST(AppActions, HelpAddressFromTheSiteAndTheLanguagePrefix) {
  CLanguageManager lang;
  lang.LoadFromBytes("LangHelpPrefix=EN\r\n");
  SetLanguageManager(&lang);
  Actions a;
  a.actions->OnHelp();
  // The prefix "EN" is lower-cased on its way into the address, and the built-in site serves while
  // Core.SiteURL is unset.
  EXPECT_EQ(a.trace, Trace{L"TSystemHelper.OpenUrlMaximized(\"https://www.corvalyn.com/help/en/\")"});
  // The new load replaces the earlier texts, so the prefix is gone and the address falls back to
  // "ru"; the site from the preference replaces only the part before the path.
  lang.LoadFromBytes("LangName=English\r\n");  // no prefix in this language
  a.prefs.values[L"Core.SiteURL"] = L"http://127.0.0.1:8080";
  a.trace.clear();
  a.actions->OnHelp();
  EXPECT_EQ(a.trace, Trace{L"TSystemHelper.OpenUrlMaximized(\"http://127.0.0.1:8080/help/ru/\")"});
  SetLanguageManager(nullptr);
}

}  // namespace
}  // namespace kq::test
