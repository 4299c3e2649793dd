/*
 * Opens media and winds it down again. PlayFile runs a fixed chain of steps that hand on the
 * playlist entry, the file name and the chosen streams, and a step that returns false or null has
 * already put the shared flags back. Streams are chosen early but applied near the end, once the
 * volume is set. The resume seek and speed are left in State for OnOpenTick, which acts on them
 * once. OnStopping stores the file's settings and then forgets the file. LoadedFileName tells the
 * other methods whether something is loaded.
 */
#include "playback/Player.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "core/SystemHelperPaths.h"
#include "core/XMLPrefs.h"
#include "platform/MainThreadQueue.h"
#include "platform/TaskPool.h"
#include "platform/TextCase.h"
#include "playback/MediaSettings.h"
#include "playback/PerFileSettings.h"
#include "playback/VideoHelpers.h"
#include "playlist/FolderList.h"
#include "playlist/PlayList.h"
#include "playlist/RecentFiles.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace kq {

void WindowNotConnected(const wchar_t* call) { LogWrite(std::wstring(L"not connected: ") + call); }

// Goes up in BeginOpen and comes down in ShowPlayingTitle, before the full-screen step and
// FinishOpen, or earlier on a path that gives up.
std::atomic<bool> PlayFileBusy{false};

TPlayer::TPlayer(IPlayerEngine& video, IPlayerWindow& window, TPlayList& playList, TMediaSettings& mediaSets,
                 CXMLPrefs& prefs, TRecentFiles* recent, ILinkResolver* tubeParse)
    : Video(video),
      win_(window),
      pl_(playList),
      ms_(mediaSets),
      prefs_(prefs),
      recent_(recent),
      tube_(tubeParse),
      self_(std::make_shared<TPlayer*>(this)) {
  LogWrite(L"TPlayer.Create");
  PlayFileBusy = false;
  // Settings still holds its defaults here, so the ceiling starts at 100. Later changes to the
  // settings take effect through ApplyVolumeCeiling or TakeVolumeCeiling.
  FMaxVolume = VolumeCeiling();
  Video.UpdateEqs();
  FCurrentVolume = prefs_.ReadInteger(L"Sound.Volume");
  // The system volume is asked only when it is used: asking brings up the
  // audio stack, slow to start.
  if (prefs_.ReadBool(L"Sound.VolumeMaster") && prefs_.ReadBool(L"Sound.VolumeMaster_UseSystemVol")) {
    // The answer is a fraction, so 0.42 becomes volume 42. A negative answer leaves the stored
    // volume in place.
    const float master = window.MasterVolume();
    if (master >= 0) FCurrentVolume = static_cast<int32_t>(std::lround(master * 100));
  }
}

// Empties the shared holder, so a similar-files callback still waiting on the main thread finds no
// player to call.
TPlayer::~TPlayer() {
  LogWrite(L"TPlayer.Destroy");
  *self_ = nullptr;
  Video.SetAutoLoadedSubtitle(false);
}

// Going above 100 needs both the audio switch and the boost option. With both on, a setting of 300
// gives 300 and 900 gives 500; with either off the answer is 100.
int32_t TPlayer::VolumeCeiling() const {
  const int32_t maxVol = std::clamp(Settings.stMaxVolume, 100, 500);
  const bool amplified = maxVol > 100 && Settings.stAudioSwEnabled && Settings.stEnableBoost;
  return amplified ? maxVol : 100;
}

// The common end of every open that gives up.
void TPlayer::GiveUp() {
  PlayFileBusy = false;
  State.ResizeLock = false;
}

