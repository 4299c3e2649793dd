// TPlayer: applying the stored per-file settings at open, storing them at
// stop, and choosing streams by language.
#include <cmath>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playback/MediaSettings.h"
#include "playback/PerFileSettings.h"
#include "playback/Player.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

namespace kq {

namespace {

// The "langstr" texts of a preference element's children, in order;
// false when the element is missing.
bool PreferredLanguages(CXMLPrefs& prefs, const wchar_t* path, std::vector<std::wstring>& out) {
  // A missing element and an empty one are told apart here: false for the first, true with nothing
  // added to out for the second. SetDefaultSubsLang gives them different results.
  TXMLNode* n = prefs.NDoc.FindNodeQuiet(path);
  if (!n) return false;
  for (const auto& c : n->Nodes) out.push_back(c->Attr(L"langstr"));
  return true;
}

}  // namespace

// Returns the index of the audio stream to switch to, or -1 when the preference, its languages or
// the streams are lacking. It only chooses; the switch is left to the caller.
int32_t TPlayer::SetDefaultAudioLang() {
  LogWrite(L"+TPlayer.SetDefaultAudioLang");
  std::vector<std::wstring> preferred;
  int32_t result = -1;
  if (!PreferredLanguages(prefs_, L"/APP/SOUND/DEFAULTAUDIOLANG", preferred)) {
    LogWrite(L" Node not found");
  } else if (preferred.empty()) {
    LogWrite(L" List is empty");
  } else if (AudCount <= 0) {
    LogWrite(L" No audio streams");
  } else {
    LogWrite(L" Audio count: " + IntToWStr(AudCount));
    std::vector<std::wstring> names;
    // Names are collected in stream order, so a position in this list is also the engine's stream
    // index.
    for (int32_t i = 0; i < AudCount; ++i) names.push_back(Video.GetAudioStreamName(i));
    result = ChooseAudioByLanguage(names, preferred);
  }
  LogWrite(L"-TPlayer.SetDefaultAudioLang");
  return result;
}

// Two different negative results: -2 means no decision could be made (no preference element, or a
// stream count outside 1 to 100), while -1 means there are streams but the language list is empty.
// The count is tested first, so a file without streams gives -2 even with an empty list.
int32_t TPlayer::SetDefaultSubsLang() {
  LogWrite(L"+TPlayer.SetDefaultSubsLang");
  std::vector<std::wstring> preferred;
  int32_t result = -2;
  if (!PreferredLanguages(prefs_, L"/APP/SUBTITLES/DEFAULTSUBSLANG", preferred)) {
    LogWrite(L" Node not found");
  } else if (Subs1Count <= 0 || Subs1Count > 100) {
    LogWrite(L" No subtitles streams");
  } else if (preferred.empty()) {
    result = -1;
    LogWrite(L" List is empty");
  } else {
    LogWrite(L" Subs count: " + IntToWStr(Subs1Count));
    std::vector<TSubsStreamName> streams;
    for (int32_t i = 0; i < Subs1Count; ++i)
      streams.push_back({Video.GetSubsStreamName(1, i), Video.IsSubsStreamExternal(1, i)});
    // The external flag travels with each name, so that the choice can weigh external streams by
    // stSetExternalAsActive.
    result = ChooseSubsByLanguage(streams, preferred, Settings.stSetExternalAsActive);
  }
  LogWrite(L"-TPlayer.SetDefaultSubslang");
  return result;
}

// Picks a stream from the Sound.DefaultStream preference or from the user's last manual switch,
// the latter winning when both apply. Returns -1 when neither gives one, and ChooseStoredAudio
// then falls back to the file's stored stream.
int32_t TPlayer::ApplyManuallySwitchedAudioStream(TPlayEntry& entry) {
  LogWrite(L"+TPlayer.ApplyManuallySwitchedAudioStream");
  int32_t result = -1;
  // An absent attribute becomes -1, which keeps it apart from a stored 0.
  const int32_t ds = prefs_.ExistAttr(L"Sound.DefaultStream") ? prefs_.ReadInteger(L"Sound.DefaultStream") : -1;
  const int32_t manualIndex = Video.ManualAudioIndex();
  const bool remember = manualIndex >= 0 && Settings.stRememberStreamSwitch;
  if (remember || ds >= 0) {
    LogWrite(L"RememberStreamSwitch SET");
    int32_t candidate = 0;
    if (ds >= 0) {
      // The preference counts from 1 and the engine from 0: a stored 3 gives index 2. From 6
      // upwards the candidate is 5 or more and the external stream's index is taken as the result.
      candidate = ds - 1;
      result = candidate >= 5 ? Video.SoundGetExternal() : candidate;
      LogWrite(L"use DefaultStream: " + IntToWStr(candidate));
    }
    // This runs after the DefaultStream step on purpose, since it overwrites the candidate set
    // there.
    if (remember && (1.0 - StringSimilarity(entry.PathFileName, Video.ManualAudioFile())) * 100 > 35) {
      candidate = manualIndex;
      LogWrite(L"use RememberStreamSwitch: " + IntToWStr(manualIndex));
    }
    if (candidate <= AudCount && candidate != Video.GetSelectedAudioStream()) {
      result = candidate;
    } else {
      LogWrite(L"Looks like, this audio stream is already selected(" + IntToWStr(candidate + 1) + L" / " +
               IntToWStr(AudCount) + L")");
    }
  } else {
    LogWrite(L"RememberStreamSwitch NOT SET (SAS: " + IntToWStr(manualIndex) + L", RSS: " +
             (Settings.stRememberStreamSwitch ? L"True" : L"False") + L", DS: " + IntToWStr(ds) + L")");
  }
  LogWrite(L"-TPlayer.ApplyManuallySwitchedAudioStream");
  return result;
}

// A file's stored values, each read under the settings' lock: the document
// is shared with the refresh worker.
struct TPlayer::StoredValues {
  // Both members refer to objects owned elsewhere, so this reader must not outlive the settings
  // object or the element.
  TMediaSettings& ms;
  TXMLNode* x;
  std::wstring operator()(const wchar_t* name) const {
    // The text is copied into the return value before the guard is released, so callers hold their
    // own string and need no lock.
    std::lock_guard<std::recursive_mutex> g(ms.Lock());
    return x->Attr(name);
  }
  bool Has(const wchar_t* name) const {
    std::lock_guard<std::recursive_mutex> g(ms.Lock());
    return x->IsAttrExists(name);
  }
};

// The three arguments carry the choice back to the caller, who does the switching. Only subs2 is
// reset here; audio and subs keep the caller's values wherever nothing is chosen, including on the
// early returns.
void TPlayer::ApplyMediaSettings(int32_t& audio, int32_t& subs, int32_t& subs2) {
  LogWrite(L"+TPlayer.ApplyMediaSettings");
  subs2 = -1;
  // A local object's destructor writes the closing log line, so it appears on each of the return
  // paths below.
  struct Exit {
    ~Exit() { LogWrite(L"-TPlayer.ApplyMediaSettings"); }
  } exitLog;
  TPlayEntry* entry = pl_.GetPlayingEntry();
  if (!entry) {
    LogWrite(L" Entry is nil");
    return;
  }
  TXMLNode* x = StoredSettingsOf(*entry);
  if (!x) return;
  LogWrite(L" Ent: " + entry->FileName);
  const StoredValues stored{ms_, x};
  // This comes before the stOnOpenApplySettings test, so the duration is stored and the resume
  // position prepared even when the other stored values are not applied.
  PostponeResume(*entry, stored);
  if (!Settings.stOnOpenApplySettings) {
    LogWrite(L" ApplyMediaSettings is OFF");
    NeutralOrKeptPicture();
    return;
  }
  ApplyStoredPicture(stored);
  // Sound goes before the audio choice because loading an external file refreshes AudCount, which
  // that choice compares against.
  ApplyStoredSound(stored);
  ChooseStoredAudio(*entry, stored, audio);
  ApplyStoredSubsDelay(stored);
  const std::wstring s1 = stored(L"SubsStream"), s2 = stored(L"SubsStream2");
  // A stored "0" is passed over for track 1 only; for track 2 it is handled as any other value.
  if (!s1.empty() && s1 != L"0") ChooseStoredSubs(1, s1, Subs1Count, subs);
  if (!s2.empty()) ChooseStoredSubs(2, s2, Subs2Count, subs2);

  const std::wstring speed = stored(L"Speed");
  // Speed is kept in tenths, as SaveMediaSettings writes it: "15" is 1.5 times, and "10" is normal
  // speed and needs no action. It is left in State rather than set here.
  if (!speed.empty() && speed != L"10") {
    State.PostponedSpeed = StrToIntDef(speed, 10);
    LogWrite(L" Set Speed Play: " + IntToWStr(State.PostponedSpeed));
  }
}

// The playing file's settings element; none for a link, or when the file has
// no hash and none can be made.
TXMLNode* TPlayer::StoredSettingsOf(TPlayEntry& entry) {
  if (entry.IsURL) {
    LogWrite(L" IsURL, leave");
    return nullptr;
  }
  if (entry.Hash64k.empty()) {
    LogWrite(L" FileHash64K is NULL");
    TXMLNode* n = ms_.GetOrCreateInfoFn(&entry, L"");
    // The entry itself is passed in and its hash tested again afterwards: an element alone is not
    // enough while the entry still has no hash.
    if (!n || entry.Hash64k.empty()) return nullptr;
    // The element's id becomes the entry's hash, so the lookup below and the later updates all use
    // the same key.
    entry.Hash64k = n->Attr(L"id");
    LogWrite(L" Successfully got FileHash = " + entry.Hash64k);
  }
  TXMLNode* x = ms_.GetOrCreateInfoByHash(entry.Hash64k);
  if (!x) LogWrite(L" GetInfo failed for FileHash64k: \"" + entry.Hash64k + L"\"");
  return x;
}

// Stores the duration and leaves the resume position for the tick to seek to.
void TPlayer::PostponeResume(const TPlayEntry& entry, const StoredValues& stored) {
  TResumeFacts f;
  // Seconds become the milliseconds used for positions, 60 giving 60000. Widening before the
  // multiplication keeps a large setting from overflowing 32 bits.
  f.minDur = int64_t{Settings.stMinMediaDur} * 1000;
  f.curDur = FDur;
  f.bufProcess = Video.RequestBufferingData();
  if (f.bufProcess > 0) f.curDur = FDur;
  ms_.UpdateDuration(entry.Hash64k, f.curDur);
  LogWrite(L" BufProcess: " + IntToWStr(f.bufProcess));
  LogWrite(L" CurDur: " + IntToWStr(f.curDur) + L" (" + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, f.curDur) + L")");
  LogWrite(L" MinDur: " + IntToWStr(f.minDur) + L" (" + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, f.minDur) + L")");
  LogWrite(std::wstring(L" IsDVD: ") + (entry.IsDVD ? L"True" : L"False"));
  f.seekLastPos = Settings.stOnOpenSeekLastPos;
  f.isDVD = entry.IsDVD;
  f.hasVideo = win_.HasVideo();
  f.applyForAudio = Settings.stApplyForAudio;
  f.playPos = stored(L"PlayPos");
  // The same offset is subtracted from the position in SaveMediaSettings, so a change to
  // ResumeOffsetMs affects both saving and resuming.
  f.resumeOffset = ResumeOffsetMs(Settings.stDeltaPos);
  f.onDoneRewind = Settings.stOnDoneRewind;
  const int64_t pos = ResumePosition(f);
  // -1 means there is nothing to resume, and PostponedSeekPos is then left as it was. Position 0
  // is a valid answer and is stored.
  if (pos != -1) {
    LogWrite(L" Postponed seek to last pos: " + IntToWStr(pos) + L" (" +
             TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, pos) + L")");
    State.PostponedSeekPos = pos;
  }
}

