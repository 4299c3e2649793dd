// The caption line of the caption bar and the border, the taskbar title,
// and the playing file's information line on the on-screen display.
#include <windows.h>

#include <algorithm>

#include "browse/FolderModePanel_win.h"
#include "core/CaptionTemplate.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CpuUsage.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/VersionInfo.h"
#include "core/XMLPrefs.h"
#include "mainwindow/CaptionText.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "playback/DirectShowHelper.h"
#include "core/CoreServices_win.h"
#include "playback/InfoTemplate.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

std::wstring Lang(const std::wstring& key) { return LangStr(key); }

// The version the taskbar title carries after the product's name.
std::wstring TitleVersion() {
  return Core && Core->VerInfo ? Core->VerInfo->FormatInfo(L"v{MAJ}.{MIN}{RI}") : std::wstring();
}

}  // namespace

std::wstring TfrMain::CaptionLine() {
  const TSettingsCache& st = MainSettings();
  TCaptionLine in;
  in.fileLoaded = !LoadedFileName().empty();
  in.count = list_ ? list_->Count() : 0;
  in.pos = list_ ? list_->GetPlayPos() : -1;
  // The folder mode's list holds only the file it plays: the folder counts.
  if (st.stAdvDir && FolderViewActive()) {
    const TFolderModePanel& folders = TFolderModePanel::Instance();
    in.count = static_cast<int>(folders.Files().size());
    in.pos = folders.SelectedIndex();
  }
  // Looked up without clamping: a caption must not make an entry the playing one.
  TPlayEntry* e = list_ ? list_->LoadedEntry() : nullptr;
  TCaptionName n;
  n.loadedName = LoadedFileName();
  if (DvdCaptionText) n.dvdCaption = DvdCaptionText();
  if (e) {
    n.hasEntry = true;
    n.entryPath = e->PathFileName;
    n.entryFileName = e->FileName;
    n.entryTitle = e->Title;
    n.isDvd = e->IsDVD;
    n.isUrl = e->IsURL;
    n.isBluRay = e->IsBD;
    n.bdDirName = e->Info().BDDirName;
    n.captionFromTags = st.stCaptionFromTags;
    if (n.captionFromTags && list_) n.tagsText = list_->FormatTags(true, L"", L"", e);
  }
  in.name = CaptionNameFor(n, &State.Caption_from_Playfile);
  // The CPU figure of the last meter tick, while the meter runs.
  const TTimer* cpu = FindTimer(L"tmrCPU");
  if (!cpu || !cpu->Enabled()) cpuText_.clear();
  in.cpuText = cpuText_;
  in.cyclicRestartCount = State.CyclicRestartCount;
  // The engine's flag: a stop or a failed start ends the mark too.
  in.recordingActive = video_ ? video_->RadioRecording
                              : Core && Core->Executor && Core->Executor->Executor().s.radioRecording;
  in.schedulerText = SchedulerCaption();
  if (list_ && list_->IsRepeat()) in.repeatText = L" [" + Lang(L"Caption.RepeatIsOn") + L"]";
  in.dxvaDesc = in.fileLoaded && video_ ? video_->GetDXVADesc() : std::wstring();
  if (Core && Core->VerInfo) in.versionText = Core->VerInfo->FormatInfo(L"{P} v{MAJ}.{MIN}{RI} {beta} {logging}");
  if (e && e->BookmarksCount > 0 && DSH() && !DSH()->HasVideo && DSH()->HasAudio) {
    in.bookmarkCounter = true;
    in.bookmarkCount = e->BookmarksCount;
    in.bookmarkIndex = e->GetBookmarkPlayingIndex(in.fileLoaded, State.FGlobalPos);
  }
  return CaptionLineFor(in);
}

