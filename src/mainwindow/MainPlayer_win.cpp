/*
 * Joins the main window, the playback controller, the video engine, the playlist and the command
 * executor through small adapter classes, each of which implements an interface one side calls and
 * forwards to the others through TMainPlayer or the form. The adapters are built with TMainPlayer;
 * CreatePlayer then makes the engine, LoadMediaSettings the per-file store, and PlayListCreated,
 * which needs both, the services and the controller. Settings flow outward from the shared cache:
 * ReadSettings copies them to the controller, the engine, the executor and the store.
 * PlayListFreeing takes down what depends on the playlist, and Uninstall clears the window's
 * callbacks and frees the rest.
 */
#include "mainwindow/MainPlayer_win.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "commands/CommandCenter.h"
#include "commands/CommandMessages_win.h"
#include "commands/CommandDispatcher.h"
#include "commands/CommandExecutor.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/VersionInfo.h"
#include "core/XMLPrefs.h"
#include "browse/DeleteLog.h"
#include "browse/FavoriteFolders_win.h"
#include "browse/FileBrowser_win.h"
#include "browse/FolderModeHost.h"
#include "browse/FolderModePanel_win.h"
#include "browse/FolderWalk.h"
#include "mainwindow/AudioPropsWindow_win.h"
#include "mainwindow/AutoSeekWindow_win.h"
#include "mainwindow/CachedRendererPrefs.h"
#include "mainwindow/CustomRatioWindow_win.h"
#include "mainwindow/FilterGraphWindow_win.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MainFormKeys_win.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/PlayListServices_win.h"
#include "mainwindow/RendererEvents.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/SubtitleOptionsWindow_win.h"
#include "mainwindow/VideoPropsWindow_win.h"
#include "menu/FullPopupMenu_win.h"
#include "online/LinkResolver_win.h"
#include "online/OpenUrlWindow_win.h"
#include "online/StationEditor_win.h"
#include "playback/EngineStartup_win.h"
#include "playback/InfoTemplate.h"
#include "playback/MediaSettings.h"
#include "playback/PerFileSettings.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoEngine.h"
#include "playback/SkipIntervals.h"
#include "playback/VideoHelpers.h"
#include "playlist/AdvPlaylistWindow_win.h"
#include "playlist/DeleteFiles_win.h"
#include "playlist/HistoryWindow_win.h"
#include "playlist/JumpToFile_win.h"
#include "playlist/PlayGrid_win.h"
#include "playlist/PlayList.h"
#include "playlist/Shuffle.h"
#include "playlist/PlayListDialogs_win.h"
#include "playlist/PlayListHost.h"
#include "playlist/PlaylistManager.h"
#include "playlist/SpareBuffer.h"
#include "skin/DialogHintColors_win.h"
#include "skin/SkinControls_win.h"
#include "core/SystemHelperDesktop.h"
#include "core/SystemHelperPaths.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"

namespace kq {

namespace {

// The renderer switches, which the executor toggles in its own copy.
template <class From, class To>
void CopyRendererSwitches(const From& f, To& t) {
  // The copy works by field name alone, so the executor's settings, the cache and the engine's
  // settings can be paired freely as long as each has these eight fields. UpdateRendererParams
  // uses it twice, from the executor to the cache and from the cache to the engine.
  // CopyEngineSettings and ReadSettings list the same eight by hand, so a new switch has to be
  // added there as well.
  t.stRendVidVSync = f.stRendVidVSync;
  t.stRendVidAccurVsync = f.stRendVidAccurVsync;
  t.stRendVidAlterVSync = f.stRendVidAlterVSync;
  t.stRendVidFlushGPUBeforeVSync = f.stRendVidFlushGPUBeforeVSync;
  t.stRendVidFlushGPUAfterPresent = f.stRendVidFlushGPUAfterPresent;
  t.stRendVidFlushGPUWait = f.stRendVidFlushGPUWait;
  t.stRendVidFrameTimeCor = f.stRendVidFrameTimeCor;
  t.stRendVidUse16235OR = f.stRendVidUse16235OR;
}

}  // namespace

// The engine's neighbours: the main window's handles, the controller.
class TMainPlayer::TEngineHost : public TWindowVideoHost {
 public:
  // Runs while the owner is still being constructed, so it only keeps the reference. The engine
  // arrives with CreatePlayer and the controller later with PlayListCreated, which is why the
  // methods below test player_ and video_ before using them.
  TEngineHost(TMainPlayer& owner, HWND window) : TWindowVideoHost(window), o_(owner) {}
  // The picture goes into the video panel, clear of the skinned parts.
  RendererWindow VideoPanelHandle() override {
    // Without a video panel the base class answers with its own handle. VideoPanelWidth makes the
    // same choice, so the handle and the width describe the same surface.
    return o_.form_.pnVideo ? o_.form_.pnVideo->Handle() : TWindowVideoHost::VideoPanelHandle();
  }
  int32_t VideoPanelWidth() override {
    return o_.form_.pnVideo ? o_.form_.pnVideo->ClientRect().Width() : TWindowVideoHost::VideoPanelWidth();
  }
  std::wstring LoadedFileName() override { return o_.player_ ? o_.player_->LoadedFileName : std::wstring(); }
  bool PlayerBusy() override { return PlayFileBusy; }
  // The engine's menu handlers end the open menu's hold on the cursor.
  void ClearMouseGesture() override { o_.form_.State.CursorHideBlocked = false; }
  // The menu's check and the play order read their own copies.
  void ReadSwitchToNextBDPL() override {
    // The preference is read once and written to both copies, so the menu and the play order
    // cannot disagree after a switch. The two field names differ in the case of one letter. The
    // playlist's copy is skipped while there is no playlist.
    if (!Core || !Core->Prefs) return;
    const bool on = Core->Prefs->ReadBool(L"OnDone.SwitchToNextBDPL");
    MainSettings().stOnDoneSwitchTonextBDPL = on;
    if (Core->PlayList) Core->PlayList->Settings.stOnDoneSwitchToNextBDPL = on;
  }
  int64_t PlayerDuration() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  // Without a controller the answer is 100 here and in the playlist's host, but 0 in
  // TPlayerTarget::Volume, so the three are not interchangeable before the controller exists.
  int32_t PlayerVolume() override { return o_.player_ ? o_.player_->CurVolume() : 100; }
  int32_t PlayerNormalVolume() override { return o_.form_.NormalSpeedVolume(); }
  // The separate playlist's volume bar follows the renderer side's changes too.
  void SetPlayerVolume(int32_t volume) override {
    if (o_.player_) o_.form_.SpeedVolume(volume);
  }
  // The player works the ceiling out from its own settings, which follow
  // every settings pass; the engine's copy is only taken at an open.
  void SetPlayerMaxVolume(int32_t) override {
    if (o_.player_) o_.player_->TakeVolumeCeiling();
  }
  void VolumeBarTakesMaxVolume() override;
  // Play keeps the screen saver and the display's sleep away; pause and stop let them back.
  void SuppressScreenSaver(bool suppress) override { o_.form_.SupressScreenSaver(suppress); }
  void MarkSpeedPlayStarted() override { o_.form_.SetSpeedSwitchChangingVolume(true); }
  void MarkSpeedSwitchDone() override { o_.form_.SetSpeedSwitchChangingVolume(false); }
  void SetRateThroughHelper(double rate, bool showInfo) override { DshSetRate(rate, showInfo); }
  void SetSpeedPlayModels(double) override { o_.form_.ShowSpeedChosen(); }
  void OnStopping() override {
    if (o_.events_) o_.events_->MediaStopped();
    if (o_.player_) o_.player_->OnStopping();
  }
  void UpdateDuration() override {
    if (o_.player_) o_.player_->UpdateDuration();
  }
  void OnPlaylistSwitched() override {
    if (o_.player_) o_.player_->PlaylistSwitched();
  }
  // A chapter or title step shows its own text: the volume's would hide it.
  void RefreshVolume() override {
    if (o_.player_) o_.player_->RefreshVolume(false);
  }
  void SeekTo(int64_t position) override {
    if (o_.player_) o_.player_->SeekTo(position);
  }
  void SetLoadedExternalSubtitle(const std::wstring& name, bool onlyWhenEmpty) override {
    // With onlyWhenEmpty set, a name already stored wins: if "a.srt" is there, a call with "b.srt"
    // changes nothing. With it clear, "b.srt" replaces "a.srt".
    if (o_.player_ && (!onlyWhenEmpty || o_.player_->LoadedExternalSubtitle.empty()))
      o_.player_->LoadedExternalSubtitle = name;
  }
  // The renderer takes the subtitle only with an open: the file is opened
  // again with it and goes on where it was.
  void ReloadMediaAtCurrentPosition() override {
    if (!o_.player_ || !Core || !Core->Executor) return;
    if (reloading_) {
      // Asked again by the reopen itself: a renderer that refuses the file
      // it was just given would reopen for ever. The file stays unattached
      // rather than riding along with the next open.
      LogWrite(L"ReloadMediaAtCurrentPosition: already reopening, subtitle dropped");
      // Emptying the name is what ends the loop, because the engine then has no subtitle waiting
      // that would ask for yet another reopening.
      if (o_.video_) o_.video_->SubtitleToLoad.clear();
      return;
    }
    // The flag stays up for the whole of ReloadMedia, so a request made from inside that call
    // lands in the branch above. The position is taken before the reload because the reopening
    // replaces the media it belongs to.
    reloading_ = true;
    ReloadKeptPosition = o_.player_->GetPosition();
    Core->Executor->Actions().ReloadMedia();
    reloading_ = false;
  }
  void RefreshCaption() override { o_.form_.SetCaption(L""); }
  // The taskbar forgets the progress now; its buttons and overlay follow
  // once the stop has cleared the loaded name.
  void RefreshAfterStop() override {
    o_.form_.RefreshPlaylistButtons();
    o_.form_.SetCaption(L"");
    o_.form_.Win7_UpdateProgress(0, 0);
    o_.form_.Win7_UpdateThumbButtons(false);
    o_.form_.BatteryIndicatorGone();
  }
  void PlayNext() override {
    if (Core && Core->PlayList) Core->PlayList->Next();
  }
  void PlayPrevious() override {
    if (Core && Core->PlayList) Core->PlayList->Prev();
  }
  void RunCommand(int32_t id) override {
    if (CommandCenter) CommandCenter->ProcessCommand(id);
  }
  void SaveWatchedTime() override {
    if (o_.services_) o_.services_->SaveWatchedTime();
  }
  bool PlayingEntryFlags(bool& hasVideo, bool& hasAudio) override {
    const TPlayEntry* entry = Core && Core->PlayList ? Core->PlayList->GetPlayingEntry() : nullptr;
    // On false the two output flags keep whatever the caller had in them, so they mean something
    // only when the result is true.
    if (!entry) return false;
    // The open media's streams as the renderer connected them.
    hasVideo = o_.video_ ? o_.video_->HasVideo() : entry->HasVideo;
    hasAudio = o_.video_ ? o_.video_->HasAudio() : entry->HasAudio;
    return true;
  }
  void OsdInfo(const std::wstring& text, int32_t additionalSeconds, bool overVideoOnly, bool ignoreChecks,
               int32_t addToFontSize) override {
    // The form's call wants the font step in third place, while this interface has it last.
    // Integers and bools convert into each other silently, so a swapped argument here would still
    // compile and show text with the wrong size or checks.
    o_.form_.OSDInfoEx(text, additionalSeconds, addToFontSize, overVideoOnly, ignoreChecks, false);
  }
  // Measured as the display draws it, so a wrapped name fits its lines.
  bool TextWiderThan(const std::wstring& text, int32_t width) override {
    // Without an on-screen display there is nothing to measure with, and the answer is false,
    // meaning the text is taken to fit.
    const COSDManager* osd = o_.form_.OSD();
    return osd && osd->TextWidth(text) > width;
  }
  std::wstring ScreenshotTarget(const std::wstring& fileName, bool folderOnly) override {
    return o_.form_.ScreenshotTarget(fileName, folderOnly);
  }
  void SetLastZoomPercent(int32_t zoom) override { o_.form_.State.LastZoom = zoom; }
  RendererWindow PreviewPanelHandle() override { return o_.form_.PreviewPanelHandle(); }
  void ClosePreviewWindow() override { o_.form_.ClosePreview(); }
  void ClearRadioStream() override {
    if (o_.player_) o_.player_->SetRadioStream(false);
  }
  void ForgetFolderPlayedFile() override { TFolderModePanel::Instance().ForgetPlayed(); }
  void ClearSeekPreviewAvailable() override { o_.form_.SetSeekPreview(false, 0); }
  bool SeekPreviewAvailable() override { return o_.form_.PreviewAvailable(); }
  // A stream being stopped clears the renderer's configuration, so the next
  // local file writes its seek preview switch again.
  bool PlayingIsUrl() override {
    // Two sources are asked because either may know first: the engine's flag for what it has open,
    // or the playing entry's path. The path counts as an address when it contains "://";
    // "C:\a.mkv" has a colon but no such sequence, so it is a local file.
    const TPlayEntry* e = Core && Core->PlayList ? Core->PlayList->GetPlayingEntry() : nullptr;
    return (o_.video_ && o_.video_->IsURLPlaying) || (e && e->PathFileName.find(L"://") != std::wstring::npos);
  }
  std::wstring PlayingTitle() override {
    return Core && Core->PlayList ? Core->PlayList->GetPlayingTitle() : std::wstring();
  }
  std::wstring ExternalAudioFor(const std::wstring& name) override {
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    if (!pl) return {};
    // The playlist's own type test decides which neighbouring files count as sound, so the search
    // agrees with what the list accepts as audio. Without a playlist nothing is looked for and the
    // name stays empty.
    return FindAudioForVideo(name, [pl](const std::wstring& f) { return pl->GetFT(f, false) == FT_AUDIO; });
  }
  // The history and the per-file choices read these off the entry.
  // A failed open: the controller marks its entry too, and records it.
  void EntryBroken() override {
    if (TPlayEntry* e = Playing()) e->IsBroken = true;
  }
  void EntryMediaFlags(bool hasVideo, bool hasAudio) override {
    if (TPlayEntry* e = Core && Core->PlayList ? Core->PlayList->GetPlayingEntry() : nullptr) {
      e->HasVideo = hasVideo;
      e->HasAudio = hasAudio;
    }
  }
  void ClearAVFlags() override {
    DshClearAVFlags();
  }
  bool SpeedPlayLatched() override;
  // The renderer draws messages as the on-screen display's settings say.
  TOsdLook OsdLook() override {
    TOsdLook l;
    const COSDManager* osd = o_.form_.OSD();
    // Without a display the default-constructed look is returned, so the renderer still gets a
    // complete set of values.
    if (!osd) return l;
    const TOsdSettings& s = osd->Settings;
    l.stWithVideo = s.WithVideo;
    l.stPos = s.Pos;
    l.stDur = s.Dur;
    l.stInfoLineDur = s.InfoLineDur;
    l.stFntSz = s.FontSize;
    l.stFntFam = s.FontFamily;
    l.stFntClr = static_cast<TVideoColor>(s.FontColor);
    l.stOL = s.Outline;
    l.stOLClr = static_cast<TVideoColor>(s.OutlineColor);
    l.stFntBld = s.Bold ? 1 : 0;
    l.stOSDBGIsTrans = s.TransparentBg;
    l.stClr = static_cast<TVideoColor>(s.BgColor);
    return l;
  }
  // Screenshot stamps: the renderer fills the time placeholders per picture.
  std::wstring ExpandInfo(const std::wstring& tmpl) override {
    return ExpandInfoTemplate(tmpl, nullptr, true, false, o_.form_.InfoLive());
  }
  std::wstring VersionText() override {
    return Core && Core->VerInfo ? Core->VerInfo->FormatInfo(L"{MAJ}.{MIN}{RI}") : std::wstring();
  }
  int32_t BuildNumber() override { return Core && Core->VerInfo ? Core->VerInfo->bld : 0; }
  void UpdateVideo() override {
    if (o_.video_) o_.video_->UpdateVideo();
  }
  void RepaintVideoPanel() override {
    // This only marks the panel as needing paint, with its background erased; the drawing itself
    // comes later, when the window handles WM_PAINT.
    if (o_.form_.pnVideo) InvalidateRect(o_.form_.pnVideo->Handle(), nullptr, TRUE);
  }