// Without stored values the picture is neutral, or keeps its values when
// they are saved across files.
void TPlayer::NeutralOrKeptPicture() {
  if (!Settings.stSaveBCS) {
    Video.SetVideoBCS(0, 100, 150);
    return;
  }
  // The variables start at the neutral values, so they are defined even if the engine writes
  // nothing into them.
  int32_t b = 0, c = 100, s = 150;
  Video.GetVideoBCS(b, c, s);
  Video.SetVideoBCS(b, c, s);
}

// Brightness, contrast and saturation; zoom, aspect ratio and angles.
void TPlayer::ApplyStoredPicture(const StoredValues& stored) {
  // Colour values need an opened file; the geometry below depends on the window's video model
  // instead.
  if (!LoadedFileName.empty()) {
    const std::wstring bcs = stored(L"BCS");
    if (!bcs.empty()) {
      const int32_t b = TSystemHelper::IntParam2(bcs, 0), c = TSystemHelper::IntParam2(bcs, 1),
                    s = TSystemHelper::IntParam2(bcs, 2);
      // Neutral stored values cause no engine call. An empty attribute is a different case and
      // goes through NeutralOrKeptPicture.
      if (!(b == 0 && c == 100 && s == 150)) Video.SetVideoBCS(b, c, s);
    } else {
      NeutralOrKeptPicture();
    }
  }
  // SaveMediaSettings stores zoom, aspect ratio and angles under the same condition, so the two
  // tests should change together.
  if (!win_.HasVideoModel()) return;
  const std::wstring zoom = stored(L"Zoom"), ar = stored(L"AR"), angles = stored(L"AnglesXYZ");
  TPoint p;
  if (!zoom.empty()) {
    LogWrite(L" Applying Zoom: " + zoom);
    // Text that does not parse as a point leaves the zoom alone.
    if (TSystemHelper::StrToPoint(zoom, p)) win_.SetZoom(p.X, p.Y);
  }
  if (!ar.empty()) {
    const int32_t ax = TSystemHelper::IntParam2(ar, 0), ay = TSystemHelper::IntParam2(ar, 1);
    LogWrite(L" Applying Aspect Ratio: " + IntToWStr(ax) + L" / " + IntToWStr(ay));
    win_.SetAspectRatio(ax, ay);
  }
  // This is an exact text comparison, which works because SaveMediaSettings joins the angles with
  // commas and no spaces.
  if (!angles.empty() && angles != L"0,0,0") {
    LogWrite(L" Applying AnglesXYZ: " + angles);
    Video.VideoSetAngle(TSystemHelper::IntParam2(angles, 0), TSystemHelper::IntParam2(angles, 1),
                        TSystemHelper::IntParam2(angles, 2), true);
  }
}

