// The window's playback actions: play, pause, stop, speed play and frame
// steps, each leaving the fallback buttons, the state models and the
// on-screen text in line with the player; the controls a file enables, the
// previous/next buttons, stay-on-top and the cursor's visibility.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/AppLogic.h"
#include "commands/ExecutorTargets.h"
#include "commands/CommandTable.h"
#include "commands/ModelManager.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/CursorRules.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "playback/DirectShowHelper.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/VideoPropsModel.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "skin/SkinControls_win.h"
#include "platform/PathText.h"

namespace kq {

namespace {

constexpr UINT_PTR kSpeedVolumeTimer = 0x4B61;  // apart from the form's own timers' ids

std::wstring TrueFalse(bool b) { return b ? L"True" : L"False"; }
int32_t PrefInt(const wchar_t* key) { return Core && Core->Prefs ? Core->Prefs->ReadInteger(key) : 0; }
bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }

void SetModel(const TModelChange& m) {
  if (!Core || !Core->MdlMgr) return;
  if (m.updating) {
    TModelsUpdatingScope scope;
    Core->MdlMgr->SetSInt32(m.name, m.value);
  } else {
    Core->MdlMgr->SetSInt32(m.name, m.value);
  }
}

std::wstring CommandText(int32_t id) { return LangStr(CommandCaptionKey(id)); }

// The fallback button that carries a command; null for none.
THoverButton* ButtonOf(const TfrMain& form, int32_t command) {
  for (int slot = 0; slot < TfrMain::kHoverButtons; ++slot)
    if (THoverButton* b = form.HoverButton(slot); b && b->Command == command) return b;
  return nullptr;
}

}  // namespace

std::wstring TfrMain::DescribeState() const {
  std::vector<int32_t> commands;
  for (int slot = 0; slot < kHoverButtons; ++slot)
    if (const THoverButton* b = HoverButton(slot); b && b->Down()) commands.push_back(b->Command);
  std::sort(commands.begin(), commands.end());
  std::wstring down;
  for (int32_t command : commands) down += (down.empty() ? L"" : L",") + std::to_wstring(command);
  // A file still opening lets messages through: its own play comes later.
  const bool opening = PlayFileBusy || (list_ && list_->Playfile_is_Busy);
  return L"playstate=" + std::to_wstring(const_cast<TfrMain*>(this)->GetPlayerState()) +
         L" pos=" + std::to_wstring(State.FGlobalPos) + L" dur=" + std::to_wstring(State.FGlobalDur) +
         L" down=" + (down.empty() ? L"-" : down) + L" cursor=" + (cursorHidden_ ? L"hidden" : L"shown") +
         L" ticks=" + std::to_wstring(tickCount_) +
         L" tickus=" + std::to_wstring(tickCount_ ? static_cast<int64_t>(1000.0 * tickTotalMs_ / tickCount_) : 0) +
         L" tickmaxus=" + std::to_wstring(static_cast<int64_t>(1000.0 * tickMaxMs_)) +
         L" vol=" + std::to_wstring(player_ ? static_cast<int>(player_->CurVolume()) : -1) +
         L" tray=" + (trayIconShown_ ? L"1" : L"0") + L" ctldbl=" + (State.ControlDblClick ? L"1" : L"0") +
         L" plcolor=" + std::to_wstring(pnPlayList ? static_cast<int64_t>(pnPlayList->Color) : -1) +
         L" opening=" + (opening ? L"1" : L"0") + L" held=" + (State.flagDown ? L"1" : L"0") +
         L" wasinact=" + std::to_wstring(State.appWasInAct) + L" inacttime=" + std::to_wstring(State.inactiveTime) +
         DescribeGridSelection() + DescribePicture() + DescribeMenu();
}

// The grid's focused entry, the first entries of its selection, the list's
// length and its play position.
std::wstring TfrMain::DescribeGridSelection() const {
  if (!playGrid_ || !list_) return {};
  std::wstring marked;
  int32_t shown = 0;
  for (int32_t i = 0; i < list_->Count() && shown < 10; ++i) {
    if (!list_->Entries.At(i)->Selected) continue;
    marked += (shown++ ? L"," : L"") + std::to_wstring(i);
  }
  return L" plsel=" + std::to_wstring(playGrid_->State.SelIndex) + L" plmarked=" + (marked.empty() ? L"-" : marked) +
         L" plcount=" + std::to_wstring(list_->Count()) + L" plpos=" + std::to_wstring(list_->GetPlayPos());
}

// The picture model's zoom and pan, while one exists.
std::wstring TfrMain::DescribePicture() const {
  if (!videoModel_) return {};
  return L" zoom=" + std::to_wstring(videoModel_->Zoom.X) + L" ofsx=" + std::to_wstring(videoModel_->Ofs.X) +
         L" ofsy=" + std::to_wstring(videoModel_->Ofs.Y);
}