  // The playing entry's kind and bookmarks, for chapter steps.
  bool EntryIsDVD() override { return Playing() && Playing()->IsDVD; }
  bool EntryIsBD() override { return Playing() && Playing()->IsBD; }
  int32_t EntryBookmarkCount() override {
    return Playing() ? static_cast<int32_t>(Playing()->Bookmarks.size()) : 0;
  }
  int32_t EntryCurrentBookmark() override {
    const TPlayEntry* e = Playing();
    // An entry can be the playing one while no file is open. The position then passed is 0 and the
    // entry is told that nothing is open. Without an entry the index is -1.
    const bool open = o_.player_ && !o_.player_->LoadedFileName.empty();
    return e ? e->GetBookmarkPlayingIndex(open, open ? o_.player_->GetPosition() : 0) : -1;
  }
  int64_t EntryBookmarkPosition(int32_t index) override { return Playing() ? Playing()->GetBookmark(index) : -1; }
  bool EntryHasBookmark(const std::wstring& name, int64_t position) override {
    return Playing() && Playing()->BookmarkExists(position, name);
  }
  void EntryAddBookmark(const std::wstring& name, int64_t position) override {
    if (TPlayEntry* e = Playing()) e->AddTitledBookMark(position, name, name, false);
    o_.form_.RepaintGrid();
  }
  void EntryDeleteBookmarks() override {
    TPlayEntry* e = Playing();
    if (!e) return;
    // The bookmarks go from the last to the first, because removing one moves those after it down.
    // With three of them the indexes are 2, 1, 0; counting up would skip every second one. The
    // signed counter makes an empty list start at -1, so the loop does not run.
    for (int32_t i = static_cast<int32_t>(e->Bookmarks.size()) - 1; i >= 0; --i) e->DeleteBookMark(i);
    o_.form_.RepaintGrid();
  }

 private:
  // Looked up afresh at each use instead of being kept, because the playing entry changes and can
  // vanish with a cleared list. The result is null without a core, a playlist or a playing entry,
  // and callers have to test it.
  static TPlayEntry* Playing() { return Core && Core->PlayList ? Core->PlayList->GetPlayingEntry() : nullptr; }
  TMainPlayer& o_;
  bool reloading_ = false;
};

// The playlist's view of the player and the main window.
class TMainPlayer::TListHost : public TPlayListHost {
 public:
  // The window target receives this object as its source of texts, so it has to exist before that
  // one is built. The controller, engine, services and store come later, hence the tests before
  // each use of them.
  explicit TListHost(TMainPlayer& owner) : o_(owner) {}
  std::wstring Text(const std::wstring& key) override { return LangStr(key); }
  bool ShuttingDown() override { return AppClosing; }
  bool PrefsAlive() override { return Core && Core->Prefs; }
  std::wstring LoadedFileName() override { return o_.player_ ? o_.player_->LoadedFileName : std::wstring(); }
  void SetCaption(const std::wstring& text) override { o_.form_.SetCaption(text); }
  void RefreshCaption() override { o_.form_.SetCaption(L""); }
  bool SchedulerEnabled() override { return MainSettings().stSchedulerPowerOffEnabled; }
  int32_t SchedulerCondition() override { return MainSettings().stSchedulerPowerOffCond; }
  int32_t SchedulerAction() override { return MainSettings().stSchedulerPowerOffAction; }
  void ExecutePowerOffSchedulerAction() override { o_.form_.ExecutePowerOffSchedulerAction(); }
  // The open scheduler lists the entries an alarm may play: the list stays.
  bool SchedulerShowing() override { return o_.form_.IsSchedulerVisible(); }
  void SchedulerToFront() override { o_.form_.SchedulerToFront(); }
  // The kq:: qualifier reaches the program-wide flag; inside this class the bare name means this
  // very method.
  bool PlayFileBusy() override { return kq::PlayFileBusy; }
  int64_t PlaybackPosition() override { return o_.player_ ? o_.player_->GetPosition() : 0; }
  double PlaybackRate() override { return o_.video_ ? o_.video_->GetPlaybackRate() : 1.0; }
  int32_t Volume() override { return o_.player_ ? o_.player_->CurVolume() : 100; }
  void PlayFile(const std::wstring& name) override {
    // The paused mark is worked out anew at each opening instead of only being set, so an ordinary
    // file clears what an earlier paused reload left behind. It is stored before PlayFile because
    // it describes the opening about to begin.
    if (!o_.player_) return;
    // A media reloaded by the settings while paused opens paused again.
    o_.player_->State.WasPausedBeforeReload = ReloadPending && ResumePaused;
    o_.player_->PlayFile(name);
  }
  // Such a media is not started again after its opening: it stays paused.
  bool ReopeningPaused() override { return ReloadPending && ResumePaused; }
  void StopMedia() override {
    if (o_.player_) o_.player_->StopMedia();
  }
  void Stop() override { o_.form_.Stop(); }
  void ShowStoppedState() override { o_.form_.ShowStoppedState(); }
  // The window's whole play: with a file loaded it resumes the engine (once)
  // and the buttons, timers and marks of another file follow.
  void StartPlayback() override {
    // With no file loaded there is nothing to resume, so the window must not be switched to its
    // playing look. The -1 stands in the bookmark's place: play from no particular bookmark.
    if (!o_.video_ || LoadedFileName().empty()) return;
    o_.form_.Play(-1, true);
    o_.form_.Handle_ControlPanelsState_OnPlayerStart();
  }
  // A file the engine started by itself shows as playing too. An open
  // information window shows the new file; the settings stay in front.
  void AfterPlay() override {
    if (!LoadedFileName().empty() && o_.form_.GetPlayerState() == 1) o_.form_.RefreshControlPanelButtons();
    o_.form_.ReopenInfoWindow();
    o_.form_.SettingsWindowToFront();
  }
  void RefreshPlaylistButtons() override { o_.form_.RefreshPlaylistButtons(); }
  // The refresh resumes a loaded file: one the settings reopen paused stays so.
  void RefreshControlPanelButtons() override {
    if (!ReopeningPaused()) o_.form_.RefreshControlPanelButtons();
  }
  bool NextButtonEnabled() override { return o_.form_.CommandEnabled(254); }
  bool PrevButtonEnabled() override { return o_.form_.CommandEnabled(255); }
  void OnPlayListChange() override;
  void SupressScreenSaver(bool flag) override { o_.form_.SupressScreenSaver(flag); }
  void ResetZoneJumpOrigin() override { o_.form_.ResetZoneJumpOrigin(); }
  void Pause() override { o_.form_.Pause(true); }
  // The folder mode owns the order of play while it is on.
  bool FolderModeActive() override { return MainSettings().stAdvDir && TFolderModePanel::Instance().Built(); }
  bool FolderModeParking() override { return TFolderModePanel::Instance().Parking(); }
  void AdvDirNext() override { TFolderModePanel::Instance().Next(); }
  void AdvDirDone() override { TFolderModePanel::Instance().Done(); }
  void AdvDirShowFile(const std::wstring& file) override {
    if (FolderModeActive()) TFolderModePanel::Instance().LocateFile(file);
  }
  void AddRecentFolder(const std::wstring& folder) override {
    // An empty file name in the settings means no list of recent folders is written. The kq::
    // before the call picks the free function, since the bare name would find this one-parameter
    // method and not compile.
    const std::wstring name = MainSettings().stHistoryPathName;
    if (!name.empty() && Core) kq::AddRecentFolder(WithBackslash(Core->GetPrefsDir(false, false)) + name, folder);
  }
  void SeekTo(int64_t ms) override {
    if (o_.player_) o_.player_->SeekTo(ms);
  }
  int32_t PlayerState() override { return o_.form_.GetPlayerState(); }
  int64_t PlayerDuration() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  bool KeptDuration(TPlayEntry& entry, std::wstring& dur) override {
    // The kept duration is found by the entry's content hash, not by its path. Without the store
    // the answer is false and dur is left as it was.
    return o_.mediaSets_ && o_.mediaSets_->KeptDuration(entry.Hash64k, dur);
  }
  void ProcessCommand(int32_t id) override {
    if (CommandCenter) CommandCenter->ProcessCommand(id);
  }
  bool SpeedPlayDown() override;
  void StartRefresher() override {
    if (o_.services_) o_.services_->Refresh();
  }
  bool Download(const std::wstring& url, std::string& bytes) override {
    return o_.services_ && o_.services_->Download(url, bytes);
  }
  bool RepeatDown() override;
  void ClearStreamKind() override { o_.form_.ClearRadioStreamKind(); }
  void SetStreamKind(const std::wstring& kind) override { o_.form_.SetRadioStreamKind(kind); }
  void ClearSkipIntervals() override { o_.form_.ClearSkipIntervals(); }
  void LoadSkipList(const std::wstring& skipFile, const std::wstring& media) override {
    o_.form_.LoadSkipList(skipFile, media);
  }

  // The main window's grid.
  bool GridExists() override { return o_.form_.Grid() != nullptr; }
  int32_t GetSelIndex() override { return o_.form_.Grid() ? o_.form_.Grid()->State.SelIndex : -1; }
  void SetSelIndex(int32_t idx) override {
    if (TPlayGrid* g = o_.form_.Grid()) g->State.SelIndex = idx;
  }
  void RepaintGrid() override { o_.form_.RepaintGrid(); }
  void ClearGrid() override {
    if (TPlayGrid* g = o_.form_.Grid()) g->Clear();
  }
  void ShowPlayingRow(int32_t idx, bool fileLoaded, bool scroll) override {
    if (TPlayGrid* g = o_.form_.Grid()) g->ShowPlayingRow(idx, fileLoaded, scroll);
  }
  void ScrollGrid() override {
    if (TPlayGrid* g = o_.form_.Grid()) g->Scrolling();
  }

  // The on-screen display and the caption while a list is read.
  void ShowOSD(const std::wstring& text) override { o_.form_.OSDInfo(text, 0, false); }
  // Only WM_PAINT is taken from the queue, so a posted key, click or timer message cannot start a
  // command while the list is half read. A paint message stays pending until its window has
  // validated its area, so the loop ends once the thread's windows are painted.
  void ShowProgress(const std::wstring& text) override {
    o_.form_.SetCaption(text);
    // Let the caption paint while the reading goes on.
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&m);
  }
  void ShuffleChanged(bool on) override {
    // The button and the model are two separate holders of the shuffle state, and both have to be
    // told, or the button and whatever reads the model would show different things.
    o_.form_.SetCommandDown(267, on);
    if (Core && Core->MdlMgr) Core->MdlMgr->SetSInt32(L"PList.Shuffle", on ? 1 : 0);
  }
  std::wstring ZoomText() override {
    // The two factors are shown apart only when both ratio values are -1. Zoom 150 by 120 with
    // ratio -1, -1 gives "150% x 120%"; with a ratio set, the same zoom gives "150%". Without a
    // video model the text is empty.
    if (!o_.form_.HasVideoModel()) return {};
    int32_t x = 100, y = 100, rx = 0, ry = 0;
    o_.form_.GetZoom(x, y);
    o_.form_.GetAspectRatio(rx, ry);
    return rx == -1 && ry == -1 ? IntToWStr(x) + L"% x " + IntToWStr(y) + L"%" : IntToWStr(x) + L"%";
  }
  // A subtitle dropped or added while a video plays joins it as track 1.
  void LoadExternalSubtitle(const std::wstring& name) override {
    if (o_.video_ && !LoadedFileName().empty()) o_.video_->SubsLoadExternal(name);
  }
  std::wstring FindVideoForFile(const std::wstring& subtitle) override { return kq::FindVideoForFile(subtitle, false); }
  bool IsFullScreen() override { return o_.form_.IsFullScreen(); }
  void UpdateVideoPosition() override {
    if (o_.video_) o_.video_->UpdateVideo();
  }
  void FileOSDInfo() override { o_.form_.FileOSDInfo(); }
  // A stream records from its start when the settings ask for it; split in
  // one file a title, from its first title on.
  void AfterPlayEntry() override {
    // Runs after each entry starts, so an arming left over from the previous stream is dropped
    // first, before any of the early returns. A local file stops at the address test and is never
    // recorded automatically. For a stream the split setting arms the window to begin later;
    // otherwise command 65 goes out at once.
    o_.AdvPlaylistShowsPlaying();
    o_.form_.ArmPostRecording(false);
    if (!Core || !Core->Prefs || !Core->Prefs->ReadBool(L"Radio.Recording.AutoRec")) return;
    if (!TSystemHelper::IsURL(LoadedFileName())) return;
    if (Core->Prefs->ReadBool(L"Radio.Recording.KQBB_Rec_SplitStream")) o_.form_.ArmPostRecording(true);
    else ProcessCommand(65);
  }
  void AlertFileIsBroken() override { o_.form_.AlertFileIsBroken(); }
  // Chapters of the loaded media: discs' titles, Matroska's and MP4's chapters.
  int32_t DvdTitleCount() override { return o_.video_ ? o_.video_->DvdGetTitlesCount() : 0; }
  int32_t DvdCurrentPlaylist() override { return o_.video_ ? o_.video_->DvdSelectedChapter(2) : 0; }
  // The engine takes the chapter first and the title second, the reverse of this interface, as in
  // DvdChapterName below. Both are plain integers, so a mix-up would compile and jump to the wrong
  // place.
  void DvdGotoChapter(int32_t title, int32_t index) override {
    if (o_.video_) o_.video_->DvdGotoChapter(index, title);
  }
  int32_t DvdChapterCount(int32_t title) override { return o_.video_ ? o_.video_->DvdGetChaptersCount(title) : 0; }
  std::wstring DvdChapterName(int32_t title, int32_t index) override {
    return o_.video_ ? o_.video_->DvdGetChapterName(index, title) : std::wstring();
  }

 private:
  TMainPlayer& o_;
};

// What the renderer's events reach: the controller, its engine, the
// playlist and the window.
class TMainPlayer::TEventHost : public IRendererEventHost {
 public:
  explicit TEventHost(TMainPlayer& owner) : o_(owner) {}
  // This is the gate for the whole class: many methods below use the playlist, the controller and
  // the engine without testing them, so an event may be handled only while this holds. Between
  // CreatePlayer and PlayListCreated the engine exists but the controller does not, and the answer
  // is still false.
  bool EngineReady() override { return Core && Core->PlayList && o_.player_ && o_.video_; }
  void FetchEvent(int32_t& code, int32_t& subValue) override { o_.video_->GetRendererEvent(code, subValue); }
  std::wstring LoadedFileName() override { return o_.player_->LoadedFileName; }
  bool PlayingEntryIsDvd() override {
    const TPlayEntry* e = Core->PlayList->GetPlayingEntry();
    return e && e->IsDVD;
  }
  void Log(const std::wstring& line) override { LogWrite(line); }
  std::wstring Text(const std::wstring& key) override { return LangStr(key); }
  void PlayerDone() override { Core->PlayList->OnPlayerDone(); }
  void RebuildCaption() override { o_.form_.SetCaption(L""); }
  void UpdateDuration() override { o_.player_->UpdateDuration(); }
  int32_t PlayerState() override { return o_.form_.GetPlayerState(); }
  void Play() override { o_.form_.Play(-1, true); }
  void Stop() override { o_.form_.Stop(); }
  bool SeekToLastDVDPos() override { return o_.player_->SeekToLastDVDPos(); }
  void SeekTo(int64_t ms) override { o_.player_->SeekTo(ms); }
  bool StoredDvdPosition(std::wstring& title, std::wstring& hours, std::wstring& playPos) override {
    // The stored position depends on the entry and on the id of the disc in it, so two discs
    // opened through one entry can be told apart. The three texts are written only when the result
    // is true.
    TPlayEntry* e = Core->PlayList->GetPlayingEntry();
    TXMLNode* x = e && o_.mediaSets_ ? o_.mediaSets_->GetOrCreateDVDTC(e, o_.video_->dvdGetDiscID()) : nullptr;
    if (!x) return false;
    title = x->Attr(L"dvd_Title");
    hours = x->Attr(L"dvd_H");
    playPos = x->Attr(L"PlayPos");
    return true;
  }
  void ShowSubs() override { o_.video_->ShowSubs(false); }
  int32_t DvdSelectedChapter(int32_t level) override { return o_.video_->DvdSelectedChapter(level); }
  std::wstring DvdChapterName(int32_t chapter, int32_t title) override {
    return o_.video_->DvdGetChapterName(chapter, title);
  }
  bool SeekLastPosSetting() override { return o_.player_->Settings.stOnOpenSeekLastPos; }
  bool SubsHidden() override { return o_.player_->State.SubsHidden; }
  bool TakeDvdFullScreenPending() override {
    // A one-shot request, held by reference so that it is cleared at its source. In a window with
    // the request pending the first call gives true and the next false. While the window is
    // already full screen it gives false and the request stays pending.
    bool& pending = o_.player_->State.DvdFullScreenPending;
    if (!pending || o_.form_.IsFullScreen()) return false;
    pending = false;
    return true;
  }
  void RunCommand(int32_t id) override {
    if (CommandCenter) CommandCenter->ProcessCommand(id);
  }
  bool FileExists(const std::wstring& name) override { return kq::FileExists(name); }

 private:
  TMainPlayer& o_;
};

