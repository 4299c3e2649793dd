// Which entry plays, and what happens when a file ends.
#include <chrono>
#include <thread>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"
#include "playlist/Shuffle.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace kq {

namespace {

// Ids passed to host_->ProcessCommand. Stopping, unloading, rewinding and the speed and
// full-screen switches go through the host's command handling rather than direct calls.
constexpr int32_t kCmdPlaybackStop = 101;
constexpr int32_t kCmdUnload = 103;
constexpr int32_t kCmdSpeedPlay = 104;
constexpr int32_t kCmdRewind = 158;
constexpr int32_t kCmdFullScreen = 204;

// Network names do not count as local here, so PlayEntry gives an entry marked broken on a share a
// fresh try and leaves the existence test to Play.
bool IsLocal(const TPlayEntry& e) { return !e.IsURL && !e.IsNetwork; }
bool Exists(const TPlayEntry& e) { return FileExists(HostPath(e.PathFileName)); }
// A start checks network names too: only an address is left to the player.
bool MissingFile(const TPlayEntry& e) { return !e.IsURL && !Exists(e); }
std::wstring B(bool v) { return v ? L"True" : L"False"; }

std::wstring WithoutExt(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.find_last_of(L'.');
  // A dot before the last separator belongs to a folder name: "C:\a.b\film" comes back whole,
  // while "C:\a.b\film.mkv" loses ".mkv".
  return dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? path : path.substr(0, dot);
}

int32_t Digit(wchar_t c) { return c >= L'0' && c <= L'9' ? c - L'0' : -1; }

// "[H:MM:SS]..." gives its start in ms; -1 for any other chapter name.
int64_t ChapterStart(const std::wstring& name) {
  // The length test comes first because name[8] is read next; a name of eight characters or fewer
  // has no closing bracket at that place.
  if (name.size() <= 8 || name[0] != L'[' || name[8] != L']') return -1;
  const int32_t h = Digit(name[1]), m1 = Digit(name[3]), m2 = Digit(name[4]), s1 = Digit(name[6]),
                s2 = Digit(name[7]);
  if (h < 0 || m1 < 0 || m2 < 0 || s1 < 0 || s2 < 0) return -1;
  // "[0:05:10] Intro" gives (0 * 60 + 5) * 60 + 10 = 310 seconds, so 310000 ms. The hour has a
  // single digit, which keeps the sum far inside int32_t before the 64-bit multiplication.
  return ((h * 60 + m1 * 10 + m2) * 60 + s1 * 10 + s2) * 1000LL;
}

}  // namespace