// Every file, disc, stream and link starts here. Each step below returns
// false where the open gives up; those steps have already said why.
void TPlayer::PlayFile(const std::wstring& fileNameIn) {
  // A call that arrives during an open is dropped, not queued.
  if (PlayFileBusy) return;
  std::wstring fileName = BeginOpen(fileNameIn);
  TPlayEntry* entry = EntryToOpen();
  if (!entry) return;
  if (!CheckExists(*entry, fileName)) return;
  const std::wstring linkTitle = ResolveLink(*entry, fileName);
  if (!OpenMedia(*entry, fileName)) return;
  const bool hasVideo = PrepareOpened(*entry, fileName);
  ApplyOpenLayout(hasVideo);
  LoadExternalSounds(*entry, hasVideo);
  StartDvd(*entry);
  // Only chosen here. ApplySubtitlesAndVolume hands them to the engine later.
  OpenStreams streams = ChooseStreams(hasVideo);
  HidePanelsOnOpen(hasVideo);
  StartSimilarFilesSearch(*entry);
  pl_.Playfile_is_Busy = false;
  State.ResizeLock = false;
  LogWrite(L"TPlayer.PlayFile: GetDXVADesc");
  State.DecoderDesc = Video.GetDXVADesc();
  RefreshEntryTitles(*entry, linkTitle);
  if (hasVideo && Settings.stShadersEnabled) Video.UpdateActiveShaders(Settings.stShadersList, true);
  RememberRecentFile();
  ApplySubtitlesAndVolume(streams);
  ShowPlayingTitle(*entry, hasVideo);
  EnterFullScreenOnOpen(*entry, hasVideo);
  FinishOpen(*entry, hasVideo);
}

// Resets the open's state, shows that it waits, stops what was loaded and
// turns a subtitle file into its video.
std::wstring TPlayer::BeginOpen(const std::wstring& fileNameIn) {
  LogWrite(L"+TPlayer.PlayFile(" + fileNameIn + L")");
  // Also clears the flag in the hash options, so content hashes may be computed again for the new
  // file.
  SetRadioStream(false);
  State.ResizeLock = true;
  PlayFileBusy = true;
  State.DecoderDesc.clear();
  State.FileJustOpened = false;
  // -1 stands for nothing postponed. Both are reset before ChooseStreams applies the per-file
  // settings, so no value of the previous file can reach OnOpenTick.
  State.PostponedSpeed = -1;
  State.PostponedSeekPos = -1;
  win_.MapOSD();
  win_.SetCaption(win_.Text(L"AboutBox.Wait"));
  win_.EnableFallbackButton(255, false);
  win_.EnableFallbackButton(254, false);
  std::wstring fileName = TrimBlanks(fileNameIn);

  // The old media is stopped before the new entry is looked up, while its name is still set,
  // because OnStopping stores nothing once LoadedFileName is empty.
  if (!LoadedFileName.empty()) {
    LogWrite(L" Calling StopMedia");
    StopMedia();
  }
  if (pl_.GetFT(fileName, true) == FT_SUBTITLE) fileName = FindVideoForFile(fileName, false);
  return fileName;
}

// The playing entry, else the selected one, else the first.
TPlayEntry* TPlayer::EntryToOpen() {
  TPlayEntry* entry = nullptr;
  // The file name given to PlayFile is not looked up in the list. The play position has to point
  // at the matching entry beforehand, or the name and the entry will differ.
  const int32_t playPos = pl_.GetPlayPos();
  if (playPos >= 0 && playPos < pl_.Count()) entry = pl_.Entries.At(playPos);
  const int32_t sel = win_.GridSelIndex();
  if (!entry && sel >= 0 && sel < pl_.Count()) entry = pl_.Entries.At(sel);
  if (!entry && pl_.Count() > 0) entry = pl_.Entries.At(0);
  if (!entry) {
    LogWrite(L"-TPlayer.PlayFile(Entry is null)");
    GiveUp();
    return nullptr;
  }
  entry->IsRadio = false;
  return entry;
}