// The executor's player: the controller and its engine.
class TMainPlayer::TPlayerTarget : public IPlayerTarget {
 public:
  explicit TPlayerTarget(TMainPlayer& owner) : o_(owner) {}
  bool Exists() override { return o_.player_ != nullptr; }
  bool IsBusy() override { return PlayFileBusy; }
  // The state comes from the window and not from the engine, so commands see the same playing or
  // paused state as the buttons do.
  int State() override { return o_.form_.GetPlayerState(); }
  int64_t Position() override { return Loaded() ? o_.player_->GetPosition() : 0; }
  int64_t Duration() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  int Volume() override { return o_.player_ ? o_.player_->CurVolume() : 0; }
  void SetVolume(int volume) override {
    if (o_.player_) o_.player_->SetVolume(volume);
  }
  void Seek(TSeekKind kind) override {
    if (!Loaded()) return;
    // The table is indexed by the numeric value of TSeekKind, so its order has to follow that
    // enumeration. A kind added there needs an entry here, or the index would run past the four
    // listed.
    static constexpr TPlayerSeeking kinds[] = {pskForward, pskBackward, pskForwardJump, pskBackwardJump};
    o_.player_->Seek(kinds[static_cast<int>(kind)]);
  }
  void Rewind() override {
    if (o_.player_) o_.player_->Rewind();
  }
  void SeekTo(int64_t ms) override {
    if (Loaded()) o_.player_->SeekTo(ms);
  }
  void SeekToLastDVDPos() override {
    if (o_.player_) o_.player_->SeekToLastDVDPos();
  }

  bool EngineExists() override { return o_.video_ != nullptr; }
  // The three menu methods below ask this first, so a menu key does nothing when no file is open
  // or the disc shows no menu.
  bool dvdIsMenuActive() override { return Loaded() && o_.video_->dvdIsMenuActive(); }
  void dvdMenuActivateSelectedButton() override {
    if (dvdIsMenuActive()) o_.video_->dvdMenuActivateSelectedButton();
  }
  void dvdMenuSelectButton(int direction) override {
    if (dvdIsMenuActive()) o_.video_->dvdMenuSelectButton(direction);
  }
  void dvdMenuReturnFromSubMenu() override {
    if (dvdIsMenuActive()) o_.video_->dvdMenuReturnFromSubMenu();
  }
  void SetEngineVolume(int volume) override {
    if (o_.video_) o_.video_->SetVolume(volume);
  }
  void StopMedia() override {
    if (o_.player_) o_.player_->StopMedia();
  }
  bool HasVideo() override { return Loaded() && o_.video_->HasVideo(); }
  bool HasAudio() override { return Loaded() && o_.video_->HasAudio(); }
  int GetAudioStreamsCount() override { return Loaded() ? o_.video_->GetAudioStreamsCount() : 0; }
  int GetAudioStreamIndex() override { return Loaded() ? o_.video_->GetAudioStreamIndex() : 0; }
  void SetAudioStream(int index, int count) override {
    if (Loaded()) o_.video_->SetAudioStream(index, count);
  }
  void SendEvent(int event) override {
    if (o_.video_) o_.video_->SendEvent(event);
  }
  void AdjustBCS(int brightness, int contrast, int saturation) override {
    DshAdjustBCS(brightness, contrast, saturation);
  }
  void SaveScreenshotsPack(const std::wstring& name) override {
    if (Loaded()) o_.video_->SaveScreenshotsPack(name);
  }
  std::wstring DetermineScreenshotDir(const std::wstring& fileName) override {
    return o_.form_.ScreenshotTarget(fileName, true);
  }
  void SetAspectRatio(int x, int y) override { o_.form_.SetAspectRatio(x, y); }
  void StepZoomWithOSD(int dx, int dy) override { o_.form_.StepZoomWithOSD(dx, dy); }
  void SetBCS(int brightness, int contrast, int saturation) override {
    DshSetBCS(brightness, contrast, saturation);
  }
  bool RadioIsShoutcast() override { return Loaded() && o_.video_->RadioIsShoutcast(); }
  std::wstring PossibleNewTitleArtist() override {
    // The engine fills title and artist separately, and the separator is put in only when both are
    // known: "Band" and "Song" give "Band - Song", while a lone "Song" stays "Song". With nothing
    // open the result is empty.
    std::wstring title, artist;
    if (Loaded()) o_.video_->PossibleNewTitleArtist(title, artist);
    return artist.empty() || title.empty() ? artist + title : artist + L" - " + title;
  }
  void RadioRecStart(const std::wstring& fileName) override {
    if (Loaded()) o_.video_->RadioRecStart(fileName);
  }
  void RadioRecStop() override {
    if (Loaded()) o_.video_->RadioRecStop();
  }
  // The pointer leads straight into the engine object, so the executor can switch the flag itself.
  // It is null without an engine and must not be kept past Uninstall, which frees the engine.
  bool* RecordingFlag() override { return o_.video_ ? &o_.video_->RadioRecording : nullptr; }

  // Subtitles, overlays, DVD navigation and sound of the engine, as the menus offer them.
  void DvdMenu(int menu) override {
    if (Loaded()) o_.video_->DvdMenu(menu);
  }
  void DvdNavPrev() override {
    if (Loaded()) o_.video_->DvdNavPrev();
  }
  void DvdNavNext() override {
    if (Loaded()) o_.video_->DvdNavNext();
  }
  void SubSeekToNextLine() override {
    if (Loaded()) o_.video_->SubSeekToNextLine();
  }
  void SubSeekToPrevLine() override {
    if (Loaded()) o_.video_->SubSeekToPrevLine();
  }
  void ShowDebugOSD(bool on) override {
    if (o_.video_) o_.video_->ShowDebugOSD(on);
  }
  bool* DebugOverlayFlag() override { return o_.video_ ? &o_.video_->DebugOverlay : nullptr; }
  void ShowStats(bool on) override {
    if (o_.video_) o_.video_->ShowStats(on);
  }
  void UpdateRendererParams() override;
  void VideoSetAngle(int x, int y, int z, bool setManually) override {
    if (Loaded()) o_.video_->VideoSetAngle(x, y, z, setManually);
  }
  void VideoGetAngles(int& x, int& y, int& z) override {
    // The engine fills int32_t references, so locals of that type stand between it and the
    // caller's ints. They start at zero, and zero is what the caller gets when there is no engine.
    int32_t ax = 0, ay = 0, az = 0;
    if (o_.video_) o_.video_->VideoGetAngles(ax, ay, az);
    x = ax, y = ay, z = az;
  }
  void ShowSubs(bool hidden) override {
    if (Loaded()) o_.video_->ShowSubs(hidden);
  }
  // Points into the controller's state, which goes with the playlist in PlayListFreeing, earlier
  // than the engine that owns the other two flags. It should be asked for at each use and not
  // stored.
  bool* SubsHiddenFlag() override { return o_.player_ ? &o_.player_->State.SubsHidden : nullptr; }
  void ShowSubs2(bool shown) override {
    // The argument is turned round: this interface says whether the second track is shown, while
    // the engine's call, like its ShowSubs, takes whether it is hidden. ShowSubs2(true) thus
    // reaches the engine as false.
    if (Loaded()) o_.video_->ShowSubs2(!shown);
  }
  int16_t GetSubsStreamsCount(int track) override {
    if (!Loaded()) return 0;
    // The limits keep the count valid as a 16-bit number. Without them 40000 would wrap to -25536;
    // with them it becomes 32767, and a negative count becomes 0.
    return static_cast<int16_t>(
        std::clamp(track == 2 ? o_.video_->GetSubsStreamsCount2() : o_.video_->GetSubsStreamsCount(), 0, 32767));
  }
  int16_t GetSubsStreamIndex(int track) override {
    // Without an open file the index is -1, which is no stream, since 0 would name the first one.
    if (!Loaded()) return -1;
    return static_cast<int16_t>(track == 2 ? o_.video_->GetSubsStreamIndex2() : o_.video_->GetSubsStreamIndex());
  }
  void SetSubsStream(int track, int16_t index, int16_t count) override {
    if (!Loaded()) return;
    if (track == 2) o_.video_->SetSubsStream2(index, count);
    else o_.video_->SetSubsStream(index, count);
  }
  int SubsDelay() override { return Loaded() ? o_.video_->SubsCurrentDelay() : 0; }
  void SetSubsPrefs() override {
    if (o_.video_) o_.video_->SetSubsPrefs();
  }
  void SubsFontInc() override {
    if (Loaded()) o_.video_->SubsFontInc();
  }
  void SubsFontDec() override {
    if (Loaded()) o_.video_->SubsFontDec();
  }
  void SubsCopyCurrentLinesCB() override {
    if (Loaded()) o_.video_->SubsCopyCurrentLinesCB();
  }
  void ApplyEndSound() override {
    if (Loaded()) o_.video_->ApplyEndSound();
  }
  int SoundDelay() override { return Loaded() ? o_.video_->SoundCurrentDelay() : 0; }
  void AudioChangeShift(int ms) override {
    if (Loaded()) o_.video_->AudioChangeShift(ms);
  }
  void MapOSD() override { o_.form_.MapOSD(); }
  void ApplyCustomAspectRatio() override {
    // A sound file has no picture to shape, so nothing happens for it. A text that cannot be
    // parsed leaves the current ratio alone and is written to the log.
    if (!HasVideo()) return;
    const std::wstring custom = Core && Core->Prefs ? Core->Prefs->ReadString(L"Video.AspectRatioCustom") : L"";
    int32_t x = 0, y = 0;
    if (ParseCustomAspectRatio(custom, x, y))
      o_.form_.SetAspectRatio(x, y);
    else
      LogWrite(L"ApplyCustomAspectRatio: not a ratio: " + custom);
  }
  // Next of the eight ratios, through the executor as their commands.
  void CycleAspectRatio() override { ExecuteCommand(aspect_.Next()); }
  // The pitch changes, the speed stays: the renderer keeps the rate.
  // The current pitch is the settings cache's, which every settings pass reloads.
  void ChangePitch(int delta) override {
    // RendPitchList is the pitch in force, and stRendPitchList the copy next to it; both get the
    // new value so that neither can bring the old pitch back. The preference is written too, so
    // the next settings pass reloads the same number. Without an engine the value is still kept
    // and stored.
    TSettingsCache& c = MainSettings();
    const int32_t pitch = ChangedPitch(c.RendPitchList, delta);
    c.stRendPitchList = c.RendPitchList = pitch;
    if (o_.video_) o_.video_->SoundAdjustPitch(pitch);
    std::wstring text = LangStr(L"Sound.Pitch");
    // The translated text may place the number anywhere; its first "%d" is replaced. A translation
    // without the placeholder is shown as it stands, without the number.
    if (const size_t d = text.find(L"%d"); d != std::wstring::npos) text.replace(d, 2, std::to_wstring(pitch));
    o_.form_.OSDInfo(text, 0, false);
    if (Core && Core->Prefs) Core->Prefs->WriteInteger(L"Video.PitchList", pitch);
  }
  void ResetPitch() override {
    // The base value goes in first, then a step of zero carries it through ChangePitch, so that a
    // reset reaches the engine, the message and the preferences in the same way as any other
    // change.
    MainSettings().RendPitchList = 1000;
    ChangePitch(0);
  }
  void ResetPitchList() override { ResetPitch(); }
  // The playlist entry of that file, its stored element read under the lock.
  bool GetOrCreateInfoFn(const std::wstring& path, std::wstring& playPos, std::wstring& id) override {
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    if (!pl || !o_.mediaSets_) return false;
    // The playing entry is tried first, which spares the search and, with the same file listed
    // twice, picks the copy that is playing. Only when its path differs is the list searched. A
    // file not in the list gives no entry, and the result is false with both texts unchanged.
    TPlayEntry* e = pl->GetPlayingEntry();
    if (!e || !SameText(e->PathFileName, path)) e = pl->GetEntryByIndex(pl->GetEntryIndex(path, false));
    TXMLNode* n = e ? o_.mediaSets_->GetOrCreateInfoFn(e, L"") : nullptr;
    if (!n) return false;
    playPos = n->Attr(L"PlayPos");
    id = n->Attr(L"id");
    return true;
  }
  bool MediaSettingsFileExists() override {
    return o_.mediaSets_ && kq::FileExists(o_.mediaSets_->GetStoreFileName());
  }
  void ClearMediaSettings() override {
    if (!o_.mediaSets_) return;
    // The store is emptied in memory before its file is deleted. Removing the file alone would not
    // last, because the next SaveMediaSettings would write the remembered elements out again.
    o_.mediaSets_->Clear();
    DeleteFileW(o_.mediaSets_->GetStoreFileName().c_str());
  }

 private:
  // A file is open only when the controller and the engine exist and the controller holds a loaded
  // name. Methods that test this may use both pointers without another check; those that test
  // video_ alone work without an open file as well.
  bool Loaded() { return o_.player_ && o_.video_ && !o_.player_->LoadedFileName.empty(); }
  TMainPlayer& o_;
  // Remembers the place in the round of ratios between two presses. It belongs to this object and
  // not to an opened file, so the round goes on where it was after another file is opened.
  TAspectCycle aspect_;
};

// The executor's main window: playback, mute and full screen on the form;
// the button states of the playlist and full screen are the form's own, the
// others those of its fallback buttons.
// The subtitle options' view of the player and the main window.
class TSubtitleOptionsHost : public ISubtitleOptionsHost {
 public:
  // Keeps the form and not the engine, because the engine attached to the form can change or be
  // taken away; each method asks for it again.
  explicit TSubtitleOptionsHost(TfrMain& f) : f_(f) {}
  bool FileLoaded() override { return !f_.LoadedFileName().empty(); }
  bool CurrentStreamIsAss() override {
    CKQPlayerVideo* v = f_.AttachedVideo();
    if (!v || !FileLoaded()) return false;
    int32_t type = 0;
    bool ass = false;
    // The stream's name is not wanted here: the call is made for the flag it sets through its last
    // reference. The flag starts as false, so a stream the engine does not describe counts as not
    // being ASS.
    v->GetSubsStreamName(v->GetSubsStreamIndex(), false, type, ass);
    return ass;
  }
  bool PendingRedChange() override { return f_.AttachedVideo() && f_.AttachedVideo()->SubsDialogApplyStylesOnce; }
  bool PendingBlueChange() override { return f_.AttachedVideo() && f_.AttachedVideo()->SubsDialogSecondFlag; }
  bool OverridesStyles() override {
    CKQPlayerVideo* v = f_.AttachedVideo();
    if (!v || !FileLoaded()) return false;
    TSubsSetup s{};
    v->Subs_GetParams(s);
    return s.overrideStyles != 0;
  }
  bool SubtitlesShown() override { return f_.AttachedPlayer() && !f_.AttachedPlayer()->State.SubsHidden; }
  void ToggleSubtitles() override {
    if (Core) Core->Cmd(352);
  }
  void Apply(bool red, bool blue) override {
    // The two flags are set before SetSubsPrefs, so they are in place when the engine takes the
    // subtitle preferences. The settings pass between them brings the other settings up to date
    // first, and it runs without an engine too.
    CKQPlayerVideo* v = f_.AttachedVideo();
    if (v) {
      v->SubsDialogApplyStylesOnce = red;
      v->SubsDialogSecondFlag = blue;
    }
    f_.UpdateSettings();
    if (v) v->SetSubsPrefs();
  }
  bool LoadSubtitles() override {
    CKQPlayerVideo* v = f_.AttachedVideo();
    if (!v || !Core || !FileLoaded()) return false;
    // The command gives no result back, so success is read from the number of streams: 2 before
    // and 3 after is true, while 2 and 2, as when nothing was chosen, is false. This relies on the
    // command having finished when Cmd returns.
    const int32_t before = v->GetSubsStreamsCount();
    Core->Cmd(350);
    return v->GetSubsStreamsCount() > before;
  }

 private:
  TfrMain& f_;
};

// The sound options' view of the engine, and what the main window does
// when they close.
class TAudioPropsHost : public IAudioPropsHost {
 public:
  explicit TAudioPropsHost(TfrMain& f) : f_(f) {}
  CKQPlayerVideo* Video() override { return f_.AttachedVideo(); }
  bool FileLoaded() override { return !f_.LoadedFileName().empty(); }
  void AddSound() override {
    if (Core) Core->Cmd(400);
  }
  std::wstring PrefsFolder() override { return Core ? Core->GetPrefsDir(false, false) : std::wstring(); }
  void Closed(const TAudioPropsResult& r) override {
    // Without an engine there are no sound parameters to store, so closing the dialog then changes
    // nothing, not even the preferences. The checks stand before the first write, so the stored
    // values cannot end up half updated.
    CKQPlayerVideo* v = f_.AttachedVideo();
    if (!Core || !Core->Prefs || !v) return;
    CXMLPrefs& p = *Core->Prefs;
    p.WriteString(L"AudioSw.Shift", r.Shift);
    // The shift arrives as text and is stored as text, but the engine needs a number; text that is
    // not a number counts as 0 there.
    v->Settings.stAudioSw_Shift = StrToIntDef(r.Shift, 0);
    const TAudioSetupDelphi& a = v->audioParams;
    p.WriteBool(L"AudioSw.Enabled", a.use_strim_switcher);
    p.WriteInteger(L"AudioSw.Norm", a.normalize_method);
    p.WriteBool(L"AudioSw.Regain", a.normalize_recover);
    p.WriteString(L"Sound.OutDevice", a.audio_out_device);
    v->Settings.stAudioSw_Enabled = a.use_strim_switcher;
    v->Settings.stAudioSw_Norm = a.normalize_method;
    v->Settings.stAudioSw_Regain = a.normalize_recover;
    // The cache too: a settings pass hands it to the engine again.
    TSettingsCache& c = MainSettings();
    c.stAudioSw_Shift = v->Settings.stAudioSw_Shift;
    c.stAudioSw_Enabled = a.use_strim_switcher;
    c.stAudioSw_Norm = a.normalize_method;
    c.stAudioSw_Regain = a.normalize_recover;
    // The reload comes after the preferences, the engine's settings and the cache all hold the new
    // values, because an opening takes its settings from the cache again. Done earlier, the file
    // would reopen with the old sound settings. The volume is refreshed last, so that it applies
    // to the media as it is now open.
    if (r.NeedMediaReload && FileLoaded()) f_.ReloadAtSamePosition();
    if (TPlayer* pl = f_.AttachedPlayer()) pl->RefreshVolume();
  }

