/*
 * Keeps an ordered list of playable entries together with the playing mark, a cached play position
 * and a hash index of paths for finding doublets. A name goes into AddEntry, which finds its type,
 * hands a subtitle to the host or a playlist to its reader, looks for a doublet and appends an
 * entry for the rest. The PlayingNow flag decides which entry is playing; FPlayPos2 only caches
 * its index, and GetPlayPos repairs it. Inserting, deleting and clearing mark the path index
 * stale, and the next doublet check rebuilds it. UpdateSettings fills the cached settings that
 * steer these checks.
 */
#include "playlist/PlayList.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playlist/FolderList.h"
#include "playlist/PlayListText.h"

namespace kq {

namespace {

// ".bdmv" or ".mpls" anywhere in the name, in one pass over it.
bool HasBlurayPart(std::wstring_view name) {
  // Tests the four characters after each dot, so a dot in a folder name does not end the search:
  // for "D:\a.b\index.bdmv" the first dot gives "b\in" and the second gives "bdmv". A dot at the
  // very end gives an empty rest, which matches nothing. The compare is case-sensitive.
  for (size_t i = name.find(L'.'); i != std::wstring_view::npos; i = name.find(L'.', i + 1)) {
    const std::wstring_view rest = name.substr(i + 1, 4);
    if (rest == L"bdmv" || rest == L"mpls") return true;
  }
  return false;
}

}  // namespace

TFirstAdded FirstAdded;
bool StartupLoadingDone = true;
std::wstring LastNetworkEntry;

// Without a host the list talks to its own defaultHost_, so host_ is never null and the methods
// use it unchecked. The scratch list in CheckOneNewEntryAndAdd is built this way.
TPlayList::TPlayList(TPlayListHost* host) : host_(host ? host : &defaultHost_) { TPlayEntryList::MakeShared(); }

TPlayList::~TPlayList() = default;

void TPlayList::UpdateSettings(CXMLPrefs& prefs) {
  auto& s = Settings;
  s.stAddDoublet = prefs.ReadBool(L"Playlist.AddDoublet");
  s.stExtPrecise = prefs.ReadBool(L"Playlist.ExtPrecise");
  s.stPlaylistTags = prefs.ReadBool(L"Playlist.Tags");
  s.stPlaylistStrikeOutDeleted = prefs.ReadBool(L"Playlist.StrikeOutDeleted");
  s.stRepeatOneFile = prefs.ReadBool(L"Playlist.RepeatOneFile");
  s.stPlaylistShowDuration = prefs.ReadBool(L"Playlist.ShowDuration");
  s.stProcessAudioFiles = prefs.ReadBool(L"OnOpen.ProcessAudioFiles");
  s.stCustomHintEnabled = prefs.ReadBool(L"Playlist.CustomHint.Enabled");
  s.stCustomHintTemplate = prefs.ReadString(L"Playlist.CustomHint.Template");
  s.stOnOpenSearchForSimilarFiles = prefs.ReadInteger(L"OnOpen.SearchForSimilarFiles");
  // AddEntry reads this value: below 1, names are checked even while the start-up list loads; 1
  // and 2 skip the checks then.
  s.stPlayListTypLoad = std::clamp(prefs.ReadInteger(L"Nastr.PL.PlayListTypLoad"), 0, 2);
  s.stNumberSearch = prefs.ReadBool(L"OnOpen.NumberSearch");
  s.stOnOpenSearchForNewFiles = prefs.ReadInteger(L"OnOpen.SearchForNewFiles");
  // Read as text: anything that is not a number becomes 0, and "7" is cut to 2, so
  // IsSimilarCandidate gets one of its three modes.
  s.stTypSearch = std::clamp(StrToIntDef(prefs.ReadString(L"OnOpen.TypSearch"), 0), 0, 2);
  s.stProcessNetM3UPLS = prefs.ReadBool(L"Playlist.ProcessNetM3UPLS");
  s.stSortFilesOnAdd = prefs.ReadInteger(L"Playlist.SortFilesOnAdd");
  s.stEraseOnExit = prefs.ReadBool(L"PlayList.EraseOnExit");
  s.stCaptionFromTags = prefs.ReadBool(L"FrontEnd.CaptionFromTags");
  s.stPlaylistTagFmt = prefs.ReadString(L"FrontEnd.PlaylistTagsFmt");
  s.stCaptionTagFmt = prefs.ReadString(L"FrontEnd.CaptionTagsFmt");
  s.stPlaylistSkipBrokens = prefs.ReadBool(L"Playlist.PlaylistSkipBrokens");
  s.stOnlyOneFile = prefs.ReadBool(L"Playlist.OnlyOneFile");
  s.stOnDoneRewind = prefs.ReadBool(L"OnDone.Rewind");
  s.stOnDoneUnLoadLastFile = prefs.ReadBool(L"OnDone.UnLoadLastFile");
  s.stOnDoneAndPause = prefs.ReadBool(L"OnDone.AndPause");
  s.stOnDonePlayDoneOnFileEnd = prefs.ReadBool(L"OnDone.PlayDoneOnFileEnd");
  s.stOnDoneSwitchToNextBDPL = prefs.ReadBool(L"OnDone.SwitchToNextBDPL");
  s.stOnDoneSwitchToOriginalSz = prefs.ReadBool(L"OnDone.SwitchToOriginalSz");
  s.stBookMarkMkv = prefs.ReadBool(L"OnOpen.BookMarkMkv");
  s.stClearOELoadMedia = prefs.ReadBool(L"OnOpen.ClearOELoadMedia");
  s.stLoadOE = prefs.ReadBool(L"OnOpen.LoadOE");
  s.stOldExtOE = prefs.ReadBool(L"OnOpen.OldExtOE");
  s.stStopFile = prefs.ReadBool(L"Nastr.StopFile");
  s.stSizeSleep = prefs.ReadInteger(L"Nastr.SizeSleep");
  s.stOSDInfoStrEnabled = prefs.ReadBool(L"OSD.InfoStrEnabled");
  // Emptied first, so a second UpdateSettings does not pile up the same extensions. Ids are
  // lowered because TypeOf compares them with a lower-case extension; the type letter is kept as
  // written and must be an upper-case P, V or A to count there.
  s.FileTypes.clear();
  if (TXMLNode* types = prefs.NDoc.FindNodeQuiet(L"/APP/FILETYPES")) {
    for (const auto& n : types->Nodes) {
      if (n->Tag != L"EXT") continue;
      s.FileTypes.push_back({LowerCase(n->Attr(L"id")), n->Attr(L"type")});
    }
  }
}

// Trusts the cached index only while the entry there still carries PlayingNow. After moves, sorts
// or inserts the flag sits elsewhere, and the scan finds it and refreshes the cache: with the
// playing entry moved from 3 to 0, index 3 fails the test and 0 is returned. During shutdown the
// cache is returned without touching the entries.
int32_t TPlayList::GetPlayPos() {
  if (host_->ShuttingDown()) return FPlayPos2 >= 0 ? FPlayPos2 : -1;
  if (FPlayPos2 >= 0 && FPlayPos2 < Count() && Entries.At(FPlayPos2)->PlayingNow) return FPlayPos2;
  for (int32_t i = 0; i < Count(); ++i) {
    if (Entries.At(i)->PlayingNow) {
      FPlayPos2 = i;
      return i;
    }
  }
  return -1;
}

// An index outside the list is ignored and the old mark stays, so this cannot be used to clear the
// position. All flags are cleared before one is set, which keeps at most one entry marked as
// playing.
void TPlayList::SetPlayPos(int32_t value) {
  if (value < 0 || value >= Count()) return;
  for (int32_t i = 0; i < Count(); ++i) Entries.At(i)->PlayingNow = false;
  Entries.At(value)->PlayingNow = true;
  FPlayPos2 = value;
}

// Not a plain getter: with nothing playing, GetPlayPos gives -1, the clamp turns it into 0, and
// entry 0 is then marked as playing. Use LoadedEntry where the position must not change.
TPlayEntry* TPlayList::GetPlayingEntry() {
  if (Count() == 0) return nullptr;
  const int32_t p = std::clamp(GetPlayPos(), 0, Count() - 1);
  SetPlayPos(p);
  return Entries.At(p);
}

TPlayEntry* TPlayList::LoadedEntry() {
  if (host_->ShuttingDown() || host_->LoadedFileName().empty()) return nullptr;
  // With no playing entry the index is -1, which GetEntryByIndex turns into null.
  return GetEntryByIndex(GetPlayPos());
}

// The grid keeps its own selection index, which can be negative or past the end of the list, so it
// is checked against Count() before any use.
bool TPlayList::IsSelectionValid() {
  if (!host_->GridExists()) return false;
  const int32_t s = host_->GetSelIndex();
  return s >= 0 && s < Count();
}

TPlayEntry* TPlayList::GetSelectedEntry() { return IsSelectionValid() ? Entries.At(host_->GetSelIndex()) : nullptr; }

// Begin and end do not nest: a flag, not a depth, records the open update. A second begin does
// nothing, the first end closes the update, and further ends do nothing, so Updating rises by one
// per open update and falls back by one.
void TPlayList::UpdateBegin() {
  if (FUpdateBeginStarted) return;
  FUpdateBeginStarted = true;
  ++Updating;
}

void TPlayList::UpdateEnd() {
  if (!FUpdateBeginStarted) return;
  FUpdateBeginStarted = false;
  --Updating;
}

// Compares the stored path text without case, entry by entry. It neither uses nor refreshes the
// hash index, and unlike FindDoublet it does not treat two spellings of one path as equal.
int32_t TPlayList::EntryExists(const std::wstring& pathFileName) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (SameText(Entries.At(i)->PathFileName, pathFileName)) return i;
  }
  return -1;
}