// The external sound file, the boost and the delay.
void TPlayer::ApplyStoredSound(const StoredValues& stored) {
  const std::wstring soundEx = stored(L"SoundStreamEx");
  if (!soundEx.empty()) {
    LogWrite(L" Set SoundStreamEx: \"" + soundEx + L"\"");
    Video.SoundLoadExternal(soundEx);
    // The external file can add a stream, so the cached count is read again before
    // ChooseStoredAudio uses it.
    AudCount = Video.GetAudioStreamsCount();
  }
  const std::wstring boost = stored(L"SoundBoost"), delay = stored(L"SoundDelay");
  // Notes whether boost or delay was changed, so that SoundSetPrms is called once after both, or
  // not at all.
  bool prms = false;
  if (!boost.empty() && boost != L"0") {
    LogWrite(L" Set SoundBoost: \"" + boost + L"\"");
    const int32_t v = StrToIntDef(boost, 0);
    Video.SetAudioBoost(v);
    // The boost also goes to the preference because SaveMediaSettings reads it back from there and
    // not from the engine.
    prefs_.Write(L"AudioSw.Boost", v, false);
    prms = true;
  }
  if (!delay.empty()) {
    Video.SetAudioTimeShift(StrToIntDef(delay, 0));
    prms = true;
  }
  if (prms) Video.SoundSetPrms();
}