 private:
  TfrMain& f_;
};

// Lives as long as TMainPlayer, while the recent files and the history feed exist only as long as
// the playlist's services. It therefore reaches them through the callbacks set in TMainPlayer's
// constructor, which give null while there are no services.
class TMainPlayer::TWindowTarget : public TCoreMainWindowTarget {
 public:
  TWindowTarget(TfrMain& form, TPlayListHost& texts) : f_(form), texts_(texts) {}
  bool IsButtonDown(int slot) override {
    // The playlist slot counts as down when the docked list shows or when command 206 is latched;
    // LatchPlaylistButton sets that latch for the separate playlist window. The full-screen slot
    // is answered by the window itself. Other slots ask the form's own button if there is one,
    // then the base class, so a switch such as repeat keeps its state even when the form has no
    // button for it.
    if (slot == kSlotPlaylist) return f_.PlayListVisible() || f_.CommandDown(206);
    if (slot == kSlotFullScreen) return f_.IsFullScreen();
    if (const THoverButton* b = f_.HoverButton(slot)) return b->Down();
    return TCoreMainWindowTarget::IsButtonDown(slot);
  }
  void SetButtonDown(int slot, bool down) override {
    // The same choice of button as in IsButtonDown, so that what is set here is read back there.
    // The full-screen slot is the exception: setting it moves only the button, while the reading
    // goes on following the real window.
    if (THoverButton* b = f_.HoverButton(slot))
      b->SetDown(down);
    else
      TCoreMainWindowTarget::SetButtonDown(slot, down);
  }
  bool IsButtonEnabled(int slot) override {
    if (const THoverButton* b = f_.HoverButton(slot)) return b->Enabled();
    return TCoreMainWindowTarget::IsButtonEnabled(slot);
  }
  void OSD(const std::wstring& text) override { f_.OSDInfo(text, 0, false); }
  void SpeedPlay(bool forced, int rate) override { f_.SpeedPlay(forced, rate); }
  void FrameStep() override { f_.FrameStep(); }
  void FrameBack() override { f_.FrameBack(); }
  void MergeAutoSeekRange(int64_t start, int64_t end) override { f_.SetAutoSeekMarks(start, end); }
  void RefreshVolumeZone() override { f_.RefreshVolumeZone(); }
  void ScreenShot(bool toClipboard) override { f_.ScreenShot(toClipboard); }
  void SaveThumbnails() override { f_.SaveThumbnails(); }
  void SetMinimizeRequested() override { f_.SetMinimizeRequested(); }
  void ToggleMinimize() override { f_.ToggleMinimize(); }
  void Report() override { f_.Report(); }
  void AddSubtitles() override { f_.AddSubtitles(); }
  bool AddSound() override { return f_.AddSound(); }
  void NotifyNewVersion() override { f_.NotifyNewVersion(); }
  void SetStayOnTop(bool on) override { f_.SetStayOnTop(on); }
  void ToggleCPanel() override { f_.ToggleCPanel(); }
  bool IsCPanelVisible() override { return f_.ControlPanelVisible(); }
  void FitWindowToVideo() override { f_.FitWindowToVideo(); }
  void SetOffset(int x, int y) override { f_.SetPictureOffset(x, y); }
  void MoveOffset(int dx, int dy) override { f_.MovePictureOffset(dx, dy); }
  void GeometryChanged() override { f_.PictureGeometryChanged(); }
  void SetLastZoomPercent(int percent) override { f_.State.LastZoom = percent; }
  std::wstring FileOSDInfo(const std::wstring& message) override { return f_.FileOSDInfoText(message, true); }
  void FileInfo(int entryIndex) override { f_.FileInfoRequest(entryIndex); }
  bool PictureModelExists() override { return f_.HasVideoModel(); }
  void SetZoom(int x, int y) override { f_.SetZoom(x, y); }
  void SetRatio(int x, int y) override { f_.SetAspectRatio(x, y); }
  void SetExtHotKeyMarker(int value) override { f_.SetExtHotKeyMarker(value); }
  bool ShowedByCmd() override { return f_.State.ShowedByCmd; }
  bool HiddenByCmd() override { return f_.State.HiddenByCmd; }
  void SetShowedHiddenByCmd(bool showed, bool hidden) override {
    f_.State.ShowedByCmd = showed;
    f_.State.HiddenByCmd = hidden;
  }
  void CancelMouseAction() override { f_.CancelMouseAction(); }
  void ClsFlagSpeed() override { f_.ClsFlagSpeed(); }
  int VolumeBeforeSpeed() override { return f_.NormalSpeedVolume(); }
  void SetCaption(const std::wstring& text, bool) override { f_.SetCaption(text); }
  void RebuildCaption() override { f_.SetCaption(L""); }
  void Play(int bookmark, bool play) override { f_.Play(bookmark, play); }
  void Pause(bool overrideDvdMenu) override { f_.Pause(overrideDvdMenu); }
  void Stop() override { f_.Stop(); }
  void StartPosDurInfoTimer() override { f_.StartPosDurInfoTimer(); }
  void HideTimeLine() override {
    if (f_.pnTL) f_.pnTL->Hide();
  }
  void PlaceTimeLine(bool show) override {
    if (!f_.pnTL) return;
    // The strip is moved to its place before it is shown, so it does not appear for a moment where
    // it last was.
    if (show) f_.PlaceTimeLineStrip();
    show ? f_.pnTL->Show() : f_.pnTL->Hide();
  }
  void SoundMute() override { f_.SoundMute(); }
  void RefreshPlaylistButtons() override { f_.RefreshPlaylistButtons(); }
  bool IsPlaylistVisible() override { return f_.PlayListVisible(); }
  void ShowPlayList(bool show, bool useAlign) override { f_.ShowPlayList(show, useAlign); }
  bool IsSearchBarVisible() override { return f_.pnPlayListBottom2 && f_.pnPlayListBottom2->Visible(); }
  void SetSearchBarVisible(bool visible) override { f_.SetSearchBarVisible(visible); }
  void ResetPlaylistSearch() override { f_.ResetPlaylistSearch(); }
  void FocusSearchBox() override { f_.FocusSearchBox(); }
  void StopInkSearchTimer() override { f_.StopInkSearchTimer(); }
  void RememberSearchBarVisible(bool visible) override {
    if (Core && Core->Prefs) Core->Prefs->WriteBool(L"Playlist.SearchBoxVisible", visible);
  }
  void RenameFileName() override;
  bool IsMaximized() override { return f_.IsMaximized(); }
  bool AudioSkinInUse() override { return f_.AudioSkinLoaded(); }
  void SetMaximizedFlag(bool on) override { f_.SetMaximizedFlag(on); }
  void ShowBrandBorder() override { f_.ShowBrandBorder(true); }
  bool PinnedByCommand() override { return f_.PinnedByCommand(); }
  void SetPinnedByCommand(bool on) override { f_.SetPinnedByCommand(on); }
  int PlaylistWidth() override { return f_.PlaylistWidth(); }
  void SetPlaylistWidth(int width) override { f_.SetPlaylistWidth(width); }
  int FullScreenPlaylistWidth() override { return MainSettings().WidthPLFS; }
  void SetFullScreenPlaylistWidth(int width) override { MainSettings().WidthPLFS = width; }
  std::array<int, 4> WindowBounds() override { return f_.WindowPlace(); }
  void SetWindowBounds(const std::array<int, 4>& r) override { f_.SetWindowPlace(r); }
  void SaveUserWindowSize() override { f_.SaveUserWindowSize(); }
  void LoadUserWindowSize() override { f_.LoadUserWindowSize(); }
  void PLAYLIST_SIZE() override { f_.PLAYLIST_SIZE(); }
  void ResizeFullScreen() override { f_.ResizeFullScreen(); }
  void ResizeUser() override { f_.ResizeUser(); }
  void RememberWindowSize() override { f_.RememberWindowSize(-1, -1); }
  void ResizeMaximize() override { f_.ResizeMaximize(); }
  void ResizeCenter() override { f_.ResizeCenter(); }
  void CenterForm() override { f_.CenterForm(); }
  void ResizeScaled(int scale, bool showInfo) override { f_.ResizeScaled(scale, showInfo); }
  void FocusKQ(bool) override { SetForegroundWindow(f_.Handle()); }
  void Handle_ControlPanelsState_SwitchModes_Before() override { f_.Handle_ControlPanelsState_SwitchModes_Before(); }
  void Handle_ControlPanelsState_SwitchModes_After() override { f_.Handle_ControlPanelsState_SwitchModes_After(); }
  int WindowWidth() override {
    // A failed call gives 0 and not an arbitrary width.
    RECT r{};
    return GetWindowRect(f_.Handle(), &r) ? r.right - r.left : 0;
  }
  int VideoPanelWidth() override {
    // A client rectangle starts at 0, 0, so its right and bottom edges are the width and the
    // height.
    RECT r{};
    return GetClientRect(VideoPanel(), &r) ? r.right : 0;
  }
  int VideoPanelHeight() override {
    RECT r{};
    return GetClientRect(VideoPanel(), &r) ? r.bottom : 0;
  }
  std::wstring GetNameRecord(const std::wstring& titleArtist, const std::wstring& streamKind) override {
    return f_.GetNameRecord(titleArtist, streamKind);
  }
  std::wstring PlayingStreamKind() override { return f_.RadioStreamKind(); }
  bool RecentFilesExist() override { return RecentFiles && RecentFiles(); }
  void ClearRecentFiles() override {
    TRecentFiles* mh = RecentFiles ? RecentFiles() : nullptr;
    if (!mh) return;
    // The emptied list is saved straight away; cleared in memory alone, the old names would still
    // be in the stored copy.
    mh->MH.Clear();
    mh->SaveMH();
  }

  void VideoProps() override {
    // The window is built at the first call and kept, so later calls bring the same one to the
    // front. Its host is made first because the window works through a reference to it.
    if (!videoProps_) {
      videoPropsHost_ = MakeVideoPropsHost(f_);
      videoProps_ = std::make_unique<TfrVideoProps>(*videoPropsHost_);
    }
    videoProps_->ShowInFront(f_.Handle());
  }
  void AudioProps() override {
    // The host lives on the stack, so this depends on the dialog being modal: ShowAudioProps must
    // not return while the window still uses it. The subtitle options below work the same way.
    TAudioPropsHost host(f_);
    ShowAudioProps(f_.Handle(), host);
  }
  void SubtitleProps() override {
    TSubtitleOptionsHost host(f_);
    ShowSubtitleOptions(f_.Handle(), host);
  }
  // The windows it made go with the player.
  void CloseWindows() {
    // The window goes before its host, since it holds a reference to it.
    videoProps_.reset();
    videoPropsHost_.reset();
  }

  // The recent-files list while the playlist's services exist.
  std::function<TRecentFiles*()> RecentFiles;
  // A function and not a pointer, because the feed belongs to the services that PlayListCreated
  // makes and PlayListFreeing frees; a kept pointer would outlive them. Users have to test both
  // the function and its result.
  std::function<THistoryFeed*()> HistoryFeed;
  std::function<void()> OnAdvancedPlaylist;
  int PlayedSeconds() override {
    THistoryFeed* h = HistoryFeed ? HistoryFeed() : nullptr;
    return h ? h->HistorySeconds : 0;
  }
  void SaveInfo() override {
    if (THistoryFeed* h = HistoryFeed ? HistoryFeed() : nullptr) h->SaveIfDue();
  }
  void AdvancedPlaylist() override {
    if (OnAdvancedPlaylist) OnAdvancedPlaylist();
  }

 private:
  // Without a video panel the whole window stands in for it, so the width and height asked for
  // above then describe the window's client area.
  HWND VideoPanel() const { return f_.pnVideo ? f_.pnVideo->Handle() : f_.Handle(); }
  TfrMain& f_;
  TPlayListHost& texts_;
  // Declared before the window that uses it: members are destroyed in reverse order, so the window
  // is gone before its host even when CloseWindows was not called.
  std::unique_ptr<IVideoPropsHost> videoPropsHost_;
  std::unique_ptr<TfrVideoProps> videoProps_;
};

// The executor's grid: the main window's while the playlist exists.
// A renderer switch command changed the executor's copy: the cache and the
// engine take the switches before the engine sends them.
void TMainPlayer::TPlayerTarget::UpdateRendererParams() {
  // The values travel from the executor to the cache and from the cache to the engine. The cache
  // is updated even without an engine, because every opening copies its settings from there and
  // would otherwise bring the old switches back. The method is defined here because it needs the
  // complete TWindowTarget.
  TSettingsCache& c = MainSettings();
  CopyRendererSwitches(o_.windowTarget_->Settings(), c);
  if (!o_.video_) return;
  CopyRendererSwitches(c, o_.video_->Settings);
  o_.video_->UpdateRendererParams();
}

class TMainPlayer::TGridTarget : public IPlayGridTarget {
 public:
  explicit TGridTarget(TfrMain& form) : f_(form) {}
  bool Exists() override { return f_.Grid() != nullptr; }
  // IsWindowVisible also looks at the parent windows, so a grid inside a hidden panel counts as
  // hidden. SearchFilesSelected relies on this to choose between the selected entries and the
  // playing one.
  bool IsVisible() override { return f_.Grid() && IsWindowVisible(f_.Grid()->Handle()); }
  int SelIndex() override { return f_.Grid() ? f_.Grid()->State.SelIndex : -1; }
  bool AnySelected() override {
    const TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    if (!pl || !f_.Grid()) return false;
    // Looks at the entries' own marks and not at the grid's cursor row, which can stand on a row
    // that is not selected. The search ends at the first hit.
    for (int32_t i = 0; i < pl->Count(); ++i)
      if (pl->Entries.At(i)->Selected) return true;
    return false;
  }
  void PlaySelection(bool play) override { Run([&](TPlayGrid& g) { g.PlaySelection(play); }); }
  void Delete() override { Run([](TPlayGrid& g) { g.Delete(); }); }
  void MoveUp() override { Run([](TPlayGrid& g) { g.MoveUp(); }); }
  void MoveDown() override { Run([](TPlayGrid& g) { g.MoveDown(); }); }
  void SelectAll() override { Run([](TPlayGrid& g) { g.SelectAll(); }); }
  void Scrolling() override { Run([](TPlayGrid& g) { g.Scrolling(); }); }
  void Repaint() override { Run([](TPlayGrid& g) { g.Invalidate(); }); }
  bool ShowBookmarks() override { return f_.Grid() && f_.Grid()->State.ShowBookmarks; }
  void SetShowBookmarks(bool on) override { Run([&](TPlayGrid& g) { g.SetShowBookmarks(on); }); }
  void SetFocus() override { Run([](TPlayGrid& g) { ::SetFocus(g.Handle()); }); }
  void SearchFilesSelected() override;

 private:
  // Lets the grid commands above share one test: without a grid the command does nothing. The grid
  // is asked for at each call, so no pointer to it is kept here.
  template <class F> void Run(F f) {
    if (TPlayGrid* g = f_.Grid()) f(*g);
  }
  TfrMain& f_;
};

// Named playlists switch through the playlist in use and the main window.
class TMainPlayer::TManagerHost : public IPlManagerHost {
 public:
  explicit TManagerHost(TMainPlayer& owner) : o_(owner) {}
  void StopIfLoaded() override {
    if (o_.player_ && !o_.player_->LoadedFileName.empty()) o_.form_.Stop();
  }
  bool SavePlayList(const std::wstring& path, std::wstring& why) override {
    TPlayList* pl = List();
    // The last file error is shared by the whole program and would survive from an earlier
    // operation; cleared first, what Saved reads afterwards belongs to this save. With no playlist
    // there is nothing to save, and that counts as success.
    ClearLastFileError();
    return !pl || Saved(pl->SaveToKQP(path), why);
  }
  void LoadPlayList(const std::wstring& path) override {
    TPlayList* pl = List();
    if (!pl) return;
    const TSpareHold spareHold;  // the cleared list's memory waits for the one read next
    // The list is emptied first, since AddFromKQP adds to what is there; without this the two
    // playlists would be joined.
    pl->Clear();
    pl->AddFromKQP(path);
  }
  void ClearPlayList() override {
    if (TPlayList* pl = List()) pl->Clear();
  }
  bool PlayListEmpty() override { return !List() || List()->Count() == 0; }
  bool SaveEmptyTo(const std::wstring& path, std::wstring& why) override {
    ClearLastFileError();
    // A temporary list with no entries is written, so the playlist in use is not touched. It gets
    // the same host because a playlist needs one to work with.
    return Saved(TPlayList(o_.listHost_.get()).SaveToKQP(path, true), why);
  }
  bool MoveFileTo(const std::wstring& from, const std::wstring& to, std::wstring& why) override {
    // With no flags the move refuses a target that exists and does not turn into a copy when the
    // target lies on another volume. The reason has to be read at once, as the next system call
    // may replace it.
    if (MoveFileExW(from.c_str(), to.c_str(), 0)) return true;
    why = SystemReason(GetLastError());
    return false;
  }
  bool CopyFileTo(const std::wstring& from, const std::wstring& to, std::wstring& why) override {
    // TRUE makes the copy fail when the target exists, so a playlist already stored under that
    // name is not overwritten.
    if (CopyFileW(from.c_str(), to.c_str(), TRUE)) return true;
    why = SystemReason(GetLastError());
    return false;
  }
  void SetLatest(const std::wstring& path) override {
    if (Core && Core->Prefs) Core->Prefs->WriteString(L"Playlist.LatestActivePlaylist", path);
  }
  void Changed() override {
    o_.form_.ShowPlayList(true, true);
    if (TPlayGrid* g = o_.form_.Grid()) g->Scrolling();
    o_.form_.SetCaption(L"");
  }

