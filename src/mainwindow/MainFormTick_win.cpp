// The window's 200 ms tick: a flat list of steps in their fixed order. Work
// dearer than a field read runs on sub-multiples of the tick.
#include <windows.h>

#include "commands/CommandExecutor.h"
#include "commands/ExecutorTargets.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/PlayerLink.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "core/SystemHelperShell.h"
#include "mainwindow/CursorRules.h"
#include "mainwindow/FileInfoWindow_win.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PlaybackButtons.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/TickRules.h"
#include "menu/FullPopupMenu_win.h"
#include "platform/Format.h"
#include "platform/gui/Dialogs.h"
#include "playback/DirectShowHelper.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

bool Playing(int32_t state) { return state != 0 && state != 5; }

}  // namespace

void TfrMain::TimerTimer() {
  if (AppClosing) return;
  LARGE_INTEGER f{}, a{}, b{};
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  TickSteps();
  QueryPerformanceCounter(&b);
  const double ms = 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
  ++tickCount_;
  tickTotalMs_ += ms;
  if (ms > tickMaxMs_) tickMaxMs_ = ms;
}

namespace {

bool Outside(POINT p, const RECT& r) { return p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom; }

}  // namespace

// The mouse half of the tick, from the cursor polled here: much of what it
// follows lies outside the window, where no mouse message comes.
void TfrMain::TickMouseState(bool active) {
  POINT p{};
  if (!active || !GetCursorPos(&p)) return;
  TMainFormState& s = State;
  const TSettingsCache& st = MainSettings();
  // A moved cursor shows again, except in a bare full screen whose time-out ran out.
  if (p.x != s.MouseVisibility_CurPos.X || p.y != s.MouseVisibility_CurPos.Y) {
    if (s.MouseTimeOut > 0 || !IsFullScreen() || ControlPanelVisible() || PlayListVisible() || CaptionBarVisible())
      ResetMouseTimeOut();
    s.MouseVisibility_CurPos = {p.x, p.y};
  }
  RECT w{};
  GetWindowRect(Handle(), &w);
  if (st.stGlobal && (IsFullScreen() || MouseAreaSettings().stGlobalAllRejim) && Outside(p, w))
    EraseAreaFrame(L"TickMouseState: area frame erased");
  if (edtSearch && edtSearch->Handle() && GetFocus() == edtSearch->Handle()) {
    RECT r{};
    GetWindowRect(edtSearch->Handle(), &r);
    if (Outside(p, r)) {
      edtSearchExit();
      ResetPlaylistSearch();
    }
  }
  if (s.SpeedGesture && pnVideo) {
    RECT v{};
    GetWindowRect(pnVideo->Handle(), &v);
    if (Outside(p, v)) {
      s.SpeedLatched = false;
      LeaveSpeedGesture(false);
      ClsFlagSpeed();
    }
  }
  TickFullScreenHover(p);
}