bool TfrMain::CommandDown(int32_t command) const {
  const THoverButton* b = ButtonOf(*this, command);
  return b && b->Down();
}

// The executor's toggles by slot read the same buttons.
void TfrMain::SetCommandDown(int32_t command, bool down) {
  if (THoverButton* b = ButtonOf(*this, command)) b->SetDown(down);
}

bool TfrMain::CommandEnabled(int32_t command) const {
  const THoverButton* b = ButtonOf(*this, command);
  return !b || b->Enabled();
}

void TfrMain::SetCommandEnabled(int32_t command, bool enabled) {
  if (THoverButton* b = ButtonOf(*this, command)) b->SetEnabled(enabled);
}

void TfrMain::ApplyPlayStates(TPlayAction action) {
  tick_.LastState = -1;
  tick_.LibraryPauseShown = false;
  const TPlayActionStates& s = StatesAfter(action);
  for (const TDownChange& b : s.buttons) SetCommandDown(b.command, b.down);
  for (const TModelChange& m : s.models) SetModel(m);
}

int64_t TfrMain::GlobalPos() { return State.FGlobalPos; }

// A negative position is the renderer not knowing: the last one stays, so
// asking again cannot recurse through the controller.
void TfrMain::UpdateMainGlobalPos(int64_t pos) {
  if (pos >= 0) State.FGlobalPos = pos;
}

void TfrMain::Play(int bookmark, bool doPlaying) {
  if (PlayFileBusy || (list_ && list_->Playfile_is_Busy)) return;
  LogWrite(L"+TfrMain.Play");
  SkinGlobals().SeekDragging = false;
  exitOnPause_ = false;
  StartPosDurInfoTimer();
  const bool loaded = !LoadedFileName().empty();
  if (loaded) {
    RefreshControlPanelButtons();
  } else if (list_ && list_->Count() == 0) {
    LogWrite(L"PlaylistOpenFiles");
    if (Core) Core->Cmd(50);
    RefreshControlPanelButtons();
  } else if (list_) {
    if (playGrid_ && playGrid_->State.SelIndex >= 0 && list_->GetPlayPos() < 0)
      list_->SetPlayPos(playGrid_->State.SelIndex);
    if (list_->GetPlayPos() < 0) list_->SetPlayPos(0);
    list_->PlayEntry(list_->GetPlayPos(), bookmark, doPlaying);
  }
  // The preview timer follows no DVD when the settings say so.
  if (MainSettings().stOffPreviewInDVD && list_) {
    const TPlayEntry* e = list_->GetPlayingEntry();
    if (e && e->IsDVD) previewAvailable_ = false;
  }
  if (AdvPlaylistShowsPlaying) AdvPlaylistShowsPlaying();
  if (loaded) Win7_UpdateThumbButtons(false);
  // Marks made for another file (durations apart by more than 90 s) go.
  // Not saved: the file they were made for keeps its own.
  if (player_ && SkipList.ForOtherMedia(player_->GetDuration())) {
    SkipList.Items.clear();
    if (pnControl) pnControl->Invalidate();
  }
  TimeLineRule();
  LogWrite(L"-TfrMain.Play");
}

void TfrMain::ShowStoppedState() {
  SetCommandDown(100, false);
  SetCommandDown(101, true);
  SetCommandDown(104, false);
  SetModel({L"App.SuperPlay", 0, false});
  ShowLogo();
}

void TfrMain::RefreshControlPanelButtons() {
  tick_.LastState = -1;
  tick_.LibraryPauseShown = false;
  if (LoadedFileName().empty()) {
    ApplyPlayStates(TPlayAction::PlayNothing);
    if (MainSettings().stAdvSpeedVolume && player_) normalSpeedVolume_ = player_->CurVolume();
    return;
  }
  for (const TDownChange& b : StatesAfter(TPlayAction::PlayLoaded).buttons) SetCommandDown(b.command, b.down);
  LogWrite(L"Fullscreen: " + TrueFalse(IsFullScreen()));
  LogWrite(L"Run");
  if (video_ && video_->GetPlayerState() != 1) video_->PlayMedia();
  LogWrite(L"Set buttons state");
  for (const TModelChange& m : StatesAfter(TPlayAction::PlayLoaded).models) SetModel(m);
  // A start that does not go on in speed play (the list's next file does,
  // once this start is through) leaves no lowered volume behind.
  if (speedVolumeHeld_)
    SetTimer(Handle(), kSpeedVolumeTimer, 0, [](HWND h, UINT, UINT_PTR id, DWORD) {
      KillTimer(h, id);
      if (frMain) frMain->GiveBackSpeedVolume();
    });
}

