// The control panel and the caption bar: shown by hovering, by the user's
// toggle and by the rules applied at a file's start and around a switch of
// layout; the video keeps its size and moves clear of the taskbar.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Core.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/SettingsCache.h"
#include "playback/Player.h"

namespace kq {

namespace {

std::wstring TrueFalse(bool b) { return b ? L"True" : L"False"; }

TMainRect ScreenRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

void TfrMain::TimeLineRule() {
  const TSettingsCache& st = MainSettings();
  if (!pnTL || !st.stMinTL) return;
  const bool show =
      TimeLineVisibleFor(st.stMinTL, IsFullScreen(), st.stMinTLWindow, ControlPanelVisible(), st.MinTLAllowed,
                         GetPlayerState());
  if (show) PlaceTimeLineStrip();
  if (show != pnTL->Visible()) show ? pnTL->Show() : pnTL->Hide();
}

// The strip lies along the video's bottom edge, above the picture, with the
// played part on its left.
void TfrMain::PlaceTimeLineStrip() {
  if (!pnTL || !pnVideo || !MainSettings().stMinTL || !MainSettings().MinTLAllowed) return;
  const TRect v = pnVideo->BoundsRect();
  const int h = minTlLook_.height;
  for (auto [part, colour] : {std::pair{pnTL_Left, minTlLook_.colorLeft}, std::pair{pnTL_Right, minTlLook_.colorRight}})
    if (part->Color != TColor(colour)) {
      part->Color = TColor(colour);
      part->Invalidate();
    }
  const TRect want = kq::Bounds(v.Left, v.Bottom - h, v.Width(), h);
  if (!(pnTL->BoundsRect() == want)) pnTL->SetBounds(want);
  const int64_t dur = State.FGlobalDur;
  const int played = dur > 0 ? static_cast<int>(std::llround(static_cast<double>(v.Width()) *
                                                            static_cast<double>(std::clamp<int64_t>(State.FGlobalPos, 0, dur)) /
                                                            static_cast<double>(dur)))
                             : 0;
  if (pnTL_Left->Width() != played) pnTL_Left->SetBounds(0, 0, played, h);
  pnTL->BringToFront();
}

void TfrMain::RelayVideo() {
  if (!player_) return;
  videoRelayOwed_ = PlayFileBusy;
  if (!videoRelayOwed_) player_->UpdateVideo();
}

void TfrMain::ResetMouseTimeOut() { State.MouseTimeOut = MainSettings().stTimeOut * 5; }

void TfrMain::WireTimeLineStrip() {
  // X along the whole strip: the rest starts where the played part ends.
  auto stripX = [this](const TControl& part, int x) { return part.Tag == 2 ? x + pnTL_Left->Width() : x; };
  for (TPanel* part : {pnTL_Left, pnTL_Right}) {
    part->OnMouseDown = [this, stripX](TControl& sender, TMouseButton, TShiftState, int x, int) {
      ResetMouseTimeOut();
      stripLastX_ = stripX(sender, x);
      stripSeekPending_ = 1;
      StripSeekTo(stripLastX_);
      stripDragging_ = true;
    };
    part->OnMouseMove = [this, stripX](TControl& sender, TShiftState, int x, int) {
      ResetMouseTimeOut();
      if (!stripDragging_) return;
      const int sx = stripX(sender, x);
      if (sx == stripLastX_) return;
      stripSeekPending_ = 1;
      StripSeekTo(sx);
      stripLastX_ = sx;
    };
    part->OnMouseUp = [this](TControl&, TMouseButton, TShiftState, int, int) {
      stripDragging_ = false;
      stripSeekPending_ = 1;
    };
  }
}

void TfrMain::StripSeekTo(int x) {
  if (LoadedFileName().empty() || !player_ || stripSeekPending_ != 1) return;
  const int64_t dur = player_->GetDuration();
  if (dur != 0 && pnTL && pnTL_Left) {
    const int w = pnTL->Width();
    LogWrite(L"TfrMain.StripSeekTo(" + std::to_wstring(x) + L" of " + std::to_wstring(w) + L")");
    player_->SeekTo(StripSeekTarget(x, w, dur));
    // The played part shows the new place at once, not at the next tick.
    const int64_t pos = std::clamp<int64_t>(player_->GetPosition(), 0, dur);
    const int played = static_cast<int>(std::llround(static_cast<double>(w) * static_cast<double>(pos) /
                                                     static_cast<double>(dur)));
    if (pnTL_Left->Width() != played) pnTL_Left->SetBounds(0, 0, played, pnTL->Height());
  }
  stripSeekPending_ = 0;
}

void TfrMain::HoverCPanelShow(bool enabled, bool capVis) {
  const TSettingsCache& st = MainSettings();
  THoverInput in;
  in.enableReg = st.stEnableReg;
  in.regTopZone = regs_.Zones[2].En;     // "Mouse.Reg.En2"
  in.regBottomZone = regs_.Zones[4].En;  // "Mouse.Reg.En4"
  in.controlPanelVisible = ControlPanelVisible();
  in.captionVisible = CaptionBarVisible();
  in.cpanelPinned = cpanelPinned_;
  in.playListVisible = PlayListVisible();
  in.audioSkinLoaded = audioSkinLoaded_;
  in.alwaysHideCaptionInFS = st.stControlPanelsState_AlwaysHideCaptionInFS;
  in.hoverCCaption = st.stHoverCCaption;
  in.cpanelHoverShown = cpanelHoverShown_;
  in.captionHoverShown = captionHoverShown_;
  const THoverResult r = HoverCPanel(in, enabled, capVis);
  if (!r.act) return;
  LogWrite(L"TfrMain.HoverCPanelShow(" + TrueFalse(enabled) + L", " + TrueFalse(capVis) + L")");
  // In full screen the picture makes room for the panel: the renderer's
  // window would paint over a panel laid on top of it.
  if (pnVideo) pnVideo->SetAlign(r.alignVideo || IsFullScreen() ? TAlign::Client : TAlign::None);
  if (pnControl) r.controlPanel ? pnControl->Show() : pnControl->Hide();
  TimeLineRule();
  cpanelHoverShown_ = r.cpanelHoverShown;
  captionHoverShown_ = r.captionHoverShown;
  if (KQCaption && KQCaption->Visible() != r.caption) r.caption ? KQCaption->Show() : KQCaption->Hide();
  if (IsFullScreen()) {
    // The picture is placed anew in the panel's new size before the panels paint over the old one.
    if (!LoadedFileName().empty()) RelayVideo();
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // Panels shown over an unaligned picture stay above it.
  if (pnVideo) pnVideo->SendToBack();
  MapOSD();
  if (osd_) osd_->Update();
}

void TfrMain::CaptionVisibility() {
  LogWrite(L"+TfrMain.CaptionVisibility");
  const TSettingsCache& st = MainSettings();
  const bool v = CaptionVisibleFor(ControlPanelVisible(), IsFullScreen(),
                                   st.stControlPanelsState_AlwaysShowCaptionInWindowed,
                                   st.stControlPanelsState_AlwaysHideCaptionInFS);
  if (KQCaption && KQCaption->Visible() != v) v ? KQCaption->Show() : KQCaption->Hide();
  LogWrite(L"-TfrMain.CaptionVisibility");
}

void TfrMain::ToggleCPanel() {
  LogWrite(L"TfrMain.ToggleCPanel");
  if (cpanelHoverShown_ && pnControl) {
    pnControl->Hide();
    cpanelHoverShown_ = false;
  }
  if (captionHoverShown_ && KQCaption) {
    KQCaption->Hide();
    captionHoverShown_ = false;
  }
  TogglePanels(false);
  if (!LoadedFileName().empty()) RelayVideo();
  TimeLineRule();
}

// Windowed, the video keeps its size: the window grows or shrinks around it
// and moves up when the panel would cover the video's lower edge.
void TfrMain::TogglePanels(bool inheritVideoRect) {
  LogWrite(L"+TfrMain.TogglePanels");
  if (!pnControl) return;
  const bool show = !ControlPanelVisible();
  auto panelSwitch = [&] {
    show ? pnControl->Show() : pnControl->Hide();
    CaptionVisibility();
    if (!show) State.LastPlayListState = PlayListVisible();
    ShowPlayList(show && State.LastPlayListState, false);
  };
  if (IsFullScreen() || !pnVideo) {
    panelSwitch();
  } else {
    const TMainRect& stored = State.VideoRect;
    const bool haveStored = stored.Right > stored.Left;
    TVideoShiftInput in;
    in.vr = inheritVideoRect && haveStored ? stored : ScreenRect(pnVideo->Handle());
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &mi);
    in.workArea = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
    in.monitor = {mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom};
    panelSwitch();
    const TSettingsCache& st = MainSettings();
    in.cpHeight = pnControl->Height();
    in.capHeight = KQCaption ? KQCaption->Height() : 0;
    in.captionVisible = CaptionBarVisible();
    in.arvf = st.stARVF;
    in.alwaysShowCaptionInWindowed = st.stControlPanelsState_AlwaysShowCaptionInWindowed;
    TMainRect vr = show ? VideoRectOnPanelShow(in, videoShift_) : VideoRectOnPanelHide(in, videoShift_);
    if (IsMaximized()) {
      vr = in.workArea;
      if (CaptionBarVisible()) vr.Top += in.capHeight;
      if (show) vr.Bottom -= in.cpHeight;
    } else {
      // The frame around the video after the switch, kept around the new rectangle.
      const TMainRect win = ScreenRect(Handle());
      const TMainRect video = ScreenRect(pnVideo->Handle());
      State.bResiseInProgress = true;
      SetWindowPos(Handle(), nullptr, vr.Left - (video.Left - win.Left), vr.Top - (video.Top - win.Top),
                   (vr.Right - vr.Left) + (win.Right - win.Left) - (video.Right - video.Left),
                   (vr.Bottom - vr.Top) + (win.Bottom - win.Top) - (video.Bottom - video.Top),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
      State.bResiseInProgress = false;
    }
    State.VideoRect = vr;
  }
  TimeLineRule();
  // The picture takes the whole window only where no panel is left for it
  // to cover: the renderer's window paints over siblings laid on top of it.
  if (!LoadedFileName().empty() && MainSettings().stControlPanelsState_WhenSwitchingModes == 2 && pnVideo &&
      pnVideo->Align() == TAlign::None && !ControlPanelVisible() && !CaptionBarVisible() && !PlayListVisible())
    RefreshVideoPanelDimensions();
  LogWrite(L"-TfrMain.TogglePanels");
}

void TfrMain::Handle_ControlPanelsState_OnPlayerStart() {
  if (curVisualMode_ == 1) return;  // no panel rule in the audio view
  const bool last = Core && Core->Prefs && Core->Prefs->ReadBool(L"FrontEnd.LastState.PanelsVisible");
  switch (OnPlayerStartAction(MainSettings().stControlPanelsState_OnPlayerStart, IsFullScreen(),
                              ControlPanelVisible(), last)) {
    case TPanelAction::Toggle: ToggleCPanel(); break;
    case TPanelAction::TogglePanels:
    case TPanelAction::TogglePanelsRefresh: TogglePanels(false); break;
    case TPanelAction::None: break;
  }
}

void TfrMain::Handle_ControlPanelsState_SwitchModes_Before() {
  if (curVisualMode_ == 1) return;  // no panel rule in the audio view
  const bool shown = ControlPanelVisible() && !cpanelHoverShown_;
  if (SwitchModesBefore(MainSettings().stControlPanelsState_WhenSwitchingModes, IsFullScreen(), shown,
                        panelMemory_) != TPanelAction::None)
    TogglePanels(false);
}

void TfrMain::Handle_ControlPanelsState_SwitchModes_After() {
  if (curVisualMode_ == 1) return;  // no panel rule in the audio view
  const TPanelAction a = SwitchModesAfter(MainSettings().stControlPanelsState_WhenSwitchingModes, IsFullScreen(),
                                          ControlPanelVisible(), panelMemory_);
  if (a == TPanelAction::None) return;
  TogglePanels(false);
  if (a == TPanelAction::TogglePanelsRefresh) {
    if (pnVideo && pnVideo->Align() == TAlign::None) RefreshVideoPanelDimensions();
    RelayVideo();
  }
}

}  // namespace kq