// A missing local file is marked broken and told; the next entry is not started.
bool TPlayer::CheckExists(TPlayEntry& entry, const std::wstring& fileName) {
  // Addresses skip this test, since the file system cannot answer for them.
  if (!entry.IsURL && !FileExists(HostPath(fileName))) {
    entry.IsBroken = true;
    win_.SetCaption(L"");
    pl_.Playfile_is_Busy = false;
    win_.OSDInfo(win_.Text(L"Command.Category.0") + L" \"" + fileName + L"\" " + win_.Text(L"Core.Alert.NotFound"), 2,
                 true);
    LogWrite(L"-TPlayer.PlayFile(not found)");
    GiveUp();
    return false;
  }
  LogWrite(L" TPlayer.PlayFile: File is Exists or URL, continue...");
  // Holds the name only while the open is under way: PrepareOpened clears it on success and
  // OpenMedia on failure.
  State.WndProcFileName = entry.FileName;
  return true;
}

// A video-site link becomes its stream's address; its title is kept for later.
std::wstring TPlayer::ResolveLink(const TPlayEntry& entry, std::wstring& fileName) {
  std::wstring linkTitle;
  // Cleared for local files too, so a failure to open one cannot show the reason left by an
  // earlier link.
  resolverError_.clear();
  if (entry.IsURL && tube_) {
    // Starts as the input and replaces the caller's file name only when the resolver answers true.
    // The error text is read in both cases, because the engine may still fail on the address.
    std::wstring resolved = fileName, title;
    if (tube_->ProceedURL(fileName, resolved, title)) {
      fileName = resolved;
      linkTitle = title;
    }
    resolverError_ = tube_->LastError();
  }
  return linkTitle;
}

// A video-site link the service refused fails with the service's reason:
// the generic text would replace the reason shown a moment before.
std::wstring TPlayer::OpenFailureText() const {
  return resolverError_.empty() ? win_.Text(L"Error.CantOpen") : resolverError_;
}

// Opens the media and reads its information. A media the engine cannot open
// stops here; one found unplayable after the open starts the next entry.
bool TPlayer::OpenMedia(TPlayEntry& entry, const std::wstring& fileName) {
  LogWrite(L" Calling LoadMedia");
  if (!Video.LoadMedia(fileName, entry.IsDVD_ISO)) {
    State.WndProcFileName.clear();
    Video.StopMedia();
    entry.IsBroken = true;
    win_.SetCaption(L"");
    pl_.Playfile_is_Busy = false;
    PlayFileBusy = false;
    win_.OSDInfo(OpenFailureText(), 0, true);
    win_.ShowLogo();
    LogWrite(L"-TPlayer.PlayFile(loadmedia fail)");
    GiveUp();
    return false;
  }
  win_.SetHistoryOpening(true);
  LoadedFileName = fileName;

  // Information is read only if a setting needs it and the entry lacks it. RetrieveInfo is tested
  // last because the function may not be set.
  if ((Settings.stCaptionFromTags || pl_.Settings.stPlaylistTags) && Settings.stTagsUseMediaInfo &&
      !entry.InfoAlreadyFilled && RetrieveInfo) {
    LogWrite(L" Calling RetrieveInfo");
    // Missing information does not stop the open: the exception is logged and playback goes on.
    try {
      RetrieveInfo(entry);
    } catch (const std::exception&) {
      LogWrite(L"PlayFile: exception when RetrieveInfo");
    }
  }

  // RetrieveInfo receives the entry by reference and can mark it broken, though the engine has
  // accepted the media.
  if (entry.IsBroken) {
    LoadedFileName.clear();
    LogWrite(L"-TPlayer.PlayFile(isbroken)");
    State.WndProcFileName.clear();
    win_.SetCaption(L"");
    pl_.Playfile_is_Busy = false;
    ms_.UpdateBroken(true, entry.Hash64k);
    win_.ShowLogo();
    win_.OSDInfo(OpenFailureText(), 0, false);
    // Has to come down before Next, because a PlayFile started from there returns at once while
    // the flag is set.
    PlayFileBusy = false;
    pl_.Next();
    State.ResizeLock = false;
    return false;
  }
  return true;
}

