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

namespace kq {

namespace {
bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }
int32_t PrefInt(const wchar_t* key) { return Core && Core->Prefs ? Core->Prefs->ReadInteger(key) : 0; }
std::wstring TrueFalse(bool b) { return b ? L"True" : L"False"; }
constexpr int kMinWidthPL = 160;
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
  // The panel and its bars take the list's colour.
  for (TPanel* p : {pnPlayList, pnPlayListBottom, pnPlayListBottom2}) p->Color = TColor(playGrid_->Colors.Background);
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
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// The search bar sits at the top of the bottom bars; the grid gives way.
void TfrMain::SetSearchBarVisible(bool visible) {
  if (!pnPlayListBottom2) return;
  pnPlayListBottom2->SetVisible(visible);
  PlaceGrid();
}

void TfrMain::ShowPlayList(bool visible, bool useAlign) {
  if (!pnPlayList || visible == PlayListVisible()) return;
  LogWrite(L"TfrMain.ShowPlayList(" + TrueFalse(visible) + L", " + TrueFalse(useAlign) + L")");
  if (visible) {
    const int width = std::max(PrefInt(L"Playlist.InternalPlaylistWidth"), kMinWidthPL);
    const TRect b = pnPlayList->BoundsRect();
    if (!fullScreen_ && b.Width() != width) pnPlayList->SetBounds(b.Left, b.Top, width, b.Height());
    spPlayList->Show();
    pnPlayList->Show();
  } else {
    spPlayList->Hide();
    pnPlayList->Hide();
  }
  PlaceGrid();
  RepaintGrid();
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