 private:
  static TPlayList* List() { return Core ? Core->PlayList.get() : nullptr; }
  // A refused save that wrote nothing (a read-only file) has no file error.
  static bool Saved(bool ok, std::wstring& why) {
    if (!ok) why = LastFileErrorText().empty() ? SystemReason(ERROR_ACCESS_DENIED) : LastFileErrorText();
    return ok;
  }
  TMainPlayer& o_;
};

// The skip-list dialog's view of the player and the playing file's list.
class TMainPlayer::TAutoSeekHost : public IAutoSeekHost {
 public:
  explicit TAutoSeekHost(TMainPlayer& owner) : o_(owner) {}
  bool FileLoaded() override { return o_.player_ && !o_.player_->LoadedFileName.empty(); }
  int64_t PositionMs() override { return o_.player_ ? o_.player_->GetPosition() : 0; }
  int64_t DurationMs() override { return o_.player_ ? o_.player_->GetDuration() : 0; }
  void SeekTo(int64_t ms) override {
    if (FileLoaded()) o_.player_->SeekTo(ms);
  }
  TPlayEntry* PlayingEntry() override {
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    return pl ? pl->GetPlayingEntry() : nullptr;
  }
  // Returns the form's own list and not a copy, so the dialog's edits are in force at once.
  // ShowAutoSeek calls SkipListEdited afterwards to tell the form about them.
  TSkipIntervals& List() override { return o_.form_.SkipList; }

 private:
  TMainPlayer& o_;
};

// The folder mode's and the browsers' view of the main window and the player.
class TMainPlayer::TFolderHost : public IFolderModeHost {
 public:
  explicit TFolderHost(TMainPlayer& owner) : o_(owner) {}
  HWND Owner() override { return o_.form_.Handle(); }
  TPanel* PlayListPanel() override { return o_.form_.pnPlayList; }
  void ShowPlaylistParts(bool visible) override {
    // Hiding takes away the grid and both bottom strips. Showing brings the second strip back only
    // when its preference is on, so a search box the user closed stays closed. The panel is
    // realigned after these changes, because the space the parts share depends on which of them
    // are visible.
    TfrMain& f = o_.form_;
    if (TPlayGrid* g = f.Grid()) ShowWindow(g->Handle(), visible ? SW_SHOW : SW_HIDE);
    if (f.pnPlayListBottom) f.pnPlayListBottom->SetVisible(visible);
    if (f.pnPlayListBottom2)
      f.pnPlayListBottom2->SetVisible(visible && Core && Core->Prefs && Core->Prefs->ReadBool(L"Playlist.SearchBoxVisible"));
    if (f.pnPlayList) f.pnPlayList->Realign();
    if (visible) f.RepaintGrid();
    // Its refresh runs once the mode has been entered.
    if (!visible)
      if (TTimer* t = f.FindTimer(L"tmrAdvDirUpdate")) t->SetEnabled(true);
  }
  TPlayList* List() override { return Core ? Core->PlayList.get() : nullptr; }
  CXMLPrefs* Prefs() override { return Core ? Core->Prefs.get() : nullptr; }
  std::wstring PrefsDir() override { return Core ? Core->GetPrefsDir(false, false) : std::wstring(); }
  std::wstring Text(const std::wstring& key) override { return LangStr(key); }
  std::wstring LoadedFileName() override { return o_.form_.LoadedFileName(); }
  int PlayerState() override { return o_.form_.GetPlayerState(); }
  void Stop() override { o_.form_.Stop(); }
  void Replay() override { o_.form_.Play(-1, true); }
  void PowerOffAction() override { o_.form_.ExecutePowerOffSchedulerAction(); }
  // The playlist's live switch (stored as "PlayList.ShuffleOn" when the player ends).
  bool Shuffle() override { return ShuffleOn; }
  // Asked of the window target and not of the form, because without a button on the form the state
  // is kept in the target's base class.
  bool Repeat() override { return o_.windowTarget_->IsButtonDown(kSlotRepeat); }
  bool RepeatOneFile() override { return Prefs() && Prefs()->ReadBool(L"Playlist.RepeatOneFile"); }
  void Command(int id) override {
    if (CommandCenter) CommandCenter->ProcessCommand(id);
  }
  bool PlaylistVisible() override { return o_.form_.PlayListVisible(); }
  bool WindowUsable() override { return IsWindowVisible(Owner()) && !IsIconic(Owner()); }
  void RefreshCaption() override { o_.form_.SetCaption(L""); }
  TListColours Colours() override {
    TListColours c;
    if (TPlayGrid* g = o_.form_.Grid()) {
      c.Background = g->Colors.Background;
      c.Text = g->Colors.Text;
      c.Playing = g->Colors.TextSel;
      c.SelBG = g->Colors.SelBG;
      c.Audio = g->Colors.Audio;
      c.FontName = g->Look().FontName;
      c.FontSize = g->Look().FontSize;
    }
    if (o_.form_.spPlayList) c.Splitter = o_.form_.spPlayList->Color;
    return c;
  }
  // Hands out the cache's own flag for writing. Whoever changes it has to call AdvDirFlagChanged
  // afterwards, or the controller and the executor keep their old copies until the next settings
  // pass.
  bool& AdvDirFlag() override { return MainSettings().stAdvDir; }
  void AdvDirFlagChanged() override { o_.ReadSettings(); }
  int PlayListWidth() override { return o_.form_.pnPlayList ? o_.form_.pnPlayList->Width() : 0; }
  void SetPlayListWidth(int width) override { o_.form_.SetPlaylistWidth(width); }
  int WindowWidth() override {
    RECT w{};
    GetWindowRect(Owner(), &w);
    return w.right - w.left;
  }
  int MinWidthPL() override { return MainSettings().MinWidthPL; }
  bool PlayListKeepsWidth() override {
    const TSettingsCache& st = MainSettings();
    return st.stMinAudioList && !SameText(o_.form_.CurSkinName(), st.stSkinA);
  }
  bool PlaylistExternal() override { return MainSettings().stPlaylistExternal; }
  void LoadCover(const std::wstring& file) override { o_.form_.LoadCover(file); }
  void HideMouseZone() override { o_.form_.HideMouseZoneOSD(); }
  int GridRow() override { return o_.form_.Grid() ? o_.form_.Grid()->State.SelIndex : -1; }
  // Selecting scrolls the row into view; the grid's own scrolling would put
  // the cursor back on the play position.
  void SelectGridRow(int row) override {
    if (TPlayGrid* g = o_.form_.Grid()) g->SelectItem(row);
  }
  bool OpeningFile() override { return kq::PlayFileBusy; }
  // The open command's one-shot flag: taken (cleared) by the first addition.
  bool TakeOneAdd(bool& flagVP) override {
    if (!Core || !Core->Executor) return false;
    TOpenFlags& f = Core->Executor->OpenFlags();
    // Only OneAdd is used up; flagVP is read and stays for OpenedToPlay. After an open command the
    // first call gives true and the second false. Without an executor flagVP is not written at
    // all.
    flagVP = f.flagVP;
    const bool one = f.OneAdd;
    f.OneAdd = false;
    return one;
  }
  bool OpenedToPlay() override { return Core && Core->Executor && Core->Executor->OpenFlags().flagVP; }
  TColor SkinColour(const wchar_t* ref, int row, TColor fallback) override {
    COLORREF c = 0;
    return o_.form_.SkinColor(ref, row, c) ? static_cast<TColor>(c) : fallback;
  }
  bool StayOnTop() override { return o_.windowTarget_->IsButtonDown(kSlotOnTop); }
  void SetStayOnTop(bool on) override { o_.form_.SetStayOnTop(on); }
  void LoadSubtitle(const std::wstring& file) override {
    // A subtitle can join only an open file. The new stream is appended at the end, so its index
    // is the count less one: with two streams before, the count becomes 3 and index 2 is chosen.
    if (!o_.video_ || LoadedFileName().empty()) return;
    o_.video_->SubsLoadExternal(file);
    o_.video_->SetSubsStream(o_.video_->GetSubsStreamsCount() - 1, -1);
  }
  TPopupMenu* ContextMenu() override { return o_.form_.pmFull; }
  bool ShowHintPL() override { return MainSettings().stShowHintPL; }
  // The calls go through the interface the playlist's grid itself reports to, so dragging and
  // clicking in the folder list moves the window and runs the mouse actions just as in the grid.
  void DragStart() override { static_cast<IPlayGridSink&>(o_.form_).GridMoveWindow(); }
  void DragMove() override { static_cast<IPlayGridSink&>(o_.form_).GridDragWindow(); }
  void GridPress(int button, bool leftHeld) override {
    static_cast<IPlayGridSink&>(o_.form_).GridMouseDown(button, leftHeld);
  }
  void GridRelease(int button, bool leftHeld) override {
    static_cast<IPlayGridSink&>(o_.form_).GridMouseUp(button, leftHeld);
  }
  std::wstring CommandKey(int id) override { return CommandCenter ? CommandCenter->GetCommandKey(id) : std::wstring(); }
  void FolderSettingsStored() override {
    TSettingsCache& c = MainSettings();
    // Only the two colour switches are taken over, directly from the preferences, so they act
    // without a full settings pass.
    if (CXMLPrefs* p = Prefs()) {
      c.stUserAdvDirColor = p->ReadBool(L"PLDir.UserAdvDirColor");
      c.stAdvDirDaysColor = p->ReadBool(L"PLDir.AdvDirDaysColor");
    }
  }

 private:
  TMainPlayer& o_;
};