// The open succeeded: finds audio and video, sets up the picture model, the
// duration, the hash and the history, and enables the controls. Answers
// whether the media has video.
bool TPlayer::PrepareOpened(TPlayEntry& entry, const std::wstring& fileName) {
  // The on-screen display stays off until FinishOpen turns it back on, so the steps between do not
  // flash messages.
  win_.TemporarilyDisableOSD(true);
  LogWrite(L"TPlayer.PlayFile: CheckForAV");
  // Must come before HasVideo, whose answer steers the rest of the open.
  win_.CheckForAV();
  const bool hasVideo = win_.HasVideo();
  win_.SwitchVisualView();
  LogWrite(L"TPlayer.PlayFile: CreateVideoModel");
  // The model is created once and kept; each later open only resets it.
  if (!win_.HasVideoModel()) win_.CreateVideoModel();
  win_.ResetVideoModel();
  LoadedFileName = fileName;
  FDur = Video.GetDuration();
  win_.Win7_UpdateProgress(FDur, 0);

  LogWrite(L"TPlayer.PlayFile: FileHash64k - " + entry.Hash64k);
  // An entry without a hash takes the id of its node in the media settings, which is created if
  // needed. If no node comes back, the hash stays empty.
  if (entry.Hash64k.empty()) {
    if (TXMLNode* n = ms_.GetOrCreateInfoFn(&entry, L"")) entry.Hash64k = n->Attr(L"id");
  }
  loadedHash_ = entry.Hash64k;
  win_.SetHistoryOpening(false);
  State.WndProcFileName.clear();
  // The history is seeded only by the first successful open of this player.
  if (!firstOpenDone_) {
    firstOpenDone_ = true;
    win_.SeedHistoryItem(LoadedFileName, entry.Hash64k, !hasVideo);
  }

  LogWrite(L"TPlayer.PlayFile: EnableControls");
  win_.EnableControls(true);
  LogWrite(L"TPlayer.PlayFile: EnableTimer");
  win_.EnableInterfaceTimer();
  win_.SupressScreenSaver(true);
  // Window messages are handled in the middle of the open. PlayFileBusy is still set, so a
  // PlayFile call among them does nothing.
  win_.ProcessMessages();
  return hasVideo;
}

// Kept zoom, equaliser, pause after a reload, and the window's size and place.
void TPlayer::ApplyOpenLayout(bool hasVideo) {
  if (Settings.stSessionZoom && win_.HasVideoModel()) win_.SetZoom(win_.LastZoomPercent(), win_.LastZoomPercent());
  LogWrite(L"TPlayer.PlayFile: ApplyEQ");
  Video.SaveEq();
  LogWrite(L"TPlayer.PlayFile: OnOpen.Play");
  if (State.WasPausedBeforeReload) win_.ProcessCommand(101);
  State.ABRepeat = 0;
  FitWindowOnOpen(hasVideo, false);
}

void TPlayer::FitWindowOnOpen(bool hasVideo, bool logCentre) {
  // A full-screen or maximized window keeps its size and place, as does one about to go full
  // screen, which EnterFullScreenOnOpen handles.
  if (Settings.stOnOpenFullScreen || win_.IsFullScreen() || win_.IsMaximized()) return;
  // Resizing comes before centring, so that the window is centred at its final size. Sound-only
  // media moves the window only with stResizePlayMp3.
  if (Settings.stOnOpenResize) {
    LogWrite(L" TPlayer.PlayFile: OnOpen.Resize");
    win_.SetOpenFileState(true);
    if (hasVideo || Settings.stResizePlayMp3) win_.ResizeScaled(-1, false);
    win_.SetOpenFileState(false);
  }
  if (Settings.stOnOpenCenter >= 1) {
    if (logCentre) LogWrite(L"TPlayer.PlayFile: OnOpen.Center");
    win_.SetOpenFileState(true);
    if (hasVideo || Settings.stResizePlayMp3) win_.CenterForm();
    win_.SetOpenFileState(false);
  }
}

