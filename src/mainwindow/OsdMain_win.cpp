// The main window's side of the on-screen display: what the display asks of
// the window and the player, and the window's calls that reach it.
#include <windows.h>

#include "core/Core.h"
#include "core/Log.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/OsdZonePanel_win.h"
#include "mainwindow/SettingsCache.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayList.h"
#include "skin/SkinControls_win.h"

namespace kq {

// Answers the display's questions from the main window's current state. Nothing is cached: each
// call reads the window, player or settings afresh, so an answer holds just for the moment it is
// given. It keeps a reference to the window, which must therefore outlive it. Controls that may
// not exist yet are checked and answered with null, false or 0.
class TOsdHostOfMain : public IOsdHost {
 public:
  explicit TOsdHostOfMain(TfrMain& f) : f_(f) {}
  bool OsdReady() override { return StartupDone; }
  // Busy when either the list's own flag or the program-wide one is set.
  bool PlaylistBusy() override { return (f_.list_ && f_.list_->Playfile_is_Busy) || PlayFileBusy; }
  HWND VideoPanel() override { return f_.pnVideo ? f_.pnVideo->Handle() : nullptr; }
  bool HasVideo() override { return f_.PictureShown(); }
  bool FileLoaded() override { return !f_.LoadedFileName().empty(); }
  bool PlayerExists() override { return f_.video_ != nullptr; }
  bool Zoomed() override {
    int x = 100, y = 100;
    f_.GetZoom(x, y);
    // Both directions must differ from 100: a zoom of 120 by 100 does not count as zoomed, 120 by
    // 120 does.
    return x != 100 && y != 100;
  }
  int RendererType() override { return MainSettings().stRendererType; }
  bool FullScreen() override { return f_.IsFullScreen(); }
  bool CaptionVisible() override { return f_.KQCaption && f_.KQCaption->Visible(); }
  int RegBarHeight() override {
    const TSettingsCache& st = MainSettings();
    if (!st.stEnableReg || !f_.pnReg || f_.zone_.Index != 2) return 0;
    // The bar's height is also reported while its entry is pending or its tick count is below the
    // limit, so the display makes room without waiting for the bar to be visible.
    const bool shows = f_.pnReg->Visible() || f_.zone_.EntryPending || f_.zone_.ShowTicks < f_.regs_.ShowLimit;
    return shows ? f_.pnReg->Height() : 0;
  }
  int CaptionHeight() override { return f_.KQCaption ? f_.KQCaption->Height() : 0; }
  // Both numbers are narrowed to a byte, so callers must keep them within 0..255; 256 would arrive
  // as 0.
  void RendererMessage(const std::wstring& text, int additionalDur, int addToFontSize, bool isInfoLine) override {
    if (f_.video_)
      f_.video_->DisplayMessage(text, static_cast<uint8_t>(additionalDur), static_cast<uint8_t>(addToFontSize),
                                isInfoLine);
  }
  bool SkinOsdColor(int row, COLORREF& out) override { return f_.SkinColor(L"Color.OSD", row, out); }
  bool Buffering() override {
    return f_.tick_.NetBufferPercent > 0 || (f_.radio_ && f_.radio_->RadioBufferPercent > 0);
  }
  bool CaptionHoverShown() override { return f_.captionHoverShown_; }
  bool CPanelHoverShown() override { return f_.cpanelHoverShown_; }
  // The video panel's parent supplies the window height, because the panel bounds used here are in
  // that parent's coordinates.
  int PanelEdge() override {
    TOsdEdgeInput in;
    in.FullScreen = f_.IsFullScreen();
    in.CPanelOverVideo = f_.ControlPanelOverVideo();
    in.CPanelVisible = f_.ControlPanelVisible();
    in.CPanelTop = f_.pnControl ? f_.pnControl->Top() : 0;
    if (f_.pnVideo) {
      RECT host{};
      GetClientRect(GetParent(f_.pnVideo->Handle()), &host);
      in.WindowH = host.bottom;
      in.VideoBottom = f_.pnVideo->BoundsRect().Bottom;
    }
    return OsdPanelEdge(in);
  }

