// The playlist search box under the docked grid: typing selects the first
// matching entry without touching what plays; idle, it shows its grey hint.
#include <windows.h>

#include <algorithm>

#include "commands/CommandCenter.h"
#include "core/Core.h"
#include "core/XMLPrefs.h"
#include "mainwindow/KeyRules.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MainFormKeys_win.h"
#include "playlist/PlayGrid_win.h"
#include "playlist/PlayList.h"

namespace kq {

void TfrMain::WireSearchBox() {
  if (!edtSearch) return;
  edtSearch->OnEnter = [this](TControl&) { edtSearchEnter(); };
  edtSearch->OnExit = [this](TControl&) { edtSearchExit(); };
  edtSearch->OnChange = [this](TControl&) { edtSearchChange(); };
  edtSearch->OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) { edtSearchKeyDown(key, shift); };
  // A single-line box beeps at the characters of the keys it does not take.
  edtSearch->OnKeyPress = [](TControl&, wchar_t& ch) {
    if (ch == L'\r' || ch == L'\n' || ch == 27) ch = 0;
  };
  edtSearch->OnMouseMove = [this](TControl&, TShiftState, int, int) { edtSearchMouseMove(); };
  edtSearch->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) { edtSearchMouseDown(b); };
}

// The grid's font, bold; the hint's is also italic. Made again when the
// grid's font changes.
void TfrMain::MakeSearchFonts(const std::wstring& face, int pointSize) {
  for (HFONT& f : searchFonts_) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
  const int height = -MulDiv(pointSize, 96, 72);
  for (int italic = 0; italic < 2; ++italic)
    searchFonts_[italic] = CreateFontW(height, 0, 0, 0, FW_BOLD, italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
  searchFontHint_ = -1;
  // The box and the bar holding it are twice the font size high.
  const int boxHeight = 2 * pointSize;
  if (!pnPlayListBottom2) return;
  const TRect bar = pnPlayListBottom2->BoundsRect();
  pnPlayListBottom2->SetBounds(bar.Left, bar.Top, bar.Width(), boxHeight);
  if (edtSearch) edtSearch->SetBounds(2, 0, std::max(pnPlayListBottom2->Width() - 4, 0), boxHeight);
  PlaceGrid();
}

void TfrMain::ApplySearchStyle(bool hint) {
  if (!edtSearch) return;
  if (searchFontHint_ != static_cast<int>(hint) && searchFonts_[hint ? 1 : 0]) {
    edtSearch->SetFont(searchFonts_[hint ? 1 : 0]);
    searchFontHint_ = hint;
  }
  const TColor colour = hint ? clGray : (playGrid_ ? TColor(playGrid_->Colors.TextSel) : clWhite);
  if (edtSearch->FontColor != colour) {
    edtSearch->FontColor = colour;
    edtSearch->Invalidate();
  }
}

void TfrMain::WriteSearchHint() {
  if (!edtSearch) return;
  ApplySearchStyle(true);
  search_.SearchHintWriting = true;
  edtSearch->SetText(MainSettings().stSearchDemoText);
  search_.SearchHintWriting = false;
}

void TfrMain::ResetPlaylistSearch() {
  if (!edtSearch) return;
  if (TTimer* t = FindTimer(L"TimerInkSearch")) t->SetEnabled(false);
  search_.SearchText.clear();
  WriteSearchHint();
  search_.SearchIdleTicks = 0;
  search_.SearchActive = false;
  if (pnPlayList && pnPlayList->Visible() && playGrid_ && IsWindowVisible(playGrid_->Handle()) &&
      GetForegroundWindow() == Handle())
    ::SetFocus(playGrid_->Handle());
}

void TfrMain::FocusSearchBox() {
  if (edtSearch && IsWindowVisible(edtSearch->Handle())) edtSearch->SetFocus();
}

void TfrMain::StopInkSearchTimer() {
  if (TTimer* t = FindTimer(L"TimerInkSearch")) t->SetEnabled(false);
}

void TfrMain::RestartSearchIdleCount() { search_.SearchIdleTicks = 0; }

void TfrMain::edtSearchEnter() {
  search_.SearchText.clear();
  edtSearch->SetText(L"");  // the change handler gives the typing font back
  ApplySearchStyle(false);
  search_.SearchIdleTicks = 0;
  search_.SearchActive = true;
  if (TTimer* t = FindTimer(L"TimerInkSearch")) t->SetEnabled(true);
}

void TfrMain::edtSearchExit() {
  search_.SearchText.clear();
  WriteSearchHint();
  search_.SearchActive = false;
}

void TfrMain::TimerInkSearchTimer() {
  const TSettingsCache& st = MainSettings();
  if (SearchTickResets(search_, st.SearchTimeOut, st.stEnableTimerSearch)) ResetPlaylistSearch();
}

void TfrMain::edtSearchChange() {
  if (search_.SearchHintWriting) return;
  ApplySearchStyle(false);
  if (!pnPlayListBottom2 || !pnPlayListBottom2->Visible()) return;
  search_.SearchIdleTicks = 0;
  const std::wstring text = edtSearch->Text();
  if (text != MainSettings().stSearchDemoText)
    if (TTimer* t = FindTimer(L"TimerInkSearch"); t && !t->Enabled()) t->SetEnabled(true);
  search_.SearchText = text;
  if (text.empty() || !list_ || !playGrid_) return;
  SelectSearchMatch(0, list_->Count() - 1, text);
}

// The first entry from `from` towards `to` matching the text, selected and
// scrolled into view without changing the playing entry.
void TfrMain::SelectSearchMatch(int32_t from, int32_t to, const std::wstring& text) {
  const int32_t found = SearchPlaylist(from, to, text, MainSettings().stSearchInPath, [&](int32_t i) {
    const TPlayEntry* e = list_->Entries.At(i);
    return TSearchEntry{e->FileName, e->PathFileName};
  });
  if (found < 0) return;
  // The play position moves only for the grid to scroll the row into view.
  playGrid_->SelectItem(found);
  const int32_t playing = list_->GetPlayPos();
  list_->SetPlayPos(found);
  playGrid_->Scrolling();
  list_->SetPlayPos(playing);
}

// The search box's Up and Down: the next matching entry either way.
void TfrMain::SearchFromBox(bool forward) {
  if (!playGrid_ || !list_ || !edtSearch) return;
  const int32_t count = list_->Count();
  const int32_t sel = playGrid_->State.SelIndex;
  if (forward) {
    if (sel >= count - 1) return;
    SelectSearchMatch(sel + 1, count - 1, edtSearch->Text());
  } else {
    if (sel <= 0) return;
    SelectSearchMatch(sel - 1, 0, edtSearch->Text());
  }
}

void TfrMain::edtSearchKeyDown(WORD& key, TShiftState shift) {
  const TShiftState mods = shift & (ssShift | ssAlt | ssCtrl);
  int32_t bound = 0;
  if (CommandCenter) bound = CommandCenter->GetCommandID(KeyText(key, mods));
  switch (PlanSearchKey(search_, key, bound)) {
    case TSearchKey::Swallow: key = 0; break;
    case TSearchKey::ToCommandCenter:
      ProcessKeyText(key, mods);
      key = 0;
      break;
    case TSearchKey::Reset:
      ResetPlaylistSearch();
      key = 0;
      break;
    case TSearchKey::Pass: break;
  }
}

void TfrMain::edtSearchMouseMove() {
  // Only while the window is in front: passing over it must not pull the
  // player before another program.
  if (GetForegroundWindow() == Handle() && GetFocus() != edtSearch->Handle()) edtSearch->SetFocus();
}

void TfrMain::edtSearchMouseDown(TMouseButton button) {
  TSettingsCache& st = MainSettings();
  if (button == TMouseButton::Middle) st.stEnableTimerSearch = !st.stEnableTimerSearch;
  if (CXMLPrefs* p = Core ? Core->Prefs.get() : nullptr) p->WriteBool(L"Playlist.EnableTimerSearch", st.stEnableTimerSearch);
}

}  // namespace kq