// Records the count and the reorder counter the index was built for. FindDoublet compares both
// with the list to tell whether the hashes, or just their indexes, are out of date.
void TPlayList::RebuildLookup() {
  lookup_.Clear();
  lookup_.Reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i) lookup_.Insert(PathKeyHash(Entries.At(i)->PathFileName), i);
  lookupCount_ = Count();
  lookupOrder_ = Entries.Reorders();
  lookupDirty_ = false;
}

// Goes from cheap to costly: is the hash known, are the indexes current, does the key really
// match. A new name normally stops at the first test, so adding many files does not scan the list
// for each one.
int32_t TPlayList::FindDoublet(uint64_t keyHash, const std::wstring& name) {
  // Whether the hash is there does not depend on the order; its index does,
  // so a list moved about since is indexed again only when a doublet needs it.
  if (lookupDirty_ || lookupCount_ != Count()) RebuildLookup();
  if (!lookup_.Contains(keyHash)) return -1;
  if (lookupOrder_ != Entries.Reorders()) RebuildLookup();
  const std::wstring key = PathKey(name);
  const int32_t first = lookup_.Find(keyHash);
  // Equal hashes do not prove equal paths, so the entry's key is compared before its index is
  // returned. This test also catches an index that points at the wrong entry.
  if (first >= 0 && first < Count() && SameText(PathKey(Entries.At(first)->PathFileName), key)) return first;
  return FindByKey(key);  // another key with the same hash
}

