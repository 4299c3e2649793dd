/*
 * Carries out the commands that open, add, save and reload media, plus the settings and help
 * commands. TAppActions reaches the program through two sets of interfaces: t for playlist,
 * player, preferences and system, and d_ for dialogs, whose defaults mostly log the call and
 * answer as if the user had cancelled. The opening commands follow one path: get names from a
 * dialog or a disc search, put them in the playlist, look up the resulting index and hand it to
 * Play. The playlist may be absent, so the actions test it before use. OnPrefs and ReloadMedia
 * work together when changed settings require the media to be reopened.
 */
#include "commands/AppActions.h"

#include "commands/CommandDispatcher.h"
#include "commands/CommandPrefs.h"
#include "commands/LogHook.h"
#include "commands/ModelManager.h"
#include "core/LanguageManager.h"
#include "core/SupportedExt.h"
#include "platform/Format.h"
#include "platform/TextCase.h"
#include "playlist/PlayList.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace kq {

bool SaveDialogOpen = false;
bool ReloadPending = false;
bool ResumePaused = false;
int64_t ReloadKeptPosition = -1;

namespace {

// Open-interface choices of "Nastr.GlobalOpenWinNew".
enum TOpenInterface { kSystemDialog = 0, kOwnDialog = 1, kSimpleWindow = 2, kFileBrowser = 3, kFolderPicker = 4 };

constexpr int kCmdFileBrowser = 55;
constexpr int kCmdAddFolder = 257;
constexpr const wchar_t* kDefaultSite = L"https://www.corvalyn.com";

// An empty folder stays empty, since adding the backslash would turn it into the root of the
// current drive. "D:\Film" becomes "D:\Film\", and a folder that already ends in a backslash is
// left alone.
std::wstring WithDelimiter(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

void Log(const std::wstring& line) { CommandLog(line); }

}  // namespace

// --- default (not connected) dialogs ---

bool IAppDialogsTarget::RunOpenDialog(const TFileDialogRequest& r, std::vector<std::wstring>&, int&) {
  // False reads as a cancelled dialog, so AskMediaFiles stops before it changes any preference.
  NotConnected(L"OpenDialog(\"" + r.title + L"\")");
  return false;
}
bool IAppDialogsTarget::RunSaveDialog(const TFileDialogRequest& r, std::wstring&) {
  NotConnected(L"SaveDialog(\"" + r.title + L"\")");
  return false;
}
void IAppDialogsTarget::ShowOwnOpenDialog(bool) { NotConnected(L"TfrmOpenDialog"); }
bool IAppDialogsTarget::ShowSimpleOpenWindow(bool) {
  NotConnected(L"TfrmOpenWin");
  return false;
}
void IAppDialogsTarget::ConfigToFront() { NotConnected(L"TfrConfig.BringToFront"); }
bool IAppDialogsTarget::ShowConfig(const std::wstring&) {
  NotConnected(L"TfrConfig.ShowModal");
  return false;
}
// Logs nothing: by default ConfigExists is false and ShowConfig creates nothing, so there is
// nothing to free.
void IAppDialogsTarget::FreeConfig() {}
bool IAppDialogsTarget::AskRestart(const std::wstring&) {
  NotConnected(L"MessageBox(restart)");
  return false;
}
void IAppDialogsTarget::ResetSeekPreview() { NotConnected(L"TfrMain.ResetSeekPreview"); }
void IAppDialogsTarget::RestoreHintColors() { NotConnected(L"RestoreHintColors"); }
void IAppDialogsTarget::HideTaskbarWindow() { NotConnected(L"HideTaskbarWindow"); }
void IAppDialogsTarget::UpdateSettings() { NotConnected(L"TfrMain.UpdateSettings"); }
void IAppDialogsTarget::SetCaptionText(const std::wstring&) { NotConnected(L"TfrMain.SetCaptionText"); }
void IAppDialogsTarget::StopCpuTimer() { NotConnected(L"TfrMain.StopCpuTimer"); }
void IAppDialogsTarget::StartCpuTimer() { NotConnected(L"TfrMain.StartCpuTimer"); }
void IAppDialogsTarget::RestartAgreed() { NotConnected(L"TfrMain.RestartAgreed"); }
void IAppDialogsTarget::ShowStoppedState() { NotConnected(L"TfrMain.ShowStoppedState"); }
namespace {
// The function object is a local static, built at first use, so SetUpdateWindow also works when
// called during the start-up of another source file's globals.
std::function<void()>& UpdateWindow() {
  static std::function<void()> show;
  return show;
}
std::function<void()>& AboutWindow() {
  static std::function<void()> show;
  return show;
}
}  // namespace
void SetUpdateWindow(std::function<void()> show) { UpdateWindow() = std::move(show); }
void SetAboutWindow(std::function<void()> show) { AboutWindow() = std::move(show); }
void IAppDialogsTarget::ShowAbout() {
  // An empty function counts as not set and falls through to the log entry.
  if (AboutWindow()) return AboutWindow()();
  NotConnected(L"TfrAbout");
}
void IAppDialogsTarget::ShowUpdate() {
  if (UpdateWindow()) return UpdateWindow()();
  NotConnected(L"TfrUpdate");
}
void IAppDialogsTarget::ShowShutdown() { NotConnected(L"TfrShutdown"); }

// --- actions ---

void TAppActions::Play(int32_t index) {
  // An index outside the list is ignored without a message. The callers rely on this: they pass
  // lookup results or 0 without first checking that such an entry exists.
  if (t.playlist && index >= 0 && index < t.playlist->Count()) t.playlist->PlayEntry(index, -1, true);
}

std::wstring TAppActions::OpenFilter() {
  // Pairs of text and mask joined by "|", in the order all, video, audio. The chosen filter is
  // remembered by its position, so a new pair in front would shift the meaning of stored
  // FrontEnd.FilterIndex values.
  return LangStr(L"Core.FileType.All") + L" (*.*)|*.*|" + LangStr(L"Core.FileType.Video") + L"|" +
         LowerCase(SupportedExtGroups[2].Masks) + L"|" + LangStr(L"Core.FileType.Audio") + L"|" +
         LowerCase(SupportedExtGroups[3].Masks);
}

// The open dialog for media files, with the filter last used; the choice of
// filter and the files' folder are remembered for the next time.
bool TAppActions::AskMediaFiles(TFileDialogRequest& r, std::vector<std::wstring>& files) {
  r.filterIndex = t.prefs->ReadInt(L"FrontEnd.FilterIndex");
  int filterIndex = r.filterIndex;
  // The empty test protects files.front() below. A cancelled dialog leaves both remembered values
  // as they were.
  if (!d_.RunOpenDialog(r, files, filterIndex) || files.empty()) return false;
  t.prefs->WriteString(L"FrontEnd.FilterIndex", std::to_wstring(filterIndex));
  t.prefs->WriteString(L"FrontEnd.MediaDir", ExtractFilePath(files.front()));
  return true;
}

// The folder of the selected playlist entry, unless it is an address.
std::wstring TAppActions::SelectedEntryFolder() {
  // An empty result means there is no usable folder: no playlist, no entries, nothing selected, or
  // an address. Callers then keep their own starting folder.
  if (!t.playlist || t.playlist->Count() == 0) return {};
  const TPlayEntry* e = t.playlist->GetEntryByIndex(t.grid->SelIndex());
  if (!e || e->IsURL) return {};
  return ExtractFilePath(e->PathFileName);
}

void TAppActions::PlayListOpenFiles() {
  // In this mode the playlist is not opened into at all; the command plays the selection of the
  // folder view, and only while nothing is loaded.
  if (t.main->Settings().stAdvDir) {
    if (!Loaded()) t.windows->AdvDirPlaySelected();
    return;
  }
  if (!t.playlist) {
    NotConnected(L"TAppLogic.PlayListOpenFiles: no playlist");
    return;
  }
  TPlayList& pl = *t.playlist;
  TOpenFlags& f = d_.OpenFlags();
  // Set before any window opens, because the windows share these markers. CountPlay has to start
  // at 0 so that a later non-zero value means a file was started during this call.
  f.flagVP = true;
  f.OneAdd = true;
  f.CountPlay = 0;
  // The count before adding doubles as the index of the first new entry. With five entries, 0 to
  // 4, two files added at the end make the count 7, and Play(5) starts the first of them.
  const int32_t first = pl.Count();
  // Opening replaces the list for any value above 0, while PlayListAddFiles clears it only for 2.
  // A value of 1 therefore replaces on opening but not on adding.
  const bool replacing = t.prefs->ReadInt(L"PlayList.AddReplacing") > 0;
  switch (t.prefs->ReadInt(L"Nastr.GlobalOpenWinNew")) {
    case kSystemDialog: {
      TFileDialogRequest r;
      r.title = LangStr(L"Core.Title.Dialog.OpenFile");
      if (Loaded()) r.title += L" " + Format(LangStr(L"Forms.OpenDialog.CurrentLoaded"), ExtractFileName(t.main->LoadedFileName()));
      r.filter = OpenFilter();
      r.initialDir = t.prefs->ReadString(L"FrontEnd.MediaDir");
      if (const std::wstring sel = SelectedEntryFolder(); !sel.empty()) r.initialDir = sel;
      std::vector<std::wstring> files;
      // Leaves before the list is cleared, so cancelling keeps the playlist.
      if (!AskMediaFiles(r, files)) break;
      if (replacing) pl.Clear();
      pl.AddList(&files, -1, L"", true, false);
      // Looked up after AddList, so it tells whether the one chosen file is in the list now, be it
      // new or already there.
      const bool single = files.size() == 1 && pl.EntryExists(files.front()) >= 0;
      // When the list grew, a single file is played by its own index and a group from its first
      // new entry. When it did not grow, a single file that was already listed is played where it
      // stands, and a group starts nothing.
      if (!replacing) {
        if (pl.Count() > first)
          Play(single ? pl.GetEntryIndex(files.front(), false) : first);
        else if (single)
          Play(pl.GetEntryIndex(files.front(), false));
      } else if (pl.EntryExists(files.front()) < 0) {
        // The first chosen name did not become an entry under that name, so playback starts at the
        // top of the new list.
        if (pl.Count() > 0) Play(0);
      } else {
        Play(pl.GetEntryIndex(files.front(), false));
      }
      break;
    }
    case kOwnDialog:
      d_.ShowOwnOpenDialog(true);
      // Skipped when the dialog already started a file itself; a second Play here would interrupt
      // it.
      if (d_.OpenFlags().CountPlay == 0) {
        if (replacing)
          Play(0);
        else if (pl.Count() > first)
          Play(first);
      }
      break;
    case kSimpleWindow: d_.ShowSimpleOpenWindow(false); break;
    case kFileBrowser: ExecuteCommand(kCmdFileBrowser); break;
    case kFolderPicker:
      if (replacing) pl.Clear();
      ExecuteCommand(kCmdAddFolder);
      if (replacing)
        Play(0);
      else if (pl.Count() > first)
        Play(first);
      break;
    default: break;
  }
  t.grid->Scrolling();
}

void TAppActions::PlayListAddFiles() {
  if (t.main->Settings().stAdvDir) return;
  if (!t.playlist) {
    NotConnected(L"TAppLogic.PlayListAddFiles: no playlist");
    return;
  }
  TPlayList& pl = *t.playlist;
  // The path is kept and not the index, because clearing or adding can give the entry another
  // index. While it stays empty, the play position is left alone at the end.
  std::wstring playingPath;
  if (Loaded() && pl.GetPlayPos() >= 0) {
    if (const TPlayEntry* e = pl.GetPlayingEntry()) playingPath = e->PathFileName;
  }
  d_.OpenFlags().flagVP = false;
  const int replacing = t.prefs->ReadInt(L"PlayList.AddReplacing");
  switch (t.prefs->ReadInt(L"Nastr.GlobalOpenWinNew")) {
    case kSystemDialog: {
      TFileDialogRequest r;
      r.title = LangStr(L"Core.Title.Dialog.AddFile");
      const std::wstring loaded = t.main->LoadedFileName();
      const std::wstring current = LangStr(L"Forms.OpenDialog.CurrentLoaded");
      // An address is shown whole, since its last part alone may say little; for a file the name
      // without its folder is enough.
      if (loaded.find(L"://") != std::wstring::npos)
        r.title += L" " + Format(current, loaded);
      else if (!loaded.empty())
        r.title += Format(current, ExtractFileName(loaded));
      r.filter = OpenFilter();
      // Three candidates, the later one winning: the root of C:, then the folder last used, then
      // that of the selected entry. The last two count only if they exist on disk.
      r.initialDir = L"C:\\";
      const std::wstring mediaDir = t.prefs->ReadString(L"FrontEnd.MediaDir");
      if (t.system->DirectoryExists(mediaDir)) r.initialDir = mediaDir;
      const std::wstring sel = SelectedEntryFolder();
      if (!sel.empty() && t.system->DirectoryExists(sel)) r.initialDir = sel;
      std::vector<std::wstring> files;
      if (!AskMediaFiles(r, files)) break;
      // Comes after the dialog, so a cancelled choice does not empty the list.
      if (replacing == 2) pl.Clear();
      pl.AddList(&files, -1, L"", false, false);
      break;
    }
    case kOwnDialog: d_.ShowOwnOpenDialog(true); break;
    case kSimpleWindow:
      // A true result drops the remembered path, so the play position the window left behind is
      // not overwritten below.
      if (d_.ShowSimpleOpenWindow(true)) playingPath.clear();
      break;
    case kFileBrowser: ExecuteCommand(kCmdFileBrowser); break;
    case kFolderPicker:
      if (replacing == 2) pl.Clear();
      ExecuteCommand(kCmdAddFolder);
      break;
    default: break;
  }
  // Adding may have moved the playing entry.
  if (!playingPath.empty()) pl.SetPlayPos(pl.GetEntryIndex(playingPath, false));
  t.grid->Repaint();
}

void TAppActions::PlayListAddFolder() {
  std::wstring start = t.prefs->ReadString(L"FrontEnd.OpenFolderDir");
  if (!t.system->DirectoryExists(start)) start = L"C:\\";
  std::wstring folder;
  if (!t.system->SelectFolder(start, folder) || folder.empty()) return;
  // Stored before the playlist is tested, so the choice is remembered even when there is no
  // playlist to fill.
  t.prefs->WriteString(L"FrontEnd.OpenFolderDir", folder);
  if (!t.playlist) {
    NotConnected(L"TAppLogic.PlayListAddFolder: no playlist");
    return;
  }
  TPlayList& pl = *t.playlist;
  const bool wasEmpty = pl.Count() == 0;
  // Read once and kept, so the timer is started again exactly when it was stopped, even if the
  // preference changes during the scan.
  const bool cpu = t.prefs->ReadBool(L"Core.CPUUsage");
  if (cpu) d_.StopCpuTimer();
  // The caption is saved before the folder is added and put back afterwards, so whatever is shown
  // there meanwhile does not remain.
  const std::wstring caption = d_.Caption();
  pl.AddFolder(folder, L"", true);
  d_.SetCaptionText(caption);
  if (cpu) d_.StartCpuTimer();
  // Playback starts only if the list was empty before; adding to a filled list does not disturb
  // what is playing.
  if (wasEmpty && pl.Count() > 0) Play(0);
  t.grid->Scrolling();
}

std::wstring TAppActions::DefaultPlaylistFileName() {
  const auto today = t.system->Today();
  // The three numbers are joined by dashes, which Windows allows in file names, and are not padded
  // with zeros. No extension is given here; the save request carries its own default.
  return L"KQ_Playlist_" + std::to_wstring(today[0]) + L"-" + std::to_wstring(today[1]) + L"-" +
         std::to_wstring(today[2]);
}

void TAppActions::PlayListSaveAs() {
  // The destructor clears the flag on every way out, including cancel and a missing playlist. It
  // stays set until the method ends, so while the list is being written as well.
  struct TFlag {
    TFlag() { SaveDialogOpen = true; }
    ~TFlag() { SaveDialogOpen = false; }
  } flag;
  TFileDialogRequest r;
  r.title = LangStr(L"Core.Title.Dialog.SavePL");
  r.filter = L"Corvalyn Playlist (*.kqp)|*.kqp|Winamp Playlist (*.m3u)|*.m3u";
  r.defaultExt = L"kqp";
  r.fileName = DefaultPlaylistFileName();
  r.initialDir = t.prefs->ReadString(L"Playlist.PlaylistDir");
  std::wstring name;
  if (!d_.RunSaveDialog(r, name) || name.empty()) return;
  t.prefs->WriteString(L"Playlist.PlaylistDir", ExtractFilePath(name));
  if (!t.playlist) {
    NotConnected(L"TAppLogic.PlayListSaveAs: no playlist");
    return;
  }
  const size_t dot = name.rfind(L'.');
  // The format follows the typed name, not the filter picked in the dialog. A dot counts only when
  // no slash comes after it: "C:\v1.2\list" has no extension, while "C:\Lists\mix.m3u" is saved as
  // M3U in either letter case. Any other name is saved as KQP.
  const bool m3u = dot != std::wstring::npos && name.find_first_of(L"\\/", dot) == std::wstring::npos &&
                   UpperCaseAscii(name.substr(dot)) == L".M3U";
  const bool ok = m3u ? t.playlist->SaveToM3U(name) : t.playlist->SaveToKQP(name, true);
  if (!ok) {
    Log(L"TAppLogic.PlayListSaveAs: could not write " + name);
    t.main->OSD(LangStr(L"Core.Title.Dialog.SavePL") + L": " + name);
  }
}

void TAppActions::PlayFile(const std::wstring& fileName) {
  if (Loaded()) t.main->Stop();
  t.prefs->WriteString(L"FrontEnd.MediaDir", ExtractFilePath(fileName));
  if (!t.playlist) {
    NotConnected(L"TAppLogic.PlayFile: no playlist");
    return;
  }
  t.playlist->AddEntry(fileName, true, false, false, true);
  // The index is looked up by name, so this does not depend on where the entry stands in the list.
  Play(t.playlist->GetEntryIndex(fileName, false));
}

void TAppActions::PlayDVDDisc(int kind) {
  t.main->OSD(LangStr(L"OSD.DVD.Search"));
  // Kept in force while drives are probed and the found disc is started, then restored on the last
  // line. A return added in between would have to restore it too.
  const unsigned mode = t.system->SilentErrorMode();
  const std::wstring defaults[3] = {t.prefs->ReadString(L"DVD.Dir.DefDeviceCDDVD"),
                                    t.prefs->ReadString(L"DVD.Dir.DefDeviceBD"),
                                    t.prefs->ReadString(L"DVD.Dir.DefDeviceACD")};
  std::wstring start;
  bool found = false;
  // The preset drives are used only if all three are filled in; a single empty one switches to
  // scanning D to Z. The test also protects the [0] below, which takes the drive letter from each
  // setting.
  if (!defaults[0].empty() && !defaults[1].empty() && !defaults[2].empty()) {
    for (int i = 0; i < 3 && !found; ++i) {
      // Kind 0 accepts all three drives; 1 to 3 pick one by position. Kind 2 skips i = 0 and i = 2
      // and checks only DefDeviceBD.
      if (kind != 0 && kind != i + 1) continue;
      found = t.system->CheckDVDPath(defaults[i][0], kind, start);
    }
  } else {
    // The first letter that matches ends the scan, so with two discs inserted the lower letter
    // wins.
    for (wchar_t letter = L'D'; letter <= L'Z' && !found; ++letter) found = t.system->CheckDVDPath(letter, kind, start);
  }
  if (found)
    PlayFile(start);
  else
    t.main->OSD(LangStr(L"OSD.DVD.NotFound"));
  t.system->RestoreErrorMode(mode);
}

bool TAppActions::ChooseDiscFolder(std::wstring& folder) {
  const std::wstring start = t.prefs->ReadBool(L"DVD.Dir.LastUsed") ? t.prefs->ReadString(L"FrontEnd.DVDFolder")
                                                                    : t.prefs->ReadString(L"DVD.Dir.src");
  if (!t.system->SelectFolder(start, folder) || folder.empty()) return false;
  // The closing backslash is part of what callers get, as they append file names directly.
  folder = WithDelimiter(folder);
  t.prefs->WriteString(L"FrontEnd.DVDFolder", folder);
  return true;
}

// Unlike PlayFile, this neither stops the current media itself nor changes the remembered media
// folder.
void TAppActions::AddAndPlay(const std::wstring& file) {
  if (!t.playlist) {
    NotConnected(L"TAppLogic: no playlist for " + file);
    return;
  }
  t.playlist->AddEntry(file, true);
  Play(t.playlist->GetEntryIndex(file, false));
}

void TAppActions::PlayDVDfromHDD() {
  std::wstring folder;
  if (!ChooseDiscFolder(folder)) return;
  // Tried in order, the first hit winning, so video comes before audio and both before index.bdmv.
  // Each name appears twice so that the user may pick either the disc's root or the folder inside
  // it: for "D:\Film\" the second try is "D:\Film\VIDEO_TS\VIDEO_TS.IFO".
  static constexpr const wchar_t* kStartFiles[] = {L"VIDEO_TS.IFO", L"VIDEO_TS\\VIDEO_TS.IFO", L"AUDIO_TS.IFO",
                                                   L"AUDIO_TS\\AUDIO_TS.IFO", L"index.bdmv", L"BDMV\\index.bdmv"};
  std::wstring file;
  for (const wchar_t* name : kStartFiles) {
    if (t.system->FileExists(folder + name)) {
      file = folder + name;
      break;
    }
  }
  if (file.empty()) {
    // A disc image is considered only when no start file was found. The search gives a bare name,
    // so the folder is put in front.
    const std::wstring iso = t.system->FirstFileMatching(folder, L"*.iso");
    if (!iso.empty()) file = folder + iso;
  }
  if (file.empty())
    t.main->OSD(LangStr(L"NoDvdDirFound"));
  else
    AddAndPlay(file);
}

void TAppActions::PlayDVDfromHDDWithoutMenu() {
  std::wstring folder;
  if (!ChooseDiscFolder(folder)) return;
  std::wstring file;
  // On a DVD, VIDEO_TS.IFO leads to the disc's main menu, while VTS_01_0.IFO describes the first
  // title set; opening the latter goes past that menu. Disc images are not looked for here.
  for (const wchar_t* name : {L"VTS_01_0.IFO", L"VIDEO_TS\\VTS_01_0.IFO"}) {
    if (t.system->FileExists(folder + name)) {
      file = folder + name;
      break;
    }
  }
  if (file.empty())
    t.main->OSD(LangStr(L"NoDvdDirFound"));
  else
    AddAndPlay(file);
}

void TAppActions::ReloadMedia() {
  if (!Loaded()) return;
  Log(L"TAppLogic.ReloadMedia!");
  t.player->StopMedia();
  if (t.playlist && t.playlist->Count() > 0) {
    // Playing the current index again is what reopens the file. The seek has to follow, since the
    // position belongs to the newly opened media.
    Play(t.playlist->GetPlayPos());
    if (ReloadKeptPosition > 0 && !t.main->Settings().stOnOpenSeekLastPos) {
      t.player->SeekTo(ReloadKeptPosition);
      ReloadKeptPosition = -1;
    }
    return;
  }
  // Reached when media was loaded but there is no entry to reopen, so the buttons and the
  // App.SuperPlay value are brought back to the stopped state.
  d_.ShowStoppedState();
  t.main->SetButtonDown(kSlotSpeedPlay, false);
  t.main->SetButtonDown(kSlotRadioRecord, false);
  if (t.models) t.models->SetSInt32(L"App.SuperPlay", 0);
}

void TAppActions::OnPrefs() {
  d_.ResetSeekPreview();
  // Both flags are cleared first, so a result left from an earlier visit to the settings cannot
  // trigger a reload now.
  ReloadPending = false;
  ResumePaused = false;
  if (d_.ConfigExists()) {
    d_.ConfigToFront();
    return;
  }
  const std::wstring language = t.prefs->ReadString(L"FrontEnd.Language");
  const bool needReload = d_.ShowConfig(language);
  if (t.prefs->ReadInt(L"FrontEnd.MinimizeToTray") == 3) d_.HideTaskbarWindow();
  d_.RestoreHintColors();
  if (t.system->RestartFlag()) {
    if (d_.AskRestart(LangStr(L"Core.Alert.Restart.String1") + L"\r\n" + LangStr(L"Core.Alert.Restart.String2"))) {
      // After a Yes the method ends here: the agreed work is done, the dialog freed, and then the
      // program's exit handling runs. No reload is attempted on this path.
      d_.RestartAgreed();
      d_.FreeConfig();
      t.system->OnAppExit();
      return;
    }
    // After a No the request is withdrawn, so it does not raise the question again at the next
    // visit, and the method goes on to the reload check.
    t.system->SetRestartFlag(false);
  }
  // Read once and kept, because ReloadMedia stops the player and the test for 3 after it needs the
  // state from before. With state 3 and a needed reload, both flags are set, the media is
  // reopened, and Pause follows.
  const int state = t.player->State();
  if (t.player->Exists() && needReload) {
    ReloadPending = true;
    if (state == 3) ResumePaused = true;
  }
  d_.FreeConfig();
  if (ReloadPending && (state == 1 || state == 3 || state == 4)) {
    d_.UpdateSettings();
    ReloadMedia();
    if (state == 3) t.main->Pause(false);
  }
  if (t.windows->AdvPlaylistExists()) t.windows->AdvPlaylistTotals();
}

void TAppActions::OnHelp() {
  std::wstring site = t.prefs->ReadString(L"Core.SiteURL");
  if (site.empty()) site = kDefaultSite;
  // A language without the text shows the key in brackets; that is no prefix either.
  std::wstring prefix = LangStr(L"LangHelpPrefix");
  // The first character tells a missing text from a real prefix. With the fallback "RU" the
  // address ends in "/help/ru/". The format adds its own slash after the site, so the setting is
  // expected without one at the end.
  if (prefix.empty() || prefix.front() == L'<' || prefix.front() == L'{') prefix = L"RU";
  t.system->OpenUrlMaximized(Format(L"%s/help/%s/", site, LowerCaseAscii(prefix)));
}

void TAppActions::About() { d_.ShowAbout(); }
void TAppActions::UpdateWND() { d_.ShowUpdate(); }
void TAppActions::OnShutDown() { d_.ShowShutdown(); }
void TAppActions::StopActivity() { t.main->Stop(); }

}  // namespace kq
