// The separate playlist window.
#include "playlist/AdvPlaylistWindow_win.h"

#include <commctrl.h>

#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdControls.h"
#include "playlist/AdvPlaylistRules.h"
#include "playlist/PlayGrid_win.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListHost.h"
#include "playlist/PlayListView_win.h"

namespace kq {

namespace {

constexpr int kBar = 32, kBottom = 32;

}  // namespace

std::unique_ptr<TfrAdvPList> TfrAdvPList::Create(TPlayList& pl, const TAdvPlaylistHost& host) {
  std::unique_ptr<TfrAdvPList> w(new TfrAdvPList(pl, host));
  if (!w->FormCreate()) return nullptr;
  return w;
}

TfrAdvPList::TfrAdvPList(TPlayList& pl, const TAdvPlaylistHost& host) : pl_(pl), host_(host) {}

TfrAdvPList::~TfrAdvPList() {
  if (view_) RemoveWindowSubclass(view_->List(), &TfrAdvPList::ListProc, 1);
  view_.reset();
  if (host_.Grid && host_.MainWindow) InvalidateRect(host_.Grid->Handle(), nullptr, FALSE);
}

HWND TfrAdvPList::Handle() const { return form_ ? form_->Handle() : nullptr; }
bool TfrAdvPList::Visible() const { return form_ && form_->Visible(); }

std::wstring TfrAdvPList::Tr(const wchar_t* key, const wchar_t* english) const {
  std::wstring t = host_.Texts ? host_.Texts->Text(key) : std::wstring();
  // A missing text comes back as the key, bare or in angle brackets.
  return t.empty() || t == key || t == L"<" + std::wstring(key) + L">" ? english : t;
}

bool TfrAdvPList::FormCreate() {
  form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrAdvPList";
  a.Caption = Tr(L"AdvPL", L"Advanced Playlist");
  a.Bounds = Bounds(120, 120, 420, 520);
  a.ToolWindow = true;
  a.Owner = host_.MainForm;
  TForm& f = *form_;
  if (!f.Create(a)) return false;
  // The stored place, kept on the main window's monitor.
  int x = 0, y = 0, w = 0, h = 0;
  if (host_.Prefs && ParseAdvPoint(host_.Prefs->ReadString(L"PlayList.Pos"), x, y)) {
    if (!ParseAdvPoint(host_.Prefs->ReadString(L"PlayList.Size"), w, h) || w < 200 || h < 150) {
      w = 420;
      h = 520;
    }
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoW(MonitorFromWindow(host_.MainWindow, MONITOR_DEFAULTTONEAREST), &mi))
      ClampToMonitor(x, y, {mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom});
    f.SetStoredBounds(Bounds(x, y, w, h));
  }
  BuildMenu();
  auto button = [&](TButton*& b, const wchar_t* name, int x0, int width, const std::wstring& caption,
                    std::function<void()> run) {
    b = f.Own(new TButton());
    b->Create(f, {Bounds(x0, 4, width, 24), caption, false, 0});
    b->Name = name;
    b->OnClick = [run](TControl&) { run(); };
  };
  button(bPrev, L"bPrev", 4, 34, L"|<", [this] { pl_.Prev(); });
  button(bStop, L"bStop", 40, 34, L"\x25A0", [this] {
    if (host_.Texts) host_.Texts->Stop();
  });
  button(bPlay, L"bPlay", 76, 34, L"\x25BA", [this] { aPlay(); });
  button(bPause, L"bPause", 112, 34, L"||", [this] { aPause(); });
  button(bNext, L"bNext", 148, 34, L">|", [this] { pl_.Next(); });
  bPrev->Hint = Tr(L"AdvPL.PB.Prev", L"Previous");
  bStop->Hint = Tr(L"AdvPL.PB.Stop", L"Stop");
  bPlay->Hint = Tr(L"AdvPL.PB.Play", L"Play");
  bPause->Hint = Tr(L"AdvPL.PB.Pause", L"Pause");
  bNext->Hint = Tr(L"AdvPL.PB.Next", L"Next");
  tbVol = f.Own(new TTrackBar());
  tbVol->Create(f, {Bounds(190, 4, 120, 24), 0, host_.MaxVolume ? host_.MaxVolume() : 100,
                    host_.Texts ? host_.Texts->Volume() : 100, false});
  tbVol->Name = L"tbVol";
  tbVol->Hint = Tr(L"Config.Mouse.AdditionalKeys.0", L"Volume");
  // Only a drag by the mouse sets the volume; the timer's updates do not.
  tbVol->OnChange = [this](TControl&) {
    if (GetCapture() == tbVol->Handle() && host_.SetVolume) host_.SetVolume(tbVol->Position());
  };
  tbVol->OnKeyUp = [this](TControl&, WORD&, TShiftState) {
    if (host_.SetVolume) host_.SetVolume(tbVol->Position());
  };
  edSearch = f.Own(new TEdit());
  edSearch->Create(f, {Bounds(4, 0, 200, 23), L""});
  edSearch->Name = L"edSearch";
  sbFind = f.Own(new TButton());
  sbFind->Create(f, {Bounds(208, 0, 28, 23), L"\x00BB", false, 0});
  sbFind->Name = L"sbFind";
  sbFind->Hint = Tr(L"AdvPList.sbFind.Hint", L"Play next selected");
  lbTotalDur = f.Own(new TLabel());
  lbTotalDur->Create(f, {Bounds(240, 0, 100, 20), L"", TLabel::TAlignment::Right});
  lbTotalDur->Name = L"lbTotalDur";