// The playlist's windows over the main window: delete files, jump to file,
// the playlist manager. A closed window is freed at the next call.
class TMainPlayer::TWindowsTarget : public IWindowsTarget {
 public:
  explicit TWindowsTarget(TMainPlayer& owner) : o_(owner), managerHost_(owner) {}
  // PlayListFreeing calls this before the list, the services and the controller go, because these
  // windows work on them. The manager's window is freed before the manager it shows, and the
  // separate playlist stores its place while it still exists. A window waiting in retired_ goes as
  // well, without its timer.
  void CloseAll() {
    FreeOpenUrlWindow();
    jump_.reset();
    managerWindow_.reset();
    manager_.reset();
    history_.reset();
    if (advPlaylist_) advPlaylist_->SavePlace();
    advPlaylist_.reset();
    retired_.reset();
  }
  void ShowScheduler(bool) override { o_.form_.ShowScheduler(); }
  void ShowHistory(bool askSort, int sortKind) override {
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    if (!pl || !Core->Prefs || !o_.services_) return;
    THistoryFeed& feed = o_.services_->History();
    TSettingsCache& c = MainSettings();
    // The window is built once and used again. It holds pointers into the settings cache and the
    // feed, so CloseAll has to free it before the services that own the feed are reset.
    if (!history_) {
      THistoryShared shared;
      shared.RazdelText = c.HistoryRazdelText;
      shared.RazdelFilter = c.HistoryRazdelFilter;
      shared.SortTyp = &c.stSortTyp;
      shared.PlayTimeHistory = &c.stPlayTimeHistory;
      shared.HistoryFile = feed.HistoryFile();
      shared.HistoryDetFile = feed.HistoryDetFile();
      shared.Recording = &feed.Settings;
      shared.MediaIdOf = [this](TPlayEntry& e) {
        // The id is looked up when the window asks, since the store may be gone by then or know
        // nothing of the entry; both cases give an empty id.
        TXMLNode* n = o_.mediaSets_ ? o_.mediaSets_->GetOrCreateInfoFn(&e, L"") : nullptr;
        return n ? n->Attr(L"id") : std::wstring();
      };
      shared.DialogHints = [](TForm& f) { UseDialogHintColors(f); };
      history_ = std::make_unique<TfrmHistory>(*pl, *o_.listHost_, *Core->Prefs, shared);
    }
    history_->ShowModal(o_.form_.Handle(), askSort, sortKind);
    // The settings dialog may have changed what the feed records.
    const std::wstring folder = feed.Settings.stHistoryPath;
    // The folder is taken as a copy beforehand and handed back, because Load fills the same object
    // it came from. The settings pass that follows carries what the dialog changed to the
    // controller and the executor.
    feed.Settings.Load(*Core->Prefs, folder);
    o_.ReadSettings();
  }
  bool AdvPlaylistExists() override { return advPlaylist_ != nullptr; }
  bool AdvPlaylistVisible() override { return advPlaylist_ && advPlaylist_->Visible(); }
  void AdvPlaylistSelectionToGrid() override {
    if (advPlaylist_) advPlaylist_->SelectionToGrid();
  }
  void AdvPlaylistFollowsGridSelection() {
    if (advPlaylist_) advPlaylist_->UpdateSelected(true);
  }
  void AdvPlaylistVolumeFollows(int volume) override {
    if (advPlaylist_) advPlaylist_->SetVolumeBar(volume);
  }
  // A hidden list takes it when it is activated.
  void AdvPlaylistTakesMaxVolume() {
    if (advPlaylist_ && advPlaylist_->Visible()) advPlaylist_->TakeMaxVolume();
  }
  void AdvPlaylistTakesSkinColors() {
    if (advPlaylist_) advPlaylist_->TakeSkinColors();
  }
  void AdvPlaylistShuffleRefresh() override {
    if (advPlaylist_) advPlaylist_->ShuffleFollows();
  }
  void AdvPlaylistShowsPlaying() {
    if (advPlaylist_) advPlaylist_->UpdateSelected(false);
  }
  void AdvPlaylistToFront() override {
    if (advPlaylist_) advPlaylist_->ToFront();
  }
  void AdvPlaylistTotals() override {
    if (advPlaylist_) advPlaylist_->OnPlayListChange();
  }
  // Entries added one by one (a list read, a folder) refresh the totals
  // once the adding is over, not once an entry.
  void AdvPlaylistTotalsSoon() {
    // The first call of a burst sets a timer and later ones return here: 500 entries added in one
    // go lead to one refresh. The timer speaks only through the message loop, and ShowProgress
    // lets nothing but paint messages through, so the refresh does not cut into a list being read.
    if (!advPlaylist_ || totalsOwner_ == this) return;
    totalsOwner_ = this;
    SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      // The mark is cleared before the refresh runs, so a change made during it can queue another
      // one. It is static because a timer procedure has no parameter that could carry the object;
      // a null here means the object went in the meantime.
      TWindowsTarget* owner = std::exchange(totalsOwner_, nullptr);
      if (owner) owner->AdvPlaylistTotals();
    });
  }
  // Shows the separate playlist window, or hides and frees the shown one.
  void AdvancedPlaylist() {
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    if (!pl || !Core->Prefs) return;
    // One method serves as a switch: an existing window is closed and a missing one is made.
    // Callers that want a definite state, such as ShowExternalPlaylist, therefore compare with
    // AdvPlaylistExists first.
    if (advPlaylist_) {
      // Freed once the handler that asked has returned.
      advPlaylist_->Hide();
      if (!o_.form_.PlayListVisible()) LatchPlaylistButton(false);
      // The request can come from the window's own Close or Escape callback, which lives inside
      // the window; freeing it here would destroy the function still running. It is moved aside,
      // so that it counts as gone at once, and a timer frees it from the message loop.
      retired_ = std::move(advPlaylist_);
      retiring_ = this;
      SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (retiring_) retiring_->FreeRetired();
      });
      return;
    }
    // A window still waiting for its timer is freed now, before the new one is made. When the
    // timer then fires it finds nothing left to free.
    retired_.reset();
    TAdvPlaylistHost h;
    h.Texts = o_.listHost_.get();
    h.Prefs = Core->Prefs.get();
    h.Grid = o_.form_.Grid();
    h.MainWindow = o_.form_.Handle();
    h.MainForm = &o_.form_;
    // The callbacks hold this object and not the controller or the grid, so each call tests what
    // exists at that moment. The object has to outlive the window, which CloseAll sees to.
    h.PlayerState = [this] { return o_.form_.GetPlayerState(); };
    h.MaxVolume = [this] { return o_.player_ ? o_.player_->MaxVolume() : 100; };
    h.SetVolume = [this](int32_t v) {
      if (o_.player_) o_.player_->SetVolume(v);
    };
    // The close box runs the playlist command while the playlist button is
    // down, so the button comes up with the window; otherwise it only goes.
    h.Close = [this] {
      // The two ways differ in who lifts the button. With the docked list hidden and the button
      // down, the playlist command closes the window and handles the button too; calling the
      // switch directly would leave that command out.
      if (!o_.form_.PlayListVisible() && o_.form_.CommandDown(206) && Core)
        Core->Cmd(206);
      else
        AdvancedPlaylist();
    };
    h.Escape = [this] { AdvancedPlaylist(); };
    h.Command = [](int id) {
      if (Core) Core->Cmd(id);
    };
    h.KeyCommand = [](WORD key) {
      // Shift 1, Alt 2, Ctrl 4.
      unsigned mods = 0;
      // GetKeyState returns a negative number while a key is held, as the top bit is the sign. The
      // values are added as bits: Shift and Ctrl together give 1 | 4 = 5. The key text made from
      // them is looked up among the commands, and 0 means no command has that key.
      if (GetKeyState(VK_SHIFT) < 0) mods |= 1;
      if (GetKeyState(VK_MENU) < 0) mods |= 2;
      if (GetKeyState(VK_CONTROL) < 0) mods |= 4;
      const std::wstring text = KeyText(key, mods);
      return CommandCenter && !text.empty() ? CommandCenter->GetCommandID(text) : 0;
    };
    // The executor's target is looked up at each press and not stored, because it can change or be
    // missing while the window is open.
    auto app = [] { return Core && Core->Executor ? Core->Executor->Executor().t.app : nullptr; };
    h.AddFiles = [app] {
      if (IAppActionsTarget* a = app()) a->PlayListAddFiles();
    };
    h.AddFolder = [app] {
      if (IAppActionsTarget* a = app()) a->PlayListAddFolder();
    };
    h.Import = [app] {
      if (IAppActionsTarget* a = app()) a->PlayListOpenFiles();
    };
    h.Export = [app] {
      if (IAppActionsTarget* a = app()) a->PlayListSaveAs();
    };
    h.MuteDown = [this] { return o_.form_.MuteDown(); };
    h.ShuffleOn = [] { return ShuffleOn; };
    // Position and duration both become 0 without a loaded file, so the window's time bar returns
    // to its start after a stop.
    h.Position = [this] { return o_.player_ && !o_.player_->LoadedFileName.empty() ? o_.player_->GetPosition() : 0; };
    h.Duration = [this] { return o_.player_ && !o_.player_->LoadedFileName.empty() ? o_.player_->GetDuration() : 0; };
    h.SeekTo = [this](int64_t ms) {
      if (o_.player_ && !o_.player_->LoadedFileName.empty()) o_.player_->SeekTo(ms);
    };
    h.PositionText = [this](int64_t pos, int64_t dur) { return o_.form_.AdvPlaylistPositionText(pos, dur); };
    h.SkinColors = [this](TGridColors& c) { o_.form_.AdvPlaylistSkinColors(c); };
    h.PopupMenu = [this] { o_.form_.ShowPlaylistPopup(); };
    h.Models = Core->MdlMgr.get();
    advPlaylist_ = TfrAdvPList::Create(*pl, h);
    // The creation can fail, and the button is latched only for a window that exists; otherwise it
    // would stay down with nothing to close.
    if (advPlaylist_ && !o_.form_.PlayListVisible()) LatchPlaylistButton(true);
  }
  // With the docked list hidden the playlist button stands for this window:
  // down while it is up, so the next press closes it.
  void LatchPlaylistButton(bool down) {
    // The button and the model hold the state separately, so both are set here, as in
    // ShuffleChanged.
    o_.form_.SetCommandDown(206, down);
    if (Core && Core->MdlMgr) Core->MdlMgr->SetSInt32(L"Window.PlayList", down ? 1 : 0);
  }

  void FreeRetired() { retired_.reset(); }
  // A timer already set fires even after this object is gone. Clearing the two static pointers, if
  // they point here, makes the timer procedures find null and leave.
  ~TWindowsTarget() override {
    if (retiring_ == this) retiring_ = nullptr;
    if (totalsOwner_ == this) totalsOwner_ = nullptr;
  }
  void ShowDelFiles(bool dontShow) override {
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    TPlayGrid* g = o_.form_.Grid();
    if (!pl || !g || !Core->Prefs) return;
    CXMLPrefs& p = *Core->Prefs;
    TDeleteFilesSettings s;
    s.RecycleBin = p.ReadBool(L"DeleteFilesDialog.RecycleBin");
    // The caller's argument and not the preference decides whether the question is skipped this
    // time. The dialog may change both switches in s, and they are written back after it has
    // returned.
    s.DontShow = dontShow;
    s.DeleteLog = p.ReadString(L"Nastr.PL.HistoryDeleteFile");
    s.LogUnicode = p.ReadBool(L"Nastr.PL.HistoryUnicode");
    RunDeleteFiles(o_.form_.Handle(), *pl, *g, s);
    p.WriteBool(L"DeleteFilesDialog.RecycleBin", s.RecycleBin);
    p.WriteBool(L"DeleteFilesDialog.DontShow", s.DontShow);
  }
  void ShowAutoSeek() override {
    // The host is a local, which holds only because the dialog has ended when ShowAutoSeek
    // returns. The kq:: is needed to reach the free function of the same name.
    TAutoSeekHost host(o_);
    kq::ShowAutoSeek(o_.form_.Handle(), host);
    // Saving the list here would undo the file the dialog just wrote from
    // rows it was closed on without applying.
    o_.form_.SkipListEdited();
    // The playlist's and the main window's own copies of the switches.
    if (Core && Core->PlayList && Core->Prefs) Core->PlayList->UpdateSettings(*Core->Prefs);
    if (Core && Core->Prefs) {
      MainSettings().stLoadOE = Core->Prefs->ReadBool(L"OnOpen.LoadOE");
      MainSettings().stAutoSaveOE = Core->Prefs->ReadBool(L"OnOpen.AutoSaveOE");
    }
  }
  void ShowFilters() override {
    if (CKQPlayerVideo* v = o_.form_.AttachedVideo()) ShowFilterGraph(o_.form_.Handle(), *v);
  }
  void ShowCustomAR() override {
    TCustomRatioHost h;
    h.Model = o_.form_.VideoModel();
    // Without an engine the host keeps its default picture size, and the dialog opens all the
    // same.
    if (CKQPlayerVideo* v = o_.form_.AttachedVideo()) {
      TVideoFormat format{};
      v->GetVideoImageInfo(format);
      h.VideoWidth = format.width;
      h.VideoHeight = format.height;
    }
    h.ClearHeldGesture = [this] { o_.form_.State.flagDown = false; };
    ShowCustomRatio(o_.form_.Handle(), h);
  }
  void ShowJumpToFile() override {
    TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
    if (!pl) return;
    // There is one such window at a time: an open one is brought to the front, a closed one is
    // freed here and replaced. It is not freed when it closes because it would then be destroying
    // itself.
    if (jump_ && !jump_->Closed()) {
      SetForegroundWindow(jump_->Handle());
      return;
    }
    jump_.reset();
    const TGridColors colors = o_.form_.Grid() ? o_.form_.Grid()->Colors : TGridColors{};
    const TGridLook look = o_.form_.Grid() ? o_.form_.Grid()->Look() : TGridLook{};
    jump_ = TfrJumpToFile::Show(o_.form_.Handle(), *pl, *o_.listHost_, colors, look);
  }
  bool ShowOpenURL(bool addToPlaylist) override { return ShowOpenUrlWindow(addToPlaylist); }
  void ShowPlManager() override {
    if (!Core || !Core->Prefs) return;
    if (managerWindow_ && !managerWindow_->Closed()) {
      SetForegroundWindow(managerWindow_->Handle());
      return;
    }
    // The old window goes before the manager is replaced in the next line, because it still refers
    // to the old manager. The new manager reads the name of the latest playlist before the window
    // is shown, so the window can start from it.
    managerWindow_.reset();
    manager_ = std::make_unique<TPlaylistManager>(Core->GetPrefsDir(false, false), managerHost_);
    manager_->Latest = Core->Prefs->ReadString(L"Playlist.LatestActivePlaylist");
    // The place it had when last closed, kept across runs; a size that is
    // not a number gives the least.
    CXMLPrefs& p = *Core->Prefs;
    // Missing or unreadable coordinates become -1 and a missing size 0, so a first run differs
    // from a stored place such as 0, 0, which is a valid corner of the screen.
    bounds_.Left = StrToIntDef(p.ReadString(L"Playlist.List.L_PL_Left"), -1);
    bounds_.Top = StrToIntDef(p.ReadString(L"Playlist.List.L_PL_Top"), -1);
    bounds_.Width = StrToIntDef(p.ReadString(L"Playlist.List.L_PL_Width"), 0);
    bounds_.Height = StrToIntDef(p.ReadString(L"Playlist.List.L_PL_Height"), 0);
    const int fontSize = o_.form_.Grid() ? o_.form_.Grid()->Look().FontSize : 11;
    managerWindow_ = TfrPlManager::Show(o_.form_.Handle(), *o_.listHost_, *manager_, bounds_, fontSize);
    if (managerWindow_) {
      managerWindow_->OnClosed = [](const TPlManagerBounds& b) {
        // The window can be closed while the program is ending, so the core and its preferences
        // are tested again here and not assumed from the time of opening. Nothing is captured, as
        // the bounds come in as the argument.
        if (!Core || !Core->Prefs) return;
        Core->Prefs->WriteInteger(L"Playlist.List.L_PL_Width", b.Width);
        Core->Prefs->WriteInteger(L"Playlist.List.L_PL_Height", b.Height);
        Core->Prefs->WriteInteger(L"Playlist.List.L_PL_Left", b.Left);
        Core->Prefs->WriteInteger(L"Playlist.List.L_PL_Top", b.Top);
      };
    }
  }

  // Folder mode and the full-screen browsers.
  bool FolderModeBuilt() override { return Panel().Built(); }
  void ToggleAdvDir(bool on) override { Panel().Toggle(on); }
  void SwitchAdvDir(bool on) override { Panel().Toggle(on, false); }
  void AdvDirBuild() override { Panel().Build(); }
  void AdvDirShow() override { Panel().Show(); }
  void AdvDirPlaySelected() override { Panel().PlaySelected(); }
  void AdvDirNext() override { Panel().Next(); }
  void AdvDirPrev() override { Panel().Prev(); }
  void AdvDirGoToFolder(const std::wstring& folder) override { Panel().GoToFolder(folder, -1); }
  void AdvDirDeleteSelected() override { Panel().DeleteSelected(); }
  void AdvDirToggleFoldersPanel() override { Panel().ToggleFoldersPanel(); }
  void AdvDirTakeShownFolder() override { Panel().TakeShownFolder(); }
  void RadioOnOff() override { Panel().RadioOnOff(false); }
  // Commands 51 and 277 in folder mode: a new station file in the folder shown.
  void ShowStationAddUrl() override { EditStationFile(o_.form_.Handle(), false); }
  // The folder mode's station file editor: a new file, or the selected one.
  static void EditStationFile(HWND owner, bool selected) {
    TFolderModePanel& p = Panel();
    // Without a folder there is nowhere to put a new file or to look for the selected one, so the
    // editor does not open.
    if (p.Folder().empty()) return;
    TStationFolder target;
    target.folder = p.Folder();
    const std::wstring current = p.SelectedFile();
    if (selected) target.editing = current;
    for (const std::wstring& f : p.Files())
      if (!SameText(p.Folder() + f, current)) target.others.push_back(p.Folder() + f);
    target.select = [](const std::wstring& file, bool reread) {
      // The folder is read again before the file is looked up, because a file just created is not
      // in the list until then.
      if (reread) Panel().Refresh();
      Panel().LocateFile(file);
    };
    RunStationFileEditor(owner, target);
  }
  // The twenty favourite folders over the folder mode's list.
  void ShowFavourites() override {
    TFavoriteHost host;
    host.folder = [] { return Panel().Folder(); };
    host.goTo = [](const std::wstring& folder) {
      // The drive is chosen first, then the folder on it. Whether the result is a drive's root is
      // read from the folder actually shown: "D:\" has three characters, with the colon and
      // backslash in place, and switches the subfolder list off; "D:\Films\" switches it on.
      Panel().SelectFavoriteDrive(folder);
      Panel().GoToFolder(folder, -1);
      // At a drive's root the list above the files offers the drives.
      const std::wstring& shown = Panel().Folder();
      Panel().SetSubfolderList(!(shown.size() == 3 && shown[1] == L':' && shown[2] == L'\\'));
    };
    host.filesMenu = [this](TControl* owner) { return o_.form_.ShowFavoritesFilesMenu(owner); };
    ShowFavoriteFolders(host);
  }
  bool FileBrowserExists() override { return TFileBrowserTV::Files() != nullptr; }
  void ShowFileBrowserTV() override { TFileBrowserTV::Show(*o_.folderHost_, false); }
  void FileBrowserOpenSelected() override {
    if (TFileBrowserTV* b = TFileBrowserTV::Files()) b->OpenSelected();
  }
  void FileBrowserCancel() override {
    if (TFileBrowserTV* b = TFileBrowserTV::Files()) b->Cancel();
  }
  void FileBrowserAddToList() override {
    if (TFileBrowserTV* b = TFileBrowserTV::Files()) b->AddToList();
  }
  void FileBrowserTVItemNext() override { Step(TFileBrowserTV::Files(), 1, false); }
  void FileBrowserTVItemPrev() override { Step(TFileBrowserTV::Files(), -1, false); }
  void FileBrowserTVDriveNext() override { Step(TFileBrowserTV::Files(), 1, true); }
  void FileBrowserTVDrivePrev() override { Step(TFileBrowserTV::Files(), -1, true); }
  bool SubsBrowserExists() override { return TFileBrowserTV::Subtitles() != nullptr; }
  void ShowSubtitleBrowserTV() override {
    // A subtitle can join only an open file, so without one the browser does not appear.
    if (!o_.form_.LoadedFileName().empty()) TFileBrowserTV::Show(*o_.folderHost_, true);
  }
  void SubsBrowserOpenSelected() override {
    if (TFileBrowserTV* b = TFileBrowserTV::Subtitles()) b->OpenSelected();
  }
  void SubsBrowserCancel() override {
    if (TFileBrowserTV* b = TFileBrowserTV::Subtitles()) b->Cancel();
  }
  void SubsBrowserItemNext() override { Step(TFileBrowserTV::Subtitles(), 1, false); }
  void SubsBrowserItemPrev() override { Step(TFileBrowserTV::Subtitles(), -1, false); }
  void SubsBrowserDriveNext() override { Step(TFileBrowserTV::Subtitles(), 1, true); }
  void SubsBrowserDrivePrev() override { Step(TFileBrowserTV::Subtitles(), -1, true); }

 private:
  static TFolderModePanel& Panel() { return TFolderModePanel::Instance(); }
  static void Step(TFileBrowserTV* b, int delta, bool drives) {
    // The browser commands can arrive after the browser has closed, so a missing one is passed
    // over here for the items and the drives alike.
    if (!b) return;
    if (drives) b->DriveStep(delta);
    else b->ItemStep(delta);
  }

 private:
  TMainPlayer& o_;
  // Declared ahead of the manager that holds a reference to it, so it is destroyed after the
  // manager.
  TManagerHost managerHost_;
  std::unique_ptr<TfrJumpToFile> jump_;
  std::unique_ptr<TfrmHistory> history_;
  std::unique_ptr<TfrAdvPList> advPlaylist_, retired_;
  static inline TWindowsTarget* retiring_ = nullptr;
  static inline TWindowsTarget* totalsOwner_ = nullptr;  // a totals refresh is queued
  std::unique_ptr<TPlaylistManager> manager_;
  std::unique_ptr<TfrPlManager> managerWindow_;
  TPlManagerBounds bounds_;
};

namespace {

// `source` moved to `newName` in its own folder: a name that is not a plain
// file name or is taken is told and nothing moves; a loaded file is stopped
// first. The new full path, empty when nothing moved.
std::wstring MoveToNewName(HWND owner, TPlayListHost& texts, const std::wstring& source,
                           const std::wstring& newName, bool loaded) {
  // The new name is put after the source's own folder: "C:\V\a.mkv" with "b.mkv" gives
  // "C:\V\b.mkv". The name is checked before this path is used for anything, so one containing a
  // folder cannot lead elsewhere. Both checks come before the stop, so a refused name does not
  // interrupt the playback.
  const std::wstring target = ExtractFilePath(source) + newName;
  if (!IsPlainFileName(newName)) {
    MessageBoxW(owner, BadNameText(texts).c_str(), L"Corvalyn", MB_OK | MB_ICONWARNING);
    return {};
  }
  if (FileExists(target)) {
    MessageBoxW(owner, LangStr(L"uRename.Error1").c_str(), L"Corvalyn", MB_OK | MB_ICONWARNING);
    return {};
  }
  // The stop closes the renderer's graph before it returns, so the file is
  // free at once; no wait holds the window.
  if (loaded && CommandCenter) CommandCenter->ProcessCommand(103);
  if (MoveFileW(source.c_str(), target.c_str())) return target;
  // The error code is read directly after the failed move, because building the message and
  // showing it would replace it.
  const std::wstring why = SystemReason(GetLastError());
  MessageBoxW(owner, (LangStr(L"uRename.Error3") + L"\r\n\r\n" + source + L"\r\n" + why).c_str(), L"Corvalyn",
              MB_OK | MB_ICONWARNING);
  return {};
}

}  // namespace

