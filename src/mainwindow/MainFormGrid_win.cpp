// The playlist grid in the main window: made in pnPlayList once the playlist
// exists, placed above the panel's bottom bars, shown and hidden with it.
#include <algorithm>
#include <string>

#include "commands/CommandIds.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/UrlProbe.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "mainwindow/OsdZonePanel_win.h"
#include "mainwindow/WindowFit.h"
#include "platform/ColorText.h"
#include "platform/gui/Application.h"
#include "playback/InfoTemplate.h"
#include "playlist/PlayList.h"
#include "commands/ModelManager.h"

namespace kq {

namespace {
bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }
std::wstring TrueFalse(bool b) { return b ? L"True" : L"False"; }
// The screen point of the mouse message being handled.
POINT MessagePoint() {
  const DWORD pos = GetMessagePos();
  return {short(LOWORD(pos)), short(HIWORD(pos))};
}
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
  pnPlayList->OnResize = [this](TControl&) { pnPlayListResize(); };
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

// Whatever changed the docked playlist's size (the size toggle, a width
// correction, the window), what lies in it and beside it follows.
void TfrMain::pnPlayListResize() {
  PlaceGrid();
  const TSettingsCache& st = MainSettings();
  // The folder fit may set the width again; its own resize is not refitted.
  if (st.stAdvDir && FolderViewActive() && !playListFitting_) {
    playListFitting_ = true;
    AdvDirResize();
    playListFitting_ = false;
  }
  RedrawAfterPlaylistChange();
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
  // The separate window counts as the shown playlist when it stands for it.
  in.panelVisible = st.stPlaylistExternal && ExternalPlaylistShown ? ExternalPlaylistShown() : wasVisible;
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
  // The hot zones' frame was drawn for the old layout.
  if (st.stGlobal && (fullScreen_ || MouseAreaSettings().stGlobalAllRejim) && osdPanel_ && osdPanel_->Handle() &&
      IsWindowVisible(osdPanel_->Handle()))
    osdPanel_->EraseOSD();
  // The skin's playlist colour, or the one the settings name.
  COLORREF skinColor = 0;
  int32_t named = 0;
  if (st.stPlaylistUseSkinColor ? SkinColor(L"Color.PL", 0, skinColor)
                                : StringToColor(st.stPlaylistBackgroundClr, named)) {
    const TColor colour = st.stPlaylistUseSkinColor ? TColor(skinColor) : TColor(named);
    if (pnPlayList->Color != colour) {
      pnPlayList->Color = colour;
      pnPlayList->Invalidate();
    }
  }
  State.lastPlVisible = wasVisible;
  // The folder view lists the disk as it is: nothing to check.
  if (visible && StartupDone && st.stCheckDFOpenPL && !(st.stAdvDir && FolderViewActive()) && QueuePlaylistCheck)
    QueuePlaylistCheck();
  // "Playlist.External": the separate window stands for the docked panel.
  if (st.stPlaylistExternal) {
    if (wasVisible) {
      spPlayList->Hide();
      pnPlayList->Hide();
    }
    if (ShowExternalPlaylist) ShowExternalPlaylist(visible);
    SetCommandDown(206, visible);
    if (Core && Core->MdlMgr) Core->MdlMgr->SetSInt32(L"Window.PlayList", visible ? 1 : 0);
    MapOSD();
    RedrawAfterPlaylistChange();
    return;
  }
  if (visible) {
    if (r.growH > 0 && !fullScreen_) {
      RECT w{};
      GetWindowRect(Handle(), &w);
      SetWindowPos(Handle(), nullptr, 0, 0, w.right - w.left, w.bottom - w.top + r.growH,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
    }
    // The panels shown over a picture left unaligned in full screen stay above it.
    if (pnVideo) pnVideo->SendToBack();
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
  // The folder mode's file list takes the keys where the settings say so.
  if (st.stFocusPL && st.stAdvDir && FolderViewActive() && !PlayListReshowing && pnPlayList->Visible() &&
      IsWindowVisible(Handle()) && !IsIconic(Handle()))
    AdvDirFocusFiles();
  // The playing entry (else the selection) comes into view.
  if (visible && playGrid_) playGrid_->Scrolling();
  RepaintGrid();
  MapOSD();
  RedrawAfterPlaylistChange();
}

// What lies over the video follows its new neighbour: the time-line strip
// its width, a shown regulator bar its edge and the thickness it has beside
// a playlist (the video keeps its size in full screen, so no resize says so).
// The bar laid out anew starts its time anew, as after any other relayout.
void TfrMain::RedrawAfterPlaylistChange() {
  const TSettingsCache& st = MainSettings();
  if (st.stMinTL && st.MinTLAllowed && pnTL && pnTL->Visible()) PlaceTimeLineStrip();
  if (st.stEnableReg && MouseZoneBarShowing()) ShowMouseZone(zone_.Index);
}

// The form has seen the grid's key first (key preview) and done what it
// does; the grid moves its own selection only where the form left that to
// it. A loop that skips the preview hands the key to the form here.
bool TfrMain::GridKey(UINT vk, bool, bool, bool) {
  if (vk != previewedKey_ || GetMessageTime() != previewedTime_) {
    WORD key = static_cast<WORD>(vk);
    FormKeyDown(key, KeyboardShiftState());
  }
  previewedKey_ = 0;
  const bool toGrid = gridNavKey_ == vk;
  gridNavKey_ = 0;
  return !toGrid;
}

// A press below the last row drags the window.
void TfrMain::GridMoveWindow() {
  RECT r{};
  GetWindowRect(Handle(), &r);
  // Where the press was, not where the mouse is by now: a busy window sees
  // its press after the first moves.
  const POINT c = MessagePoint();
  State.MouseDownFormPos = {r.left, r.top};
  State.MouseDownPos = {c.x, c.y};
}

// Moved as the video panel's drag moves it: sticking to and staying inside
// the work area as the settings say.
void TfrMain::GridDragWindow() {
  if (fullScreen_ || IsZoomed(Handle())) return;
  const POINT c = MessagePoint();
  DragWindowTo({c.x, c.y});
}

LRESULT TfrMain::GridWheelOutside(WPARAM wp, LPARAM lp) { return SendMessageW(Handle(), WM_MOUSEWHEEL, wp, lp); }

// The row under the mouse names its file in the playlist panel's hint, or
// the custom hint's facts for a file; a new text drops the one shown.
void TfrMain::GridHint(int32_t entry) {
  if (!pnPlayList) return;
  if (!MainSettings().stShowHintPL) {
    if (pnPlayList->ShowHint) pnPlayList->Hint.clear();
    return;
  }
  std::wstring text;
  if (TPlayEntry* e = list_ && entry >= 0 ? list_->GetEntryByIndex(entry) : nullptr) {
    const TPlayListSettings& ps = list_->Settings;
    if (ps.stCustomHintEnabled && !e->IsURL) {
      // The player's state as the information OSD takes it, and the
      // entry's facts read first when the list has not yet scanned it.
      text = ExpandInfoTemplate(ps.stCustomHintTemplate, e, false, false, InfoLive());
    } else {
      text = e->PathFileName;
    }
  }
  if (text == pnPlayList->Hint) return;
  Application().CancelHint();
  pnPlayList->Hint = text;
  pnPlayList->ShowHint = true;
  // The mouse already rests here: the new text waits its pause from now.
  MSG m{};
  m.hwnd = playGrid_ ? playGrid_->Handle() : pnPlayList->Handle();
  m.message = WM_MOUSEMOVE;
  Application().TrackHint(m);
}

// Asked with the hourglass shown, within the streams' connection time-out.
bool TfrMain::GridUrlAlive(const std::wstring& url) {
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  TUrlProbe probe;
  std::wstring redirect;
  const bool alive = probe.IsURLAlive(url, MainSettings().stCodecs_SCConnTimeOut, redirect);
  if (pnPlayList) pnPlayList->SetEnabled(true);
  SetCursor(old);
  return alive;
}

// The grid takes the keys while the mouse is on it and the window is active.
void TfrMain::GridMouseEnter() {
  if (playGrid_ && GetForegroundWindow() == Handle() && IsWindowVisible(playGrid_->Handle()))
    ::SetFocus(playGrid_->Handle());
}

void TfrMain::GridMouseLeave() {
  if (playGrid_ && GetForegroundWindow() == Handle() && GetFocus() == playGrid_->Handle()) ::SetFocus(Handle());
  Application().CancelHint();
}

}  // namespace kq
