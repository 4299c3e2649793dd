// Window sizes that follow the video and the docked playlist, and the
// window switches of the command line.
#include <windows.h>

#include "core/CmdParams.h"
#include "core/Core.h"
#include "core/Log.h"
#include "mainwindow/MainForm.h"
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
    StepZoom(-1000, -1000);
    StepZoom(z.x, z.y);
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
  in.audioFileOrNothing = LoadedFileName().empty() || !HasVideo();
  const auto width = TogglePlaylistSize(in, plSize_);
  if (!width) return;
  const TRect b = pnPlayList->BoundsRect();
  pnPlayList->SetBounds(b.Left, b.Top, *width, b.Height());
}

}  // namespace kq