void TPlayer::PlaylistSwitched() {
  if (LoadedFileName.empty()) return;
  win_.CheckForAV();
  const bool hasVideo = win_.HasVideo();
  FitWindowOnOpen(hasVideo, true);
  // FEntry is null once playback has stopped or completed, and the full-screen step needs an entry
  // to tell a DVD apart.
  if (FEntry) EnterFullScreenOnOpen(*FEntry, hasVideo);
}

// Sound files of the same name in the folders listed for external sounds.
void TPlayer::LoadExternalSounds(const TPlayEntry& entry, bool hasVideo) {
  if (!Settings.stSoundExtFldrUse || !hasVideo) return;
  LogWrite(L"TPlayer.PlayFile: Get into folders with external sounds");
  TXMLNodeList dirs;
  prefs_.NDoc.FindNodes(L"/APP/SOUND/EXTERNALFOLDERS", L"EXTSNDDIR", dirs);
  if (dirs.empty()) LogWrite(L"   TPlayer.PlayFile: No folders were found.");
  auto isAudio = [this](const std::wstring& f) { return pl_.GetFT(f, false) == FT_AUDIO; };
  for (TXMLNode* d : dirs) {
    std::wstring dir = d->Attr(L"dir");
    LogWrite(L" path to check: " + dir);
    std::wstring folder;
    // A leading dot stands for the media's own folder: the dot is dropped and the rest is appended
    // to that folder's path.
    if (!dir.empty() && dir[0] == L'.') {
      LogWrite(L"  is relative path");
      folder = ExtractFilePath(entry.PathFileName) + ReplaceAll(dir.substr(1), L"\\\\", L"\\");
    } else if (dir.size() > 1 && dir[1] == L':') {
      LogWrite(L"  is abs path");
      folder = dir;
    } else {
      continue;
    }
    LogWrite(L"   checking directory path: " + folder);
    // A listed folder that does not exist is passed over, since relative folders will be absent
    // beside many files.
    if (!DirectoryExists(HostPath(folder))) continue;
    const auto files = TSystemHelper::SearchAudioExternalFile(folder, entry.FileName, isAudio);
    LogWrite(L"   audioToLoad.Count: " + IntToWStr(static_cast<int64_t>(files.size())));
    for (const auto& f : files) Video.SoundLoadExternal(f);
  }
}

// A DVD opens at its root menu or at its first title with chapters, where
// its last position is restored.
void TPlayer::StartDvd(TPlayEntry& entry) {
  if (!entry.IsDVD) return;
  LogWrite(L"TPlayer.PlayFile: IsDVD");
  if (Settings.stOnOpenDoDVD == 1) {
    win_.Cmd(501);
    return;
  }
  if (Settings.stOnOpenDoDVD != 2) return;
  for (int32_t t = 0; t < Video.DvdTitleCount(); ++t) {
    // Titles with a single chapter are passed over: with chapter counts 1, 1 and 12 the disc
    // starts at title index 2. If no title has more than one, nothing is started here.
    if (Video.DvdChapterCount(t) <= 1) continue;
    Video.DvdGotoChapter(0, t);
    TXMLNode* x = ms_.GetOrCreateDVDTC(&entry, Video.dvdGetDiscID());
    // A stored title of -1 or an empty hour means there is no position to restore.
    if (x && Settings.stOnOpenSeekLastPos && x->Attr(L"dvd_Title") != L"-1" && !x->Attr(L"dvd_H").empty()) {
      int32_t title, chapter;
      if (TryStrToInt(x->Attr(L"dvd_Title"), title) && TryStrToInt(x->Attr(L"dvd_Chapter"), chapter)) {
        // Stored title and chapter count from 0 while the engine call gets them plus one, so a
        // stored 4 is passed as 5. Both must be readable numbers, whereas an unreadable time part
        // just becomes 0.
        Video.dvdSetPosition(title + 1, chapter + 1, StrToInt64Def(x->Attr(L"dvd_H"), 0),
                             StrToInt64Def(x->Attr(L"dvd_M"), 0), StrToInt64Def(x->Attr(L"dvd_S"), 0));
      } else {
        LogWrite(L"WMVideoEvent: Failed dvdSetPosition -- wrong StrToInt, I guess.");
      }
    }
    break;
  }
}