// A manual switch remembered, else the stored stream.
void TPlayer::ChooseStoredAudio(TPlayEntry& entry, const StoredValues& stored, int32_t& audio) {
  const std::wstring sound = stored(L"SoundStream");
  // A stored "0" ends the choice at once, so neither DefaultStream nor a remembered manual switch
  // is looked at for such a file.
  if (sound == L"0") return;
  const int32_t m = ApplyManuallySwitchedAudioStream(entry);
  if (m >= 0) {
    LogWrite(L"Use AudManual_ToSet: " + IntToWStr(m));
    audio = m;
    return;
  }
  // Empty or unreadable text counts as stream 0. A stored "-1", written when no stream was
  // selected, stays -1 and is passed on if the engine reports another selection.
  const int32_t n = StrToIntDef(sound, 0);
  LogWrite(L" Set SoundStream: " + sound);
  if (n != Video.GetSelectedAudioStream()) audio = n;
}

// Returns early only when the attribute exists and is "0". A file with no such attribute goes on
// and has the delay set to 0 in the preference, the window's cache and the engine.
void TPlayer::ApplyStoredSubsDelay(const StoredValues& stored) {
  if (stored.Has(L"SubsDelay") && stored(L"SubsDelay") == L"0") return;
  const std::wstring sd = stored(L"SubsDelay");
  LogWrite(L" Set SubsDelay: " + sd);
  const int64_t v = StrToInt64Def(sd, 0);
  prefs_.Write(L"Subtitles.View.Timing.Delay", v, false);
  win_.SetSubsDelayCache(v);
  Video.SetSubsPrefs();
}

