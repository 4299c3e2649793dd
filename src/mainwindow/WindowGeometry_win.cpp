// The main window's size and place in every mode: measured here, computed
// by the arithmetic of WindowGeometry.h, then moved.
#include <windows.h>

#include <algorithm>
#include <string>

#include "browse/FolderModePanel_win.h"
#include "commands/AppLogic.h"
#include "commands/ModelManager.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/PanelRules.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/WindowFit.h"
#include "mainwindow/WindowGeometry.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

// Tray-only mode keeps the window off the taskbar through full screen too.
LONG_PTR TaskbarExStyle(int32_t trayUsed) { return trayUsed == 3 ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW; }

// A docked playlist in full screen leaves the picture at least this width.
constexpr int kMinVideoWidth = 200;

int Pref(const wchar_t* key, int fallback) {
  if (!Core || !Core->Prefs || !Core->Prefs->ExistAttr(key)) return fallback;
  return Core->Prefs->ReadInteger(key);
}

TRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK AddMonitor(HMONITOR m, HDC, LPRECT, LPARAM data) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoW(m, &mi))
    reinterpret_cast<TMonitorList*>(data)->push_back(
        {FromRect(mi.rcMonitor), FromRect(mi.rcWork), (mi.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

TMonitorList Monitors() {
  TMonitorList list;
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

TRect VirtualScreen() {
  return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TRect WindowBounds(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return FromRect(r);
}

void MoveTo(HWND h, const TRect& r, UINT extra = 0) {
  SetWindowPos(h, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOCOPYBITS | SWP_DEFERERASE | extra);
}

std::wstring RectText(const wchar_t* label, int l, int t, int w, int h) {
  return std::wstring(label) + L" L=" + std::to_wstring(l) + L" T=" + std::to_wstring(t) + L" W=" +
         std::to_wstring(w) + L" H=" + std::to_wstring(h);
}

}  // namespace

// The helper's flag, or a picture size the engine reports.
bool TfrMain::PictureShown() {
  if (HasVideo()) return true;
  if (!video_ || LoadedFileName().empty()) return false;
  TVideoFormat fmt{};
  video_->GetVideoImageInfo(fmt);
  return fmt.width > 0 && fmt.height > 0;
}

int TfrMain::CaptionHeightShown() const { return KQCaption && KQCaption->Visible() ? KQCaption->Height() : 0; }
int TfrMain::PanelHeightShown() const { return pnControl && pnControl->Visible() ? pnControl->Height() : 0; }

const TMonitorInfo* TfrMain::GetNearestMonitorM(TMonitorInfo& out) {
  const TMonitorList mons = Monitors();
  const int i = NearestMonitorIndex(mons, WindowBounds(Handle()));
  if (i < 0) return nullptr;
  out = mons[i];
  return &out;
}

TRect TfrMain::GetNearestMonitor() {
  return NearestMonitorRect(Monitors(), WindowBounds(Handle()),
                            Bounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
}

TRect TfrMain::GetVideoRect(bool ignorePanelsVisibility) {
  TRect r = WindowBounds(Handle());
  if (pnControl && (ignorePanelsVisibility || pnControl->Visible())) r.Bottom -= pnControl->Height();
  if (KQCaption && (ignorePanelsVisibility || KQCaption->Visible())) r.Top += KQCaption->Height();
  return r;
}

void TfrMain::SetVideoRect(const TRect& wnd, bool ignorePanelsVisibility) {
  videoRect_ = wnd;
  TRect r = wnd;
  if (pnControl && (ignorePanelsVisibility || pnControl->Visible())) r.Bottom += pnControl->Height();
  if (KQCaption && (ignorePanelsVisibility || KQCaption->Visible())) r.Top -= KQCaption->Height();
  LogWrite(L"TfrMain.SetVideoRect: L: " + std::to_wstring(wnd.Left) + L", T: " + std::to_wstring(wnd.Top) +
           L", R: " + std::to_wstring(wnd.Width()) + L", B: " + std::to_wstring(wnd.Height()));
  MoveTo(Handle(), r);
}

void TfrMain::SaveCurrentWindowPosSize() {
  if (!Core || !Core->Prefs) return;
  const TRect r = GetVideoRect(false);
  Core->Prefs->Write(L"FrontEnd.Pos.Left", r.Left, false);
  Core->Prefs->Write(L"FrontEnd.Pos.Top", r.Top, false);
  Core->Prefs->Write(L"FrontEnd.Pos.Right", r.Right, false);
  Core->Prefs->Write(L"FrontEnd.Pos.Bottom", r.Bottom, false);
}

void TfrMain::SaveWindowPlace() {
  // Full screen stored its windowed place on entering it; a minimized
  // window's rectangle is no place on any screen.
  if (fullScreen_ || !Handle() || IsIconic(Handle())) return;
  SaveCurrentWindowPosSize();
}

void TfrMain::PosingWindow(bool originalSz) {
  LogWrite(L"+TfrMain.PosingWindow");
  TStartRequest q;
  q.OriginalSize = originalSz;
  q.Stored = {Pref(L"FrontEnd.Pos.Left", 0), Pref(L"FrontEnd.Pos.Top", 0), Pref(L"FrontEnd.Pos.Right", 0),
              Pref(L"FrontEnd.Pos.Bottom", 0)};
  q.MonitorIndex = Pref(L"OnStart.Monitor", 0);
  q.AlwaysPrimary = Pref(L"OnStart.AlwaysPrMonitor", 1) != 0;
  q.OnLastUsed = Pref(L"OnStart.OnLastUsedMonitor", 0) != 0;
  q.Center = Pref(L"OnStart.Center", 1) != 0;
  q.Resize = Pref(L"OnStart.Resize", 1);
  const TOptiInfo info = SkinInfo();
  RECT wr{};
  GetWindowRect(Handle(), &wr);
  q.InitW = info.InitWidth > 0 ? info.InitWidth : wr.right - wr.left;
  q.InitH = info.InitHeight > 0 ? info.InitHeight : wr.bottom - wr.top;
  LogWrite(RectText(L"PosingWindow1", q.Stored.Left, q.Stored.Top, q.Stored.Width(), q.Stored.Height()));
  const TMonitorList mons = Monitors();
  if (originalSz || q.Resize == 1 || q.Stored.Width() <= 0 || q.Stored.Height() <= 0) {
    if (KQCaption) KQCaption->Show();
    if (pnControl) pnControl->Show();
  }
  q.CaptionH = CaptionHeightShown();
  q.PanelH = PanelHeightShown();
  const TRect v = StartVideoRect(q, mons, [](const std::wstring& line) { LogWrite(line); });
  SetVideoRect(v, false);
  if (MainSettings().stAdvDir && FolderViewActive()) TFolderModePanel::Instance().FitPlayListWidth();
  LogWrite(L"-TfrMain.PosingWindow");
}

void TfrMain::ResizeScaled(int32_t scale, bool showInfo) {
  if (!video_ || !PictureShown()) return;
  LogWrite(L"+TfrMain.ResizeScaled");
  if (BrandBorder) BrandBorder->SetBorder(true);
  maximized_ = false;
  if (fullScreen_) ResizeUser();
  if (showInfo) OSDInfo(Text(L"Video.Zoom") + L" " + std::to_wstring(scale) + L"%", 0, true);
  TVideoFormat fmt{};
  video_->GetVideoImageInfo(fmt);
  const TRect wr = WindowBounds(Handle());
  const TRect vp = pnVideo ? pnVideo->ClientRect() : TRect{};
  const TOptiInfo info = SkinInfo();
  TScaleRequest q;
  q.Scale = scale;
  q.VideoW = fmt.width;
  q.VideoH = fmt.height;
  q.ChromeW = wr.Width() - vp.Width();
  q.ChromeH = wr.Height() - vp.Height();
  if (q.ChromeW < 0) q.ChromeW = info.InitWidth;
  if (q.ChromeH < 0) q.ChromeH = info.InitHeight;
  q.Window = wr;
  const TSettingsCache& st = MainSettings();
  q.MaxW = st.stMaxWidthResize;
  q.MaxH = st.stMaxHeightResize;
  q.LimitMax = !(st.stOnOpen_CenterExpert && !openFile_);
  q.KeepInWorkArea = Pref(L"OnOpen.ResizeMaxInDesktop", 1) != 0 || Pref(L"FrontEnd.DoNotAcrossWorkArea", 0) != 0;
  q.Taskbar = Bounds(State.FTaskbar_Left, State.FTaskbar_Top, State.FTaskbar_Width, State.FTaskbar_Height);
  TMonitorInfo m;
  if (!GetNearestMonitorM(m)) {
    LogWrite(L"TfrMain.ResizeScaled: MONITOR IS NULL!!!");
    return;
  }
  const TRect& wa = m.WorkArea;
  LogWrite(L" => Monitor Width: " + std::to_wstring(wa.Width()) + L", Height: " + std::to_wstring(wa.Height()) +
           L", Left: " + std::to_wstring(wa.Left) + L", Top: " + std::to_wstring(wa.Top) + L", Right: " +
           std::to_wstring(wa.Right) + L", Bottom: " + std::to_wstring(wa.Bottom));
  TRect r = ScaledWindowRect(q, m);
  // The form never gets smaller than its skin and panels allow.
  TCanResizeState c;
  c.Sizing = SizingState();
  const TSize2 n = CanResize({r.Width(), r.Height()}, c);
  r.Right = r.Left + n.W;
  r.Bottom = r.Top + n.H;
  LogWrite(L" => L: " + std::to_wstring(r.Left) + L", T: " + std::to_wstring(r.Top) + L", R.Right: " +
           std::to_wstring(r.Width()) + L", R.Bottom: " + std::to_wstring(r.Height()));
  MoveTo(Handle(), r);
  BringFormsToFront();
  LogWrite(L"-TfrMain.ResizeScaled");
}

void TfrMain::CenterForm() {
  if (seekerClickActive_) return;
  int place = MainSettings().stOnOpenCenter;
  if (openFile_ && MainSettings().stOnOpen_CenterExpert) {
    LogWrite(L"TfrmMain.CenterForm: using CenterExpert");
    place = Pref(L"OnOpen.PosOpenFileOnly", place);
  }
  TMonitorInfo m;
  if (place == 0 || !GetNearestMonitorM(m)) return;
  const TRect wr = WindowBounds(Handle());
  const TRect p = PlaceInWorkArea(place, m.WorkArea, wr.Width(), wr.Height());
  MoveTo(Handle(), p, SWP_NOSIZE);
  LogWrite(L"TfrMain.CenterForm(" + std::to_wstring(p.Left) + L", " + std::to_wstring(p.Top) + L") " +
           std::to_wstring(wr.Width()) + L"x" + std::to_wstring(wr.Height()));
}

// Back to the skin's first size while nothing with a picture plays.
void TfrMain::ResizeCenter() {
  if (PictureShown()) return;
  LogWrite(L"TfrMain.ResizeCenter");
  // A panel shown by hovering in full screen may have left it unaligned.
  if (pnVideo) pnVideo->SetAlign(TAlign::Client);
  const TOptiInfo info = SkinInfo();
  if (info.InitWidth > 0 && info.InitHeight > 0) {
    int h = info.InitHeight;
    if (KQCaption && !KQCaption->Visible()) h -= KQCaption->Height();
    if (pnControl && !pnControl->Visible()) h -= pnControl->Height();
    SetWindowPos(Handle(), nullptr, 0, 0, info.InitWidth, h,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_DEFERERASE | SWP_NOCOPYBITS);
  }
  if (curVisualMode_ == 1) spPlayListMoved();
  // A playlist wider than the smaller window would push the splitter and
  // its own left part out of sight. The panels lie inside the bitmap
  // border, so its holder's width is the room they have.
  if (pnPlayList) {
    RECT holder{};
    GetClientRect(GetParent(pnPlayList->Handle()), &holder);
    const int roomW = holder.right - holder.left;
    const int splitterW = spPlayList ? spPlayList->Width() : 0;
    if (roomW - splitterW < pnPlayList->Width()) {
      LogWrite(L"Correct playlist width");
      SetPlaylistWidth(roomW - (pnVideo ? pnVideo->Width() : 0) - splitterW);
    }
  }
  const bool onTopDown = CommandDown(201);
  if (onTopDown != onTop_) SetStayOnTop(onTopDown);
  videoRect_ = GetVideoRect(false);
  RepaintGrid();
}

void TfrMain::RememberWindowSize(int w, int h) {
  LogWrite(L"+TfrMain.RememberWindowSize");
  const TRect r = WindowBounds(Handle());
  remembered_ = Bounds(r.Left, r.Top, w <= 0 ? r.Width() : w, h <= 0 ? r.Height() : h);
  LogWrite(L"-TfrMain.RememberWindowSize(W: " + std::to_wstring(remembered_.Width()) + L", H: " +
           std::to_wstring(remembered_.Height()) + L")");
}

void TfrMain::RestorePreviousWindowSize() {
  LogWrite(L"TfrMain.RestorePreviousWindowSize");
  if (remembered_.Width() > 0 && remembered_.Height() > 0) MoveTo(Handle(), remembered_);
}

// The work area of the window's monitor, and back.
void TfrMain::ResizeMaximize() {
  // A minimized or hidden player comes back the whole way (tray, playback,
  // the hide command's state) and keeps its layout.
  if (IsMinimized()) {
    Restore();
    return;
  }
  if (HideMode() != 0 && HideMode() != 2) return;
  if (maximized_) {
    if (BrandBorder) BrandBorder->SetBorder(true);
    RestorePreviousWindowSize();
    maximized_ = false;
    // The skin's maximize button lets go with the layout.
    if (Core && Core->MdlMgr) {
      TModelsUpdatingScope updating;
      Core->MdlMgr->SetSInt32(L"App.Maximize", 0);
    }
    return;
  }
  if (fullScreen_)
    ResizeUser();
  else
    RememberWindowSize(-1, -1);
  TMonitorInfo m;
  if (!GetNearestMonitorM(m)) return;
  const TRect& r = m.WorkArea;
  MoveTo(Handle(), r);
  LogWrite(L"Max R.Left=" + std::to_wstring(r.Left) + L" R.Top=" + std::to_wstring(r.Top) + L" R.W=" +
           std::to_wstring(r.Width()) + L" R.H=" + std::to_wstring(r.Height()));
  maximized_ = true;
}

// A relayout paints once, when it is done, where the desktop composes.
HWND TfrMain::RepaintTarget() const { return Handle(); }

void TfrMain::LockWindowRepaint(HWND target) {
  if (State.AeroEnabled && target) SendMessageW(target, WM_SETREDRAW, FALSE, 0);
}

void TfrMain::UnlockWindowRepaint(HWND target) {
  if (!State.AeroEnabled || !target) return;
  SendMessageW(target, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(target, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// Full screen covers the chosen or the nearest monitor; the windowed
// rectangle comes back when it ends.
void TfrMain::ResizeFullScreen() {
  if (fullScreen_ || !Handle()) return;
  // The audio view has no full screen: it maximizes instead.
  if (curVisualMode_ == 1) {
    if (Core)
      Core->Cmd(203);
    else
      ResizeMaximize();
    return;
  }
  SaveCurrentWindowPosSize();
  LogWrite(L"+TfrMain.ResizeFullScreen");
  State.FSPlayListWasVisible = PlayListVisible();
  windowedRect_ = WindowBounds(Handle());
  LockWindowRepaint(RepaintTarget());
  State.bResiseInProgress = true;
  fullScreen_ = true;
  SetHoverDown(5, true);
  videoRect_ = GetVideoRect(false);
  if (BrandBorder) BrandBorder->SetBorder(false);
  CaptionVisibility();
  // The picture alone, unless the panels are to keep their state.
  if (MainSettings().stControlPanelsState_WhenSwitchingModes == 0 && ControlPanelVisible()) TogglePanels(false);
  State.bResiseInProgress = false;
  const TMonitorList mons = Monitors();
  const int pref = Pref(L"Video.MonitorForFullScr", 0);
  LogWrite(L"Monitor count: " + std::to_wstring(mons.size()));
  LogWrite(L"Current monitor: " + std::to_wstring(pref - 1));
  const TRect r = FullScreenRect(mons, windowedRect_, pref, VirtualScreen());
  LogWrite(L"R L=" + std::to_wstring(r.Left) + L", T=" + std::to_wstring(r.Top) + L", R=" + std::to_wstring(r.Right) +
           L", B=" + std::to_wstring(r.Bottom));
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE, WS_EX_TOPMOST | WS_EX_ACCEPTFILES | TaskbarExStyle(State.TrayUsed));
  MoveTo(Handle(), r, SWP_FRAMECHANGED);
  // Keys and the wheel go to the picture that now covers the screen.
  SetForegroundWindow(Handle());
  if (Core && Core->MdlMgr) {
    TModelsUpdatingScope updating;
    Core->MdlMgr->SetSInt32(L"Window.FullScreen", 1);
  }
  // A window larger than the primary screen is cut to it by the first move.
  if (r.Width() > GetSystemMetrics(SM_CXSCREEN) || r.Height() > GetSystemMetrics(SM_CYSCREEN)) {
    LogWrite(L"Additional SetWindowPos call");
    MoveTo(Handle(), r, SWP_FRAMECHANGED);
  }
  TimeLineRule();
  UnlockWindowRepaint(RepaintTarget());
  // An unaligned video panel (panels kept while hovering) still takes the screen.
  if (pnVideo && pnVideo->Align() == TAlign::None) RefreshVideoPanelDimensions();
  RelayVideo();
  LogWrite(L"-TfrMain.ResizeFullScreen");
}

void TfrMain::OnStartResize(bool closedInFullScreen) {
  const TSettingsCache& st = MainSettings();
  const int32_t rule = st.stOnStartReSize;
  if ((rule == 0 && closedInFullScreen) || rule == 2) {
    TMonitorInfo m;
    if (st.stOnStartCenter && GetNearestMonitorM(m)) {
      const TRect wr = WindowBounds(Handle());
      MoveTo(Handle(), PlaceInWorkArea(1, m.WorkArea, wr.Width(), wr.Height()), SWP_NOSIZE);
    }
    Handle_ControlPanelsState_SwitchModes_Before();
    ResizeFullScreen();
    if (!audioSkinLoaded_ && pnPlayList) {
      const int windowW = WindowBounds(Handle()).Width();
      int w = st.WidthPLFS;
      if (windowW - w < kMinVideoWidth) w = windowW - kMinVideoWidth;
      const TRect b = pnPlayList->BoundsRect();
      if (b.Width() != w) pnPlayList->SetBounds(b.Right - w, b.Top, w, b.Height());
    }
  }
  Handle_ControlPanelsState_OnPlayerStart();
}

void TfrMain::NarrowPlaylistAtStart() {
  const TSettingsCache& st = MainSettings();
  if (audioSkinLoaded_ || st.stOnStartReSize != 1 || !pnPlayList) return;
  const TRect b = pnPlayList->BoundsRect();
  const int32_t w = PlaylistWidthAtStart(b.Width(), st.stMinWidthPL, WindowBounds(Handle()).Width());
  if (w < 0) return;
  pnPlayList->SetBounds(b.Right - w, b.Top, w, b.Height());
  if (Core) Core->Cmd(205);
}

void TfrMain::ResizeUser() {
  if (!fullScreen_ || !Handle()) return;
  LogWrite(L"+TfrMain.ResizeUser");
  LockWindowRepaint(RepaintTarget());
  State.bResiseInProgress = true;
  cpanelHoverShown_ = captionHoverShown_ = false;
  fsLastHover_ = false;
  // The panels windowed mode shows come back before the window does, so that
  // it gets back its exact rectangle around them.
  const int32_t rule = MainSettings().stControlPanelsState_WhenSwitchingModes;
  if (!ControlPanelVisible() &&
      (rule == 0 || SwitchModesAfter(rule, false, false, panelMemory_) != TPanelAction::None))
    TogglePanels(false);
  fullScreen_ = false;
  SetHoverDown(5, false);
  // Full screen took the caption bar with the panel; the window shows it again.
  if (MainSettings().stControlPanelsState_AlwaysShowCaptionInWindowed) {
    LogWrite(L"CaptionVisibility");
    CaptionVisibility();
  }
  State.bResiseInProgress = false;
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE, WS_EX_ACCEPTFILES | TaskbarExStyle(State.TrayUsed));
  MoveTo(Handle(), windowedRect_, SWP_FRAMECHANGED | SWP_NOACTIVATE);
  // The playlist goes back to its windowed width (the full-screen switch
  // stored it as it left), leaving the picture its room.
  LogWrite(L"Correct panel sizes");
  TSettingsCache& st = MainSettings();
  st.WidthPLOkno = std::max(Pref(L"Nastr.Size.WidthPLOkno", st.WidthPLOkno), st.stMinWidthPL);
  TWindowedPlaylistInput pl;
  pl.windowW = WindowBounds(Handle()).Width();
  pl.widthPLOkno = st.WidthPLOkno;
  pl.compactAudio = st.stMinAudioList && curVisualMode_ == 1;
  pl.playListVisible = PlayListVisible();
  if (const TWindowedPlaylistWidth w = WindowedPlaylistWidth(pl); w.width) {
    if (w.log) LogWrite(w.log);
    SetPlaylistWidth(*w.width);
  }
  LogWrite(L"SetBorder");
  if (BrandBorder) BrandBorder->SetBorder(true);
  LogWrite(L"Misc");
  if (Core && Core->MdlMgr) {
    TModelsUpdatingScope updating;
    Core->MdlMgr->SetSInt32(L"Window.FullScreen", 0);
  }
  TimeLineRule();
  UnlockWindowRepaint(RepaintTarget());
  RelayVideo();
  LogWrite(L"-TfrMain.ResizeUser");
}

TSizingState TfrMain::SizingState() const {
  TSizingState s;
  const TOptiInfo info = SkinInfo();
  s.PlayListVisible = PlayListVisible();
  s.CompactAudio = MainSettings().stMinAudioList && curVisualMode_ == 1;
  s.CaptionVisible = KQCaption && KQCaption->Visible();
  s.ControlVisible = pnControl && pnControl->Visible();
  s.PlayListW = s.PlayListVisible ? pnPlayList->Width() : 0;
  s.PlayListBottomH = pnPlayListBottom ? pnPlayListBottom->Height() : 0;
  s.CaptionH = KQCaption ? KQCaption->Height() : 0;
  s.ControlH = pnControl ? pnControl->Height() : 0;
  s.SkinMinW = info.MinWidth;
  s.SkinMinH = info.MinHeight;
  s.DeltaH220 = Pref(L"Nastr.Size.DeltaH220", 220);
  return s;
}

// The minimums of the skin and the panels shown, and the nearest monitor's
// size when the window is held to it; no ratio yet.
TCanResizeState TfrMain::CanResizeState(const TMonitorList& mons) {
  TCanResizeState c;
  c.Sizing = SizingState();
  TMonitorCapState mc;
  mc.Monitors = mons;
  mc.Window = WindowBounds(Handle());
  mc.DisableCheckSize = MainSettings().stDisableCheckSize;
  mc.MonitorForFullScr = MainSettings().stMonForFullScr;
  const TMonitorCap cap = MonitorSizeCap(mc);
  c.MonitorW = cap.Size.W;
  c.MonitorH = cap.Size.H;
  c.CapAtMonitor = cap.Cap;
  c.PlayListW = c.Sizing.PlayListW;
  c.PanelsH = CaptionHeightShown() + PanelHeightShown();
  c.MinVideoWidthRule = c.Sizing.PlayListVisible && !c.Sizing.CompactAudio && PictureShown();
  return c;
}

// Every size the window takes, the program's own too, keeps the skin's and
// the shown panels' minimums and the monitor cap. The picture's ratio is
// kept on drags only (OnSizing): a size the program sets is already made
// for the picture, and the lock would take the old panel's size for it.
void TfrMain::FormCanResize(int& width, int& height) {
  if (!KQCaption || !Handle() || IsIconic(Handle()) || !skin_ || !skin_->Builder) return;
  const TMonitorList mons = Monitors();
  if (NearestMonitorIndex(mons, WindowBounds(Handle())) < 0) return;
  const TSize2 n = CanResize({width, height}, CanResizeState(mons));
  width = n.W;
  height = n.H;
}

// A dragged edge: minimums first, then the picture's ratio while it plays.
void TfrMain::OnSizing(int edge, RECT& rc) {
  sizingByWidth_ = SizingByWidth(edge);
  TRect r = ApplySizingMinimum(FromRect(rc), edge, SizingMinimum(SizingState()));
  TCanResizeState c = CanResizeState(Monitors());
  const int state = GetPlayerState();
  TVideoFormat fmt{};
  if (video_ && PictureShown()) video_->GetVideoImageInfo(fmt);
  const bool programResize = programResize_ || (player_ && player_->State.ResizeLock);
  c.AspectLock = !fullScreen_ && !programResize && MainSettings().stARVF && (MainSettings().stARVF_PList || !PlayListVisible()) &&
                 (state == 1 || state == 3 || state == 4) && fmt.width > 0 && fmt.height > 0;
  c.Aspect = fmt.height > 0 ? static_cast<double>(fmt.width) / fmt.height : 0;
  c.ByWidth = sizingByWidth_;
  if (pnVideo) {
    c.PanelW = pnVideo->Width();
    c.PanelH = pnVideo->Height();
  }
  const TSize2 n = CanResize({r.Width(), r.Height()}, c);
  const bool leftEdge = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  const bool topEdge = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  if (leftEdge)
    r.Left = r.Right - n.W;
  else
    r.Right = r.Left + n.W;
  if (topEdge)
    r.Top = r.Bottom - n.H;
  else
    r.Bottom = r.Top + n.H;
  rc = {r.Left, r.Top, r.Right, r.Bottom};
}

// One wheel step of picture zoom around the cursor.
void TfrMain::MMashtab(int dir) {
  const int state = GetPlayerState();
  TVideoFormat fmt{};
  if (video_) video_->GetVideoImageInfo(fmt);
  if (!(state == 1 || state == 3 || state == 4) || fmt.width == 0 || fmt.height == 0 || !pnVideo) return;
  int zx = 100, zy = 100;
  GetZoom(zx, zy);
  POINT cur{};
  GetCursorPos(&cur);
  const bool pointZoom = Pref(L"Mouse.WheelChange.AllowPointZoom", 0) != 0 && cur.x > 0;
  if (pointZoom) ::ScreenToClient(pnVideo->Handle(), &cur);
  const TWheelZoom z = WheelZoomStep(zx, dir, Pref(L"Mouse.WheelChange.DeltaZoom", 10),
                                     Pref(L"Mouse.WheelChange.MaxZoom", 200), Pref(L"Mouse.WheelChange.MinZoom", 50),
                                     pointZoom, cur.x, cur.y, pnVideo->Width(), pnVideo->Height());
  ApplyWheelZoom(z, pointZoom);
  State.ZoomPercent = z.Zoom;
  State.WheelZoomed = z.Zoomed;
  OSDInfo(Text(L"Misc.Zoom") + L": " + std::to_wstring(z.Zoom) + L"%", 0, true);
}

// The bitmap frame around the window, off in full screen.
void TfrMain::ShowBrandBorder(bool on) {
  if (BrandBorder) BrandBorder->SetBorder(on);
}

void TfrMain::SetMaximizedFlag(bool on) { maximized_ = on; }

// The docked playlist keeps its right edge at the window's when its width changes.
int TfrMain::PlaylistWidth() const { return pnPlayList ? pnPlayList->Width() : 0; }

void TfrMain::SetPlaylistWidth(int width) {
  if (!pnPlayList || width <= 0) return;
  const TRect b = pnPlayList->BoundsRect();
  if (b.Width() != width) pnPlayList->SetBounds(b.Right - width, b.Top, width, b.Height());
}

// Left, top, right and bottom of the window on the screen.
std::array<int, 4> TfrMain::WindowPlace() const {
  const TRect r = WindowBounds(Handle());
  return {r.Left, r.Top, r.Right, r.Bottom};
}

void TfrMain::SetWindowPlace(const std::array<int, 4>& r) {
  if (r[2] <= r[0] || r[3] <= r[1]) return;
  MoveTo(Handle(), {r[0], r[1], r[2], r[3]}, SWP_NOACTIVATE);
}

// The window's place and the playlist's width as the user keeps them; the
// folder panel's width is the stored one while folder mode is not built.
void TfrMain::SaveUserWindowSize() {
  if (!Core || !Core->Prefs) return;
  const TRect r = WindowBounds(Handle());
  CXMLPrefs& p = *Core->Prefs;
  p.Write(L"OnUserSize.USLeft", r.Left, false);
  p.Write(L"OnUserSize.USTop", r.Top, false);
  p.Write(L"OnUserSize.USWidth", r.Width(), false);
  p.Write(L"OnUserSize.USHeight", r.Height(), false);
  p.Write(L"OnUserSize.USPLWidth", PlaylistWidth(), false);
  const TFolderModePanel& folders = TFolderModePanel::Instance();
  p.Write(L"OnUserSize.USPnLeftW",
          MainSettings().stAdvDir && folders.Built() ? folders.TreeWidth() : Pref(L"PLDir.PnLeftW", 0), false);
  LogWrite(RectText(L"TfrMain.SaveUserWindowSize", r.Left, r.Top, r.Width(), r.Height()));
}

void TfrMain::LoadUserWindowSize() {
  if (!Core || !Core->Prefs || !Core->Prefs->ExistAttr(L"OnUserSize.USWidth")) return;
  const int l = Pref(L"OnUserSize.USLeft", 0), t = Pref(L"OnUserSize.USTop", 0);
  const int w = Pref(L"OnUserSize.USWidth", 0), h = Pref(L"OnUserSize.USHeight", 0);
  LogWrite(RectText(L"TfrMain.LoadUserWindowSize", l, t, w, h));
  if (w <= 0 || h <= 0) return;
  maximized_ = false;
  MoveTo(Handle(), Bounds(l, t, w, h));
  SetPlaylistWidth(Pref(L"OnUserSize.USPLWidth", PlaylistWidth()));
  TFolderModePanel& folders = TFolderModePanel::Instance();
  if (MainSettings().stAdvDir && folders.Built()) folders.SetTreeWidth(Pref(L"OnUserSize.USPnLeftW", folders.TreeWidth()));
}

}  // namespace kq