void TPlayer::ApplyStoredAspectRatio() {
  if (!win_.HasVideo()) return;
  // A command of 0 means there is nothing to change.
  const int32_t cmd = StoredAspectRatioCommand(Settings.stVideoAspectRF, Settings.stVideoAspectRatio);
  if (cmd != 0) win_.ExecuteCommand(cmd);
}

// The stored aspect ratio, the stream counts and the audio and subtitle
// streams chosen by language and per-file settings.
TPlayer::OpenStreams TPlayer::ChooseStreams(bool hasVideo) {
  LogWrite(L"RefreshAspectRatioForced");
  if (hasVideo) ApplyStoredAspectRatio();
  Subs1Count = Video.GetSubsStreamsCount(1);
  Subs2Count = Video.GetSubsStreamsCount(2);
  AudCount = Video.GetAudioStreamsCount();
  OpenStreams s;
  s.audio = SetDefaultAudioLang();
  s.subs = SetDefaultSubsLang();
  // The language choices go in by reference, so the file's own settings can replace them. The
  // second subtitle has no language choice and stays -1 unless set here.
  ApplyMediaSettings(s.audio, s.subs, s.subs2);
  return s;
}

void TPlayer::HidePanelsOnOpen(bool hasVideo) {
  if (!Settings.stOnOpenFullScreen && hasVideo && Settings.stOnOpenHidePanels && win_.ControlPanelVisible()) {
    LogWrite(L"TPlayer.PlayFile: OnOpen.TogglePanels");
    win_.TogglePanels(false);
  }
}

void TPlayer::StartSimilarFilesSearch(const TPlayEntry& entry) {
  if (Settings.stOnOpenSearchForSimilarFiles != 2 || pl_.Count() == 0) return;
  const std::wstring folder = ExtractFilePath(entry.PathFileName);
  const std::wstring playingName = entry.FileName;
  // The task keeps copies and a weak reference, because the entry or the player may be gone before
  // the listing ends. The player is looked up only in the posted part, on the main thread.
  std::weak_ptr<TPlayer*> weak = self_;
  ScanForMediaFilesAndAddThem_Job = TaskPool::Shared().Run([weak, folder, playingName] {
    // The listing runs here; the playlist is touched on the main thread only.
    std::vector<std::wstring> names;
    for (const TFolderItem& item : ListFolder(folder)) names.push_back(item.name);
    MainThreadQueue::Instance().Post([weak, folder, names, playingName] {
      if (auto p = weak.lock(); p && *p) (*p)->AddSimilarFiles(folder, names, playingName);
    });
  });
}

// The link's title, else the stream's tags, where the entry has none.
void TPlayer::RefreshEntryTitles(TPlayEntry& entry, const std::wstring& linkTitle) {
  LogWrite(L"TPlayer.PlayFile: RefreshBookmarksData");
  Video.ResetSubsFontStep();
  LogWrite(L"  ->TitleBefore: " + entry.Title);
  LogWrite(L"  ->ArtistBefore: " + entry.Artist);
  // A link's title replaces whatever title the entry had. The stream's tags are asked only if the
  // title or the artist is still empty.
  if (!linkTitle.empty()) entry.Title = linkTitle;
  if (entry.Title.empty() || entry.Artist.empty()) {
    std::wstring artist = entry.Artist;
    Video.PossibleNewTitleArtist(entry.Title, artist);
    entry.Artist = std::move(artist);
  }
  LogWrite(L"  ->TitleAfter: " + entry.Title);
  LogWrite(L"  ->ArtistAfter: " + entry.Artist);
}