void TPlayList::ReserveFor(size_t n) {
  const size_t total = static_cast<size_t>(Count()) + n;
  Entries.Reserve(total);
  lookup_.Reserve(total);
}

// Expects a finished PathKey, not a raw name. Returns the first match in list order.
int32_t TPlayList::FindByKey(const std::wstring& key) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (SameText(PathKey(Entries.At(i)->PathFileName), key)) return i;
  }
  return -1;
}

TPlayEntry* TPlayList::GetEntryByIndex(int32_t idx) const {
  return idx >= 0 && idx < Count() ? Entries.At(idx) : nullptr;
}

// Takes ownership: on a bad index or a null entry the call does nothing and the entry passed in is
// destroyed. An index equal to Count() appends. FPlayPos2 is not shifted here, as GetPlayPos finds
// the playing entry again by its flag.
void TPlayList::InsertEntry(int32_t index, std::unique_ptr<TPlayEntry> entry) {
  if (index < 0 || index > Count() || !entry) return;
  Entries.Insert(index, std::move(entry));
  lookupDirty_ = true;
  host_->RefreshPlaylistButtons();
}

void TPlayList::DeleteEntry(int32_t index) {
  if (host_->PlayFileBusy()) return;
  UpdateBegin();
  if (index < 0 || index >= Count()) {
    LogWrite(L"TPlaylist.DeleteEntry: Incorrect index = " + IntToWStr(index));
    UpdateEnd();
    return;
  }
  Entries.Delete(index);
  // Entries behind the removed one have moved up by one, so the stored indexes no longer fit.
  lookupDirty_ = true;
  // Keeps the cached position on the same entry. With 5 cached, deleting 2 makes it 4, deleting 5
  // makes it -1, and deleting 7 leaves it at 5.
  if (FPlayPos2 == index) {
    FPlayPos2 = -1;
  } else if (FPlayPos2 > index) {
    --FPlayPos2;
  }
  UpdateEnd();
  host_->RefreshPlaylistButtons();
}