void TfrMain::GiveBackSpeedVolume() {
  if (speedVolumeHeld_ && player_ && GetPlayerState() != 4 && !LoadedFileName().empty()) SpeedVolume(normalSpeedVolume_);
}

void TfrMain::Pause(bool ignoreDvdMenu) {
  LogWrite(L"TfrMain.Pause");
  const TPlayEntry* entry = list_ ? list_->LoadedEntry() : nullptr;
  if (entry && entry->IsDVD && !ignoreDvdMenu && video_ && video_->dvdIsMenuActive()) {
    LogWrite(L"TfrMain.Pause: Is DVD Menu, exit...");
    return;
  }
  StopPosDurInfoTimer();
  exitOnPause_ = false;
  const int32_t state = GetPlayerState();
  if (state != 3 && state != 0 && video_) {
    video_->PauseMedia();
    exitOnPauseTicks_ = 0;  // a new pause counts from its own start
    exitOnPause_ = MainSettings().stExitOnPause > 0;
    ApplyPlayStates(TPlayAction::Pause);
    TPauseText t;
    t.showPauseTime = PrefBool(L"OSD.ShowPauseTime");
    t.showTotalTime = MainSettings().stShowOSDTotalTime;
    t.showNamePause = MainSettings().stShowNamePause;
    t.position = player_ ? player_->GetPosition() : State.FGlobalPos;
    t.duration = player_ ? player_->GetDuration() : State.FGlobalDur;
    t.fileName = ExtractFileName(LoadedFileName());
    t.commandText = CommandText(101);
    const std::wstring text = PauseOsdText(t);
    if (!text.empty()) OSDInfo(text, 0, false);
  }
  if (AdvPlaylistShowsPlaying) AdvPlaylistShowsPlaying();
  Win7_UpdateThumbButtons(false);
}

void TfrMain::Stop() {
  LogWrite(L"+TfrMain.Stop");
  exitOnPause_ = false;
  StopPosDurInfoTimer();
  if (player_) player_->StopMedia();
  LogWrite(L"Reset states");
  if (list_ && Core && Core->Prefs) Core->Prefs->Write(L"Last.PlayListIdx", list_->GetPlayPos(), false);
  if (player_) player_->LoadedFileName.clear();
  State.FGlobalPos = State.FGlobalDur = 0;
  EnableControls(false);
  SetCommandEnabled(402, true);
  SetCommandEnabled(300, false);
  ApplyPlayStates(TPlayAction::Stop);
  LogWrite(L"Proceed Logo");
  ShowLogo();
  if (MainSettings().stOnTopIdx == 2) SetStayOnTop(false);
  LogWrite(L"Refresh caption");
  SetCaption(L"");
  TimeLineRule();
  if (AdvPlaylistShowsPlaying) AdvPlaylistShowsPlaying();
  LogWrite(L"-TfrMain.Stop");
}

void TfrMain::SpeedPlay(bool forced, int32_t specificSpeed) {
  LogWrite(L"TfrMain.SpeedPlay");
  exitOnPause_ = false;
  const TSettingsCache& st = MainSettings();
  if (!forced && CommandDown(104)) {
    if (DSH()) DSH()->SetRate(1.0, false);
    Play(-1, true);
    if (st.stAdvSpeedVolume && player_ && player_->CurVolume() != normalSpeedVolume_) SpeedVolume(normalSpeedVolume_);
    OSDInfo(CommandText(100), 0, false);
    return;
  }
  if (GetPlayerState() == 3 && !st.stAlterSpeedPause && !PlayFileBusy) {
    Play(-1, true);
    OSDInfo(CommandText(100), 0, false);
  }
  const int32_t rateTenths = PrefInt(L"Video.SpeedPlayRate");
  const double rate = specificSpeed > 0 ? specificSpeed / 10.0 : rateTenths / 10.0;
  speedVolumeChanging_ = true;
  if (DSH()) DSH()->SetRate(rate, true);
  if (GetPlayerState() == 3 && !PlayFileBusy && video_) video_->PlayMedia();
  ApplyPlayStates(TPlayAction::SpeedPlay);
  if (st.stAdvSpeedVolume && player_) {
    if (rateTenths / 10.0 > 3) {
      const int32_t v = static_cast<int32_t>(std::nearbyint(st.stProcVolSpeed * normalSpeedVolume_ / 100.0));
      if (player_->CurVolume() != v) SpeedVolume(v);
    } else if (player_->CurVolume() != normalSpeedVolume_) {
      SpeedVolume(normalSpeedVolume_);
    }
    OSDInfo(CommandText(104) + L": " + Format(L"x%1.1f", rateTenths / 10.0), 0, false);
  }
  speedVolumeChanging_ = false;
  if (AdvPlaylistShowsPlaying) AdvPlaylistShowsPlaying();
  Win7_UpdateThumbButtons(false);
}