// Full screen: the control panel comes up while the pointer is at the
// bottom edge of the monitor, the playlist at its right edge.
void TfrMain::TickFullScreenHover(POINT p) {
  if (!IsFullScreen() || !pnControl) {
    fsLastHover_ = false;
    return;
  }
  TMonitorInfo m;
  if (!GetNearestMonitorM(m)) return;
  TFullScreenHoverInput in;
  in.fullScreen = true;
  in.hoverCPanel = MainSettings().stHoverCPanel;
  in.controlPanelVisible = ControlPanelVisible();
  in.cpanelHoverShown = cpanelHoverShown_;
  in.playListVisible = PlayListVisible();
  in.cpanelPinned = cpanelPinned_;
  in.x = p.x;
  in.y = p.y;
  in.monitor = {m.Bounds.Left, m.Bounds.Top, m.Bounds.Right, m.Bounds.Bottom};
  in.cpHeight = pnControl->Height();
  in.capHeight = KQCaption ? KQCaption->Height() : 0;
  in.lastHover = fsLastHover_;
  in.hoverCCaption = MainSettings().stHoverCCaption;
  in.alwaysHideCaptionInFS = MainSettings().stControlPanelsState_AlwaysHideCaptionInFS;
  if (in.hoverCCaption && !in.alwaysHideCaptionInFS && p.y <= m.Bounds.Top + in.capHeight) {
    DWORD pid = 0;
    const HWND under = WindowFromPoint(p);
    in.ownWindowUnder = under && GetWindowThreadProcessId(under, &pid) && pid == GetCurrentProcessId();
  }
  RECT wr{};
  GetWindowRect(Handle(), &wr);
  in.window = {wr.left, wr.top, wr.right, wr.bottom};
  if (PlayListVisible()) {
    in.plWidth = pnPlayList->Width();
    in.plHeight = pnPlayList->Height();
    in.plBottomWidth = pnPlayListBottom ? pnPlayListBottom->Width() : 0;
  }
  const TFullScreenHoverResult r = FullScreenHover(in);
  fsLastHover_ = r.lastHover;
  if (r.call) HoverCPanelShow(r.enabled, r.capVis);

  const TSettingsCache& st = MainSettings();
  TPlaylistHoverInput pl;
  pl.fullScreen = true;
  pl.skip = in.controlPanelVisible && !in.cpanelHoverShown;
  pl.showOnMouseEnter = st.stPlayListShowOnMouseEnter;
  pl.enableReg = st.stEnableReg;
  pl.bottomHover = r.lastHover;  // this tick's decision at the bottom edge
  pl.lastHover = fsLastHover_;
  pl.x = p.x;
  pl.y = p.y;
  pl.monitor = in.monitor;
  RECT wb{};
  GetWindowRect(Handle(), &wb);
  pl.window = {wb.left, wb.top, wb.right, wb.bottom};
  pl.minWidthPL = st.MinWidthPL;
  pl.plWidth = pnPlayList ? pnPlayList->Width() : 0;
  pl.plBottomWidth = pnPlayListBottom ? pnPlayListBottom->Width() : 0;
  pl.cpHeight = in.cpHeight;
  pl.capHeight = in.capHeight;
  pl.lastPlVisible = State.lastPlVisible;
  pl.playListVisible = PlayListVisible();
  pl.controlPanelVisible = ControlPanelVisible();
  pl.showedByCmd = State.ShowedByCmd;
  pl.hiddenByCmd = State.HiddenByCmd;
  pl.fsPlayListWasVisible = State.FSPlayListWasVisible;
  if (pl.showOnMouseEnter && Core && Core->Prefs && Core->Prefs->ReadBool(L"Video.DoubleMonitor")) {
    pl.doubleMonitor = true;
    pl.primaryMonitor = m.Bounds.Left == 0 && m.Bounds.Top == 0;
  }
  const TPlaylistHoverResult h = FullScreenPlaylistHover(pl);
  State.ShowedByCmd = h.showedByCmd;
  State.HiddenByCmd = h.hiddenByCmd;
  State.FSPlayListWasVisible = h.fsPlayListWasVisible;
  if (h.show >= 0 && (h.show == 1) != PlayListVisible()) ShowPlayList(h.show == 1, true);
  if (h.showPanel) HoverCPanelShow(true, h.panelCaption);
}