void TPlayList::Clear() {
  if (host_->PlayFileBusy()) return;
  // The open scheduler lists the entries an alarm may play: the list stays.
  if (host_->SchedulerShowing()) {
    host_->SchedulerToFront();
    return;
  }
  // A background read still pending has to join before the list is emptied; joining later would
  // put its entries back into the cleared list.
  FinishLoad();
  LogWrite(L"TPlaylist.Clear");
  Entries.Clear();
  lookup_.Release();
  // The index is now empty and marked stale. The first AddEntry leaves it so, and the doublet
  // check of a later one builds it again.
  lookupDirty_ = true;
  FPlayPos2 = -1;
  host_->ClearGrid();
  host_->SetCaption(L"");
}

void TPlayList::FixUnsupportedLinks(std::wstring& link) {
  if (link.find(L"://") == std::wstring::npos) return;  // most entries: a plain path
  link = ReplaceAllNoCaseAscii(link, L"mms://", L"http://");
  link = ReplaceAllNoCaseAscii(link, L"rtsp://", L"http://");
}

// With the precise check off the answer is FT_PASS, meaning the type was not looked at. Callers
// that need the real type whatever the setting says pass ignorePrecise as true.
KQ_FILETYPE TPlayList::GetFT(const std::wstring& fileName, bool ignorePrecise, bool specialStream) const {
  if (!ignorePrecise && !Settings.stExtPrecise) return FT_PASS;
  return TypeOf(fileName, IsUrlName(fileName), specialStream);
}