// In folder mode the folder list's selected file; else the selected
// bookmark's title, or the selected entry's file on disk with its title; a
// stream's title only.
void TMainPlayer::TWindowTarget::RenameFileName() {
  TRenameRequest in;
  TRenameAnswer out;
  if (TFolderModePanel& p = TFolderModePanel::Instance(); p.On() && p.Built()) {
    const std::wstring source = p.SelectedFile();
    if (source.empty()) return;
    // A selected station file opens in the station editor.
    const std::wstring ext = LowerCase(ExtractFileExt(source));
    // The extension is lowered first, so ".KQU" is recognised as well. Such a file describes a
    // station, and its editor deals with the name together with the contents.
    if (ext == L".kqu" || ext == L".u") {
      TWindowsTarget::EditStationFile(f_.Handle(), true);
      return;
    }
    in.Mode = TRenameMode::FileName;
    in.Path = source;
    in.Name = ExtractFileName(source);
    // A cancelled dialog and an unchanged name both end here. The second matters because the file
    // would otherwise find itself under the target name and be reported as taken.
    if (!TfrmRename::Show(f_.Handle(), texts_, in, out) || out.NewName == in.Name) return;
    if (!MoveToNewName(f_.Handle(), texts_, source, out.NewName, SameText(source, f_.LoadedFileName())).empty())
      p.Refresh();
    return;
  }
  TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
  TPlayGrid* g = f_.Grid();
  if (!pl || !g) return;
  // The row under the grid's cursor is renamed, not all the selected ones. A cursor on no row
  // gives no entry and ends here.
  TPlayEntry* e = pl->GetEntryByIndex(g->State.SelIndex);
  if (!e) return;
  in.Blocked = e->BlockedTitle;
  in.PlaylistTags = Core->Prefs && Core->Prefs->ReadBool(L"Playlist.Tags");
  // The first selected bookmark takes the request and the entry itself is left alone. Only the
  // bookmark's title changes, so no file is touched and no playback is stopped.
  for (TBookMark& b : e->Bookmarks) {
    if (!b.Selected) continue;
    in.Mode = TRenameMode::BookmarkTitle;
    in.Title = b.Title;
    if (TfrmRename::Show(f_.Handle(), texts_, in, out)) b.Title = out.NewTitle;
    g->Invalidate();
    return;
  }
  const std::wstring source = e->PathFileName;
  if (source.empty()) return;
  const bool stream = source.find(L"://") != std::wstring::npos;
  // An address has no file that could be held open, so a stream never counts as loaded here. For a
  // file the comparison ignores case, as Windows file names do.
  const bool loaded = !stream && SameText(source, f_.LoadedFileName());
  in.Mode = stream ? TRenameMode::UrlTitle : TRenameMode::EntryFileAndTitle;
  in.Path = source;
  in.Name = stream ? std::wstring() : ExtractFileName(source);
  in.Title = e->Title;
  if (!TfrmRename::Show(f_.Handle(), texts_, in, out)) return;
  if (!stream && out.NewName != in.Name) {
    // The typed name stays in the file's own folder.
    const std::wstring target = MoveToNewName(f_.Handle(), texts_, source, out.NewName, loaded);
    // The entry gets the new path only when the file has really moved; after a refusal it keeps
    // pointing at the old one. The title and its block are stored in either case, as they belong
    // to the playlist and not to the file.
    if (!target.empty()) {
      e->PathFileName = target;
      e->FileName = out.NewName;
    }
  }
  e->BlockedTitle = out.Blocked;
  e->Title = out.NewTitle;
  g->Invalidate();
}

bool TMainPlayer::TListHost::RepeatDown() { return o_.windowTarget_->IsButtonDown(kSlotRepeat); }
void TMainPlayer::TEngineHost::VolumeBarTakesMaxVolume() {
  // The engine host is the first adapter built and the windows target a later one, so it is tested
  // before use.
  if (o_.windowsTarget_) o_.windowsTarget_->AdvPlaylistTakesMaxVolume();
}

// State 4 while the speed-play button is latched, whatever the renderer says.
bool TMainPlayer::TEngineHost::SpeedPlayLatched() {
  return o_.windowTarget_ && o_.windowTarget_->IsButtonDown(kSlotSpeedPlay);
}
// The playing entry while the grid is hidden, else the selected ones: an
// address opens in its handler, a file is shown in the file manager.
void TMainPlayer::TGridTarget::SearchFilesSelected() {
  f_.CancelMouseAction();
  TPlayList* pl = Core ? Core->PlayList.get() : nullptr;
  if (!pl) return;
  // Whether the grid is visible decides the choice: the selected entries when it is, the playing
  // one when it is hidden. The list can be empty, and then nothing opens.
  const std::vector<TPlayEntry*> targets = pl->SearchTargets(IsVisible());
  for (const TPlayEntry* e : targets) {
    const std::wstring& path = e->PathFileName;
    if (TSystemHelper::IsURL(path)) {
      ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } else {
      // The quotes keep a path with spaces in one piece. The path goes through
      // ReturnFirstAvailablePath first, so a file that has gone can still lead to a place that
      // exists.
      const std::wstring args = L"/select, \"" + TSystemHelper::ReturnFirstAvailablePath(path) + L"\"";
      LogWrite(L"SearchFilesSelected: explorer " + args);
      ShellExecuteW(nullptr, L"open", L"explorer", args.c_str(), nullptr, SW_SHOWNORMAL);
    }
  }
}

void TMainPlayer::TListHost::OnPlayListChange() {
  // The playlist reports each single change, so the delayed refresh is used; an immediate one
  // would recount the totals for every file of a folder being added.
  if (o_.windowsTarget_) o_.windowsTarget_->AdvPlaylistTotalsSoon();
}

bool TMainPlayer::TListHost::SpeedPlayDown() { return o_.windowTarget_->IsButtonDown(kSlotSpeedPlay); }

TMainPlayer::TMainPlayer(TfrMain& form)
    : form_(form),
      engineHost_(std::make_unique<TEngineHost>(*this, form.Handle())),
      listHost_(std::make_unique<TListHost>(*this)),
      target_(std::make_unique<TPlayerTarget>(*this)),
      windowTarget_(std::make_unique<TWindowTarget>(form, *listHost_)),
      gridTarget_(std::make_unique<TGridTarget>(form)),
      windowsTarget_(std::make_unique<TWindowsTarget>(*this)),
      folderHost_(std::make_unique<TFolderHost>(*this)),
      eventHost_(std::make_unique<TEventHost>(*this)),
      events_(std::make_unique<TRendererEvents>(*eventHost_)) {
  // These callbacks let the form and the window target reach objects that come and go, without
  // knowing their types. Those set on the form capture this object, so Uninstall has to clear them
  // before it goes. The adapters above depend on their order: the list host before the window
  // target, the event host before the event handler. Members are initialised in the order the
  // class declares them, not the order written here.
  form_.DvdCaptionText = [this] { return events_->DvdCaption; };
  windowTarget_->RecentFiles = [this] { return services_ ? &services_->Recent() : nullptr; };
  windowTarget_->HistoryFeed = [this] { return services_ ? &services_->History() : nullptr; };
  windowTarget_->OnAdvancedPlaylist = [this] { windowsTarget_->AdvancedPlaylist(); };
  form_.VolumeBarFollows = [this](int volume) {
    if (windowsTarget_->AdvPlaylistExists()) windowsTarget_->AdvPlaylistVolumeFollows(volume);
  };
  form_.AdvPlaylistTakesSkinColors = [this] { windowsTarget_->AdvPlaylistTakesSkinColors(); };
  form_.AdvPlaylistFollowsGrid = [this](bool listChanged) {
    // A changed list refreshes the totals even in a hidden window, while a changed selection is
    // passed on only to a visible one.
    if (!windowsTarget_->AdvPlaylistExists()) return;
    if (listChanged) windowsTarget_->AdvPlaylistTotals();
    else if (windowsTarget_->AdvPlaylistVisible()) windowsTarget_->AdvPlaylistFollowsGridSelection();
  };
  form_.AdvPlaylistShowsPlaying = [this] {
    if (windowsTarget_->AdvPlaylistVisible()) windowsTarget_->AdvPlaylistShowsPlaying();
  };
  form_.ShowExternalPlaylist = [this](bool show) {
    // AdvancedPlaylist is a switch, so it is called only when the wanted state differs from the
    // present one. Asking to show a window that already exists does nothing, where a plain call
    // would close it.
    if (show != windowsTarget_->AdvPlaylistExists()) windowsTarget_->AdvancedPlaylist();
  };
  form_.ExternalPlaylistShown = [this] { return windowsTarget_->AdvPlaylistVisible(); };
  // The folder panel is one object for the whole program and outlives this one, so Uninstall takes
  // the pointer back.
  TFolderModePanel::Instance().SetHost(folderHost_.get());
}

// The main window may be gone by now (it is deleted after Uninstall): only
// an installed player still touches it.
TMainPlayer::~TMainPlayer() {
  if (installed_) Uninstall();
}

namespace {

// The engine's copy, taken at each open and after every settings pass.
void CopyEngineSettings(const TSettingsCache& c, CXMLPrefs& prefs, TPlayerVideoSettings& s) {
  // Copied field by field because the two types are separate; a new engine setting has to be added
  // here, or it stays at its default. Some names differ, such as MaxVolume and stMaxVolume. This
  // runs at each opening, through SettingsSource, and at each settings pass, through ReadSettings.
  s.stAudioSw_Enabled = c.stAudioSw_Enabled;
  s.stAudioSw_Norm = c.stAudioSw_Norm;
  s.stAudioSw_Regain = c.stAudioSw_Regain;
  s.stAudioSw_Shift = c.stAudioSw_Shift;
  s.stAudioSw_Boost = c.stAudioSw_Boost;
  s.stAudioSw_NormRegainStep = c.stAudioSw_NormRegainStep;
  s.stAudioSw_NormRegainThreshold = c.stAudioSw_NormRegainThreshold;
  s.stAudioSw_NormFactor = c.stAudioSw_NormFactor;
  s.stMaxVolume = c.MaxVolume;
  s.stMaxBoost = c.MaxBoost;
  s.stEnable_Boost = c.stEnable_Boost;
  s.stAviSynthEnabled = c.stAviSynthEnabled;
  s.stDvdLangsMenu = c.stDvdLangsMenu;
  s.stDvdLangsAudio = c.stDvdLangsAudio;
  s.stDvdLangsSubs = c.stDvdLangsSubs;
  s.stSubsFolderUse = c.stSubsFolderUse;
  s.stRendererType = c.stRendererType;
  s.stRendVidVSync = c.stRendVidVSync;
  s.stRendVidAccurVsync = c.stRendVidAccurVsync;
  s.stRendVidAlterVSync = c.stRendVidAlterVSync;
  s.stRendVidFlushGPUBeforeVSync = c.stRendVidFlushGPUBeforeVSync;
  s.stRendVidFlushGPUAfterPresent = c.stRendVidFlushGPUAfterPresent;
  s.stRendVidFlushGPUWait = c.stRendVidFlushGPUWait;
  s.stRendVidFrameTimeCor = c.stRendVidFrameTimeCor;
  s.stRendVidUse16235OR = c.stRendVidUse16235OR;
  s.stKeyFrame = c.stKeyFrame;
  s.stKeyFrameTL = c.stKeyFrameTL;
  s.stShowOSDTotalTime = c.stShowOSDTotalTime;
  s.stAdvSpeedVolume = c.stAdvSpeedVolume;
  s.stProcVolSpeed = c.stProcVolSpeed;
  s.stBatteryEnabled = c.stBatteryEnabled;
  s.stBatteryPos = c.stBatteryPos;
  s.stBatteryTrans = c.stBatteryTrans;
  s.stMouseAllowPreview = c.stMouseAllowPreview;
  s.stRrSavePath = c.stRrSavePath;
  s.stEnableHistory = c.stEnableHistory;
  s.stPortable = c.stAppPortable;
  s.stShadersList = c.stShadersList;
  s.stShadersEnabled = c.stShadersEnabled;
  // The equaliser's values belong to its dialog, not to the cache.
  s.stEqEnabled = prefs.ReadBool(L"AudioSw.Eq.Enabled");
  s.stEqGain = 12;
  // The stored bands are counted from 1 and the array from 0: i = 0 reads "AudioSw.Eq.B1" and i =
  // 9 reads "AudioSw.Eq.B10".
  for (int i = 0; i < 10; ++i) s.stEqB[i] = prefs.ReadInteger(L"AudioSw.Eq.B" + IntToWStr(i + 1));
}

}  // namespace

// The controller's and the executor's copies of the main window's settings
// cache, refreshed after every pass.
void TMainPlayer::AdvPlaylistShowsPlaying() {
  if (windowsTarget_) windowsTarget_->AdvPlaylistShowsPlaying();
}

void TMainPlayer::ReadSettings() {
  // The engine, the controller and the store are tested separately because they come into being at
  // different times; the executor's copy is there from the start. Calling this early is harmless
  // for the missing ones, and PlayListCreated calls it again once the controller exists.
  const TSettingsCache& c = MainSettings();
  // The seek text's total time, speed play's volume and the like act at once, not at the next file.
  if (video_ && Core && Core->Prefs) CopyEngineSettings(c, *Core->Prefs, video_->Settings);
  if (player_) {
    TPlayerSettings& s = player_->Settings;
    s.stOnOpenSeekLastPos = c.stOnOpenSeekLastPos;
    s.stOnOpenApplySettings = c.stOnOpenApplySettings;
    s.stMinMediaDur = c.stMinMediaDur;
    s.stApplyForAudio = c.stUseSeekLastPos_ForAudio;
    // The controller's value is a thousandth of the cache's, so the two must not be copied
    // straight across. The division drops the remainder: 2500 becomes 2, and anything below 1000
    // becomes 0.
    s.stDeltaPos = c.stDeltaPos / 1000;
    s.stOnDoneRewind = c.stOnDoneRewind;
    s.stSaveBCS = c.stVideoSaveBCS;
    s.stRememberStreamSwitch = c.stRememberStreamSwitch;
    s.stSetExternalAsActive = c.stSubsSetExternalAsActive;
    s.stOnOpenFullScreen = c.stOnOpen_FullScreen;
    s.stOnOpenResize = c.stOnOpenResize;
    s.stResizePlayMp3 = c.stResizePlayMp3;
    s.stOnOpenHidePanels = c.stHidePanels;
    s.stOnOpenCenter = c.stOnOpenCenter;
    s.stOnOpenSearchForSimilarFiles = c.stOnOpenSearchForSimilarFiles;
    s.stOnOpenDoDVD = c.stOnOpenDoDVD;
    s.stSessionZoom = c.stSessionZoom;
    s.stEnableHistory = c.stEnableHistory;
    s.stCaptionFromTags = c.stCaptionFromTags;
    s.stTagsUseMediaInfo = c.stTagsUseMediaInfo;
    s.stResetVolumeOnOpen = c.stVolumeResetOnFileOpen;
    s.stResetVolume = c.stVolumeResetLevel;
    s.stMaxVolume = c.MaxVolume;
    s.stAudioSwEnabled = c.stAudioSw_Enabled;
    s.stEnableBoost = c.stEnable_Boost;
    s.stVolumeMaster = c.stVolumeMaster;
    s.stAdvSpeedVolume = c.stAdvSpeedVolume;
    s.stKeySeekItemIndex = c.stKeySeekItemIndex;
    s.stKeySeek = c.stKeySeek;
    s.stKeyJump = c.stKeyJump;
    s.stAdvDir = c.stAdvDir;
    s.stSoundExtFldrUse = c.stSoundExtFldrUse;
    s.stVideoAspectRF = c.stVideoAspectRF;
    s.stVideoAspectRatio = c.stVideoAspectRatio;
    s.stShadersEnabled = c.stShadersEnabled;
    s.stShadersList = c.stShadersList;
  }
  TExecSettings& e = windowTarget_->Settings();
  e.stOnOpenResize = c.stOnOpenResize;
  e.stOnOpenSeekLastPos = c.stOnOpenSeekLastPos;
  e.stAdvSpeedVolume = c.stAdvSpeedVolume;
  e.stReversePlayTime = c.stReversePlayTime;
  e.stEnableHistory = c.stEnableHistory;
  e.stAdvDir = c.stAdvDir;
  // Held between 1 and 50: a stored 0 becomes 1, as the volume keys would otherwise do nothing,
  // and 80 becomes 50. The other values are taken over as they are.
  e.stVolumeStep = std::clamp(c.stVolumeStep, 1, 50);
  e.stAlterSpeedPause = c.stAlterSpeedPause;
  e.stEnableOE = c.stEnableOE;
  e.stRendererType = c.stRendererType;
  // The executor switches these in its own copy, and a settings pass overwrites that copy.
  // UpdateRendererParams therefore writes a switched value into the cache at once, or it would be
  // lost here.
  e.stRendVidVSync = c.stRendVidVSync;
  e.stRendVidAccurVsync = c.stRendVidAccurVsync;
  e.stRendVidAlterVSync = c.stRendVidAlterVSync;
  e.stRendVidFlushGPUBeforeVSync = c.stRendVidFlushGPUBeforeVSync;
  e.stRendVidFlushGPUAfterPresent = c.stRendVidFlushGPUAfterPresent;
  e.stRendVidFlushGPUWait = c.stRendVidFlushGPUWait;
  e.stRendVidFrameTimeCor = c.stRendVidFrameTimeCor;
  e.stRendVidUse16235OR = c.stRendVidUse16235OR;
  e.stOnTopIdx = c.stOnTopIdx;
  e.stPlaylistExternal = c.stPlaylistExternal;
  e.stFocusPL = c.stFocusPL;
  e.stSearchBoxVisible = c.stSearchBoxVisible;
  e.stOSDShowSize = c.stOSDShowSize;
  e.stMinTL = c.stMinTL;
  e.stMinTLWindow = c.stMinTLWindow;
  e.stVideoAspectRF = c.stVideoAspectRF;
  e.stVideoAspectRatio = c.stVideoAspectRatio;
  e.stSubsDelay = c.stSubsDelay;
  e.stPlayTimeHistory = c.stPlayTimeHistory;
  e.stSortTyp = c.stSortTyp;
  // The hash is read only for the features switched on now, not at start-up.
  if (mediaSets_) {
    // The present options are fetched, changed and set again, so an option not named here keeps
    // its value.
    THashOptions o = mediaSets_->Options();
    o.seekLastPos = c.stOnOpenSeekLastPos;
    o.applySettings = c.stOnOpenApplySettings;
    o.enableHistory = c.stEnableHistory;
    o.readHashOnAdd = c.stPlaylistReadHashOnAdd;
    o.useBytes = c.stUseBytes;
    mediaSets_->SetOptions(o);
  }
}