  RECT r{0, kBar, 400, 400};
  view_ = TPlayListView::Create(f.Handle(), pl_, r);
  if (!view_) return false;
  SetWindowSubclass(view_->List(), &TfrAdvPList::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
  edSearch->OnChange = [this](TControl&) { view_->FindFirst(edSearch->Text()); };
  edSearch->OnKeyDown = [this](TControl&, WORD& key, TShiftState) { edSearchKeyDown(key); };
  edSearch->OnKeyPress = [](TControl&, wchar_t& key) {
    if (key == VK_RETURN || key == VK_ESCAPE) key = 0;
  };
  sbFind->OnClick = [this](TControl&) { sbFindClick(); };
  f.OnResize = [this](TControl&) { FormResize(); };
  f.OnClose = [this](TForm&, TCloseAction& action) {
    action = TCloseAction::None;
    if (host_.Close && !closing_) host_.Close();
  };
  FormResize();
  OnPlayListChange();
  UpdateSelected(false);
  f.Show();
  SetForegroundWindow(f.Handle());
  SetFocus(view_->List());
  return true;
}

void TfrAdvPList::BuildMenu() {
  menu_ = std::make_unique<TMainMenu>();
  TMenuItem& bar = menu_->Items;
  TMenuItem* list = bar.Add(Tr(L"AdvPL.PL", L"Playlist"));
  list->Add(Tr(L"AdvPL.PL.Clear", L"Clear"), [this](TMenuItem&) { aClear(); });
  TMenuItem* edit = bar.Add(Tr(L"AdvPL.Edit", L"Edit"));
  edit->Add(Tr(L"AdvPL.Edit.MU", L"Move up"), [this](TMenuItem&) { view_->SelectionUp(); });
  edit->Add(Tr(L"AdvPL.Edit.MD", L"Move down"), [this](TMenuItem&) { view_->SelectionDown(); });
  edit->Add(Tr(L"AdvPL.Edit.RS", L"Remove selected"), [this](TMenuItem&) {
    const int32_t cur = view_->GetCurrentSelected();
    view_->RemoveSelected(host_.Grid, false);
    OnPlayListChange();
    view_->SelectItem(cur - 1);
  });
  edit->Add(Tr(L"AdvPL.Edit.CropSel", L"Crop selected"), [this](TMenuItem&) {
    view_->InvertSelection();
    view_->RemoveSelected(host_.Grid, false);
    OnPlayListChange();
  });
  TMenuItem* sel = bar.Add(Tr(L"AdvPL.Sel", L"Select"));
  sel->Add(Tr(L"AdvPL.Sel.A", L"Select all"), [this](TMenuItem&) {
    ListView_SetItemState(view_->List(), -1, LVIS_SELECTED, LVIS_SELECTED);
  });
  sel->Add(Tr(L"AdvPL.Sel.N", L"Clear selection"), [this](TMenuItem&) {
    ListView_SetItemState(view_->List(), -1, 0, LVIS_SELECTED);
  });
  sel->Add(Tr(L"AdvPL.Sel.Inv", L"Invert selection"), [this](TMenuItem&) { view_->InvertSelection(); });
  TMenuItem* sort = bar.Add(Tr(L"AdvPL.Srt", L"Sort"));
  sort->Add(Tr(L"AdvPL.Srt.FN", L"By filename"), [this](TMenuItem&) {
    pl_.SortByFileName();
    OnPlayListChange();
  });
  sort->Add(Tr(L"AdvPL.Srt.FP", L"By filepath"), [this](TMenuItem&) {
    pl_.SortByFullPath();
    OnPlayListChange();
  });
  sort->Add(Tr(L"AdvPL.Srt.T", L"By title"), [this](TMenuItem&) {
    pl_.SortByTitle();
    OnPlayListChange();
  });
  sort->Add(L"-");
  sort->Add(Tr(L"AdvPL.Srt.VisShuf", L"Random sort"), [this](TMenuItem&) {
    pl_.VisualShuffle();
    OnPlayListChange();
  });
  sort->Add(Tr(L"AdvPL.Srt.Shuf", L"Shuffle"), [this](TMenuItem&) {
    pl_.Shuffle();
    OnPlayListChange();
  });
  menu_->AttachTo(*form_);
}

void TfrAdvPList::FormResize() {
  if (!view_) return;
  const TRect c = form_->ClientRect();
  const int w = c.Width(), h = c.Height();
  tbVol->SetBounds(190, 4, std::max(40, w - 194), 24);
  MoveWindow(view_->Handle(), 0, kBar, w, std::max(0, h - kBar - kBottom), TRUE);
  const int y = h - kBottom + 4;
  lbTotalDur->SetBounds(w - 84, y + 3, 80, 20);
  sbFind->SetBounds(w - 116, y, 28, 23);
  edSearch->SetBounds(4, y, std::max(40, w - 124), 23);
}

void TfrAdvPList::Hide() {
  closing_ = true;
  SavePlace();
  if (form_) form_->Hide();
}

void TfrAdvPList::SavePlace() {
  if (!form_ || !host_.Prefs) return;
  const TRect b = form_->StoredBounds();
  host_.Prefs->WriteString(L"PlayList.Pos", std::to_wstring(b.Left) + L"," + std::to_wstring(b.Top));
  host_.Prefs->WriteString(L"PlayList.Size", std::to_wstring(b.Width()) + L"," + std::to_wstring(b.Height()));
}

void TfrAdvPList::ToFront() {
  if (!form_) return;
  form_->SetStayOnTop(true);
  SetForegroundWindow(form_->Handle());
}

void TfrAdvPList::OnPlayListChange() {
  if (!view_) return;
  lbTotalDur->SetText(AdvTotalText(pl_.Count(), pl_.GetTotalDuration()));
  view_->OnPlayListChange();
}

void TfrAdvPList::UpdateSelected(bool useSelIdx) {
  if (!view_) return;
  ListView_SetItemState(view_->List(), -1, 0, LVIS_SELECTED);
  const int32_t idx = useSelIdx && host_.Grid ? host_.Grid->State.SelIndex : pl_.GetPlayPos();
  view_->SelectItem(idx);
  view_->ScrollToSelected();
}

void TfrAdvPList::SetVolumeBar(int volume) {
  if (tbVol) tbVol->SetPosition(volume);
}

void TfrAdvPList::PlayCurrent() {
  const int32_t i = view_->GetCurrentSelected();
  if (i >= 0 && i < pl_.Count() && !pl_.Playfile_is_Busy) pl_.PlayEntry(i, -1, true);
  OnPlayListChange();
}

void TfrAdvPList::aPlay() {
  const int32_t state = host_.PlayerState ? host_.PlayerState() : 0;
  if (pl_.Count() == 0) return;
  if (state == 3 || state == 5) {
    if (host_.Texts) host_.Texts->StartPlayback();
  } else if (state != 4) {
    int32_t idx = view_->GetCurrentSelected();
    if (idx < 0 && host_.Grid) idx = host_.Grid->State.SelIndex;
    if (idx >= 0) {
      pl_.PlayEntry(idx, -1, true);
      view_->SelectItem(idx);
    }
  }
  OnPlayListChange();
}

void TfrAdvPList::aPause() {
  const int32_t state = host_.PlayerState ? host_.PlayerState() : 0;
  if (!host_.Texts || host_.Texts->LoadedFileName().empty()) return;
  if (state != 3 && state != 0)
    host_.Texts->Pause();
  else
    host_.Texts->StartPlayback();
}

void TfrAdvPList::aClear() {
  pl_.Clear();
  OnPlayListChange();
}

void TfrAdvPList::PlKeyDown(WORD& key) {
  if (key == VK_ESCAPE) {
    key = 0;
    if (host_.Close) host_.Close();
  } else if (key == VK_RETURN) {
    key = 0;
    PlayCurrent();
  }
}

void TfrAdvPList::edSearchKeyDown(WORD& key) {
  if (key == VK_ESCAPE) {
    key = 0;
    if (host_.Close) host_.Close();
  } else if (key == VK_RETURN) {
    key = 0;
    PlayCurrent();
  }
}

void TfrAdvPList::sbFindClick() {
  const int32_t i = view_->GetNextSelected();
  if (i == -1) return;
  pl_.SetPlayPos(i);
  aPlay();
}

LRESULT CALLBACK TfrAdvPList::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<TfrAdvPList*>(data);
  if (msg == WM_SIZE || msg == WM_PAINT) {
    // The columns are wider than the view; the titles are cut, not scrolled.
    const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_HSCROLL) ShowScrollBar(hwnd, SB_HORZ, FALSE);
    return r;
  }
  if (msg == WM_KEYDOWN && self) {
    WORD key = static_cast<WORD>(wp);
    self->PlKeyDown(key);
    if (key == 0) return 0;
  } else if (msg == WM_GETDLGCODE) {
    return DLGC_WANTALLKEYS;
  } else if (msg == WM_LBUTTONDBLCLK && self) {
    const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
    self->PlayCurrent();
    return r;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace kq