// The built-in tables come before Settings.FileTypes, so a user's entry can add an extension but
// not change the type of a built-in one. An address is FT_URL whatever its extension.
KQ_FILETYPE TPlayList::TypeOf(const std::wstring& fileName, bool isUrl, bool specialStream) const {
  if (isUrl) return FT_URL;
  std::wstring e = LowerCase(ExtractFileExt(fileName));
  if (!e.empty()) e.erase(0, 1);
  // Lengths known when built: no length count per name and extension.
  static constexpr std::wstring_view kVideo[] = {L"avi", L"mkv", L"mpg", L"wmv",  L"wtv",    L"flv",  L"mov",
                                                 L"mp4", L"m2ts", L"mts", L"rmvb", L"ts",     L"vob",  L"drv-ms",
                                                 L"webm", L"tp",  L"ogm", L"ogv",  L"3gp",   L"3gp2"};
  static constexpr std::wstring_view kAudio[] = {L"mp3", L"flac", L"wav", L"ac3", L"dts", L"aac", L"wv",  L"ape",
                                                 L"mka", L"wma",  L"m4a", L"ogg", L"opus", L"mpc", L"ra", L"w64"};
  static constexpr std::wstring_view kSpecialAudio[] = {L"dtshd", L"dtsma"};
  static constexpr std::wstring_view kSubtitle[] = {L"srt", L"ssa", L"ass", L"smi", L"sub", L"idx",
                                                    L"usf", L"ssf", L"psb", L"sup", L"ttxt"};
  static constexpr std::wstring_view kPlaylist[] = {L"m3u8", L"kqu", L"u", L"kqpl", L"cue", L"m3u", L"pls"};
  const std::wstring_view ev = e;
  // Compared unit by unit: the library's compare calls out to the C library
  // for every extension of the same length, a dozen a name.
  auto same = [ev](std::wstring_view x) {
    if (x.size() != ev.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
      if (x[i] != ev[i]) return false;
    }
    return true;
  };
  auto in = [&same](const auto& list) { return std::any_of(std::begin(list), std::end(list), same); };
  if (in(kVideo)) return FT_VIDEO;
  if (in(kAudio)) return FT_AUDIO;
  // These two extensions count as audio only for callers that pass specialStream; otherwise they
  // go on to the user's list.
  if (specialStream && in(kSpecialAudio)) return FT_AUDIO;
  if (in(kSubtitle)) return FT_SUBTITLE;
  if (e == L"iso") return FT_ISO;
  if (in(kPlaylist)) return FT_PLAYLIST;
  // "vts_01_0.ifo" is taken as video here, while "video_ts.ifo" goes on to the user's list, where
  // type P makes it FT_DVD.
  if (e == L"ifo" && LowerCase(ExtractFileName(fileName)) != L"video_ts.ifo") return FT_VIDEO;
  for (const auto& t : Settings.FileTypes) {
    // The first entry with this id and a known letter decides. An entry with any other letter is
    // passed over and the search goes on.
    if (t.id != e) continue;
    if (t.type == L"P") return e == L"ifo" ? FT_DVD : FT_PLAYLIST;
    if (t.type == L"V") return FT_VIDEO;
    if (t.type == L"A") return FT_AUDIO;
  }
  return FT_UNKNOWN;
}

