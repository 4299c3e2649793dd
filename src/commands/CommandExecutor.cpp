// The executor's dispatch and shared helpers, and the File, Playback and
// Seek commands.
#include "commands/CommandExecutor.h"

#include <cerrno>
#include <cwchar>
#include <utility>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "commands/CommandPrefs.h"
#include "commands/LogHook.h"
#include "commands/ModelManager.h"
#include "core/LanguageManager.h"
#include "platform/Format.h"
#include "playlist/PlayList.h"

namespace kq {

bool MovedByUser = false;

TCommandExecutor::TCommandExecutor(const TExecutorTargets& targets) : t(targets) {
  // emplace keeps the row that came first, so if two blocks listed the same id, the later row
  // would be ignored without notice.
  for (auto block : {FilePlaybackSeekCommands(), WindowPlaylistCommands(), VideoSoundCommands(),
                     ApplicationCommands()})
    for (const TCommandRow& row : block) table_.emplace(row.id, row.run);
}

void TCommandExecutor::Execute(int id) {
  auto it = table_.find(id);
  // An id without a row is dropped silently. The handler gets the id as well, because several rows
  // share one function.
  if (it != table_.end()) it->second(*this, id);
}

bool TCommandExecutor::PlaylistBusy() const { return t.playlist && t.playlist->Playfile_is_Busy; }

// The setting alone is not enough: the folder view must also have been built. FolderModeDocked
// does not ask for that.
bool TCommandExecutor::FolderMode() { return St().stAdvDir && t.windows->FolderModeBuilt(); }

bool TCommandExecutor::FolderModeDocked() { return St().stAdvDir && !St().stPlaylistExternal; }

void TCommandExecutor::RestoreFirst() {
  // The minimize command runs only while the window is hidden or iconic, so a window already on
  // screen is left as it is.
  if (!t.main->IsVisible() || t.main->IsAppIconic()) Execute(KQC_WINDOW_MINIMIZE);
}

void TCommandExecutor::Osd(const std::wstring& key) { t.main->OSD(LangStr(key)); }

void TCommandExecutor::SetModel(const wchar_t* name, int value) {
  if (t.models) t.models->SetSInt32(name, value);
}

void TCommandExecutor::WriteBool(const std::wstring& key, bool value) {
  t.prefs->WriteString(key, value ? L"1" : L"0");
}

void TCommandExecutor::PlayAudioCD(const std::wstring& drive) {
  std::wstring root = drive;
  // The root must end in a backslash, so "D:" becomes "D:\" and "D:\" stays as it is.
  if (root.empty() || root.back() != L'\\') root += L'\\';
  std::vector<std::wstring> tracks;
  t.system->GetCDROMType(root, tracks);
  if (tracks.empty() || !t.playlist) return;
  // Copied before AddList, which gets the vector by pointer and could change it.
  const std::wstring first = tracks.front();
  t.playlist->AddList(&tracks, -1, L"", false, false);
  // The new tracks need not start at index 0, so the first one is looked up by name; a negative
  // index means it was not found and nothing plays.
  const int32_t index = t.playlist->GetEntryIndex(first, false);
  if (index >= 0) t.playlist->PlayEntry(index, -1, true);
}

namespace {

using X = TCommandExecutor;

// --- File ---

void OpenFile(X& x, int) {
  // Folder mode is left before the files are opened. If its view was never built, clearing the
  // flag is enough; otherwise the windows have to switch over.
  if (x.St().stAdvDir) {
    if (!x.t.windows->FolderModeBuilt()) {
      x.St().stAdvDir = false;
    } else if (!x.t.main->IsPlaylistVisible()) {
      // The playlist is not visible at this point, so its command runs both before and after the
      // mode switch.
      x.Execute(KQC_WINDOW_PLAYLIST);
      x.t.windows->ToggleAdvDir(false);
      x.Execute(KQC_WINDOW_PLAYLIST);
    } else {
      x.t.windows->ToggleAdvDir(false);
    }
  }
  x.t.app->PlayListOpenFiles();
}

// 51 and 277: the station dialog in folder mode, else the open-URL window.
void OpenUrl(X& x, bool addToPlaylist) {
  x.Prelude();
  x.RestoreFirst();
  // In folder mode addToPlaylist has no effect. Otherwise the result of the open-URL window
  // decides whether command 63, the radio window, follows.
  if (x.FolderMode())
    x.t.windows->ShowStationAddUrl();
  else if (x.t.windows->ShowOpenURL(addToPlaylist))
    x.Execute(63);
}

void OpenUrlCmd(X& x, int) { OpenUrl(x, false); }

void PlayDisc(X& x, int id) {
  switch (id) {
    case 52: x.Prelude(); x.t.app->PlayDVDDisc(0); break;
    case 53: x.Prelude(); x.t.app->PlayDVDfromHDDWithoutMenu(); break;
    case 54: x.Prelude(); x.t.app->PlayDVDfromHDD(); break;
    default: x.t.app->PlayDVDDisc(id - 55); break;  // 56, 57, 58: kinds 1, 2, 3
  }
}

void FileBrowser(X& x, int) {
  x.Prelude();
  x.t.windows->ShowFileBrowserTV();
}

void History(X& x, int) {
  const TExecSettings& st = x.St();
  // With stPlayTimeHistory at 10, exactly 13 seconds played is not enough, as the comparison is
  // strict. Saving comes before the history window opens.
  if (st.stEnableHistory && x.t.main->PlayedSeconds() > st.stPlayTimeHistory + 3) x.t.main->SaveInfo();
  x.t.windows->ShowHistory(x.t.prefs->ReadBool(L"History.AskSort"), st.stSortTyp);
  x.Prelude();
}

int PlayingIndex(X& x) { return x.t.playlist ? x.t.playlist->GetPlayPos() : -1; }

void FileInfo(X& x, int) {
  x.Prelude();
  // The playing file is described only while the playlist is hidden; in the other cases 62 takes
  // over, which prefers the selected entry.
  if (x.t.player->Exists() && !x.t.main->IsPlaylistVisible() && x.Loaded())
    x.t.main->FileInfo(PlayingIndex(x));
  else
    x.t.system->SendCommand(62);
}

void FileOsdInfo(X& x, int) { x.t.main->FileOSDInfo(L""); }

void FileInfoPlaylist(X& x, int) {
  x.Prelude();
  if (!x.t.playlist || x.t.playlist->Count() == 0) return;
  const int sel = x.t.grid->SelIndex();
  // Without a selection the playing entry is used, and that index can itself be -1.
  x.t.main->FileInfo(sel >= 0 ? sel : PlayingIndex(x));
}

void RadioWindow(X& x, int) {
  x.t.player->MapOSD();
  if (!x.t.windows->RadioWindowVisible()) {
    if (x.FolderMode()) x.t.windows->ToggleAdvDir(false);
  }
  x.t.windows->ShowRadioWindow();
  x.Prelude();
}

void RadioOnOff(X& x, int) { x.t.windows->RadioOnOff(); }

bool RecordableStream(X& x) { return x.Loaded() && x.t.player->RadioIsShoutcast(); }

bool& Recording(X& x) {
  // Returned by reference so that callers can write to it: the engine's own flag when there is
  // one, otherwise the executor's copy.
  bool* engine = x.t.player->RecordingFlag();
  return engine ? *engine : x.s.radioRecording;
}

void RadioRecordStart(X& x, int) {
  if (!RecordableStream(x)) return;
  Recording(x) = true;
  const std::wstring titleArtist = x.t.player->PossibleNewTitleArtist();
  x.t.player->RadioRecStart(x.t.main->GetNameRecord(titleArtist, x.t.main->PlayingStreamKind()));
  x.t.main->SetButtonDown(kSlotRadioRecord, true);
  // The button is read back after being set, so the model reports what the window really shows.
  x.SetModel(L"Player.RadioRecord", x.Button(kSlotRadioRecord) ? 1 : 0);
  x.t.main->SetCaption(L"", true);
}

void RadioRecordStop(X& x, int) {
  if (!RecordableStream(x)) return;
  x.t.player->RadioRecStop();
  x.t.main->SetButtonDown(kSlotRadioRecord, false);
  x.SetModel(L"Player.RadioRecord", x.Button(kSlotRadioRecord) ? 1 : 0);
  Recording(x) = false;
  x.t.main->SetCaption(L"", true);
}

void RadioRecordSwitch(X& x, int) {
  const bool down = x.Button(kSlotRadioRecord);
  x.t.system->PostCommand(down ? KQC_FILE_RADIO_RECORD_STOP : KQC_FILE_RADIO_RECORD_START, 1);
  // The model gets the state read before the command. Start and stop write the new value
  // themselves, and if they return early for want of a recordable stream, the model still agrees
  // with the button.
  x.SetModel(L"Player.RadioRecord", down ? 1 : 0);
}

void AudioCd(X& x, int id) {
  // The letter is counted from D, so an id two above KQC_AUDIO_CD_DRIVE_D gives "F:\".
  const wchar_t drive[] = {static_cast<wchar_t>(L'D' + (id - KQC_AUDIO_CD_DRIVE_D)), L':', L'\\', 0};
  x.PlayAudioCD(drive);
}

// --- Playback ---

// The full-screen browsers take play and play/pause as "open the selection".
bool BrowserTakesPlay(X& x) {
  // The file browser is asked before the subtitle browser. True tells the caller that the key is
  // used up and playback must stay untouched.
  if (x.t.windows->FileBrowserExists()) {
    x.t.windows->FileBrowserOpenSelected();
    return true;
  }
  if (x.t.windows->SubsBrowserExists()) {
    x.t.windows->SubsBrowserOpenSelected();
    return true;
  }
  return false;
}

void PlayAndTakeFolder(X& x) {
  x.t.main->Play(-1, true);
  if (x.FolderMode()) x.t.windows->AdvDirTakeShownFolder();
}

void Play(X& x, int) {
  x.t.main->ClsFlagSpeed();
  if (BrowserTakesPlay(x) || x.PlaylistBusy()) return;
  TPlayList* pl = x.t.playlist;
  const int sel = x.t.grid->SelIndex();
  // A selection other than the playing entry is started: with entry 2 playing, selecting 5 plays
  // 5. Selecting 2, or nothing, plays on through the main window instead.
  if (pl && pl->Count() > 0 && sel > -1 && sel != pl->GetPlayPos())
    x.t.grid->PlaySelection(true);
  else
    PlayAndTakeFolder(x);
}

bool PlayingOrSpeed(int state) { return state == 1 || state == 4; }

void Pause(X& x, int) {
  x.t.main->ClsFlagSpeed();
  if (x.Loaded()) x.t.player->dvdMenuActivateSelectedButton();
  if (x.PlayerReady() && PlayingOrSpeed(x.t.player->State())) x.t.main->Pause(false);
}

void PlayPause(X& x, int) {
  x.t.main->ClsFlagSpeed();
  if (BrowserTakesPlay(x)) return;
  const TExecSettings& st = x.St();
  const int state = x.t.player->State();
  // States 0, 3 and 5 lead to play whatever the settings. State 4 does so only with
  // stAlterSpeedPause, and state 1 pauses unless the frame-step or speed button changes the
  // choice.
  const bool play = state == 3 || state == 0 || (state == 4 && st.stAlterSpeedPause) || state == 5 ||
                    x.Button(kSlotFrameStep) || (x.Button(kSlotSpeedPlay) && st.stAlterSpeedPause);
  if (play) {
    if (x.PlaylistBusy()) return;
    // The pause was made from state 4, so speed play is taken up again instead of normal play.
    if (x.s.speedPaused && !st.stAlterSpeedPause) {
      x.t.main->SpeedPlay(true, -1);
      return;
    }
    const int before = x.t.main->VolumeBeforeSpeed();
    if (st.stAdvSpeedVolume && x.t.player->Volume() != before) {
      x.t.player->SetVolume(before);
      if (x.t.windows->AdvPlaylistExists()) x.t.windows->AdvPlaylistVolumeFollows(before);
    }
    const int64_t duration = x.t.player->Duration();
    // At the very end nothing is left to play, so the position goes back first. A duration of 0 is
    // excluded, as position 0 would otherwise count as the end.
    if (duration > 0 && x.t.player->Position() == duration) x.t.player->Rewind();
    PlayAndTakeFolder(x);
    return;
  }
  if (!x.PlayerReady()) return;
  x.t.player->dvdMenuActivateSelectedButton();
  // Written at every pause made here, so a pause from normal play clears an older mark.
  x.s.speedPaused = state == 4 && !st.stAlterSpeedPause;
  x.t.main->Pause(false);
}

void FullStop(X& x, int) {
  x.t.main->ClsFlagSpeed();
  x.t.main->Stop();
  x.t.main->HideTimeLine();
  // The original size is restored only outside full screen, and only when stOnOpenResize is set.
  if (!x.Button(kSlotFullScreen) && x.St().stOnOpenResize) x.Execute(KQC_WINDOW_ORIGINAL);
}

void SpeedPlay(X& x, int) {
  x.t.main->ClsFlagSpeed();
  if (!x.Loaded()) return;
  if (x.PlayerReady() && !x.PlaylistBusy()) x.t.main->SpeedPlay(false, -1);
  if (x.t.player->HasVideo()) x.t.main->StartPosDurInfoTimer();
}

void Filters(X& x, int) {
  x.Prelude();
  if (x.Loaded()) x.t.windows->ShowFilters();
}

// Rates are in tenths and the steps widen: 19 to 20, 20 to 30, 40 to 80, 80 to 160, 160 to 320.
// From 320 the result stays 320.
int RaisedRate(int r) {
  if (r < 20) return r + 1;
  if (r < 40) return r + 10;
  if (r < 80) return r + 40;
  if (r < 160) return 160;
  return 320;
}

// The way down mirrors the way up: 320, 160, 80, 40, 30, 20, then by one to the floor of 1. A rate
// above 40 that is not on the ladder, such as 50, stays unchanged.
int LoweredRate(int r) {
  if (r < 2) return 1;
  if (r <= 20) return r - 1;
  if (r <= 40) return r - 10;
  switch (r) {
    case 80: return 40;
    case 160: return 80;
    case 320: return 160;
    default: return r;
  }
}

void SpeedRate(X& x, int id) {
  const int old = x.t.prefs->ReadInt(L"Video.SpeedPlayRate");
  const int r = id == 106 ? RaisedRate(old) : LoweredRate(old);
  x.t.prefs->WriteString(L"Video.SpeedPlayRate", std::to_wstring(r));
  // A rate of 15 is shown as x1.5.
  x.t.main->OSD(LangStr(L"Config.Mouse.WheelType.10") + L" - " + Format(L"x%1.1f", r / 10.0));
  const int state = x.t.player->State();
  // The new rate is applied at once only in states 1 and 4; in other states it is just stored. In
  // state 4 the play command goes first unless stAdvSpeedVolume is set.
  if (state == 4) {
    if (!x.St().stAdvSpeedVolume) x.Execute(KQC_PLAYBACK_PLAY);
    x.t.main->SpeedPlay(true, -1);
  } else if (state == 1) {
    x.t.main->SpeedPlay(true, -1);
  }
}

void ReverseTime(X& x, int) {
  // A reference, so the live setting flips together with the stored preference.
  bool& reverse = x.St().stReversePlayTime;
  reverse = !reverse;
  x.WriteBool(L"FrontEnd.ReversePlayTime", reverse);
}

// --- Seek ---

void FrameStep(X& x, int id) {
  if (!x.PlayerReady()) return;
  if (id == 150)
    x.t.main->FrameStep();
  else
    x.t.main->FrameBack();
}

// Seeking with the keys held mutes the sound until they are released.
void SeekMute(X& x) {
  if (!x.St().stAdvSpeedVolume) return;
  if (x.s.seekRepeat < 4) {
    const int volume = x.t.player->Volume();
    // seekMutedVolume is both the flag and the saved value. While it is nonzero a further step
    // must not overwrite it, and a sound that is already at 0 or muted is not saved at all.
    if (volume > 0 && x.s.seekMutedVolume == 0 && !x.Button(kSlotMute)) {
      x.s.seekMutedVolume = volume;
      x.t.player->SetEngineVolume(0);
    }
  }
  // Each step restarts the count, so muting is skipped only when it has reached 4 or more since
  // the last step.
  x.s.seekRepeat = 0;
}

void SeekStep(X& x, int id) {
  if (!x.PlayerReady()) return;
  const bool forward = id == 152;
  // In a disc menu the step also moves the selected button; the seek below is still made.
  if (x.t.player->dvdIsMenuActive()) x.t.player->dvdMenuSelectButton(forward ? 4 : 3);
  x.t.player->Seek(forward ? TSeekKind::pskForward : TSeekKind::pskBackward);
  SeekMute(x);
}

void SeekJump(X& x, int id) {
  if (!x.PlayerReady()) return;
  x.t.player->Seek(id == 154 ? TSeekKind::pskForwardJump : TSeekKind::pskBackwardJump);
}

void SubtitleSeek(X& x, int id) {
  if (!x.PlayerReady()) return;
  if (id == 156)
    x.t.player->SubSeekToNextLine();
  else
    x.t.player->SubSeekToPrevLine();
}

void RewindToStart(X& x, int) {
  if (!x.PlayerReady()) return;
  x.t.player->dvdMenuReturnFromSubMenu();
  x.t.player->Rewind();
}

void SetBookmark(X& x, int) {
  if (x.t.playlist) x.t.playlist->SetCurrentBookmark();
}

bool ParseMs(const std::wstring& text, int64_t& value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  // wcstoll does not clear errno on success, so an older error would look like a range error here.
  errno = 0;
  const long long v = std::wcstoll(text.c_str(), &end, 10);
  // The whole text must be used up: "12a" stops at the a and fails. Leading spaces pass, and value
  // is left alone on failure.
  if (errno != 0 || !end || *end != 0) return false;
  value = v;
  return true;
}

void ResumeLastPos(X& x, int) {
  TPlayList* pl = x.t.playlist;
  // After a stop nothing is loaded: the entry is opened again first, or the
  // seek below would have nothing to move.
  if (pl && (pl->GetPlayPos() < 0 || x.t.main->LoadedFileName().empty())) {
    if (x.t.main->IsPlaylistVisible())
      x.t.grid->PlaySelection(true);
    else
      x.t.main->Play(-1, true);
  }
  // The play position is read again here, because the play calls above may have changed it.
  if (const TPlayEntry* e = pl ? pl->GetEntryByIndex(pl->GetPlayPos()) : nullptr) {
    if (e->IsDVD) {
      x.t.player->SeekToLastDVDPos();
    } else {
      std::wstring playPos, id;
      int64_t ms = 0;
      // The call must come first, since it fills playPos and id for the branches after it. Each
      // failure is logged and leaves the position alone; only a fully parsed number leads to a
      // seek.
      if (!x.t.player->GetOrCreateInfoFn(e->PathFileName, playPos, id))
        CommandLog(L"KQC_SEEK_LAST_POS: error - no entry found in mediacache nor unable to be created");
      else if (playPos.empty())
        CommandLog(L"KQC_SEEK_LAST_POST: error - PlayPos attribute is empty for ID " + id);
      else if (ParseMs(playPos, ms))
        x.t.player->SeekTo(ms);
      else
        CommandLog(L"KQC_SEEK_LAST_POS: error - PlayPos attribute is not a number for ID " + id);
    }
  }
  if (x.t.player->HasVideo()) x.t.main->StartPosDurInfoTimer();
}

void ReplayAB(X& x, int) {
  if (!x.Loaded()) return;
  // Presses cycle through 0, 1, 2 and back to 0: mark A, mark B, off.
  switch (x.s.abState) {
    case 2:
      x.Osd(L"OSD.Seek.Off");
      x.s.abState = 0;
      break;
    case 0:
      x.s.abA = x.t.player->Position();
      x.Osd(L"OSD.Seek.A");
      x.s.abState = 1;
      break;
    default:
      x.s.abB = x.t.player->Position();
      // B may be set before A: marks 90 and then 60 become A = 60 and B = 90, so the range runs
      // forward.
      if (x.s.abB < x.s.abA) std::swap(x.s.abA, x.s.abB);
      x.Osd(L"OSD.Seek.B");
      x.s.abState = 2;
      break;
  }
}

// The window keeps the marks (-1: this command leaves that one as it is).
void AutoSeekMark(X& x, int id) {
  if (!x.Loaded()) return;
  const int64_t pos = x.t.player->Position();
  // At position 5000 of 60000, 162 passes (5000, -1), 163 (-1, 5000), 164 (5000, 60000) and 165
  // (0, 5000).
  switch (id) {
    case 162: x.t.main->MergeAutoSeekRange(pos, -1); break;
    case 163: x.t.main->MergeAutoSeekRange(-1, pos); break;
    case 164: x.t.main->MergeAutoSeekRange(pos, x.t.player->Duration()); break;
    default: x.t.main->MergeAutoSeekRange(0, pos); break;
  }
}

void AutoSeekOptions(X& x, int) {
  if (x.Loaded()) x.t.windows->ShowAutoSeek();
  x.t.main->CancelMouseAction();
}

void AutoSeekInvert(X& x, int) {
  // The current value comes from the preferences each time, whereas AutoSeekEnable flips the live
  // setting and then stores it.
  const bool on = !x.t.prefs->ReadBool(L"OnOpen.Inversion");
  x.WriteBool(L"OnOpen.Inversion", on);
  x.Osd(on ? L"OSD.OE.InverOn" : L"OSD.OE.InverOff");
}

void AutoSeekEnable(X& x, int) {
  bool& on = x.St().stEnableOE;
  on = !on;
  x.WriteBool(L"OnOpen.EnableOE", on);
  x.Osd(on ? L"OSD.EnableOE.On" : L"OSD.EnableOE.Off");
}

// A function listed for several ids branches on the id, often with a catch-all, so a new row for
// it needs a matching branch: PlayDisc would pass any other id on as id - 55.
constexpr TCommandRow kRows[] = {
    {50, &OpenFile}, {51, &OpenUrlCmd}, {52, &PlayDisc}, {53, &PlayDisc}, {54, &PlayDisc},
    {55, &FileBrowser}, {56, &PlayDisc}, {57, &PlayDisc}, {58, &PlayDisc}, {59, &History},
    {60, &FileInfo}, {61, &FileOsdInfo}, {62, &FileInfoPlaylist}, {63, &RadioWindow},
    {64, &RadioOnOff}, {65, &RadioRecordStart}, {66, &RadioRecordStop}, {67, &RadioRecordSwitch},
    {857, &AudioCd}, {858, &AudioCd}, {859, &AudioCd}, {860, &AudioCd}, {861, &AudioCd},
    {862, &AudioCd}, {863, &AudioCd}, {864, &AudioCd}, {865, &AudioCd}, {866, &AudioCd},
    {867, &AudioCd}, {868, &AudioCd}, {869, &AudioCd}, {870, &AudioCd}, {871, &AudioCd},
    {872, &AudioCd}, {873, &AudioCd}, {874, &AudioCd}, {875, &AudioCd}, {876, &AudioCd},
    {877, &AudioCd}, {878, &AudioCd}, {879, &AudioCd},
    {100, &Play}, {101, &Pause}, {102, &PlayPause}, {103, &FullStop}, {104, &SpeedPlay},
    {105, &Filters}, {106, &SpeedRate}, {107, &SpeedRate}, {108, &ReverseTime},
    {150, &FrameStep}, {151, &FrameStep}, {152, &SeekStep}, {153, &SeekStep}, {154, &SeekJump},
    {155, &SeekJump}, {156, &SubtitleSeek}, {157, &SubtitleSeek}, {158, &RewindToStart},
    {159, &SetBookmark}, {160, &ResumeLastPos}, {161, &ReplayAB}, {162, &AutoSeekMark},
    {163, &AutoSeekMark}, {164, &AutoSeekMark}, {165, &AutoSeekMark}, {166, &AutoSeekOptions},
    {167, &AutoSeekInvert}, {168, &AutoSeekEnable},
};

}  // namespace

// Shared with 277, which opens the same windows in add mode.
void OpenUrlWindow(TCommandExecutor& x, bool addToPlaylist) { OpenUrl(x, addToPlaylist); }

// The span points at a static array, so it stays valid for as long as the program runs.
std::span<const TCommandRow> FilePlaybackSeekCommands() { return kRows; }

}  // namespace kq