 private:
  TfrMain& f_;
};

// Each pixel row of the named skin area holds one colour, read from its leftmost column. On a
// missing skin, an empty area or a row outside it the result is false and `out` stays untouched.
bool TfrMain::SkinColor(const wchar_t* ref, int row, COLORREF& out) const {
  if (!skin_ || !skin_->Builder) return false;
  const TOptiArea a = skin_->Builder->ORes.GetArea(ref);
  if (a.Empty() || row < 0 || row >= a.SR.Height()) return false;
  TColor c = 0;
  if (!a.PixelAt(a.SR.Left, a.SR.Top + row, c)) return false;
  out = static_cast<COLORREF>(c & 0xFFFFFF);
  return true;
}

// The host comes first because the COSDManager constructor already asks it for skin colours. The
// display becomes a sibling of the video panel, so it can lie above it and share its coordinates.
void TfrMain::CreateOSD() {
  osdHost_ = std::make_unique<TOsdHostOfMain>(*this);
  const HWND parent = pnVideo ? GetParent(pnVideo->Handle()) : Handle();
  osd_ = std::make_unique<COSDManager>(parent, *osdHost_);
  osdPanel_ = std::make_unique<COSDPanel>(parent, *osdHost_);
}

// Before CreateOSD has run, the message is silently dropped.
void TfrMain::OSDInfo(const std::wstring& text, int32_t additionalDur, bool overVideoOnly) {
  if (osd_) osd_->Info(text, additionalDur, 0, overVideoOnly, false, false);
}

void TfrMain::OSDInfoEx(const std::wstring& text, int additionalDur, int addToFontSize, bool overVideoOnly,
                        bool ignoreChecks, bool isInfoLine) {
  if (osd_) osd_->Info(text, additionalDur, addToFontSize, overVideoOnly, ignoreChecks, isInfoLine);
}

// The panel lies on a picture left unaligned, not beside it.
bool TfrMain::ControlPanelOverVideo() {
  // Only vertical overlap is tested, and touching edges do not count: a panel starting at 1001 is
  // not over a video whose bottom is 1001.
  if (!ControlPanelVisible() || !pnVideo) return false;
  const TRect c = pnControl->BoundsRect(), v = pnVideo->BoundsRect();
  return c.Top < v.Bottom && c.Bottom > v.Top;
}

// Call this whenever panels come, go or move, so that the display follows.
void TfrMain::MapOSD() {
  if (!osd_) return;
  LogWrite(L"+MapOSD");
  TOsdMapInput in;
  in.InternalPlayList = internalPlayListPanel_;
  in.PlayListVisible = PlayListVisible();
  in.FullScreen = IsFullScreen();
  in.CPanelOverVideo = ControlPanelOverVideo();
  in.CPanelVisible = ControlPanelVisible();
  in.LastCPanelVisible = mapOsdCPanelVisible_;
  switch (OsdMapTarget(in)) {
    case TOsdTarget::PlayList: osd_->AlignSelf(pnPlayList->Handle()); break;
    case TOsdTarget::Video: osd_->AlignSelf(pnVideo ? pnVideo->Handle() : nullptr); break;
    case TOsdTarget::Keep: osd_->KeepAbovePanel(); break;
  }
  // Stored after the decision; storing it earlier would make every change look like no change.
  mapOsdCPanelVisible_ = in.CPanelVisible;
  // Painted in its turn: painting at once here shows through an open menu.
  InvalidateRect(Handle(), nullptr, FALSE);
  LogWrite(L"-MapOSD");
}

// Only later messages are held back. One already on screen stays until its erase timer runs out.
void TfrMain::TemporarilyDisableOSD(bool on) {
  if (osd_) osd_->TemporarilyDisableOSD = on;
}

}  // namespace kq
