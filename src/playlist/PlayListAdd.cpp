// Adding lists, folders and similar files; placing, moving and sorting.
#include <algorithm>
#include <numeric>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playlist/FolderList.h"
#include "playlist/OpenDialogCaption.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

namespace kq {

// Hooks may be left unset; AddFolderAt tests each one before calling it.
TOpenDialogCaptionHooks OpenDialogCaption;

namespace {

// Deeper folder trees are not walked (a backstop beside skipping links).
constexpr int kMaxFolderDepth = 64;

// An empty filter, "*.*" and "*" all mean no filter, and callers then go by file type instead.
bool FilterGiven(const std::wstring& f) { return !f.empty() && f != L"*.*" && f != L"*"; }

// Looks for the extension, with its dot, inside the filter text, so ".mkv" passes "*.avi;*.mkv". A
// name without an extension does not pass.
bool PassesFilter(const std::wstring& name, const std::wstring& filter) {
  const std::wstring ext = LowerCase(ExtractFileExt(name));
  return !ext.empty() && LowerCase(filter).find(ext) != std::wstring::npos;
}

bool StartsWithDigit(const std::wstring& s) { return !s.empty() && s[0] >= L'0' && s[0] <= L'9'; }

}  // namespace

// Each name is taken as a disc folder, a plain folder, a playlist or a file, in that order. A dpl
// of 0 places new files behind the selection, 2 at the front, and other values leave them at the
// end. The result belongs to the last name handled, and names that are skipped leave it unchanged;
// a null list returns -1 before anything is touched.
int32_t TPlayList::AddList(const std::vector<std::wstring>* files, int32_t dpl, const std::wstring& slFilter,
                           bool skipDVDISO_Check, bool ignoreExtPrecise) {
  if (!files) return -1;
  // Joins a pending background read first, so its entries are in the list before the new ones are
  // added and placed.
  FinishLoad();
  DPLOnAdd = dpl;
  LogWrite(L"+TPlayList.AddList(" + IntToWStr(static_cast<int64_t>(files->size())) + L", DPL: " + IntToWStr(dpl) +
           L")");
  // The bounds on lists read hold for the whole add.
  const bool outerAdd = !adding_;
  // Only the outermost add resets the budget and drops the spare entries at the end; an AddList
  // reached from within another shares the running one.
  if (outerAdd) {
    adding_ = true;
    ResetListBudget();
  }
  UpdateBegin();
  int32_t n = 0, result = -1;
  bool addFileHandled = false;
  for (const std::wstring& name : *files) {
    int32_t r = -1;
    const int32_t countBefore = Count();
    if (DirectoryExistsAt(name)) {
      LogWrite(L" It is an directory!");
      std::wstring base = name;
      while (!base.empty() && base.back() == L'\\') base.pop_back();
      auto firstExisting = [&](std::initializer_list<const wchar_t*> tails) -> std::wstring {
        for (const wchar_t* t : tails) {
          if (FileExists(base + t)) return base + t;
        }
        return {};
      };
      // The first existing name in the order given wins, and this only decides whether the folder
      // is a DVD. The pick below uses another order: with "VIDEO_TS.IFO" in the folder itself and
      // also "AUDIO_TS\AUDIO_TS.IFO", this finds the audio one, but the entry added is
      // "VIDEO_TS.IFO".
      const std::wstring dvd =
          firstExisting({L"\\VIDEO_TS\\VIDEO_TS.IFO", L"\\AUDIO_TS\\AUDIO_TS.IFO", L"\\AUDIO_TS.IFO", L"\\VIDEO_TS.IFO"});
      const std::wstring bd = firstExisting({L"\\BDMV\\index.bdmv", L"\\index.bdmv"});
      if (!dvd.empty()) {
        LogWrite(L" VIDEO_TS/AUDIO_TS.IFO is exists!");
        const std::wstring pick = firstExisting(
            {L"\\VIDEO_TS\\VIDEO_TS.IFO", L"\\VIDEO_TS.IFO", L"\\AUDIO_TS\\AUDIO_TS.ifo", L"\\AUDIO_TS.ifo"});
        r = AddEntry(pick.empty() ? dvd : pick, true, false, false, true, L"");
      } else if (!bd.empty()) {
        LogWrite(L" index.bdmv is exists!");
        // The third argument, bdmvAsPlayfile, keeps the index file an entry to play even if its
        // type counts as a playlist.
        r = AddEntry(bd, true, true, false, true, L"");
      } else {
        r = AddFolder(name, slFilter, true);
      }
      // With no index reported the last entry stands in for it; for an empty list that is still
      // -1.
      if (r == -1) r = Count() - 1;
      result = r;
      // Skips the placing further down. For a plain folder AddFolderAt has already moved its files
      // one by one.
      continue;
    }
    if (Settings.stExtPrecise && !ignoreExtPrecise) {
      const KQ_FILETYPE t = GetFT(name, false);
      if (t == FT_SUBTITLE || t == FT_PASS || t == FT_UNKNOWN) {
        LogWrite(L" Item ignored (not VideoFile, not AudioFile, nor PlaylistFile nor FileExists nor DVD/BluRay)");
        continue;
      }
    }
    // Playlists go straight to their readers here, so they are opened even with the precise check
    // off, when AddEntry would take them as ordinary files. The readers for KQU, KQPL and ASX
    // return nothing, so r stays -1 for them.
    const std::wstring ext = UpperCase(ExtractFileExt(name));
    if (ext == L".KQP") {
      r = AddFromKQP(name, false);
    } else if (ext == L".M3U" || ext == L".M3U8") {
      r = AddFromM3U(name, false, L"");
    } else if (ext == L".PLS") {
      r = AddFromPLS(name);
    } else if (ext == L".CUE") {
      r = AddFromCUE(name);
    } else if (ext == L".KQU") {
      AddFromKQU(name);
    } else if (ext == L".KQPL") {
      AddFromKQPL(name);
    } else if (ext == L".ASX") {
      // One file with no placing asked for is treated as opening it: AddFile may bring in similar
      // files from its folder, and the sort at the end is left out.
      AddFromASX(name);
    } else if (files->size() == 1 && dpl == -1) {
      r = AddFile(name, false, skipDVDISO_Check, ignoreExtPrecise);
      addFileHandled = true;
    } else if (FilterGiven(slFilter) && !PassesFilter(name, slFilter)) {
      continue;
    } else {
      r = AddEntry(name, !ignoreExtPrecise, false, false, true, L"");
    }
    // A playlist given alone stays where its reader put it, since the code below would move just
    // the last of its entries.
    if (GetFT(name, true) == FT_PLAYLIST && files->size() == 1) dpl = -1;
    // Only a name that added an entry is placed: moving the last entry after
    // a refused name would move someone else's entry.
    if (dpl >= 0 && Count() > countBefore) {
      LogWrite(L"Place files regarding DPL");
      if (dpl == 0) {
        // n counts the files placed so far and keeps them in the order given: with entry 2
        // selected, the first file goes to 3 and the second to 4. With no selection, -1 + 0 + 1
        // starts at 0. The bound covers a selection at the end of the list.
        const int32_t target = std::min(host_->GetSelIndex() + n + 1, Count() - 1);
        SwapEntries(Count() - 1, target);
        if (r == -1) r = target;
      } else if (dpl == 2) {
        // The first file goes to 0, the second to 1, so the files stand at the front in the order
        // given.
        const int32_t target = std::min(n, Count() - 1);
        SwapEntries(Count() - 1, target);
        if (r == -1) r = target;
      }
      ++n;
    }
    result = r;
  }
  UpdateEnd();
  if (outerAdd) {
    adding_ = false;
    Entries.DropSpare();
  }
  if (!addFileHandled) {
    LogWrite(L"Sort added files: " + IntToWStr(Settings.stSortFilesOnAdd));
    // Sorts the whole list, not just the new files, so the places chosen through dpl last only
    // when the setting names no sort order.
    SortBySetting(Settings.stSortFilesOnAdd);
  }
  if (host_->GetSelIndex() < 0) host_->SetSelIndex(0);
  LogWrite(L" Refresh playlist buttons");
  host_->RefreshPlaylistButtons();
  host_->SetCaption(L"");
  host_->StartRefresher();
  host_->RepaintGrid();
  LogWrite(L"-TPlayList.AddList");
  return result;
}

// The set of visited folders lives for this one walk, so a later call may walk the same folders
// again.
int32_t TPlayList::AddFolder(const std::wstring& path, const std::wstring& slFilter, bool proceedUpdates) {
  std::unordered_set<std::string> visited;
  return AddFolderAt(path, slFilter, proceedUpdates, 0, visited);
}

// Adds the files of one folder and then, as they come up in the listing, those of its subfolders.
// Returns the index AddEntry gave for the first file accepted, or -1 when there was none or the
// folder was walked before.
int32_t TPlayList::AddFolderAt(const std::wstring& path, const std::wstring& slFilter, bool proceedUpdates,
                               int depth, std::unordered_set<std::string>& visited) {
  std::wstring base = path;
  if (base.empty() || base.back() != L'\\') base += L'\\';
  // A folder reached a second time (through a link not marked as one) ends
  // that branch of the walk.
  const std::string id = FolderIdentity(base);
  // A folder whose identity cannot be read is still walked; for such folders the depth limit is
  // what ends a loop.
  if (!id.empty()) {
    if (!visited.insert(id).second) {
      LogWrite(L" Folder already walked: " + base);
      return -1;
    }
  }
  int32_t result = -1, cycle = 0;
  UpdateBegin();
  for (const TFolderItem& item : ListFolder(base)) {
    // Limits how often the progress text is updated. The counter runs from 0 to 11 over all items,
    // so items 1, 11, 13, 23 and 25 may show progress, and a file among them does so only if it is
    // taken.
    const bool showProgress = cycle == 0 || cycle == 10;
    cycle = (cycle + 1) % 12;
    const std::wstring full = base + item.name;
    if (!item.isFolder) {
      bool take;
      if (FilterGiven(slFilter)) {
        take = PassesFilter(item.name, slFilter);
      } else {
        const KQ_FILETYPE t = GetFT(full, false);
        // FT_PASS comes back for every file when the precise check is off, so a folder is then
        // added whole.
        take = t == FT_PLAYLIST || t == FT_VIDEO || t == FT_AUDIO || t == FT_PASS;
      }
      if (!take) continue;
      if (showProgress) {
        const std::wstring adding = host_->Text(L"Caption.AddingToPL");
        if (OpenDialogCaption.progress) OpenDialogCaption.progress(ReplaceAll(adding, L"%s", full));
        host_->ShowProgress(ReplaceAll(adding, L"%s", item.name));
      }
      const int32_t r = AddEntry(full, true, false, false, true, L"");
      // Has to follow each AddEntry directly: it moves the last entry of the list and reads
      // LastAddEntryError, which the next add resets.
      MoveFilesRegardingDPL();
      if (r >= 0 && result < 0) result = r;
      continue;
    }
    // A junction or symbolic link may point back up the tree.
    if (item.isLink || depth >= kMaxFolderDepth) {
      LogWrite(L" Folder link not followed: " + full);
      continue;
    }
    if (showProgress) {
      const std::wstring looking = ReplaceAll(host_->Text(L"Caption.LookingIn"), L"%s", item.name);
      if (OpenDialogCaption.progress) OpenDialogCaption.progress(looking);
      host_->ShowProgress(looking);
    }
    // The filter is not passed down: it selects files in the top folder, while subfolders are
    // taken by file type.
    const int32_t r = AddFolderAt(full, L"", proceedUpdates, depth + 1, visited);
    if (r >= 0 && result < 0) result = r;
  }
  UpdateEnd();
  if (proceedUpdates) {
    host_->SetCaption(L"");
    if (OpenDialogCaption.update) OpenDialogCaption.update();
    host_->StartRefresher();
    host_->RepaintGrid();
  }
  return result;
}

// Mode 2 accepts every name, mode 0 needs likeness, and mode 1 needs likeness and a matching
// start. c is the name found in the folder, o the one opened.
bool TPlayList::IsSimilarCandidate(const std::wstring& c, const std::wstring& o) const {
  const int32_t mode = std::clamp(Settings.stTypSearch, 0, 2);
  if (mode == 2) return true;
  // One of three signs is enough. StringSimilarity is used as a distance: 0.7 gives 30, which is
  // above 25 and passes, while 0.8 gives 20 and does not. Names that differ in digits alone, such
  // as "Show 01.mkv" and "Show 02.mkv", pass by the last test.
  const bool similar = (Settings.stNumberSearch && NumberSeriesTest(c, o)) ||
                       (1.0 - StringSimilarity(c, o)) * 100.0 > 25.0 || SameText(RemoveDigits(c), RemoveDigits(o));
  if (mode == 0 || !similar) return similar;
  const bool dc = StartsWithDigit(c), dO = StartsWithDigit(o);
  // In mode 1 both names must start with a digit or neither may. Two that do are accepted without
  // comparing their starts, as episode numbers would differ there.
  if (dc != dO) return false;
  if (!dc) {
    // Compares up to three leading characters without case. A shorter opened name is cut to its
    // own length, so "abc" against "ab" fails instead of reading past the end.
    const size_t k = std::min<size_t>(3, c.size());
    return SameText(std::wstring_view(c).substr(0, k), std::wstring_view(o).substr(0, std::min(k, o.size())));
  }
  return true;
}

// Adds the opened file alone, or with the files of its folder that resemble it. With forced set,
// the disc names and the similar-files setting no longer hold the search back, but addresses and
// audio files still follow their own rules. After a folder search the result is that of the last
// file tried, not necessarily the opened one.
int32_t TPlayList::AddFile(const std::wstring& fileName, bool forced, bool, bool ignoreExtPrecise) {
  LogWrite(L"+TPlayList.AddFile");
  const std::wstring opened = ExtractFileName(fileName);
  const std::wstring bare = LowerCase(opened);
  bool alone = false;
  if (!forced && (bare == L"video_ts.ifo" || bare == L"audio_ts.ifo" || bare == L"vts_01_0.ifo" ||
                  Settings.stOnOpenSearchForSimilarFiles != 1))
    alone = true;
  // Similar files are searched beside local files only: an address has no
  // folder to list.
  if (IsUrlName(fileName)) alone = true;
  // The type is asked for regardless of the precise setting, so audio is recognised even with that
  // check off.
  if (!alone && GetFT(fileName, true) == FT_AUDIO && !Settings.stProcessAudioFiles) alone = true;
  if (alone) {
    const int32_t r = AddEntry(fileName, !ignoreExtPrecise, false, false, true, L"");
    LogWrite(L"-TPlayList.AddFile(Exit: " + IntToWStr(r) + L")");
    return r;
  }
  const std::wstring folder = ExtractFilePath(fileName);
  const bool precise = Settings.stExtPrecise && !ignoreExtPrecise;
  int32_t counter = -1, r = -1;
  bool reached = false;
  UpdateBegin();
  for (const TFolderItem& item : ListFolder(folder)) {
    if (item.isFolder) continue;
    const std::wstring cand = folder + item.name;
    KQ_FILETYPE t = FT_UNKNOWN;
    // With the precise check off just subtitles are left out; with it on, anything but video and
    // audio is.
    if (!precise) {
      if (GetFT(cand, true) == FT_SUBTITLE) {
        LogWrite(L"Subtitle: " + cand + L", skip...");
        continue;
      }
    } else {
      t = GetFT(cand, false);
      if (t != FT_VIDEO && t != FT_AUDIO) continue;
    }
    if (!IsSimilarCandidate(item.name, opened)) continue;
    if (precise && t == FT_AUDIO && !Settings.stProcessAudioFiles) continue;
    r = AddEntry(cand, !ignoreExtPrecise, false, false, true, L"");
    // Counts accepted files up to and including the opened one. If a, b and c are accepted and b
    // was opened, counter stops at 1, which is b's index in a list that was empty before.
    if (r >= 0 && !reached) {
      ++counter;
      reached = item.name == opened;
    }
  }
  UpdateEnd();
  // A position already set is kept. If nothing was accepted, counter is still -1 and SetPlayPos
  // ignores it.
  if (GetPlayPos() < 0) SetPlayPos(counter);
  LogWrite(L"-TPlayList.AddFile");
  return r;
}

// Looks in the playing file's folder for a neighbour that is not listed yet and inserts at most
// one. Mode 1 puts it right beside the playing entry; mode 2 acts only when the playing entry is
// the last one (forward) or the first one (backward) and extends the list at that end.
void TPlayList::CheckOneNewEntryAndAdd(bool forward) {
  if (GetPlayPos() < 0 && Count() > 0 && host_->GetSelIndex() >= 0) {
    SetPlayPos(std::min(host_->GetSelIndex(), Count() - 1));
  }
  const int32_t mode = Settings.stOnOpenSearchForNewFiles;
  if (Count() == 0 || mode == 0) return;
  const int32_t pp = GetPlayPos();
  if (pp < 0) return;
  if (mode == 2 && (forward ? pp != Count() - 1 : pp != 0)) return;
  const std::wstring playing = Entries.At(pp)->PathFileName;
  const int32_t nb = forward ? pp + 1 : pp - 1;
  // With doublets allowed, a neighbour with the same path as the playing entry ends the search.
  if (Settings.stAddDoublet && nb >= 0 && nb < Count() && SameText(Entries.At(nb)->PathFileName, playing)) return;

  // The folder is read into a scratch list with a host of its own, so this list changes only when
  // an entry is inserted from it. Sorting by file name is what defines next and previous.
  TPlayList tmp;
  tmp.Settings = Settings;
  tmp.AddFile(playing, true, false, false);
  tmp.SortByFileName();
  const int32_t j = tmp.EntryExists(playing);
  // Makes sure j + 1 or j - 1 exists in the scratch list, since the code below uses it unchecked.
  // A playing file that was not found there gives j = -1 and ends here too.
  if (forward ? !(j >= 0 && j < tmp.Count() - 1) : !(j > 0)) return;
  // Moves ownership out of the scratch list. AddFile may have marked this entry as playing there,
  // and bringing the flag along would leave two playing entries here.
  auto take = [&](int32_t k) {
    auto e = tmp.Entries.Extract(k);
    e->PlayingNow = false;
    return e;
  };
  auto absent = [&](int32_t k) { return EntryExists(tmp.Entries.At(k)->PathFileName) < 0; };
  if (mode == 1) {
    if (forward && absent(j + 1)) InsertEntry(pp + 1, take(j + 1));
    // Inserting at pp pushes the playing entry one place down: with pp at 3 the new file gets 3
    // and the playing one 4, which GetPlayPos finds by its flag.
    if (!forward && absent(j - 1)) InsertEntry(pp, take(j - 1));
  } else if (mode == 2) {
    if (forward) {
      // Passes over files already listed and takes the first one after the playing file that is
      // not.
      for (int32_t k = j + 1; k < tmp.Count(); ++k) {
        if (absent(k)) {
          InsertEntry(Count(), take(k));
          break;
        }
      }
    } else if (absent(j - 1)) {
      InsertEntry(0, take(j - 1));
    } else {
      // The previous file is listed already, so the search starts from the folder's end. With
      // files a, b, c, d, b playing at 0 and a also listed, d is the one inserted at 0.
      for (int32_t k = tmp.Count() - 1; k >= j - 1; --k) {
        if (absent(k)) {
          InsertEntry(0, take(k));
          break;
        }
      }
    }
  }
  host_->OnPlayListChange();
}

// Acts on the last entry, the one just added, so MD_END has nothing to do. MD_CURRENT counts from
// the playing entry, or from the selection when nothing plays: with 5 entries and 1 playing, entry
// 4 goes to 2.
void TPlayList::MoveTo(E_PlaylistMoveDirection dir) {
  if (Count() == 0 || dir == MD_END) return;
  UpdateBegin();
  int32_t target = 0;
  if (dir == MD_CURRENT) {
    const int32_t pp = GetPlayPos();
    target = (pp >= 0 ? pp : host_->GetSelIndex()) + 1;
  }
  // The target equals Count() when the last entry is itself the current one; it then stays where
  // it is.
  if (target >= 0 && target < Count()) Entries.Move(Count() - 1, target);
  UpdateEnd();
  host_->RepaintGrid();
}

void TPlayList::MoveFilesRegardingDPL() {
  // A doublet added nothing, so the last entry is some other file and must not be moved.
  if (LastAddEntryError == AEE_ALREADY_EXISTS) return;
  if (DPLOnAdd == 2) MoveTo(MD_BEGIN);
  if (DPLOnAdd == 0) MoveTo(MD_CURRENT);
}

// Moves one entry to newIndex instead of exchanging two. Bad or equal indexes are ignored.
void TPlayList::SwapEntries(int32_t curIndex, int32_t newIndex) {
  if (curIndex < 0 || curIndex >= Count() || newIndex < 0 || newIndex >= Count() || curIndex == newIndex) return;
  Entries.Move(curIndex, newIndex);
}

namespace {

// Builds each key once, before sorting, instead of at every comparison. The number paired with a
// key is the entry's old place: keys b, a become (a,1), (b,0), so raw[1] is moved out first and
// raw[0] second. Entries with equal keys keep their order, and since only the owning pointers
// move, a TPlayEntry pointer held elsewhere stays valid.
template <typename KeyOf>
void SortEntries(TPlayEntryList& list, KeyOf keyOf) {
  auto& raw = list.Raw();
  std::vector<std::pair<std::wstring, size_t>> keys;
  keys.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) keys.emplace_back(keyOf(*raw[i]), i);
  // Stable: the natural order is not guaranteed to be a strict weak order
  // for every input, and a merge sort stays inside the range regardless.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return NaturalCompare(a.first, b.first) < 0; });
  std::vector<std::unique_ptr<TPlayEntry>> sorted;
  sorted.reserve(raw.size());
  for (const auto& k : keys) sorted.push_back(std::move(raw[k.second]));
  raw = std::move(sorted);
}

}  // namespace