void TPlayer::RememberRecentFile() {
  if (!Settings.stEnableHistory || !recent_) return;
  LogWrite(L"TPlayer.PlayFile: AddToMH / SaveMH");
  // For a resolved link this is the stream's address, and for a subtitle file the video found for
  // it.
  recent_->AddToMH(LoadedFileName);
  recent_->SaveMH();
}

void TPlayer::ApplySubtitlesAndVolume(const OpenStreams& streams) {
  LogWrite(L"TPlayer.PlayFile: Misc");
  State.SubsHidden = !prefs_.ReadBool(L"Subtitles.Show");
  win_.RefreshPlaylistButtons();
  // Passing true to ShowSubs hides the subtitles here, as the later call under SubsHidden does
  // too.
  if (State.SubsHidden && Subs1Count > 0) {
    LogWrite(L"TPlayer.PlayFile: Subtitles");
    Video.ShowSubs(true);
  }

  LogWrite(L"TPlayer.PlayFile: SetVolume");
  if (Settings.stResetVolumeOnOpen) {
    SetVolume(Settings.stResetVolume);
  } else {
    // Applies the current volume again to the newly opened media.
    RefreshVolume();
  }

  LogWrite(L"TPlayer.PlayFile: Set Audio, Subs");
  // -1 means no choice was made and leaves the engine's own stream playing. The second subtitle is
  // set only along with a first one.
  if (streams.audio >= 0) Video.SetAudioStream(streams.audio, AudCount);
  if (streams.subs >= 0) {
    Video.SetSubsStream(streams.subs, Subs1Count);
    if (streams.subs2 >= 0) Video.SetSubsStream2(streams.subs2, Subs2Count);
    // Choosing a stream shows track 1 again: hidden subtitles stay hidden.
    if (State.SubsHidden) Video.ShowSubs(true);
  }
}

// The open is no longer busy; the title goes to the application, the tray
// and, for sound only, the cover.
void TPlayer::ShowPlayingTitle(TPlayEntry& entry, bool hasVideo) {
  PlayFileBusy = false;
  LogWrite(L"TPlayer.PlayFile: Set playing title");
  const std::wstring title = pl_.GetPlayingTitle();
  // Points into the playlist without owning the entry; OnStopping and OnDSHComplete set it back to
  // null.
  FEntry = &entry;
  // The duration is in milliseconds and is rounded to seconds before the test: 200400 gives 200
  // and changes nothing, 201000 gives 201 and sets 4.
  if (std::nearbyint(static_cast<double>(entry.Duration) / 1000.0) > 200) FSeekerSkipPaints = 4;
  LogWrite(L"Playing title: " + title);
  win_.SetApplicationTitle(title);
  if (win_.TrayState() > 0 && !entry.IsRadio) win_.RefreshTrayIcon(title, 1);
  if (!hasVideo) {
    LogWrite(L"TPlayer.PlayFile: LoadCover");
    win_.LoadCover(entry.PathFileName);
  }
}

void TPlayer::EnterFullScreenOnOpen(const TPlayEntry& entry, bool hasVideo) {
  if (!Settings.stOnOpenFullScreen || win_.IsFullScreen()) return;
  // A DVD does not go full screen here but only leaves a flag for the window. Sound-only media
  // does so only with stResizePlayMp3.
  if ((hasVideo || Settings.stResizePlayMp3) && !entry.IsDVD) {
    win_.ResizeScaled(-1, false);
    win_.CenterForm();
    LogWrite(L"TPlayer.PlayFile: OnOpen.FullScreen");
    win_.ExecuteCommand(204);
  } else if (entry.IsDVD) {
    State.DvdFullScreenPending = true;
  }
}