// A stored subtitle of one track: a file (found among the streams, else
// loaded) or an embedded stream's index.
void TPlayer::ChooseStoredSubs(int32_t track, const std::wstring& stored, int32_t& count, int32_t& choice) {
  if (FileExists(HostPath(stored))) {
    if (track == 1) LogWrite(L" SubsStream = " + stored);
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(Video.GetSubsStreamName(track, i));
    // The streams are searched first, so that a file the engine already lists is selected and not
    // loaded a second time.
    const int32_t i = FindSubsStreamByFile(names, stored);
    if (i >= 0) {
      LogWrite((track == 1 ? L" Subtitle found in list, so SwitchedSubsStream set to " : L" SwitchedSubsStream2 set to ") +
               IntToWStr(i));
      choice = i;
    } else {
      LogWrite((track == 1 ? L" Subtitle NOT found in list, so Use External Sub (load file) - " : L" Use External Sub2 - ") +
               stored);
      if (track == 1) PlayFileBusy = false;
      choice = Video.SubsLoadExternal(track, stored);
      // The count is a reference to the player's own counter for this track, and it must include
      // the stream just loaded.
      count = Video.GetSubsStreamsCount(track);
    }
    return;
  }
  // Text that is no number, such as the path of a file since deleted, becomes -1. That passes the
  // upper bound below, so the choice is -1 unless the engine already reports -1.
  const int32_t n = StrToIntDef(stored, -1);
  if (n < count && n != Video.GetSelectedSubsStream(track)) {
    LogWrite((track == 1 ? L" Use Embedded Sub - " : L" Use Embedded Sub2 - ") + stored);
    choice = n;
  }
}

// Returns true only when a position was handed to the engine; on false the disc has not been
// moved.
bool TPlayer::SeekToLastDVDPos() {
  TPlayEntry* entry = pl_.GetPlayingEntry();
  if (!entry) return false;
  TXMLNode* x = ms_.GetOrCreateDVDTC(entry, Video.dvdGetDiscID());
  if (!x || !Settings.stOnOpenSeekLastPos) {
    LogWrite(L"SeekToLastDVDPos: X is null or stOnOpenSeekLastPos is disabled");
    return false;
  }
  LogWrite(L"SeekToLastDVDPos: Seek Last Pos is enabled");
  std::wstring title, chapter, h, m, s;
  {
    // One lock covers all five reads, so title, chapter and time come from the same save and are
    // not mixed with another thread's update.
    std::lock_guard<std::recursive_mutex> g(ms_.Lock());
    title = x->Attr(L"dvd_Title"), chapter = x->Attr(L"dvd_Chapter");
    h = x->Attr(L"dvd_H"), m = x->Attr(L"dvd_M"), s = x->Attr(L"dvd_S");
  }
  // Title "-1" or an empty hour means no position was recorded for this disc.
  if (title == L"-1" || h.empty()) return false;
  LogWrite(L"SeekToLastDVDPos: dvd_Title / dvd_H are not -1, lets dvdSetPosition");
  int32_t t, c;
  if (!TryStrToInt(title, t) || !TryStrToInt(chapter, c)) {
    LogWrite(L"SeekToLastDVDPos: Failed dvdSetPosition -- wrong StrToInt, I guess.");
    return false;
  }
  // Title and chapter are stored from 0 and passed from 1: a stored 0 and 4 open title 1, chapter
  // 5. Unreadable time parts count as 0.
  Video.dvdSetPosition(t + 1, c + 1, StrToInt64Def(h, 0), StrToInt64Def(m, 0), StrToInt64Def(s, 0));
  return true;
}

