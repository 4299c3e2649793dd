// The playlist grid in the main window: made in pnPlayList once the playlist
// exists, placed above the panel's bottom bars, shown and hidden with it.
#include <algorithm>
#include <string>

#include "commands/CommandIds.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MainFormKeys_win.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/WindowFit.h"
#include "commands/ModelManager.h"

namespace kq {

namespace {
bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }
std::wstring TrueFalse(bool b) { return b ? L"True" : L"False"; }
}  // namespace

void TfrMain::CreatePlayGrid() {
  if (playGrid_ || !list_ || !pnPlayList) return;
  RECT r{0, 0, 1, 1};
  playGrid_ = TPlayGrid::Create(pnPlayList->Handle(), *list_, *this, r);
  if (!playGrid_) return LogWrite(L"  (the playlist grid could not be made)");
  TGridState& st = playGrid_->State;
  st.ShowBookmarks = PrefBool(L"Playlist.ShowBookmarks");
  st.BmksPlayingOnly = PrefBool(L"FrontEnd.Bmks_PlayingOnly");
  st.ShowNumbers = PrefBool(L"Playlist.ShowNumbers");
  st.ShowDuration = PrefBool(L"Playlist.ShowDuration");
  // The panel and its bars take the list's colour; the skin's, when one is on, after.
  for (TPanel* p : {pnPlayList, pnPlayListBottom, pnPlayListBottom2}) p->Color = TColor(playGrid_->Colors.Background);
  SkinTheGrid();
  pnPlayListBottom2->SetVisible(PrefBool(L"Playlist.SearchBoxVisible"));
  pnPlayList->OnResize = [this](TControl&) { PlaceGrid(); };
  PlaceGrid();
}

// The client area of the panel above its visible bottom bars.
void TfrMain::PlaceGrid() {
  if (!playGrid_ || !pnPlayList) return;
  const TRect client = pnPlayList->ClientRect();
  int bottom = client.Height();
  for (TControl* c : pnPlayList->Controls())
    if (c->Visible() && c->Align() == TAlign::Bottom) bottom = std::min(bottom, c->Top());
  SetWindowPos(playGrid_->Handle(), nullptr, 0, 0, client.Width(), std::max(bottom, 0),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
}

// The search bar sits at the top of the bottom bars; the grid gives way.
void TfrMain::SetSearchBarVisible(bool visible) {
  if (!pnPlayListBottom2) return;
  pnPlayListBottom2->SetVisible(visible);
  PlaceGrid();
}

// The docked playlist takes its width from the video panel: the window keeps
// its width, so hiding it again gives the video back its exact rectangle.
void TfrMain::ShowPlayList(bool visible, bool useAlign) {
  if (!pnPlayList) return;
  TSettingsCache& st = MainSettings();
  const bool wasVisible = PlayListVisible();
  TShowPlayListInput in;
  in.visibility = visible;
  in.panelVisible = wasVisible;
  in.buttonDown = CommandDown(206);
  in.fullScreen = fullScreen_;
  in.audioView = curVisualMode_ == 1;
  in.compactAudio = st.stMinAudioList && curVisualMode_ == 1 && !HasVideo();
  in.useAlign = useAlign;
  in.panelsShown = ControlPanelVisible() || CaptionBarVisible();
  in.hoverShown = cpanelHoverShown_ || captionHoverShown_;
  const TRect client = ClientRect();
  in.windowW = client.Width();
  in.videoPanelH = pnVideo ? pnVideo->Height() : client.Height();
  in.playListBottomH = pnPlayListBottom && pnPlayListBottom->Visible() ? pnPlayListBottom->Height() : 0;
  in.panelW = pnPlayList->Width();
  in.widthPLOkno = st.WidthPLOkno;
  in.minWidthPL = std::max(st.MinWidthPL, 1);
  const TShowPlayListResult r = ShowPlayListLayout(in);
  if (r.skip) return;
  LogWrite(L"TfrMain.ShowPlayList(" + TrueFalse(visible) + L", " + TrueFalse(useAlign) + L")");
  if (visible) {
    if (StartupDone && st.stCheckDFOpenPL && QueuePlaylistCheck) QueuePlaylistCheck();
    if (r.growH > 0 && !fullScreen_) {
      RECT w{};
      GetWindowRect(Handle(), &w);
      SetWindowPos(Handle(), nullptr, 0, 0, w.right - w.left, w.bottom - w.top + r.growH,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
    }
    const TRect b = pnPlayList->BoundsRect();
    if (b.Width() != r.panelW) pnPlayList->SetBounds(b.Left, b.Top, r.panelW, b.Height());
    spPlayList->SetVisible(r.splitterVisible);
    pnPlayList->Show();
  } else {
    spPlayList->Hide();
    pnPlayList->Hide();
    st.WidthPLOkno = r.widthPLOkno;
  }
  SetCommandDown(206, visible);
  if (r.widthCorrected) {
    LogWrite(L"Correct playlist width");
    const TRect b = pnPlayList->BoundsRect();
    pnPlayList->SetBounds(b.Left, b.Top, r.panelW, b.Height());
  }
  if (Core && Core->MdlMgr) Core->MdlMgr->SetSInt32(L"Window.PlayList", visible ? 1 : 0);
  if (r.alignDecided && pnVideo) pnVideo->SetAlign(r.alignVideo ? TAlign::Client : TAlign::None);
  PlaceGrid();
  RepaintGrid();
  MapOSD();
}

// The window's keys come first: a bound key runs its command (Delete, Ctrl+Up,
// Page Down...); Up and Down and unbound keys stay with the grid.
bool TfrMain::GridKey(UINT vk, bool, bool ctrl, bool alt) {
  if (vk == VK_RETURN && !alt && PrefBool(L"PlayList.FocusPL")) {
    if (ctrl) {
      if (Core) Core->Cmd(KQC_WINDOW_FULLSCREEN);
    } else if (playGrid_) {
      playGrid_->PlaySelection(true);
    }
    return true;
  }
  if ((vk == VK_UP || vk == VK_DOWN) && !ctrl && !alt) return false;
  return ProcessBoundKey(static_cast<std::uint16_t>(vk));
}

// A press below the last row drags the window.
void TfrMain::GridMoveWindow() {
  if (fullScreen_ || IsZoomed(Handle())) return;
  ReleaseCapture();
  SendMessageW(Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

LRESULT TfrMain::GridWheelOutside(WPARAM wp, LPARAM lp) { return SendMessageW(Handle(), WM_MOUSEWHEEL, wp, lp); }

}  // namespace kq