// Blocks the calling thread for the whole time; a host can override it, as the test hosts do to
// avoid or record the wait.
void TPlayListHost::Sleep(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Does nothing unless the setting asks for it. Full screen is left first, so that the video
// position is then worked out for the normal window.
void TPlayList::RestoreSize() {
  if (!Settings.stOnDoneSwitchToOriginalSz) return;
  if (host_->IsFullScreen()) host_->ProcessCommand(kCmdFullScreen);
  host_->UpdateVideoPosition();
}

// Turns chapters whose names carry a time into bookmarks. It reads the media the player has open,
// so PlayEntry calls it only for a loaded entry.
void TPlayList::AddChapterBookmarks(TPlayEntry& e) {
  LogWrite(L"Adding MKV/DVD/BD bookmarks");
  int32_t title = 0;
  // A Blu-ray's marks are dropped and rebuilt from the playlist now open; for other media the
  // chapters are added to the marks already there.
  if (e.IsBD) {
    LogWrite(L" ... its BD");
    e.Bookmarks.clear();
    e.BookmarksCount = 0;
    host_->RepaintGrid();
    if (host_->DvdTitleCount() > 1) title = host_->DvdCurrentPlaylist();
  } else if (host_->DvdChapterCount(0) > 0) {
    LogWrite(L" ... its MKV/DVD");
  } else {
    return;
  }
  const int32_t n = host_->DvdChapterCount(title);
  for (int32_t i = 0; i < n; ++i) {
    const std::wstring name = host_->DvdChapterName(title, i);
    const int64_t pos = ChapterStart(name);
    // The check for an existing mark keeps reopening the same file, or a chapter listed twice,
    // from adding duplicates.
    if (pos >= 0 && !e.BookmarkExists(pos, name)) e.AddTitledBookMark(pos, name, name, false);
  }
}

void TPlayList::AddSimilarFilesOf(const TPlayEntry& e) {
  // An address has no folder to list; a network name has one.
  if (e.IsURL) return;
  // A scratch list gathers the candidates under the same settings, so this list changes only
  // through the insertions below.
  TPlayList tmp;
  tmp.Settings = Settings;
  tmp.AddFile(e.PathFileName, false, false, false);
  tmp.SortByFileName();
  // Used only to choose a place, not to reject a file: a candidate that resembles no listed entry
  // is appended at the end. The middle test accepts StringSimilarity results below 0.75: 0.6 gives
  // 40 and passes, 0.8 gives 20 and fails.
  auto similar = [&](const std::wstring& a, const std::wstring& b) {
    return (Settings.stNumberSearch && NumberSeriesTest(a, b)) || (1.0 - StringSimilarity(a, b)) * 100.0 > 25.0 ||
           RemoveDigits(a) == RemoveDigits(b);
  };
  while (tmp.Count() > 0) {
    std::unique_ptr<TPlayEntry> c = tmp.Entries.Extract(0);
    // Drops files already listed, among them the entry the search started from.
    if (EntryExists(c->PathFileName) >= 0) continue;
    c->PlayingNow = false;
    int32_t at = Count();
    // Searches from the end for the last similar entry and goes before or after it by file name.
    // With "before, show 02, after" listed, "show 01" goes in at 1, pushing "show 02" to 2; "show
    // 03" then goes in at 3. Sorted candidates keep the series in order.
    for (int32_t i = Count() - 1; i >= 0; --i) {
      const std::wstring& name = Entries.At(i)->FileName;
      if (!similar(c->FileName, name)) continue;
      at = NaturalCompare(ExtractFileName(c->PathFileName), ExtractFileName(Entries.At(i)->PathFileName)) < 0 ? i : i + 1;
      break;
    }
    InsertEntry(at, std::move(c));
  }
}

// Makes an entry the current one and, with doPlaying, opens it. A negative index means the first
// entry, one past the end is ignored, and a negative bookMarkIndex means no seek.
void TPlayList::PlayEntry(int32_t entryIndex, int32_t bookMarkIndex, bool doPlaying) {
  if (Count() == 0) return;
  if (entryIndex < 0) entryIndex = 0;
  if (entryIndex >= Count()) return;
  TPlayEntry* e = Entries.At(entryIndex);
  LogWrite(L"+TPlayList.PlayEntry(" + IntToWStr(entryIndex) + L": " + e->PathFileName + L", " +
           IntToWStr(bookMarkIndex) + L")");
  // Cleared before the broken-file exit, so an entry that cannot start does not keep the kind of
  // the stream before it.
  host_->ClearStreamKind();
  if (!host_->LoadedFileName().empty() && GetPlayPos() >= 0) host_->Stop();
  SetPlayPos(entryIndex);
  e->ShouldBePlayed = false;
  // A mark set earlier may be out of date. Only a local file that is still missing ends the call,
  // with the position already moved; otherwise the mark is cleared and Play tests again.
  if (e->IsBroken) {
    if (IsLocal(*e) && !Exists(*e)) {
      host_->AlertFileIsBroken();
      LogWrite(L"-TPlayList.PlayEntry(Exit)");
      return;
    }
    e->IsBroken = false;
  }
  if (doPlaying) Play();
  if (!host_->LoadedFileName().empty()) {
    LogWrite(L" File is loaded");
    if (Settings.stOnOpenSearchForSimilarFiles == 1 && GetPlayPos() >= 0) {
      LogWrite(L" Proceed similar files");
      AddSimilarFilesOf(*Entries.At(GetPlayPos()));
    }
  }
  // Looked up again by position: Play may have moved past missing files, and similar files
  // inserted in front shift the playing entry.
  TPlayEntry* p = GetPlayPos() >= 0 ? Entries.At(GetPlayPos()) : nullptr;
  if (p && bookMarkIndex >= 0 && bookMarkIndex < static_cast<int32_t>(p->Bookmarks.size()))
    host_->SeekTo(p->GetBookmark(bookMarkIndex));
  if (p && !p->IsURL) host_->AddRecentFolder(ExtractFilePath(p->PathFileName));
  // Chapters come from the opened media: an entry that did not open keeps its marks.
  if (TPlayEntry* loaded = LoadedEntry(); loaded && Settings.stBookMarkMkv && !loaded->IsDVD)
    AddChapterBookmarks(*loaded);
  LogWrite(L"Radio-related checks");
  if (p) host_->SetStreamKind(p->Info().icyStreamKind);
  host_->AfterPlayEntry();
  LogWrite(L"Refresh caption");
  host_->RefreshCaption();
  host_->RefreshControlPanelButtons();
  // Also when nothing opened: previous and next follow the new position.
  host_->RefreshPlaylistButtons();
  LogWrite(L"-TPlayList.PlayEntry");
}

// Opens the entry at the play position, first walking past missing files if the settings allow it.
// Success is judged by the host's loaded file name, not by a return value.
void TPlayList::Play() {
  LogWrite(L"+TPlayList.Play");
  const std::wstring loaded = host_->LoadedFileName();
  if ((Playfile_is_Busy || !loaded.empty()) && GetPlayPos() >= 0) {
    const TPlayEntry* e = Entries.At(GetPlayPos());
    LogWrite(L" Calling StopMedia (loaded: \"" + loaded + L"\" (" + e->FileName + L" / hash: " + e->Hash64k +
             L") , playfile_is_busy: " + B(Playfile_is_Busy) + L")");
    // The old file must be unloaded here, not just stopped: StartPlayer calls PlayFile only when
    // no file name is loaded.
    host_->StopMedia();
  }
  Playfile_is_Busy = false;
  if (Count() == 0) {
    LogWrite(L"-TPlayList.Play");
    return;
  }
  int32_t pp = GetPlayPos();
  if (pp < 0) SetPlayPos(pp = 0);
  TPlayEntry* e = Entries.At(pp);
  if (MissingFile(*e)) e->IsBroken = true;
  if (e->IsBroken) {
    host_->AlertFileIsBroken();
    if (!Settings.stPlaylistSkipBrokens) {
      LogWrite(L"-TPlayList.Play");
      return;
    }
    // Each missing entry on the way is marked and announced. With entries 1 and 2 of four missing,
    // a start at 1 alerts twice and plays 3. The walk stops at the last entry even if that is
    // missing too.
    while (MissingFile(*Entries.At(pp)) && pp < Count() - 1) {
      SetPlayPos(++pp);
      if (MissingFile(*Entries.At(pp))) {
        Entries.At(pp)->IsBroken = true;
        host_->AlertFileIsBroken();
      }
    }
  }
  e = Entries.At(pp);
  // The mark may be older than the file's return, so an entry whose file is there now loses it and
  // is played.
  if (e->IsBroken) {
    if (!MissingFile(*e)) {
      e->IsBroken = false;
    } else {
      int32_t k = pp + 1;
      while (k < Count() && Entries.At(k)->IsBroken) ++k;
      // With two entries and entry 1 missing, the alert above is followed by a second one here;
      // the position stays at 1 and nothing opens.
      if (k >= Count()) {  // the broken entry is the last (or only broken ones follow)
        host_->AlertFileIsBroken();
        LogWrite(L"-TPlayList.Play");
        return;
      }
      SetPlayPos(pp = k);
    }
  }
  LogWrite(L" Calling StartPlayer");
  // Raised before the call because the player may clear it while opening; setting it afterwards
  // would leave a finished start looking busy.
  Playfile_is_Busy = true;
  StartPlayer();
  LogWrite(L" Pass StartPlayer");
  const bool isLoaded = !host_->LoadedFileName().empty();
  host_->ShowPlayingRow(GetPlayPos(), isLoaded, !Play_by_mouse);
  if (isLoaded) host_->RefreshPlaylistButtons();
  host_->AfterPlay();
  LogWrite(L"-TPlayList.Play");
}

void TPlayList::StartPlayer() {
  if (host_->ShuttingDown() || Count() == 0) return;
  if (!host_->LoadedFileName().empty()) host_->Stop();
  host_->ResetZoneJumpOrigin();
  if (GetPlayPos() < 0 || GetPlayPos() >= Count()) SetPlayPos(Count() - 1);
  // A copy, since the list can change while PlayFile runs and the path is still needed for the
  // skip file.
  const std::wstring path = Entries.At(GetPlayPos())->PathFileName;
  if (host_->LoadedFileName().empty()) {
    LogWrite(L" Calling PlayFile");
    host_->PlayFile(path);
  }
  // Old intervals go before the new list is loaded; the other way round would wipe what was just
  // read.
  if (Settings.stClearOELoadMedia) host_->ClearSkipIntervals();
  if (Settings.stLoadOE) LoadMediaSkipFile(path);
  // The player may have moved on (or the list changed) while opening.
  if (!host_->LoadedFileName().empty() && GetPlayPos() >= 0) {
    Entries.At(GetPlayPos())->Duration = host_->PlayerDuration();
    const int32_t state = host_->PlayerState();
    if (!host_->ReopeningPaused() && (state == 0 || state == 3)) host_->StartPlayback();
  }
}

// The first existing file wins, and one named after the media beats a folder default: film.skip,
// film.oe, Default.skip, Default.oe, the .oe names only with stOldExtOE. If none exists the host
// is not called.
void TPlayList::LoadMediaSkipFile(const std::wstring& media) {
  const std::wstring folder = ExtractFilePath(media);
  std::vector<std::wstring> candidates{WithoutExt(media) + L".skip"};
  if (Settings.stOldExtOE) candidates.push_back(WithoutExt(media) + L".oe");
  candidates.push_back(folder + L"Default.skip");
  if (Settings.stOldExtOE) candidates.push_back(folder + L"Default.oe");
  for (const auto& c : candidates) {
    if (FileExists(HostPath(c))) {
      host_->LoadSkipList(c, media);
      return;
    }
  }
}

// Decides what follows a finished file; the first matching case wins: next Blu-ray playlist,
// scheduler at file end, folder mode, end of the list, repeat of one file, then stop and Next.
void TPlayList::OnPlayerDone() {
  host_->SupressScreenSaver(false);
  // Read before any command, because stopping can switch speed play off; Next would then see it
  // off, so it is switched on again from here.
  const bool sp = host_->SpeedPlayDown();
  const bool repeat = IsRepeat(), repeatOne = IsRepeatOneFile();
  const auto& s = Settings;
  LogWrite(L"+TPlayList.OnPlayerDone(IsRepeat: " + B(repeat) + L", IsRepeatOneFile: " + B(repeatOne) +
           L", Entries.Count: " + IntToWStr(Count()) + L", OnDone.Rewind: " + B(s.stOnDoneRewind) + L")");
  const bool schedOn = host_->SchedulerEnabled();
  // Scheduler action 4 runs with the file still loaded; for the others it is unloaded first.
  const bool schedStops = schedOn && host_->SchedulerAction() != 4;
  const TPlayEntry* playing = GetPlayPos() >= 0 ? Entries.At(GetPlayPos()) : nullptr;
  // Playlists count from 0: with three titles, 0 leads to 1 and 1 to 2, and after 2 the ordinary
  // handling takes over.
  if (playing && playing->IsBD && s.stOnDoneSwitchToNextBDPL && host_->DvdTitleCount() > 1 &&
      host_->DvdCurrentPlaylist() < host_->DvdTitleCount() - 1) {
    LogWrite(L"DvdGotoChapter");
    host_->DvdGotoChapter(0, host_->DvdCurrentPlaylist() + 1);
    return;
  }
  if (schedOn && host_->SchedulerCondition() == 2) {
    if (schedStops) host_->ProcessCommand(kCmdUnload);
    LogWrite(L" Scheduler: OnFileEnd!");
    host_->ExecutePowerOffSchedulerAction();
    return;
  }
  if (host_->FolderModeActive()) {
    if (s.stOnDonePlayDoneOnFileEnd) {
      LogWrite(L" AdvDir -- AdvDirDone");
      host_->AdvDirDone();
    } else {
      LogWrite(L" AdvDir -- REAL_STOP");
      host_->ProcessCommand(kCmdUnload);
    }
    return;
  }
  // Taken before the search for a new file, which can add an entry and move the position.
  const int32_t p = GetPlayPos();
  if (s.stOnDonePlayDoneOnFileEnd) CheckOneNewEntryAndAdd(true);
  // Worked out after the search, so a newly appended file makes the old last entry an ordinary
  // middle one. An empty list at position -1 counts as last.
  const bool last = GetPlayPos() == Count() - 1;
  if (!repeat && last && !ShuffleOn && !repeatOne) {
    LogWrite(L" No Shuffle, no RepeatOneFile, Exit");
    if (s.stOnDoneRewind) {
      host_->Pause();
      host_->ProcessCommand(kCmdRewind);
    } else if (s.stOnDoneUnLoadLastFile) {
      host_->ProcessCommand(kCmdUnload);
    }
    RestoreSize();
    if (schedStops) host_->ProcessCommand(kCmdUnload);
    host_->ExecutePowerOffSchedulerAction();
    return;
  }
  // With entry 0 playing, a one-entry list gets here only under shuffle; without it the branch
  // above has returned.
  if (!repeat && !repeatOne && Count() == 1 && !schedOn) {
    host_->SeekTo(0);
    RestoreSize();
    if (s.stOnDoneAndPause) host_->Pause();
    LogWrite(L" Repeat is not set, leave.");
    return;
  }
  if (repeatOne) {
    LogWrite(L" RepeatOneFile");
    host_->SeekTo(0);
    return;
  }
  LogWrite(L" KQC_PLAYBACK_STOP");
  host_->ProcessCommand(kCmdPlaybackStop);
  // Skipped when a middle entry is about to be followed by Next, so full screen carries over into
  // the next file.
  if (Count() == 0 || last || !s.stOnDonePlayDoneOnFileEnd) {
    host_->ShowStoppedState();
    RestoreSize();
  }
  // The shuffle round is over, for instance ECurrent 4 of five entries. The scheduler gets its
  // turn, but playback still goes on below with a new round.
  if (ShuffleOn && ShuffleOrder && ShuffleOrder->ECurrent + 1 == Count()) {
    if (schedStops) host_->ProcessCommand(kCmdUnload);
    host_->ExecutePowerOffSchedulerAction();
  }
  if (!last || ShuffleOn) {
    if (s.stOnDonePlayDoneOnFileEnd) Next();
    if (sp) {
      host_->ProcessCommand(kCmdSpeedPlay);
      if (s.stOSDInfoStrEnabled) host_->FileOSDInfo();
    }
    LogWrite(L"-TPlayList.OnPlayerDone");
    if (s.stOnDoneUnLoadLastFile && (Count() == 1 || p == Count() - 1)) host_->ProcessCommand(kCmdUnload);
    return;
  }
  if (repeat) {
    // Condition 1 runs the scheduler at the end of the list in place of starting again from entry
    // 0.
    if (schedOn && host_->SchedulerCondition() == 1) {
      host_->ExecutePowerOffSchedulerAction();
    } else {
      PlayEntry(0, -1, true);
    }
  } else if (s.stOnDoneRewind) {
    host_->Pause();
    host_->ProcessCommand(kCmdRewind);
  } else {
    host_->ExecutePowerOffSchedulerAction();
  }
  LogWrite(L"-TPlayList.OnPlayerDone");
}

// Starts the following entry by list order, shuffle or folder mode. Returns false when it starts
// nothing; past the first test the old file may already have been stopped.
bool TPlayList::Next() {
  const bool sp = host_->SpeedPlayDown();
  const bool repeat = IsRepeat(), repeatOne = IsRepeatOneFile();
  const int32_t old = GetPlayPos();
  // Refuses before touching the player, so the current file plays on. With the search for new
  // files enabled it must go further, as an entry may still be added.
  if (!repeat && old >= Count() - 1 && Settings.stOnOpenSearchForNewFiles == 0 && !ShuffleOn) return false;
  if (Playfile_is_Busy || !host_->LoadedFileName().empty()) {
    host_->Stop();
    // A pause on the window thread: 1..10000 ms, any other value 1000.
    const int32_t pause = Settings.stSizeSleep;
    if (Settings.stStopFile) host_->Sleep(pause >= 1 && pause <= 10000 ? pause : 1000);
  }
  if (host_->FolderModeActive()) {
    host_->AdvDirNext();
    return true;
  }
  CheckOneNewEntryAndAdd(true);
  const int32_t cur = GetPlayPos();
  host_->RefreshPlaylistButtons();
  if (!host_->NextButtonEnabled() && cur == Count() - 1 && !repeat && !repeatOne && !ShuffleOn) return false;
  if (Playfile_is_Busy || Count() == 0) return false;
  int32_t a = cur;
  // With nothing played yet, counting starts from the selected row, so list order goes to the row
  // after it, or to entry 0 without a selection.
  if (cur == -1 && host_->GetSelIndex() >= 0) a = host_->GetSelIndex();
  if (ShuffleOn) {
    a = ShuffleIndex(Count(), true, false);
  } else {
    ++a;
    if (a >= Count()) {
      if (!repeat && !repeatOne) return false;
      a = 0;
    }
  }
  if (repeatOne && cur >= 0) {
    PlayEntry(cur, -1, true);
    if (Settings.stOnlyOneFile && old >= 0 && old != cur) DeleteEntry(old);
  } else {
    // Broken and skipped entries are passed over in one walk (the last entry
    // is started whatever it is); a shuffle walk ends after one round.
    for (int32_t steps = 1; steps < Count() && a != Count() - 1; ++steps) {
      // From entry 2 of six, with 3 skipped and 4 broken, the walk ends on 5.
      const TPlayEntry* e = Entries.At(a);
      if (!e->IsBroken && !e->IsSkipped) break;
      a = ShuffleOn ? ShuffleIndex(Count(), true, false) : a + 1;
    }
    PlayEntry(a, -1, true);
    // Deleted only after the new start, since removing it earlier would shift index a. From entry
    // 0 with 1 skipped, entry 2 plays and 0 goes; the playing entry then sits at position 1.
    if (Settings.stOnlyOneFile && old >= 0 && old != a) DeleteEntry(old);
  }
  if (sp) {
    host_->ProcessCommand(kCmdSpeedPlay);
    if (Settings.stOSDInfoStrEnabled) host_->FileOSDInfo();
  }
  return true;
}

// Steps back by list order or shuffle. From the first entry it returns at once, even with repeat
// on, unless shuffle or the search for new files is active.
void TPlayList::Prev() {
  const bool sp = host_->SpeedPlayDown();
  int32_t v = GetPlayPos();
  if (v == 0 && Settings.stOnOpenSearchForNewFiles == 0 && !ShuffleOn) return;
  const int32_t before = Count();
  CheckOneNewEntryAndAdd(false);
  const int32_t mode = Settings.stOnOpenSearchForNewFiles;
  // Makes up for an entry the search has added: from position 0, v becomes 1, and the step back
  // below lands on entry 0, the new one.
  if (Count() > before && (mode != 0 || ShuffleOn)) {
    if (mode == 2 && v == 0) {
      v = 1;
    } else if (mode == 1) {
      ++v;
    }
  }
  host_->RefreshPlaylistButtons();
  // The button follows the list's order: a shuffle has its own previous entry.
  if (!host_->PrevButtonEnabled() && !ShuffleOn) return;
  if (Playfile_is_Busy || !host_->LoadedFileName().empty()) host_->Stop();
  if (Playfile_is_Busy || Count() == 0) return;
  // The selection is clamped to the list, then used as the place to step back from.
  if (v == -1 && host_->GetSelIndex() >= 0) SetPlayPos(v = std::min(host_->GetSelIndex(), Count() - 1));
  v = ShuffleOn ? ShuffleIndex(Count(), false, false) : v - 1;
  // Without repeat the position is put on the first entry but nothing starts; with repeat the step
  // wraps to the last.
  if (v < 0) {
    if (!IsRepeat()) {
      SetPlayPos(0);
      return;
    }
    v = Count() - 1;
  }
  // Broken and skipped entries are passed over in one walk down to entry 0
  // (started whatever it is); a shuffle walk ends after one round.
  for (int32_t steps = 1; steps < Count() && v > 0; ++steps) {
    // From entry 3 with 2 skipped, the walk goes on to 1 and plays it.
    const TPlayEntry* e = Entries.At(v);
    if (!e->IsBroken && !e->IsSkipped) break;
    v = ShuffleOn ? ShuffleIndex(Count(), false, false) : v - 1;
  }
  PlayEntry(v, -1, true);
  if (sp) {
    host_->ProcessCommand(kCmdSpeedPlay);
    if (Settings.stOSDInfoStrEnabled) host_->FileOSDInfo();
  }
}

}  // namespace kq