// Position, picture, streams and delays are read live from the engine, so this must run while the
// file is still open. The hash picks the record to write, and nothing is stored without one.
void TPlayer::SaveMediaSettings() {
  LogWrite(L"+TPlayer.SaveMediaSettings");
  struct Exit {
    ~Exit() { LogWrite(L"-TPlayer.SaveMediaSettings"); }
  } exitLog;
  // The file that was opened, even when the play position has moved on.
  TPlayEntry* entry = pl_.GetPlayingEntry();
  if (!entry && loadedHash_.empty()) {
    LogWrite(L" No entry loaded");
    return;
  }
  // The entry is not null in the second branch: the test above returned when both the entry and
  // the loaded hash were lacking.
  const std::wstring hash = !loadedHash_.empty() ? loadedHash_ : entry->Hash64k.str();
  // The playing entry may already be another file. Its disc flag counts only when its hash is the
  // one being saved.
  const bool isDVD = entry && entry->Hash64k == hash && entry->IsDVD;
  if (hash.empty()) {
    LogWrite(L" FileHask64K is null");
    return;
  }
  LogWrite(L" Using FileHash64k: " + hash + L" (" + LoadedFileName + L")");
  // GetPosition also refreshes the window's cached position as a side effect.
  const int64_t playPos = GetPosition() - ResumeOffsetMs(Settings.stDeltaPos);
  ms_.UpdatePlayPos(hash, playPos);
  LogWrite(L" PlayPos = " + IntToWStr(playPos) + L" (" + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, playPos) +
           L")");
  if (isDVD) {
    LogWrite(L" Saving DVD");
    int32_t h, m, s;
    Video.dvdGetPosition(h, m, s);
    ms_.UpdateDVDTC(entry, Video.DvdSelectedChapter(0), Video.DvdSelectedChapter(1), h, m, s, Video.dvdGetDiscID());
  }
  LogWrite(L" GetBCS");
  int32_t b, c, s;
  Video.GetVideoBCS(b, c, s);
  ms_.UpdateBCS(BCSText(b, c, s), hash);
  if (win_.HasVideoModel()) {
    LogWrite(L" Zoom & AR");
    int32_t zx, zy, ax, ay, x, y, z;
    win_.GetZoom(zx, zy);
    win_.GetAspectRatio(ax, ay);
    ms_.UpdateZoom(PairText(zx, zy, 100), hash);
    ms_.UpdateAR(PairText(ax, ay, 0), hash);
    LogWrite(L" Angles XYZ");
    win_.GetAngles(x, y, z);
    ms_.UpdateAngleXYZ(IntToWStr(x) + L"," + IntToWStr(y) + L"," + IntToWStr(z), hash);
    LogWrite(L" Speed Play");
    // A rate of 1.5 is stored as 15. Rounding keeps a product slightly below a whole number from
    // being cut to the step beneath.
    ms_.UpdateSpeedPlay(static_cast<int32_t>(std::lround(Video.GetPlaybackRate() * 10)), hash);
  }
  LogWrite(L" SoundStream & SubsStream");
  // With a single audio stream or none there is no choice to remember, and the stored stream stays
  // untouched.
  if (AudCount > 1) {
    const int32_t i = Video.GetSelectedAudioStream();
    LogWrite(L"  ->Audio Stream Index: " + IntToWStr(i));
    ms_.UpdateSoundStream(i >= 0 ? IntToWStr(i) : L"-1", hash);
    const std::wstring ext = Video.LastExternalAudio();
    if (!ext.empty() && FileExists(HostPath(ext))) {
      LogWrite(L"  ->External Audio Stream: " + ext);
      ms_.UpdateSoundStreamEx(ext, hash);
      // Forgotten once stored, so that the same audio file is not written to the next file's
      // settings too.
      Video.ClearLastExternalAudio();
    }
  }
  ms_.UpdateSoundBoost(prefs_.ReadInteger(L"AudioSw.Boost"), hash);
  const int32_t shift = Video.GetAudioTimeShift();
  // A zero shift is stored as empty text, which ApplyStoredSound takes as nothing to apply.
  ms_.UpdateSoundDelay(shift != 0 ? IntToWStr(shift) : L"", hash);
  ms_.UpdateSubsDelay(Video.SubsCurrentDelay(), hash);
  const std::wstring t1 = Video.SubsGetCurrentLoadedExternal(1), t2 = Video.SubsGetCurrentLoadedExternal(2);
  // Whether each external file still exists is worked out here and passed along with its path, so
  // the choice between file and stream index can take it into account.
  const TSubsToSave st = SubsStreamsToSave(t1, !t1.empty() && FileExists(HostPath(t1)), t2,
                                           !t2.empty() && FileExists(HostPath(t2)), Video.GetSubsStreamsCount(1),
                                           Video.GetSubsStreamsCount(2), Video.GetSelectedSubsStream(1),
                                           Video.GetSelectedSubsStream(2));
  ms_.UpdateSubsStream(st.subs, hash);
  ms_.UpdateSubsStream2(st.subs2, hash);
}

}  // namespace kq