// Nudges the position, re-enables the OSD and leaves the rest to the tick.
void TPlayer::FinishOpen(const TPlayEntry& entry, bool hasVideo) {
  // The nudge is 1 ms. Addresses and DVDs are left where they are.
  if (!entry.IsURL && !entry.IsDVD) Video.SetPosition(GetPosition() + 1);

  win_.TemporarilyDisableOSD(false);
  // With a seek waiting, OnOpenTick shows the file information itself after seeking, so it is not
  // asked for here.
  if (State.PostponedSeekPos < 0) State.ShowInfoOnce = true;
  State.FileJustOpened = true;
  LogWrite(L"TPlayer.PlayFile: Win7_UpdateThumbButtons");
  win_.Win7_UpdateThumbButtons(false);
  win_.SetSeekPreview(hasVideo && !entry.IsURL, FDur);
  LogWrite(L"-TPlayer.PlayFile");
}

void TPlayer::OnOpenTick(int32_t netBufferPercent) {
  // FileJustOpened lets the work below run once per open, and a file stopped in the meantime gets
  // none of it.
  if (!State.FileJustOpened || LoadedFileName.empty()) return;
  // With 600000 postponed, a buffer answer of 0 or -1 seeks there, while 30 drops the seek for
  // good. The display is off during the seek so that only the file information appears.
  if (State.PostponedSeekPos > 0 && netBufferPercent <= 0) {
    win_.TemporarilyDisableOSD(true);
    SeekTo(State.PostponedSeekPos);
    win_.TemporarilyDisableOSD(false);
    State.PostponedSeekPos = -1;
    win_.FileOSDInfo();
  } else if (State.ShowInfoOnce) {
    win_.FileOSDInfo();
  }
  State.PostponedSeekPos = -1;
  State.ShowInfoOnce = false;
  // The speed does not depend on buffering and is applied even when the seek was dropped.
  if (State.PostponedSpeed > 0) {
    win_.SpeedPlay(true, State.PostponedSpeed);
    State.PostponedSpeed = -1;
  }
  State.FileJustOpened = false;
}

void TPlayer::StopMedia() {
  // The engine stops first because it calls OnStopping, which needs LoadedFileName to store the
  // file's settings.
  Video.StopMedia();
  LoadedFileName.clear();
  loadedHash_.clear();
}

void TPlayer::SetRadioStream(bool on) {
  State.RadioStream = on;
  // The options are read, changed in one field and written back, so the others keep their values.
  THashOptions o = ms_.Options();
  o.radioPlaying = on;
  ms_.SetOptions(o);
}

void TPlayer::OnStopping() {
  // A second call for the same file ends here, since the first one clears the name.
  if (LoadedFileName.empty()) return;
  // Settings are saved while the entry, the file name and the hash are still known; clearing them
  // earlier would leave nothing to store them under.
  SaveMediaSettings();
  // The limit is 384 when the preference is missing.
  ms_.Save(prefs_.ExistAttr(L"Media.MaxCount") ? prefs_.ReadInteger(L"Media.MaxCount") : 384);
  FEntry = nullptr;
  // Also when the engine is stopped directly: nothing is loaded any more.
  LoadedFileName.clear();
  loadedHash_.clear();
}

void TPlayer::AddSimilarFiles(const std::wstring& folder, const std::vector<std::wstring>& names,
                              const std::wstring& playingName) {
  // Runs some time after the open, so the list may have been emptied since; it is then left empty.
  if (pl_.Count() == 0) return;
  for (const auto& name : names) {
    const KQ_FILETYPE ft = pl_.GetFT(name, false);
    // Audio files are added only if the playlist accepts them. The playing file is left out by an
    // exact, case-sensitive name match, and the folder must end in a separator because the name is
    // appended directly.
    if ((ft == FT_VIDEO || (ft == FT_AUDIO && pl_.Settings.stProcessAudioFiles)) && name != playingName)
      pl_.AddEntry(folder + name, false, false, false, true);
  }
  win_.RefreshPlaylistButtons();
}

}  // namespace kq