void TfrMain::TickSteps() {
  const TSettingsCache& st = MainSettings();
  TTickCounters& t = tick_;
  const bool active = GetForegroundWindow() == Handle();

  if (TickDeferredMinimize(t.TrayToggleTicks)) ToggleMinimize();
  TickActive(t.ActiveTicks, active);
  if (TickDeactivationResume(State.PausedByDeactivation, st.stPauseDeActivation) && GetPlayerState() == 3 && Core)
    Core->Cmd(102);

  if (videoRelayOwed_ && !PlayFileBusy) RelayVideo();
  const bool loaded = !LoadedFileName().empty();
  TPlayEntry* entry = loaded && list_ ? list_->GetPlayingEntry() : nullptr;
  // A pause holds the position: the engine is asked once a second, and at
  // once after any playback action or seek.
  const bool quiet = t.LastState == 3 && !TickEvery(t.PausedTicks, 4);
  const TTimer* powerOff = FindTimer(L"tmrPowerOff");
  const bool powerOffCounting = powerOff && powerOff->Enabled();
  if (!entry) SkinGlobals().BufferingLevel = 0;
  if (entry && player_ && video_ && !quiet) {
    // The renderer's debug overlay is redrawn on two ticks of three.
    if (video_->DebugOverlay) {
      if (t.DebugOsdTicks >= 2) {
        t.DebugOsdTicks = 0;
        video_->UpdateMessage();
      } else {
        if (t.DebugOsdTicks == 0) video_->UpdateMessage();
        ++t.DebugOsdTicks;
      }
    }
    if (entry->IsURL && TickEvery(State.Tmr_Tryes, 10)) {
      std::wstring title, artist;
      video_->PossibleNewTitleArtist(title, artist);
      if (titlePoll_.IsNew(entry, title)) {
        entry->Title = title;
        SetCaption(L"");
        if (RadioWindowShown()) RadioWindowChangeTitle(title);
      }
    }
    if (!entry->IsDVD) video_->RequestBufferingData(t.NetBufferPercent);
    State.FGlobalPos = player_->GetPosition();
    if (entry->IsURL || t.NetBufferPercent >= 0) player_->UpdateDuration();
    const int32_t buffering = BufferingToShow(t.NetBufferPercent, t.LastShownBuffering);
    // The seek bar marks the part of the stream not buffered yet.
    SkinGlobals().BufferingLevel = t.NetBufferPercent > 0 && t.NetBufferPercent < 100 ? t.NetBufferPercent : 0;
    if (buffering > 0) OSDInfo(Format(LangStr(L"Caption.BufferingData"), buffering), 0, false);
    // Every 12th tick: a file still being written grows.
    if (TickEvery(State.FileDurationUpdate_Tick, 11)) player_->UpdateDuration();
    State.FGlobalDur = SaneDuration(player_->GetDuration());
    // The current bookmark and the power-off countdown stay current.
    if ((!HasVideo() && entry->BookmarksCount > 0) || powerOffCounting) SetCaption(L"");
    if (TickEvery(t.TaskbarProgressTicks, 9) && !entry->IsURL) Win7_UpdateProgress(State.FGlobalDur, State.FGlobalPos);
  } else if (!loaded && powerOffCounting) {
    SetCaption(L"");
  }
  // The radio window counts a station's filling in its caption; the radio
  // source's own figure counts before the stream is loaded.
  const TPlayerLink& link = PlayerLink();
  RadioWindowProgressBuf(RadioWindowShown() && link.bufferingPercent ? link.bufferingPercent() : -1);

  if (State.MouseTimeOut >= -300) --State.MouseTimeOut;
  TCursorState cs;
  cs.hideBlocked = State.MouseAction != TMouseAction::maNone || State.CursorHideBlocked;
  cs.fullScreenLayout = IsFullScreen();
  cs.playListVisible = PlayListVisible();
  cs.windowActive = active;
  TickMouseState(active);
  cs.showMouseFSp = st.stShowMouseFSp;
  cs.controlPanelVisible = ControlPanelVisible();
  cs.captionVisible = CaptionBarVisible();
  cs.cpanelHoverShown = cpanelHoverShown_;
  cs.captionHoverShown = captionHoverShown_;
  cs.isFullScreen = IsFullScreen();
  cs.mouseTimeOut = State.MouseTimeOut;
  MouseVisibility(CursorVisibleFor(cs));
  TickMouseZones();

  const int32_t state = quiet && loaded ? 3 : GetPlayerState();
  switch (FaceForLibraryState(t.LastState, state, entry && entry->IsDVD, t.LibraryPauseShown)) {
    case TFaceStep::ShowPaused:
      ApplyPlayStates(TPlayAction::Pause);
      t.LibraryPauseShown = true;
      break;
    case TFaceStep::ShowPlaying:
      ApplyPlayStates(TPlayAction::PlayLoaded);
      break;
    case TFaceStep::None:
      break;
  }
  t.LastState = state;
  if (Playing(state)) {
    // A live stream has no duration: its position is the time it has played.
    if (State.FGlobalDur > 0 && State.FGlobalPos > State.FGlobalDur) State.FGlobalPos = State.FGlobalDur;
  }
  if (pnTL && pnTL->Visible()) Playing(state) ? PlaceTimeLineStrip() : pnTL->Hide();

  if (State.PostponedPlay) {
    State.PostponedPlay = false;
    if (list_) list_->PlayEntry(-1, -1, true);
    Play(-1, true);
    ApplyCmdLineWindowParams();
    cmdLineParamsApplied_ = true;
  }
  // The command line's window switches wait for the first file that plays.
  if (!cmdLineParamsApplied_ && loaded && Playing(GetPlayerState()) && HasVideoModel()) {
    cmdLineParamsApplied_ = true;
    ApplyCmdLineWindowParams();
  }
  if (player_) player_->OnOpenTick(t.NetBufferPercent);
  if (State.MouseTimeIn > 0) --State.MouseTimeIn;

  if (Playing(state)) {
    if (Core && Core->Executor) {
      const TExecutorState& ex = Core->Executor->Executor().s;
      const int64_t back = ABRepeatTarget(ex.abState, State.FGlobalPos, ex.abA, ex.abB);
      if (back >= 0 && player_) player_->SeekTo(back);
    }
    if (Core && Core->Prefs) TickStayOnTop(state);
  }
  // A panel shown by hovering left the video where it was; otherwise it fills the client area again.
  if (!cpanelHoverShown_ && !captionHoverShown_ && pnVideo && pnVideo->Align() != TAlign::Client)
    pnVideo->SetAlign(TAlign::Client);
}

