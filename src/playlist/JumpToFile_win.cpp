// The jump-to-file window over the playlist.
#include "playlist/JumpToFile_win.h"

#include "core/Log.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

std::wstring Tr(TPlayListHost& host, const wchar_t* key, const wchar_t* english) {
  std::wstring t = host.Text(key);
  return t.empty() || t == key ? english : t;
}

}  // namespace

std::unique_ptr<TJumpToFile> TJumpToFile::Show(HWND owner, TPlayList& pl, TPlayListHost& host,
                                               const TGridColors& colors) {
  std::unique_ptr<TJumpToFile> j(new TJumpToFile(pl, host));
  j->colors_ = colors;
  j->form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrJumpToFile";
  a.Caption = Tr(host, L"Command.271", L"Jump to file");
  a.ClientWidth = 536;
  a.ClientHeight = 423;
  a.Center = true;
  TForm& f = *j->form_;
  if (!f.Create(a)) return nullptr;
  if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  auto* group = f.Own(new TGroupBox());
  group->Create(f, Bounds(8, 4, 520, 48), L"");
  j->edit_ = group->Own(new TEdit());
  j->edit_->Create(*group, {Bounds(10, 16, 500, 22), L""});
  const int rowHeight = static_cast<int>(11 * 1.625 + 0.5);
  j->box_ = f.Own(new TListBox());
  j->box_->Create(f, {Bounds(8, 58, 520, 320), {}, true, true, rowHeight, false});
  auto* jump = f.Own(new TButton());
  jump->Create(f, {Bounds(336, 388, 90, 26), Tr(host, L"Command.100", L"Play"), false, 0});
  auto* close = f.Own(new TButton());
  close->Create(f, {Bounds(436, 388, 90, 26), Tr(host, L"Common.Cancel", L"Cancel"), false, 0});

  TJumpToFile* self = j.get();
  self->box_->OnDrawItem = [self](TControl&, TCanvas& c, int index, const TRect& r, std::uint8_t state) {
    const bool selected = (state & odSelected) != 0;
    const bool playing = self->list_.IsPlayingRow(index);
    c.Brush.Color = selected ? self->colors_.SelBG : self->colors_.Background;
    c.FillRect(r);
    const TPlayEntry* e = self->pl_.GetEntryByIndex(self->list_.EntryOf(index));
    TColor text = self->colors_.Text;
    if (playing) text = self->colors_.TextSel;
    if (e && e->IsBroken && !playing) text = self->colors_.Broken;
    c.Font.Color = text;
    c.SetTransparentText(true);
    TRect tr = r;
    tr.Left += 2;
    c.DrawText(self->list_.Text(index), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected) {
      RECT fr{r.Left, r.Top, r.Right, r.Bottom};
      DrawFocusRect(c.Handle(), &fr);
    }
  };
  self->edit_->OnChange = [self](TControl&) { self->Filter(); };
  self->edit_->OnKeyDown = [self](TControl&, WORD& key, TShiftState) {
    switch (key) {
      case VK_DOWN:
        if (self->list_.Rows() > 0) self->box_->SetItemIndex(0);
        self->box_->SetFocus();
        key = 0;
        break;
      case VK_UP:
        if (self->list_.Rows() > 0) self->box_->SetItemIndex(self->list_.Rows() - 1);
        self->box_->SetFocus();
        key = 0;
        break;
      case VK_ESCAPE: self->Close(); key = 0; break;
      case VK_RETURN:
        if (self->list_.Rows() > 0) self->box_->SetItemIndex(0);
        self->Play();
        key = 0;
        break;
      default: break;
    }
  };
  self->box_->OnKeyDown = [self](TControl&, WORD& key, TShiftState shift) {
    switch (key) {
      case VK_ESCAPE: self->Close(); key = 0; return;
      case VK_RETURN: self->Play(); key = 0; return;
      case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: return;
      default: break;
    }
    if (shift & (ssCtrl | ssAlt)) return;
    if (const wchar_t ch = JumpKeyChar(key)) {
      // Typing in the list goes on in the search text.
      self->edit_->SetText(self->edit_->Text() + ch);
      self->edit_->SetFocus();
      SendMessageW(self->edit_->Handle(), EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
      key = 0;
    }
  };
  self->box_->OnDblClick = [self](TControl&) { self->Play(); };
  jump->OnClick = [self](TControl&) { self->Play(); };
  close->OnClick = [self](TControl&) { self->Close(); };
  f.OnClose = [self](TForm&, TCloseAction& action) {
    self->closed_ = true;
    action = TCloseAction::Hide;
  };

  LogWrite(L"RefreshData");
  self->list_.Fill(pl);
  self->box_->SetCount(self->list_.Rows());
  if (self->list_.PlayingRow() >= 0) self->box_->SetItemIndex(self->list_.PlayingRow());
  f.Show();
  SetForegroundWindow(f.Handle());
  self->edit_->SetFocus();
  return j;
}

TJumpToFile::TJumpToFile(TPlayList& pl, TPlayListHost& host) : pl_(pl), host_(host) {}
TJumpToFile::~TJumpToFile() = default;

HWND TJumpToFile::Handle() const { return form_ ? form_->Handle() : nullptr; }

void TJumpToFile::Filter() {
  list_.Filter(edit_->Text());
  box_->SetCount(list_.Rows());
  InvalidateRect(box_->Handle(), nullptr, TRUE);
}

void TJumpToFile::Play() {
  const int row = box_->ItemIndex();
  const int32_t e = list_.EntryOf(row);
  if (e < 0) return;
  pl_.PlayEntry(e, -1, true);
  Close();
}

void TJumpToFile::Close() {
  closed_ = true;
  if (form_) form_->Hide();
}

}  // namespace kq