// Returns the new entry's index, the index of the entry already there for a doublet, or -1 when
// the name was refused, given to the host as a subtitle or read as a playlist. A valid index
// therefore does not prove that the list grew; callers compare Count() or look at
// LastAddEntryError.
int32_t TPlayList::AddEntry(const std::wstring& entryFileName, bool checkForType, bool bdmvAsPlayfile,
                            bool chunkedNetworkPL, bool proceedNetPLEntry, const std::wstring& possibleTitle) {
  LastAddEntryError = AEE_NONE;
  // While the start-up list loads, or in a background read, names are taken unchecked unless
  // stPlayListTypLoad is 0. The type then stays FT_UNKNOWN, so there is no type refusal, no
  // doublet search, no subtitle redirect and no reading of a local playlist found inside.
  const bool checks = (StartupLoadingDone && !backgroundRead_) || Settings.stPlayListTypLoad < 1;
  const bool isUrl = IsUrlName(entryFileName);
  // A list from the network may name web addresses only: "://" somewhere in
  // a share or local path does not make it one.
  if (remoteDepth_ > 0 && !IsWebAddress(entryFileName)) {
    LogWrite(L" AddEntry - Not a web address in a network playlist: " + entryFileName);
    return -1;
  }
  KQ_FILETYPE type = FT_UNKNOWN;
  uint64_t keyHash = 0;  // the doublet check's, kept for the index
  bool hashed = false;
  // A subtitle is added as its video; any other name as given, not copied
  // (a large list adds 100,000).
  std::wstring video;
  bool isVideoOfSubtitle = false;
  if (checks) {
    // The doublet check's hash first, so its slot is on the way in while the
    // type is found.
    if (!Settings.stAddDoublet && Count() > 0) {
      keyHash = PathKeyHash(entryFileName, isUrl);
      hashed = true;
      lookup_.Prefetch(keyHash);
    }
    // FT_PASS gets through the type check below and is not FT_PLAYLIST, so with the precise check
    // off a local playlist given here becomes an ordinary entry.
    type = Settings.stExtPrecise ? TypeOf(entryFileName, isUrl, false) : FT_PASS;
    if (type == FT_SUBTITLE) {
      // With a film loaded the subtitle goes to that film and the list stays as it is.
      if (!host_->LoadedFileName().empty()) {
        LogWrite(L" AddEntry - isSubtitle and Movie IS loaded, redirecting...");
        host_->LoadExternalSubtitle(entryFileName);
        return -1;
      }
      LogWrite(L" AddEntry - isSubtitle and Movie is NOT loaded");
      video = host_->FindVideoForFile(entryFileName);
      // Getting the same name back is treated as no video found: the subtitle goes to the host and
      // no entry is made.
      if (SameText(video, entryFileName)) {
        host_->LoadExternalSubtitle(entryFileName);
        return -1;
      }
      isVideoOfSubtitle = true;
      // The hash taken above belongs to the subtitle's name, so the video's must be computed
      // before the doublet check.
      hashed = false;
      type = FT_VIDEO;
    }
  }
  const std::wstring& name = isVideoOfSubtitle ? video : entryFileName;
  if (checks) {
    if (checkForType && !isUrl && type != FT_VIDEO && type != FT_AUDIO && type != FT_DVD && type != FT_ISO &&
        type != FT_PLAYLIST && type != FT_PASS) {
      LogWrite(L" AddEntry - Failed file type check: " + name);
      host_->ShowOSD(host_->Text(L"FailedTypeCheck"));
      return -1;
    }
    if (!Settings.stAddDoublet && Count() > 0) {
      // Two spellings of one file or address are one entry.
      if (!hashed) keyHash = PathKeyHash(name);
      hashed = true;
      const int32_t found = FindDoublet(keyHash, name);
      if (found >= 0) {
        // An armed marker is also satisfied by a doublet, so whoever armed it gets the entry
        // already in the list.
        if (FirstAdded.State == 1) {
          FirstAdded.Index = found;
          FirstAdded.State = 2;
        }
        LogWrite(L" AddEntry - Already present in filelist: " + name);
        LastAddEntryError = AEE_ALREADY_EXISTS;
        return found;
      }
    }
  }
  std::wstring ext = LowerCase(ExtractFileExt(name));
  // The readers add their own entries, so there is no single index to return and each branch gives
  // -1. With bdmvAsPlayfile set, or with an extension no branch names, the file falls through and
  // becomes an entry itself.
  if (type == FT_PLAYLIST && !bdmvAsPlayfile && !isUrl) {
    LogWrite(L" AddEntry - We got playlist");
    if (ext == L".kqp") {
      AddFromKQP(name, false);
      return -1;
    }
    if (ext == L".m3u" || ext == L".m3u8") {
      AddFromM3U(name, false, L"");
      return -1;
    }
    if (ext == L".kqu") {
      AddFromKQU(name);
      return -1;
    }
    if (ext == L".kqpl") {
      AddFromKQPL(name);
      return -1;
    }
    if (ext == L".pls") {
      AddFromPLS(name);
      return -1;
    }
    if (ext == L".asx") {
      AddFromASX(name);
      return -1;
    }
    if (ext == L".cue") {
      AddFromCUE(name);
      return -1;
    }
  }
  // An address is read as a list only when the caller allows it, the setting is on and the stream
  // is not a chunked one; otherwise the address is added as an entry to play.
  if (proceedNetPLEntry && isUrl && Settings.stProcessNetM3UPLS && !chunkedNetworkPL) {
    if (ext == L".m3u" || ext == L".m3u8") {
      LogWrite(L" AddEntry - We got playlist (late check)");
      AddFromM3U(name, true, possibleTitle);
      return -1;
    }
    if (ext == L".pls") {
      LogWrite(L" AddEntry - We got playlist (late check)");
      AddFromPLS(name);
      return -1;
    }
  }
  // Strings assigned, not moved in: a kept entry's strings have the room.
  auto e = Entries.NewEntry();
  if (isUrl) {
    e->FileName.assign(name);
    e->FileSize = -1;
  } else {
    // A local entry shows just its file name, while PathFileName below keeps the full path. For an
    // address FileName holds all of it, and the size of -1 sets it apart from a file's initial 0.
    e->FileName.assign(FileNamePart(name));
    e->FileSize = 0;
    // Moves ext away, so it must not be read after this point.
    e->FileFormat = std::move(ext);
  }
  e->IsDVD = e->FileFormat.find(L".ifo") != std::wstring::npos || type == FT_DVD;
  e->IsBD = HasBlurayPart(name);
  e->IsURL = isUrl;
  // Two leading backslashes mark a network share path.
  e->IsNetwork = name.size() >= 2 && name[0] == L'\\' && name[1] == L'\\';
  e->IsChunkedNetPL = chunkedNetworkPL;
  if (e->IsBD) e->EditInfo().BDDirName = GetPathPartFromEnd(name, 2, e->FileName);
  // Must be tested before Entries.Add, which changes Count(). With 10 entries and lookupCount_ at
  // 10 the new hash goes straight in and lookupCount_ becomes 11. A stale index is left for the
  // next doublet check to rebuild, as adding to it would not bring it up to date.
  const bool indexed = !lookupDirty_ && lookupCount_ == Count();
  // No hash exists yet when the doublet check did not run, for example with doublets allowed or
  // into an empty list.
  if (indexed && !hashed) keyHash = PathKeyHash(name, isUrl);
  e->PathFileName.assign(name);
  const int32_t idx = Entries.Add(std::move(e));
  if (indexed) {
    lookup_.Insert(keyHash, idx);
    lookupCount_ = Count();
  } else {
    lookupDirty_ = true;
  }
  host_->OnPlayListChange();
  if (FirstAdded.State == 1) {
    FirstAdded.Index = idx;
    FirstAdded.State = 2;
  }
  return idx;
}