// The playing state, the video and the open dialogs decide.
void TfrMain::TickStayOnTop(int32_t state) {
  TOnTopInput in;
  in.onTopIdx = MainSettings().stOnTopIdx;
  in.fileLoaded = !LoadedFileName().empty();
  in.playerState = state;
  in.fullScreenLayout = IsFullScreen();
  in.onTopButtonDown = CommandDown(201);
  in.isOnTop = onTop_;
  in.blockers.hasVideo = HasVideo();
  // The windows the player must not cover while they are open.
  std::vector<std::wstring> shown;
  for (const auto& entry : ThreadWindows(Handle())) shown.push_back(entry.first);
  if (CoreHooks.configExists && CoreHooks.configExists()) shown.emplace_back(L"KQConfig");
  if (CommonDialogShown(TCommonDialog::Open)) shown.emplace_back(L"KQOpenDialog");
  if (info_ && IsWindowVisible(info_->Handle())) shown.emplace_back(L"KQInfo");
  std::vector<std::wstring>& open = in.blockers.openWindows;
  open = OnTopBlockingWindows(shown);
  // The menu's own mark: a menu closed without a choice still counts until a
  // press on the video or a release on the control panel clears it.
  if (pmFull && pmFull->Visible) open.push_back(L"pmFull");
  if (SelectFolderDialogIsVisible || CommonDialogShown(TCommonDialog::Folder))
    open.push_back(L"SelectFolderDialogIsVisible");
  // The report asks for its file with a save dialog of its own.
  if (reportDialogIsVisible_)
    open.push_back(L"ReportDialogIsVisible");
  else if (CommonDialogShown(TCommonDialog::Save))
    open.push_back(L"PlaylistSaveASDialogIsVisible");
  in.blockers.altPressed = GetKeyState(VK_MENU) < 0;
  std::vector<std::wstring> log;
  switch (OnTopByState(in, tick_.OnTopTicks, log)) {
    case TOnTopStep::PutOnTop: SetStayOnTop(true); break;
    case TOnTopStep::LeaveTop: SetStayOnTop(false); break;
    case TOnTopStep::None: break;
  }
  for (const std::wstring& line : log) LogWrite(line);
}

}  // namespace kq