// Asked as the player's volume is set. The volume speed play lowered, set
// again (a file's open), is not the user's; setting the normal one back ends it.
bool TfrMain::SpeedSwitchChangingVolume() {
  if (speedVolumeHeld_ && player_ && player_->CurVolume() == normalSpeedVolume_) speedVolumeHeld_ = false;
  return speedVolumeChanging_ || speedVolumeHeld_;
}

// Speed play's volume, which the separate playlist's volume bar shows too.
void TfrMain::SpeedVolume(int32_t volume) {
  speedVolumeHeld_ = volume != normalSpeedVolume_;
  player_->SetVolume(volume);
  if (VolumeBarFollows) VolumeBarFollows(volume);
}

void TfrMain::RestoreState() {
  switch (GetPlayerState()) {
    case 1: Play(-1, true); break;
    case 3: Pause(false); break;
    case 4: SpeedPlay(false, -1); break;
    default: break;
  }
}

void TfrMain::EnableControls(bool value) {
  TEnableInput in;
  in.value = value;
  in.helperPresent = DSH() != nullptr;
  in.fileLoaded = !LoadedFileName().empty();
  in.hasVideo = HasVideo();
  in.hasAudio = DSH() && DSH()->HasAudio;
  in.playlistCount = list_ ? list_->Count() : 0;
  for (const TEnableChange& c : EnabledButtonsFor(in)) SetCommandEnabled(c.command, c.enabled);
}

void TfrMain::RefreshPlaylistButtons() {
  bool prev = true, next = true;
  if (list_) PlaylistNavEnabled(list_->Count(), list_->GetPlayPos(), prev, next);
  SetCommandEnabled(255, prev);
  SetCommandEnabled(254, next);
}

void TfrMain::SetStayOnTop(bool onTop) {
  LogWrite(L"TfrMain.SetStayOnTop(" + TrueFalse(onTop) + L")");
  ShowStayOnTopState(onTop);
  TForm::SetStayOnTop(onTop);
  onTop_ = onTop;
}

void TfrMain::ShowStayOnTopState(bool onTop) {
  SetCommandDown(201, onTop);
  if (Core && Core->MdlMgr && (onTop || Core->MdlMgr->GetModel(L"App.StayOnTop")))
    SetModel({L"App.StayOnTop", onTop ? 1 : 0, true});
}

// One frame forward (or back) from a pause; the quick list of the step
// command may turn it into a seek step.
void TfrMain::FrameStep() {
  if (!CommandEnabled(150) || !video_) return;
  int32_t frames = 1;
  if (Core && Core->Prefs && !Core->Prefs->ReadString(L"Popup.KQC_SEEK_FRAME_STEP.Items").empty() &&
      PrefBool(L"Popup.KQC_SEEK_FRAME_STEP.Enabl")) {
    const int32_t choice = PrefInt(L"Seek.KeySeekItemIndex");
    const bool back = PrefInt(L"Seek.KeySeekTyp") != 0;
    if ((choice >= 2 && choice <= 6) || choice == 10) {
      Core->Cmd(back ? 153 : 152);
      // Two more steps, 300 ms apart, while the window goes on answering.
      if (!back && PrefBool(L"Nastr.SeriesSeek")) {
        seriesSeekLeft_ = 2;
        seriesSeek_.SetInterval(300);
        seriesSeek_.OnTimer = [this](TTimer& t) {
          if (--seriesSeekLeft_ <= 0) t.SetEnabled(false);
          if (Core) Core->Cmd(152);
        };
        seriesSeek_.SetEnabled(true);
      }
      return;
    }
    if (choice == 7 && back) frames = -1;
  }
  SetCommandDown(150, true);
  video_->FrameStep(frames);
  ApplyPlayStates(TPlayAction::AfterFrameStep);
}

void TfrMain::FrameBack() {
  if (!CommandEnabled(150) || !video_) return;
  SetCommandDown(150, true);
  video_->FrameStep(-1);
  ApplyPlayStates(TPlayAction::AfterFrameStep);
}

// The system keeps a show count per thread; the window changes it only when
// its own wish changes, and never loops without bound.
void TfrMain::MouseVisibility(bool visible) {
  if (visible == !cursorHidden_) return;
  if (visible) {
    POINT p{};
    GetCursorPos(&p);
    State.MouseVisibility_CurPos = {p.x, p.y};
  }
  BalanceCursor(visible, [](bool show) { return static_cast<int32_t>(ShowCursor(show ? TRUE : FALSE)); });
  cursorHidden_ = !visible;
}

}  // namespace kq