void TMainPlayer::Install() {
  // The mark tells the destructor that the form still holds callbacks into this object. From here
  // on the renderer's events go to events_, which asks EngineReady before touching an engine that
  // may not be there yet.
  installed_ = true;
  form_.SetVideoEventHandler([this] { events_->OnVideoEvent(); });
}

void TMainPlayer::LoadMediaSettings() {
  // Needs the core with its preferences. The options come from the preferences directly and are
  // set before Load, so the store reads its file with the right ones already in force;
  // ReadSettings later replaces them from the cache. PlayListCreated does nothing without this
  // store.
  CXMLPrefs& p = *Core->Prefs;
  mediaSets_ = std::make_unique<TMediaSettings>(Core->GetPrefsDir(false, false));
  THashOptions o;
  o.seekLastPos = p.ReadBool(L"OnOpen.SeekLastPos");
  o.applySettings = p.ReadBool(L"OnOpen.ApplySettings");
  o.enableHistory = p.ReadBool(L"MediaHistory.Enabled");
  o.readHashOnAdd = p.ReadBool(L"Playlist.ReadHashOnAdd");
  o.useBytes = p.ReadInteger(L"Media.UseBytes");
  mediaSets_->SetOptions(o);
  mediaSets_->Load();
}

void TMainPlayer::SaveMediaSettings() {
  // The test for the attribute tells a limit never stored, which gives 384, from a stored one,
  // which is passed on even when it is 0.
  if (mediaSets_ && Core && Core->Prefs)
    mediaSets_->Save(Core->Prefs->ExistAttr(L"Media.MaxCount") ? Core->Prefs->ReadInteger(L"Media.MaxCount") : 384);
}

// A missing renderer library ends the program here.
void TMainPlayer::CreatePlayer() {
  video_ = CreatePlayerVideo(Core->Prefs.get(), engineHost_.get(), Core->GetPrefsDir(false, false),
                             std::make_unique<TCachedRendererPrefs>(MainSettings(), *Core->Prefs));
  // The engine calls this back at each opening, so it sees the cache as it is then and not as it
  // was at creation.
  video_->SettingsSource = [](TPlayerVideoSettings& s) { CopyEngineSettings(MainSettings(), *Core->Prefs, s); };
  // Wraps the engine by reference, so it must be freed before video_, as Uninstall does.
  engine_ = std::make_unique<TPlayerVideoEngine>(*video_);
  form_.VideoHost = engineHost_.get();
  AttachDirectShowHelper(video_.get(), engineHost_.get());
}

TPlayListHost* TMainPlayer::PlayListHost() const { return listHost_.get(); }

void TMainPlayer::InvalidateRendererSetup() {
  if (video_) video_->ClearConfigCache();
}

TExitState TMainPlayer::ExitState() const {
  TExitState st;
  st.fullScreen = form_.IsFullScreen();
  st.repeatDown = windowTarget_->IsButtonDown(kSlotRepeat);
  st.playlistVisible = form_.PlayListVisible();
  st.panelsVisible = form_.ControlPanelShownForGood();
  // Without a playlist panel the width keeps the default of TExitState, so whoever stores the
  // state can see that none was measured.
  if (form_.pnPlayList) st.playlistWidth = form_.pnPlayList->Width();
  if (player_) st.subtitlesHidden = player_->State.SubsHidden;
  // The three picture values are taken only when the helper reports success; otherwise the state
  // keeps its defaults and not the zeros of these locals.
  if (int b = 0, c = 0, s = 0; DshGetBCS(b, c, s)) {
    st.brightness = b;
    st.contrast = c;
    st.saturation = s;
  }
  return st;
}

// The controller works on the playlist, so it starts once the list exists.
void TMainPlayer::PlayListCreated(TPlayList& list) {
  // CreatePlayer and LoadMediaSettings have to run first. Without either, no controller is made
  // and the executor gets no targets, so its commands have no player to act on.
  if (!engine_ || !mediaSets_) return;
  services_ = std::make_unique<TPlayListServices>(form_, *Core->Prefs, *mediaSets_, *video_,
                                                  Core->GetPrefsDir(false, false), Core->PlayerPath());
  // Shown past the busy playlist's gate: the resolver speaks while the entry opens.
  tube_ = MakeLinkResolver([this](const std::wstring& text) { form_.OSDInfoEx(text, 0, 0, false, true, false); });
  player_ = std::make_unique<TPlayer>(*engine_, form_, list, *mediaSets_, *Core->Prefs, &services_->Recent(),
                                      tube_.get());
  // The services and the controller know each other: the controller gets the recent files when it
  // is built, and the services learn of the controller only now, as it did not exist before.
  services_->AttachPlayer(player_.get());
  form_.QueuePlaylistCheck = [this] { services_->Refresh(); };
  form_.RetrieveEntryInfo = [this](TPlayEntry& e) {
    if (services_) services_->RetrieveInfo(e);
  };
  // Runs before the volume ceiling is taken and before the form gets the controller, so neither
  // works with default settings. The callback registered below repeats it after each settings
  // pass, until PlayListFreeing removes it.
  ReadSettings();
  // Created before it had the settings: its ceiling is theirs from the start.
  player_->TakeVolumeCeiling();
  OnMainSettingsUpdated([this] { ReadSettings(); });
  // Mute and repeat are restored from the preferences before the player is attached, so the form
  // already has the right buttons down when it starts to work with the controller.
  form_.SetMuteDown(Core->Prefs->ReadBool(L"FrontEnd.Mute"));
  windowTarget_->SetButtonDown(kSlotRepeat, Core->Prefs->ReadBool(L"Playlist.Repeat"));
  form_.AttachPlayer(player_.get(), video_.get(), &list);
  // The targets are handed over at the end, so a command that arrives through the executor finds
  // the services, the controller and its settings ready.
  if (Core->Executor) {
    Core->Executor->SetPlayerTarget(target_.get());
    Core->Executor->SetMainWindowTarget(windowTarget_.get());
    Core->Executor->SetGridTarget(gridTarget_.get());
    Core->Executor->SetWindowsTarget(windowsTarget_.get());
  }
}

void TMainPlayer::DecoderVersions(std::wstring& ffmpeg, std::wstring& libavcodec) const {
  ffmpeg = video_ ? video_->GetFFMpegVer() : std::wstring();
  libavcodec = video_ ? video_->GetLibAVCVer() : std::wstring();
}

void TMainPlayer::SaveHistoryOnExit() {
  if (services_) services_->SaveHistoryOnExit();
}

void TMainPlayer::PlayListFreeing() {
  // The folder mode is closed first, while its host can still reach the player and the window. The
  // settings callback and the executor's targets go next, so that no command or settings pass
  // arrives during the rest. Only then are the windows closed and the services and the controller
  // freed.
  if (MainSettings().stAdvDir) TFolderModePanel::Instance().Close();
  OnMainSettingsUpdated(nullptr);
  if (Core && Core->Executor) {
    Core->Executor->SetPlayerTarget(nullptr);
    Core->Executor->SetMainWindowTarget(nullptr);
    Core->Executor->SetGridTarget(nullptr);
    Core->Executor->SetWindowsTarget(nullptr);
  }
  windowsTarget_->CloseAll();
  windowTarget_->CloseWindows();
  // The engine stays attached and alive, because it does not depend on the playlist; Uninstall
  // detaches and frees it.
  form_.AttachPlayer(nullptr, video_.get(), nullptr);
  form_.QueuePlaylistCheck = nullptr;
  form_.RetrieveEntryInfo = nullptr;
  services_.reset();
  player_.reset();
}

void TMainPlayer::OpenFromCmdLine(const std::wstring& name, bool hasAdd) {
  TPlayList* list = Core ? Core->PlayList.get() : nullptr;
  if (!list) return LogWrite(L"  (skipped: no playlist)");
  CXMLPrefs& p = *Core->Prefs;
  // A named file goes to the playlist, so the folder view gives way to it; a
  // station's address stays for the station editor of the folder mode.
  if (MainSettings().stAdvDir) {
    TFolderModePanel& folders = TFolderModePanel::Instance();
    std::wstring station;
    // The name counts as a station only when the folder panel is built and finds an address in it.
    // Any other name closes the folder mode and goes on to the playlist below.
    if (folders.Built() && folders.RadioStreamUrl(name, station)) {
      // The station editor asks before anything is saved; posted, so that
      // the program that handed the name over is not kept waiting.
      PendingRadioURL = station;
      LogWrite(L"AdvDir: station address handed over: " + station);
      PostCommand(51);
      return;
    }
    if (folders.Built()) folders.Toggle(false);
  }
  const bool loaded = player_ && !player_->LoadedFileName.empty();
  TPlayEntry* playing = list->GetPlayingEntry();
  // Replacing: the playing file keeps its resume position, then the list goes.
  const TSpareHold spareHold;  // the cleared list's memory waits for the one read next
  // The position can be kept only for an entry with a hash, since the store is keyed by it. It is
  // saved before Clear, which takes the entry away, and the resume offset is taken off it. The
  // pointer is then set to null so that the later test does not look at an entry that has gone.
  if (!hasAdd && p.ReadInteger(L"PlayList.AddReplacing") > 0) {
    if (loaded && playing && mediaSets_ && !playing->Hash64k.empty())
      mediaSets_->UpdatePlayPos(playing->Hash64k,
                                player_->GetPosition() - ResumeOffsetMs(player_->Settings.stDeltaPos));
    list->Clear();
    playing = nullptr;
  }
  // The adding code reports the first entry it makes through this shared record. It starts with
  // state 1 and index -1 for this call, and its index is used below only when the state has become
  // 2.
  FirstAdded = TFirstAdded{1, -1};
  int32_t idx = -1;
  // With this setting at 1, a file already in the list is used again and not added a second time.
  // With another value the name is added even if it is there.
  if (p.ReadInteger(L"OnOpen.SearchForSimilarFiles") == 1) idx = list->GetEntryIndex(name, false);
  if (idx == -1) {
    LogWrite(L"PlayIdx is incorrect");
    const std::vector<std::wstring> files{name};
    // Three answers are tried in turn for the row to play: the entry under the given name, the
    // first one recorded while adding, and the number AddList returned. The later two matter when
    // the name itself does not become an entry, since what was added is then stored under other
    // names. If all fail, idx stays -1 and nothing is played.
    const int32_t added = list->AddList(&files, -1);
    idx = list->GetEntryIndex(name, false);
    if (idx == -1 && FirstAdded.State == 2) idx = FirstAdded.Index;
    if (idx == -1 && added >= 0) idx = added;
    const TPlayEntry* e = list->GetEntryByIndex(idx);
    LogWrite(L"PlayIdx FINAL: " + std::to_wstring(idx) + (e ? L" (" + e->PathFileName + L")" : L""));
  }
  // The record is reset so that a later addition from elsewhere is not taken for part of this one.
  FirstAdded = TFirstAdded{};
  bool noPlay = false;
  // While something plays, an added file leaves the playback alone unless the setting asks
  // otherwise. The index goes back to -1, so the grid's cursor is not moved to the new row either.
  // After a replaced list there is no playing entry, and this does not apply.
  if (!p.ReadBool(L"Playlist.PlayOnAddFromCmdLine") && playing && hasAdd) {
    LogWrite(L"PlayOnAddFromCmdLine = False");
    noPlay = true;
    idx = -1;
  }
  if (!hasAdd && idx >= 0 && player_) {
    LogWrite(L"Replace TRUE and PlayIdx >= 0");
    // Another file is still being opened, and a second opening must not start inside the first.
    // The new entry stays in the list, ready to be played by hand.
    if (list->Playfile_is_Busy) {
      LogWrite(L"Some file in opening process, so add to playlist and leave");
      return;
    }
    // The engine needs no test here, as a controller exists only when the engine does. The old
    // media is closed before the new entry starts.
    if (!player_->LoadedFileName.empty()) video_->StopMedia();
    LogWrite(L"Play Entry");
    list->PlayEntry(idx, -1, true);
  }
  if (hasAdd && idx >= 0 && list->Count() > 0) {
    LogWrite(L"Set SelIndex from PlayIdx");
    // The row is held within the list: index 5 in a list of 3 becomes 2. The entry is marked
    // selected as well as given the cursor, because the two are separate states.
    const int32_t row = std::min(idx, list->Count() - 1);
    listHost_->SetSelIndex(row);
    if (TPlayEntry* e = list->GetEntryByIndex(row)) e->Selected = true;
    listHost_->RepaintGrid();
  } else if (!hasAdd && !noPlay && list->GetPlayingEntry()) {
    HWND main = form_.Handle();
    // A minimised window is restored only when there is a picture to see; a sound file leaves it
    // minimised at this point. PopupWindow is called in both cases.
    if (IsIconic(main) && video_ && video_->HasVideo()) {
      LogWrite(L"Restore");
      ShowWindow(main, SW_RESTORE);
    }
    LogWrite(L"PopupWindow");
    TSystemHelper::PopupWindow(main);
  }
}

void TMainPlayer::StopAtExit() {
  // With an entry playing, the window's own stop runs, so its follow-up work is done as for a stop
  // by hand. Otherwise only the engine is closed, in case it still holds media without an entry.
  if (player_ && !player_->LoadedFileName.empty() && Core && Core->PlayList &&
      Core->PlayList->GetPlayingEntry()) {
    LogWrite(L"Stopping playback!");
    form_.Stop();
  } else if (video_) {
    video_->StopMedia();
  }
}

void TMainPlayer::Uninstall() {
  // Cleared first so that the destructor does not run this a second time. The form's callbacks and
  // the folder panel's host are taken back before any object is freed, because they lead into this
  // object and its parts.
  installed_ = false;
  form_.VolumeBarFollows = nullptr;
  form_.AdvPlaylistTakesSkinColors = nullptr;
  form_.AdvPlaylistFollowsGrid = nullptr;
  form_.AdvPlaylistShowsPlaying = nullptr;
  form_.ShowExternalPlaylist = nullptr;
  form_.ExternalPlaylistShown = nullptr;
  TFolderModePanel::Instance().SetHost(nullptr);
  form_.SetVideoEventHandler(nullptr);
  form_.AttachPlayer(nullptr, nullptr, nullptr);
  form_.QueuePlaylistCheck = nullptr;
  form_.RetrieveEntryInfo = nullptr;
  form_.DvdCaptionText = nullptr;
  services_.reset();
  // The helper lets go of the engine before it is freed. The controller works on the engine
  // wrapper, the wrapper on the video engine, and the controller on the store too, so they go in
  // that order: controller, wrapper, video engine, store. After PlayListFreeing the controller and
  // the services are already null, and their resets do nothing.
  AttachDirectShowHelper(nullptr, nullptr);
  player_.reset();
  engine_.reset();
  video_.reset();
  mediaSets_.reset();
}

}  // namespace kq