// An existing folder resolves to the entry of a media file inside it, any other name to the entry
// with that path. Names with a backslash as first or second character skip the folder test.
int32_t TPlayList::GetEntryIndex(const std::wstring& name, bool considerShouldBePlaying) {
  if (!name.empty() && name[0] != L'\\' && !(name.size() > 1 && name[1] == L'\\') && DirectoryExistsAt(name)) {
    // A folder: the entry of its first media file, searched depth first.
    int guard = 0;
    std::function<int32_t(const std::wstring&, int)> walk = [&](const std::wstring& folder, int depth) -> int32_t {
      if (depth > 64) return -1;
      std::wstring base = folder;
      if (base.back() != L'\\') base += L'\\';
      for (const auto& item : ListFolder(base)) {
        // A bound on the items looked at, so a huge tree without media ends.
        if (++guard > 200000) return -1;
        if (item.isFolder) {
          if (item.isLink) continue;
          const int32_t r = walk(base + item.name, depth + 1);
          // -1 from a subfolder covers both no media and a media file that is not in the list;
          // either way the walk goes on with the next item.
          if (r >= 0) return r;
        } else {
          const KQ_FILETYPE t = GetFT(base + item.name, false);
          // The first media file met directly in a folder decides for that folder, even if it is
          // not listed.
          if (t == FT_VIDEO || t == FT_AUDIO) return EntryExists(base + item.name);
        }
      }
      return -1;
    };
    return walk(name, 0);
  }
  for (int32_t i = 0; i < Count(); ++i) {
    const TPlayEntry* e = Entries.At(i);
    // The lowest index wins, whichever test it meets: with ShouldBePlayed set on entry 2 and the
    // name on entry 5, the result is 2.
    if (SameText(e->PathFileName, name) || (considerShouldBePlaying && e->ShouldBePlayed)) return i;
  }
  return -1;
}

void TPlayList::DeleteBookMark(int32_t eIndex, int32_t bIndex) {
  if (TPlayEntry* e = GetEntryByIndex(eIndex)) e->DeleteBookMark(bIndex);
}

void TPlayList::SetCurrentBookmark() {
  const int32_t pp = GetPlayPos();
  if (pp < 0 || pp >= Count() || host_->LoadedFileName().empty()) return;
  const int64_t p = host_->PlaybackPosition();
  const std::wstring t = PosToStr(p);
  // The bookmark's title keeps at most the first eight characters of the position text; the
  // on-screen message shows all of it.
  Entries.At(pp)->AddTitledBookMark(p, L"[ " + t.substr(0, 8) + L" ]", L"", false);
  host_->ShowOSD(ReplaceAll(host_->Text(L"BookmarkMade"), L"%s", t));
  host_->RepaintGrid();
}

}  // namespace kq