// An empty text rebuilds the line; the window's own text is the taskbar title.
// Before the command line is done and during shut-down it is not touched.
void TfrMain::SetCaption(const std::wstring& s) {
  if (AppClosing || !StartupDone) return;
  const bool loaded = !LoadedFileName().empty();
  std::wstring line;
  if (!loaded && !s.empty()) {
    line = s;
  } else if (!loaded && !heldCaption_.empty()) {
    line = heldCaption_;
  } else {
    line = CaptionLine();
  }
  if (KQCaption && KQCaption->Text() != line) KQCaption->SetText(line);
  if (BrandBorder) BrandBorder->Caption = line;
  std::wstring name;
  if (loaded) {
    TCaptionName n;
    n.loadedName = LoadedFileName();
    if (DvdCaptionText) n.dvdCaption = DvdCaptionText();
    if (TPlayEntry* e = list_ ? list_->LoadedEntry() : nullptr) {
      n.hasEntry = true;
      n.entryPath = e->PathFileName;
      n.entryFileName = e->FileName;
      n.entryTitle = e->Title;
      n.isDvd = e->IsDVD;
      n.isUrl = e->IsURL;
    }
    name = CaptionNameFor(n);
  }
  SetWindowTextW(Handle(), ApplicationTitleFor(name, loaded, TitleVersion()).c_str());
  // The renderer's window, made at an open, stays behind the playlist.
  if (PlayListVisible()) {
    SetWindowPos(spPlayList->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(pnPlayList->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  RepaintGrid();
}

// Shown at once, even while the start is still under way (a long playlist
// loads before the command line is done).
void TfrMain::ShowCaptionText(const std::wstring& text) {
  heldCaption_ = text;
  if (text.empty()) {
    SetCaption(L"");
    return;
  }
  if (KQCaption && KQCaption->Text() != text) KQCaption->SetText(text);
  if (BrandBorder) BrandBorder->Caption = text;
}

std::wstring TfrMain::AdvPlaylistPositionText(int64_t pos, int64_t dur) {
  const TSettingsCache& st = MainSettings();
  TAdvPosState in;
  in.durMs = dur;
  in.posMs = dur > 0 ? std::min(pos, dur) : pos;
  in.streamConnected = player_ && player_->State.RadioStream;
  in.connectedMs = StreamConnectedMs();
  in.removeZeroes = st.stRemoveZeroesOfTime;
  in.audioSkinAtStart = SameText(State.StartSkin, st.stSkinA);
  return AdvPlaylistPosText(in);
}

void TfrMain::ResetCaption() { SetWindowTextW(Handle(), ApplicationTitleFor(L"", false, TitleVersion()).c_str()); }

void TfrMain::SetApplicationTitle(const std::wstring& title) {
  const bool loaded = !LoadedFileName().empty();
  SetWindowTextW(Handle(), ApplicationTitleFor(title, loaded, TitleVersion()).c_str());
}

TInfoLiveState TfrMain::InfoLive() {
  TInfoLiveState live;
  // The row hints ask for this on every new row: they must not make one the playing entry.
  live.PlayingEntry = list_ ? list_->LoadedEntry() : nullptr;
  live.EntryCount = list_ ? list_->Count() : 0;
  live.PlayingIndex = list_ ? list_->GetPlayPos() : -1;
  live.FileLoaded = !LoadedFileName().empty();
  live.Duration = player_ ? player_->GetDuration() : State.FGlobalDur;
  live.Position = player_ && live.FileLoaded ? player_->GetPosition() : State.FGlobalPos;
  live.Volume = player_ ? player_->CurVolume() : 0;
  if (video_ && live.FileLoaded) {
    live.PlaybackRate = video_->GetPlaybackRate();
    live.AudioStreamIndex = video_->GetAudioStreamIndex();
    live.AudioStreamCount = video_->GetAudioStreamsCount();
  }
  live.HasPictureModel = HasVideoModel();
  GetZoom(live.ZoomX, live.ZoomY);
  int32_t rx = 0, ry = 0;
  GetAspectRatio(rx, ry);
  live.FreeProps = rx == -1 && ry == -1;
  // The entry's facts are read on first use, as the playlist's hints do.
  if (RetrieveEntryInfo) live.RetrieveInfo = RetrieveEntryInfo;
  return live;
}

std::wstring TfrMain::FileOSDInfoText(const std::wstring& addStr, bool ignoreDisabledCheck) {
  if (!MainSettings().stOsdInfoStrEnabled && !ignoreDisabledCheck) {
    LogWrite(L"TfrMain.FileOSDInfo: Exit");
    return {};
  }
  LogWrite(L"TfrMain.FileOSDInfo");
  TPlayEntry* e = list_ ? list_->LoadedEntry() : nullptr;
  if (!e) {
    LogWrite(L"TfrMain.FileOSDInfo: Exit (entry is nil)");
    return {};
  }
  if (e->IsURL) {
    LogWrite(L"TfrMain.FileOSDInfo: Exit (entry is URL)");
    return {};
  }
  const TInfoLiveState live = InfoLive();
  const std::wstring tmpl = Core && Core->Prefs ? Core->Prefs->ReadString(L"OSD.InfoStr") : std::wstring();
  const std::wstring text = ExpandInfoTemplate(tmpl, e, false, false, live);
  if (!text.empty()) {
    LogWrite(L"Show Info");
    OSDInfoEx(addStr.empty() ? text : text + L"\r\n\r\n" + addStr, 0, 0, MainSettings().stRendererType == 2, false,
              true);
  }
  return text;
}

}  // namespace kq