void TPlayList::SortByFileName() {
  SortEntries(Entries, [](const TPlayEntry& e) { return ExtractFileName(e.FileName); });
}

void TPlayList::SortByFullPath() {
  SortEntries(Entries, [](const TPlayEntry& e) { return e.FileName; });
}

// One entry without a title makes the whole list sort by file name, so titles and empty keys are
// not mixed in one order.
void TPlayList::SortByTitle() {
  for (int32_t i = 0; i < Count(); ++i) {
    if (Entries.At(i)->Title.empty()) {
      SortByFileName();
      return;
    }
  }
  SortEntries(Entries, [](const TPlayEntry& e) { return e.Title; });
}

// The menu's numbers differ from those of SortBySetting: 0 here is by file name, while there 1 is
// by title and 0 sorts nothing. Other values leave the list alone.
void TPlayList::SortFromPopupMenu(int32_t tag) {
  if (tag == 0) SortByFileName();
  if (tag == 1) SortByFullPath();
  if (tag == 2) SortByTitle();
}

void TPlayList::SortBySetting(int32_t order) {
  if (order == 1) SortByTitle();
  if (order == 2) SortByFileName();
  if (order == 3) SortByFullPath();
}

void TPlayList::SetSkippedSelected() {
  for (int32_t i = 0; i < Count(); ++i) {
    TPlayEntry* e = Entries.At(i);
    // Flips each selected entry on its own, so a mixed selection stays mixed.
    if (e->Selected) e->IsSkipped = !e->IsSkipped;
  }
}

