// Window sizes that follow the video and the docked playlist, and the
// window switches of the command line.
#include <windows.h>

#include "core/CmdParams.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/SupportedExt.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MouseAreas.h"
#include "mainwindow/OsdZonePanel_win.h"
#include "mainwindow/VideoPanel_win.h"
#include "mainwindow/WindowFit.h"
#include "mainwindow/SettingsCache.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "playback/PlayerVideo.h"

namespace kq {

// Shrinks the window to the picture's aspect so no black bars remain.
void TfrMain::FitWindowToVideo() {
  const TSettingsCache& st = MainSettings();
  if (IsFullScreen() || !st.stDelBlackBorder || !video_ || !pnVideo || LoadedFileName().empty()) return;
  TVideoFormat format{};
  video_->GetVideoImageInfo(format);
  TFitInput in;
  in.videoW = format.width;
  in.videoH = format.height;
  const TRect panel = pnVideo->ClientRect();
  in.panelW = panel.Width();
  in.panelH = panel.Height();
  RECT w{};
  GetWindowRect(Handle(), &w);
  in.formLeft = w.left;
  in.formTop = w.top;
  in.formW = w.right - w.left;
  in.formH = w.bottom - w.top;
  in.extraH = (CaptionBarVisible() ? KQCaption->Height() : 0) + (ControlPanelVisible() ? pnControl->Height() : 0);
  in.playListW = PlayListVisible() ? pnPlayList->Width() : 0;
  in.keepCentre = st.stOnOpenCenter == 0;
  const TFitResult r = FitWindowToVideoRect(in);
  if (!r.changed) return;
  LogWrite(L"TfrMain.FitWindowToVideo: " + std::to_wstring(r.width) + L"x" + std::to_wstring(r.height));
  SetWindowPos(Handle(), nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
}

// "/FULLSCREEN", "/ZOOM=N" or "/ZOOM=X:Y", "/RATIO=X:Y"; once, when the
// first file plays.
void TfrMain::ApplyCmdLineWindowParams() {
  if (!Core || !Core->CmdParams) return;
  const TCmdParams& p = *Core->CmdParams;
  if (p.IsParamSet(L"/FULLSCREEN")) ResizeFullScreen();
  if (p.IsParamSet(L"/ZOOM")) {
    const TZoomSteps z = CmdLineZoomSteps(p.GetParamValue(L"/ZOOM"));
    StepZoomWithOSD(-1000, -1000);
    StepZoomWithOSD(z.x, z.y);
  }
  if (p.IsParamSet(L"/RATIO"))
    if (const auto r = CmdLineRatio(p.GetParamValue(L"/RATIO"))) SetAspectRatio(r->first, r->second);
}

void TfrMain::PLAYLIST_SIZE() {
  if (!pnPlayList) return;
  const TSettingsCache& st = MainSettings();
  RECT w{};
  GetWindowRect(Handle(), &w);
  TPlaylistSizeInput in;
  in.formW = w.right - w.left;
  in.playListW = pnPlayList->Width();
  in.minWidthPL = st.MinWidthPL;
  in.minAudioList = st.stMinAudioList;
  in.audioSkin = SameText(curSkinName_, st.stSkinA);
  in.playListVisible = PlayListVisible();
  in.hasVideo = HasVideo();
  in.fullScreen = IsFullScreen();
  in.audioFileOrNothing = AudioFileOrNothing(LoadedFileName(), SupportedExtGroups[3].Masks);
  const auto width = TogglePlaylistSize(in, plSize_);
  if (!width) return;
  const TRect b = pnPlayList->BoundsRect();
  pnPlayList->SetBounds(b.Left, b.Top, *width, b.Height());
}

// The form's OnResize: the maximized flag, the cover, the zone frame, the
// compact audio playlist and the time-line strip follow the new size.
void TfrMain::FormResize() {
  if (!Handle()) return;
  const TSettingsCache& st = MainSettings();
  RECT w{};
  GetWindowRect(Handle(), &w);
  if (!fullScreen_ && maximized_) {
    TMonitorInfo m;
    if (GetNearestMonitorM(m)) {
      const TRect& wa = m.WorkArea;
      if (w.left != wa.Left || w.top != wa.Top || w.right - w.left != wa.Width() || w.bottom - w.top != wa.Height())
        maximized_ = false;
    }
  }
  if (st.stCoverResize && coverShown_ && videoPanel_) videoPanel_->RefreshScale();
  if (st.stEnableReg && MouseZoneBarShowing()) ShowMouseZone(zone_.Index);
  if (st.stGlobal && (fullScreen_ || MouseAreaSettings().stGlobalAllRejim) && osdPanel_ && osdPanel_->Handle() && IsWindowVisible(osdPanel_->Handle())) {
    osdPanel_->EraseOSD();
    LogWrite(L"OFF_OSD8");
  }
  constexpr int kDeltaWidthPnVideo = 13;
  const int formW = w.right - w.left;
  if (st.stMinAudioList && audioSkinLoaded_ && pnPlayList && pnPlayList->Width() != formW - kDeltaWidthPnVideo + 3) {
    LogWrite(L"FormResize: Correct playlist width");
    SetPlaylistWidth(formW - kDeltaWidthPnVideo + 3);
  }
  if (st.stAdvDir && FolderViewActive()) AdvDirResize();
  if (st.stMinTL && st.MinTLAllowed && pnTL && pnVideo) {
    const TRect b = pnTL->BoundsRect();
    const int formH = ClientRect().Height();
    const int top = fullScreen_ ? formH - b.Height() : formH - b.Height() - 8;
    pnTL->SetBounds(b.Left, top, pnVideo->Width(), b.Height());
  }
}

// With a tray icon a hidden window counts as minimized.
bool TfrMain::IsMinimized() const {
  if (State.TrayUsed > 0) return !IsWindowVisible(Handle());
  return IsIconic(Handle()) != FALSE;
}

// The keyboard move of the system menu: the arrows move the borderless window.
void TfrMain::MyMenuMove() { PostMessageW(Handle(), WM_SYSCOMMAND, SC_MOVE, 0); }

void TfrMain::FullRepaint() {
  for (TPanel* p : {pnPlayList, pnControl, KQCaption})
    if (p) RedrawWindow(p->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The picture takes the whole window in full screen.
void TfrMain::RefreshVideoPanelDimensions() {
  if (!pnVideo) return;
  const TRect c = ClientRect();
  pnVideo->SetBounds(0, 0, c.Width(), c.Height() - 1);
}

}  // namespace kq