// The pointers returned still belong to Entries and are good only until those entries are removed.
std::vector<TPlayEntry*> TPlayList::SearchTargets(bool gridVisible) {
  std::vector<TPlayEntry*> out;
  // Not the clamped playing entry: with nothing loaded it would make entry 0
  // the playing one.
  const int32_t pos = GetPlayPos();
  if (pos >= 0 && pos < Count() && !host_->LoadedFileName().empty() && !gridVisible) {
    out.push_back(Entries.At(pos));
    return out;
  }
  if (!GetSelectedEntry()) return out;
  for (int32_t i = 0; i < Count(); ++i) {
    if (Entries.At(i)->Selected) out.push_back(Entries.At(i));
  }
  return out;
}

// The sign tells whether any duration was negative, and such durations are left out of the sum.
// Starting at 1 keeps the sign readable when nothing else adds up: 100, -1 and 50 give -151, a
// lone -1 gives -1, and an empty list gives 1.
int64_t TPlayList::GetTotalDuration() const {
  int64_t sum = 1;
  bool negative = false;
  for (int32_t i = 0; i < Count(); ++i) {
    const int64_t d = Entries.At(i)->Duration;
    if (d >= 0) {
      sum += d;
    } else {
      negative = true;
    }
  }
  return negative ? -sum : sum;
}

}  // namespace kq
