// The rename dialog and the playlist manager windows.
#include "playlist/PlayListDialogs_win.h"

#include <algorithm>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "playlist/PlayListHost.h"

namespace kq {
namespace {

// Looks up a UI text by key. The English fallback is used when the host returns nothing, and also
// when it returns the key itself, so a key such as uRename.NewName never reaches the screen.
std::wstring Tr(TPlayListHost& host, const wchar_t* key, const wchar_t* english) {
  std::wstring t = host.Text(key);
  return t.empty() || t == key ? english : t;
}

// The caller owns the returned font and must release it with DeleteObject, after the controls
// using it are gone.
HFONT MakeFont(int size, bool strike) { return CreatePointFont(L"Tahoma", size, strike ? fsStrikeOut : 0); }

// Puts the text on the clipboard as UTF-16. If another program holds the clipboard open, nothing
// happens and its old content stays.
void CopyToClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // The terminating zero is part of CF_UNICODETEXT, so "ab" takes 3 * 2 = 6 bytes and an empty
  // text still takes 2.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    memcpy(GlobalLock(mem), text.c_str(), bytes);
    GlobalUnlock(mem);
    // After a successful SetClipboardData the system owns the block and it must not be freed here.
    // Only a refused block is still ours.
    if (!SetClipboardData(CF_UNICODETEXT, mem)) GlobalFree(mem);
  }
  CloseClipboard();
}

}  // namespace

// Shared by the manager's warning for a refused name and by the name question, so both explain the
// rule in the same words.
std::wstring BadNameText(TPlayListHost& texts) {
  return Tr(texts, L"uRename.Error2", L"Type a name only: no folder, and none of \\ / : * ? \" < > |.");
}

// Runs the dialog modally and fills out only on OK; after Cancel it is untouched. False also
// covers a window that could not be created. Fields the mode hides are read as well and give back
// the name, title or flag they were created with, so the caller must know from the mode which ones
// matter. No check of the typed text happens here.
bool TfrmRename::Show(HWND owner, TPlayListHost& texts, const TRenameRequest& in, TRenameAnswer& out) {
  TfrmRename f(texts, in);
  if (!f.FormCreate(owner)) return false;
  const bool ok = f.form_->ShowModal() == mrOk;
  if (ok) {
    out.NewName = f.edtOut->Text();
    out.NewTitle = f.edtNewTitle->Text();
    out.Blocked = f.cbBlockedTitle->Checked();
  }
  return ok;
}

// The layout is worked out once, including whether the file exists at this moment. FormCreate and
// FormActivate both read it, so placement and visibility follow the same decision.
TfrmRename::TfrmRename(TPlayListHost& texts, const TRenameRequest& in)
    : texts_(texts), in_(in), layout_(RenameLayout(in.Mode, FileExists(in.Path), in.PlaylistTags)) {}

// The form goes first because its controls still refer to the fonts. WM_SETFONT does not hand over
// ownership, so the fonts are deleted here.
TfrmRename::~TfrmRename() {
  form_.reset();
  if (font_) DeleteObject(font_);
  if (struck_) DeleteObject(struck_);
}

// Top to bottom as the mode shows them: hidden parts take no room.
bool TfrmRename::FormCreate(HWND owner) {
  // All controls are created whatever the mode, and y advances only past the parts that are shown.
  // Hidden ones therefore overlap the next part until FormActivate makes them invisible. With font
  // size 11 and everything shown, the rows start at 10, 40, 80 and 110, and the check box at 140,
  // above the button panel at 211.
  const TRenameLayout& l = layout_;
  form_ = std::make_unique<TForm>();
  TForm& form = *form_;
  TForm::CreateArgs a;
  a.ClassName = L"TfrmRename";
  a.ClientWidth = 613;
  a.ClientHeight = 251;
  a.Center = true;
  if (!form.Create(a)) return false;
  // Setting GWLP_HWNDPARENT on a top-level window sets its owner, not a parent: the dialog stays
  // above the owner and keeps screen coordinates.
  if (owner) SetWindowLongPtrW(form.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  // Lets the form see Enter and Esc before the focused edit does; TntFormKeyDown depends on it.
  form.KeyPreview = true;
  font_ = MakeFont(in_.FontSize, false);
  struck_ = MakeFont(in_.FontSize, true);
  // Row height grows with the font but never falls below 24: size 11 gives 26, size 8 would give
  // 20 and is raised to 24.
  const int lineH = std::max(in_.FontSize * 2 + 4, 24);
  int y = 10;
  lblIn = form.Own(new TLabel());
  lblIn->Create(form, {Bounds(12, y, 589, lineH), in_.Path});
  lblIn->FontColor = MakeColor(0, 0, 128);
  SendMessageW(lblIn->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(l.PathStruck ? struck_ : font_), TRUE);
  if (l.ShowPath) y += lineH + 4;
  lblNewName = form.Own(new TLabel());
  edtOut = form.Own(new TEdit());
  lblNewName->Create(form, {Bounds(12, y + 4, 130, 20), L""});
  edtOut->Create(form, {Bounds(146, y, 455, lineH), in_.Name});
  SendMessageW(edtOut->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  if (l.ShowNamePanel) y += lineH + 14;  // the panel and its separator
  lblTitle = form.Own(new TLabel());
  lblTitle->Create(form, {Bounds(12, y, 589, lineH), in_.Title,
                          l.CenterTitle ? TLabel::TAlignment::Center : TLabel::TAlignment::Left});
  lblTitle->FontColor = MakeColor(0, 0, 128);
  SendMessageW(lblTitle->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  if (l.ShowTitle) y += lineH + 4;
  lblNewTitle = form.Own(new TLabel());
  edtNewTitle = form.Own(new TEdit());
  cbBlockedTitle = form.Own(new TCheckBox());
  lblNewTitle->Create(form, {Bounds(12, y + 4, 130, 20), L""});
  edtNewTitle->Create(form, {Bounds(146, y, 455, lineH), in_.Title});
  SendMessageW(edtNewTitle->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  cbBlockedTitle->Create(form, {Bounds(146, y + lineH + 4, 455, 20), L"", in_.Blocked});
  pnBottomC = form.Own(new TPanel());
  // The panel is 200 wide: two buttons of 95 with a gap of 10. FormResize repeats the same size
  // and bottom offset, so change both together.
  pnBottomC->Create(form, {Bounds((613 - 200) / 2, 251 - 40, 200, 32), TAlign::None, L"", false, false});
  btnOk = pnBottomC->Own(new TButton());
  // Both buttons carry modal result 0, so closing is left to the click handlers, which also set
  // ok_.
  btnOk->Create(*pnBottomC, {Bounds(0, 3, 95, 26), L"", false, 0});
  btnCansel = pnBottomC->Own(new TButton());
  btnCansel->Create(*pnBottomC, {Bounds(105, 3, 95, 26), L"", false, 0});

  form.OnShow = [this](TControl&) { FormActivate(); };
  form.OnResize = [this](TControl&) { FormResize(); };
  form.OnClose = [this](TForm&, TCloseAction& action) { FormClose(action); };
  // The height is pinned at 290 whatever the user drags; only the width can change.
  form.OnCanResize = [](TForm&, int&, int& height, bool&) { height = 290; };
  form.OnKeyDown = [this](TControl&, WORD& key, TShiftState) { TntFormKeyDown(key); };
  btnOk->OnClick = [this](TControl&) { btnOkClick(); };
  btnCansel->OnClick = [this](TControl&) { btnCanselClick(); };
  lblIn->OnDblClick = [this](TControl&) { lblInDblClick(); };
  lblTitle->OnDblClick = [this](TControl&) { lblTitleDblClick(); };
  return true;
}

// The texts, the parts the mode shows, and the focus.
void TfrmRename::FormActivate() {
  const TRenameLayout& l = layout_;
  // Until OK is pressed, closing by any other way counts as a cancel.
  ok_ = false;
  form_->SetText(Tr(texts_, L"uRename.Caption", L"Rename"));
  btnOk->SetText(Tr(texts_, L"uRename.Rename", L"Rename"));
  btnCansel->SetText(Tr(texts_, L"Common.Cancel", L"Cancel"));
  lblNewTitle->SetText(Tr(texts_, L"uRename.NewTitle", L"New title:"));
  cbBlockedTitle->SetText(Tr(texts_, L"uRename.BlockedTitle", L"Keep this title"));
  // In some modes the name row serves for entering a title. Only the label changes: the text still
  // comes from edtOut and is returned as NewName.
  lblNewName->SetText(l.NameLabelKey == L"uRename.NewTitle" ? Tr(texts_, L"uRename.NewTitle", L"New title:")
                                                             : Tr(texts_, L"uRename.NewName", L"New name:"));
  lblIn->SetVisible(l.ShowPath);
  edtOut->SetEnabled(l.NameEnabled);
  lblNewName->SetVisible(l.ShowNamePanel);
  edtOut->SetVisible(l.ShowNamePanel);
  lblTitle->SetVisible(l.ShowTitle);
  cbBlockedTitle->SetEnabled(l.BlockedEnabled);
  for (TControl* c : std::initializer_list<TControl*>{lblNewTitle, edtNewTitle}) c->SetVisible(l.ShowTitlePanel);
  cbBlockedTitle->SetVisible(l.ShowTitlePanel && l.ShowBlocked);
  // With larger fonts the edits are taller than their fixed 20-pixel labels, so each edit is moved
  // to line up with its label. Window rectangles are in screen coordinates while SetBounds wants
  // the form's, hence the mapping; the count 2 treats a RECT as its two corner points.
  if (in_.FontSize > 12) {
    for (auto [label, edit] : {std::pair<TControl*, TControl*>{lblNewName, edtOut}, {lblNewTitle, edtNewTitle}}) {
      RECT lr, er;
      GetWindowRect(label->Handle(), &lr);
      GetWindowRect(edit->Handle(), &er);
      MapWindowPoints(nullptr, form_->Handle(), reinterpret_cast<POINT*>(&lr), 2);
      MapWindowPoints(nullptr, form_->Handle(), reinterpret_cast<POINT*>(&er), 2);
      edit->SetBounds(er.left, CenteredEditTop(lr.top, lr.bottom - lr.top, er.bottom - er.top), er.right - er.left,
                      er.bottom - er.top);
    }
  }
  // Done last, since a disabled edit cannot take the focus. Selecting everything lets typing
  // replace the old text at once.
  TEdit* focus = l.FocusTitle ? edtNewTitle : edtOut;
  focus->SetFocus();
  focus->SelectAll();
}

// Keeps the button panel centred and 40 pixels above the bottom edge; a client width of 613 puts
// its left side at 206.
void TfrmRename::FormResize() {
  RECT rc;
  GetClientRect(form_->Handle(), &rc);
  pnBottomC->SetBounds((rc.right - 200) / 2, rc.bottom - 40, 200, 32);
}

// The close box: the answer is what the OK flag says.
void TfrmRename::FormClose(TCloseAction&) { form_->ModalResult = ok_ ? mrOk : mrCancel; }

// Zeroing the key marks it as handled, so the focused control does not act on it too. The focus is
// not looked at: Enter accepts wherever it is.
void TfrmRename::TntFormKeyDown(WORD& key) {
  if (key == VK_RETURN) {
    btnOkClick();
    key = 0;
  } else if (key == VK_ESCAPE) {
    btnCanselClick();
    key = 0;
  }
}

// The flag and the modal result must agree, because FormClose derives the result from ok_ again.
void TfrmRename::btnOkClick() {
  ok_ = true;
  form_->ModalResult = mrOk;
}

void TfrmRename::btnCanselClick() {
  ok_ = false;
  form_->ModalResult = mrCancel;
}

// A double click on the path copies it whole, as the title label does with the title.
void TfrmRename::lblInDblClick() { CopyToClipboard(form_->Handle(), lblIn->Text()); }

void TfrmRename::lblTitleDblClick() { CopyToClipboard(form_->Handle(), lblTitle->Text()); }

TfrPlManager::TfrPlManager(TPlayListHost& texts, TPlaylistManager& m, TPlManagerBounds& b)
    : texts_(texts), m_(m), bounds_(b) {}
// As in the rename dialog, the list box must be gone before its font is deleted.
TfrPlManager::~TfrPlManager() {
  form_.reset();
  if (listFont_) DeleteObject(listFont_);
}
// Null until FormCreate has made the form, so callers can ask at any time.
HWND TfrPlManager::Handle() const { return form_ ? form_->Handle() : nullptr; }

// Opens the manager without blocking. The caller must keep the returned pointer for as long as the
// window is to live; null means the window could not be created.
std::unique_ptr<TfrPlManager> TfrPlManager::Show(HWND owner, TPlayListHost& texts, TPlaylistManager& manager,
                                                 TPlManagerBounds& bounds, int fontSize) {
  std::unique_ptr<TfrPlManager> w(new TfrPlManager(texts, manager, bounds));
  // Sizes outside 1 to 99 become 11. This has to come before FormCreate, which builds the list
  // font and the row height from it.
  w->fontSize_ = fontSize > 0 && fontSize < 100 ? fontSize : 11;
  if (!w->FormCreate(owner)) return nullptr;
  w->TntFormActivate();
  return w;
}

bool TfrPlManager::FormCreate(HWND owner) {
  form_ = std::make_unique<TForm>();
  TForm& f = *form_;
  TForm::CreateArgs a;
  a.ClassName = L"TfrPlManager";
  a.Caption = Tr(texts_, L"Command.274", L"Playlist manager");
  a.ClientWidth = 365;
  a.ClientHeight = 300;
  a.StayOnTop = true;
  // A stored Left of -1 means no saved position: the window is centred at its default size, and
  // the placement below is skipped.
  a.Center = bounds_.Left == -1;
  if (!f.Create(a)) return false;
  if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  if (bounds_.Left != -1) {
    // The saved bounds are fitted against the monitor the owner is on now, which need not be the
    // one they were saved on. PlaceManager gets both the work area and the full monitor rectangle.
    HMONITOR mon = MonitorFromWindow(owner ? owner : f.Handle(), MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(mon, &mi);
    const TBox r = PlaceManager(bounds_, {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom},
                                {mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom});
    SetWindowPos(f.Handle(), nullptr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, SWP_NOZORDER);
  }
  f.KeyPreview = true;
  f.OnCanResize = [](TForm&, int& width, int& height, bool&) {
    width = std::max(width, 365);
    height = std::max(height, 300);
  };
  edtName_ = f.Own(new TEdit());
  edtName_->Create(f, {Bounds(8, 8, 240, 22), L""});
  auto* lblList = f.Own(new TLabel());
  lblList->Create(f, {Bounds(8, 38, 240, 18), Tr(texts_, L"PlManager.lblList", L"Playlists:")});
  lbKQP_ = f.Own(new TListBox());
  lbKQP_->Create(f, {Bounds(8, 58, 240, 230), {}, false, false, 16, false});
  // The grid's font size; rows 1.625 times it. The font first: setting it
  // measures the rows anew.
  listFont_ = MakeFont(fontSize_, false);
  SendMessageW(lbKQP_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(listFont_), FALSE);
  // Adding 0.5 before the cast rounds to the nearest pixel: size 11 gives 17.875, so rows of 18.
  SendMessageW(lbKQP_->Handle(), LB_SETITEMHEIGHT, 0, static_cast<int>(fontSize_ * 1.625 + 0.5));
  // One row per button, from top to bottom. Adding a row is enough to get a button that is placed,
  // captioned, wired and moved on resize.
  const struct {
    const wchar_t* key;
    const wchar_t* english;
    void (TfrPlManager::*click)();
  } buttons[] = {
      {L"PlManager.btnAdd", L"Create", &TfrPlManager::btnAddClick},
      {L"PlManager.btnSelect", L"Activate", &TfrPlManager::btnSelectClick},
      {L"uRename.Rename", L"Rename", &TfrPlManager::btnRenameClick},
      {L"PlManager.Copy", L"Copy", &TfrPlManager::btnCopyClick},
      {L"Config.Sound.ChoiceDirs.btnDelete", L"Delete", &TfrPlManager::btnDelClick},
      {L"SubsProps.Close", L"Close", &TfrPlManager::btnCloseClick},
  };
  int y = 8;
  std::vector<TButton*> column;
  for (const auto& b : buttons) {
    auto* btn = f.Own(new TButton());
    btn->Create(f, {Bounds(258, y, 99, 26), Tr(texts_, b.key, b.english), false, 0});
    // The member pointer is copied into the handler because the table is local and gone once this
    // function returns.
    btn->OnClick = [this, click = b.click](TControl&) { (this->*click)(); };
    column.push_back(btn);
    y += 34;
  }
  // The list takes what the window grows by; the buttons keep to its right.
  f.OnResize = [this, column](TControl& form) {
    const TRect c = form.ClientRect();
    // 117 is the room right of the list: a gap of 10, the 99-wide button and a margin of 8. At the
    // minimum client width of 365 the list gets 240 and the buttons start at 258, matching the
    // positions used at creation.
    const int listW = std::max(c.Width() - 8 - 117, 100);
    edtName_->SetBounds(8, 8, listW, 22);
    lbKQP_->SetBounds(8, 58, listW, std::max(c.Height() - 58 - 12, 60));
    for (size_t i = 0; i < column.size(); ++i) column[i]->SetBounds(listW + 18, 8 + static_cast<int>(i) * 34, 99, 26);
  };
  f.OnResize(f);  // placed at its stored size before the controls were made
  lbKQP_->OnDblClick = [this](TControl&) { btnSelectClick(); };
  f.OnKeyDown = [this](TControl&, WORD& key, TShiftState) { TntFormKeyPress(key); };
  f.OnClose = [this](TForm& form, TCloseAction& action) { TntFormClose(form, action); };
  return true;
}

// The manager reads its playlists anew first, then the list box is filled from those rows; the
// other order would show stale rows.
void TfrPlManager::TntFormActivate() {
  m_.RefreshList();
  RefreshList();
  form_->Show();
  SetForegroundWindow(form_->Handle());
}

// Esc closes; Enter in the list opens the chosen playlist, as the button does.
void TfrPlManager::TntFormKeyPress(WORD& key) {
  if (key == VK_ESCAPE) {
    form_->Close();
    key = 0;
  } else if (key == VK_RETURN && GetFocus() == lbKQP_->Handle()) {
    btnSelectClick();
    key = 0;
  }
}

// Saves the position as left, top, width and height, the form FormCreate reads back. The window is
// only hidden, since the holder of the pointer still owns it. OnClosed runs inside the form's own
// close handler and action is written after it, so the callback must not destroy this object.
void TfrPlManager::TntFormClose(TForm& form, TCloseAction& action) {
  const TRect r = form.StoredBounds();
  bounds_ = {r.Left, r.Top, r.Width(), r.Height()};
  closed_ = true;
  if (OnClosed) OnClosed(bounds_);
  action = TCloseAction::Hide;
}

void TfrPlManager::btnAddClick() { Report(m_.Add(edtName_->Text())); }

// The manager acts on its own Selected, so the list box's row is copied there first. Row numbers
// match because RefreshList adds the rows in order; with no row chosen the index is -1.
void TfrPlManager::btnSelectClick() {
  m_.Selected = lbKQP_->ItemIndex();
  Report(m_.Select());
}

void TfrPlManager::btnRenameClick() {
  m_.Selected = lbKQP_->ItemIndex();
  // Without a row there is no old name to offer and no folder to check the new one against.
  if (m_.Selected < 0) return;
  const std::wstring name = AskPlaylistName(m_.SelectedText(), Tr(texts_, L"uRename.Rename", L"Rename"));
  // An empty answer means cancelled or left blank; either way nothing is renamed and the list is
  // not refreshed.
  if (!name.empty()) Report(m_.Rename(name));
}

void TfrPlManager::btnCopyClick() {
  const int row = lbKQP_->ItemIndex();
  // Must be set before the question, because AskPlaylistName takes the folder from the selected
  // row.
  m_.Selected = row;
  if (row < 0) return;
  const std::wstring text = m_.Rows()[static_cast<size_t>(row)].Text;
  const std::wstring name = AskPlaylistName(text, Tr(texts_, L"PlManager.Copy", L"Copy"));
  if (!name.empty()) Report(m_.Copy(name));
}

void TfrPlManager::btnDelClick() {
  m_.Selected = lbKQP_->ItemIndex();
  Report(m_.Delete());
}

void TfrPlManager::btnCloseClick() { form_->Close(); }

// Rebuilds the list from the manager's rows. The selection is set last because clearing drops it.
// The name box is overwritten with the selected name, so text typed there does not outlast the
// next refresh.
void TfrPlManager::RefreshList() {
  lbKQP_->Clear();
  for (const auto& r : m_.Rows()) lbKQP_->AddItem(r.Text);
  lbKQP_->SetItemIndex(m_.Selected);
  edtName_->SetText(m_.SelectedText());
}

// Each action's result ends here. Results without a case of their own show no message, but the
// list is refreshed either way, after any warning has been dismissed.
void TfrPlManager::Report(TPlManResult r) {
  auto warn = [this](const std::wstring& text) {
    MessageBoxW(Handle(), text.c_str(), L"Corvalyn", MB_OK | MB_ICONWARNING);
  };
  switch (r) {
    case TPlManResult::EmptyName: warn(Tr(texts_, L"PlManager.Warning1", L"Enter a name for the playlist.")); break;
    case TPlManResult::NameExists:
      warn(Tr(texts_, L"PlManager.Warning2", L"A playlist with this name exists."));
      break;
    case TPlManResult::BadName: warn(BadNameText(texts_)); break;
    case TPlManResult::Failed: {
      using TStep = TPlManFailure::TStep;
      // The failure record says which step broke, and that picks the first sentence; a step other
      // than save, create or move reads as a failed copy. The path and the reason follow on their
      // own lines.
      const TPlManFailure& f = m_.Failure;
      const std::wstring what =
          f.Step == TStep::Save     ? Tr(texts_, L"PlManager.SaveFailed", L"The playlist could not be saved.")
          : f.Step == TStep::Create ? Tr(texts_, L"PlManager.CreateFailed", L"The playlist could not be created.")
          : f.Step == TStep::Move   ? Tr(texts_, L"PlManager.RenameFailed", L"The playlist could not be renamed.")
                                    : Tr(texts_, L"PlManager.CopyFailed", L"The playlist could not be copied.");
      warn(what + L"\r\n\r\n" + f.Path + L"\r\n" + f.Reason);
      break;
    }
    default: break;
  }
  RefreshList();
}

// TfrPlManager_Name: the name question; empty when cancelled.
std::wstring TfrPlManager::AskPlaylistName(const std::wstring& text, const std::wstring& caption) {
  TForm f;
  TForm::CreateArgs a;
  a.ClassName = L"TfrPlManager_Name";
  a.Caption = caption;
  a.ClientWidth = 377;
  a.ClientHeight = 106;
  a.Dialog = true;
  a.Center = true;
  if (!f.Create(a)) return {};
  SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Handle()));
  f.KeyPreview = true;
  auto* lbText = f.Own(new TLabel());
  lbText->Create(f, {Bounds(10, 10, 357, 18), Tr(texts_, L"PlManager.Name", L"Name:")});
  auto* edt = f.Own(new TEdit());
  edt->Create(f, {Bounds(10, 32, 357, 22), text});
  auto* ok = f.Own(new TButton());
  // OK has modal result 0 while Cancel carries mrCancel: OK must pass accept first, which may
  // refuse and leave the dialog open.
  ok->Create(f, {Bounds(176, 68, 90, 26), Tr(texts_, L"PlManager.OK", L"OK"), false, 0});
  auto* cancel = f.Own(new TButton());
  cancel->Create(f, {Bounds(276, 68, 90, 26), Tr(texts_, L"Common.Cancel", L"Cancel"), false, mrCancel});
  // The folder ends in a separator, so the name can be appended directly: with c:\Lists\Jazz.kqp
  // selected, typing Rock checks c:\Lists\Rock.kqp. With no selection the folder is empty and the
  // check is relative to the current directory.
  const std::wstring folder =
      m_.Selected >= 0 ? ExtractFilePath(m_.Rows()[static_cast<size_t>(m_.Selected)].Path) : std::wstring();
  auto accept = [&] {
    // A name that is not a plain file name, or one taken in the folder,
    // keeps the question open.
    if (!edt->Text().empty() && !IsPlainFileName(edt->Text())) {
      MessageBoxW(f.Handle(), BadNameText(texts_).c_str(), L"Corvalyn", MB_OK | MB_ICONWARNING);
      return;
    }
    // Accepting the offered name unchanged is refused here too when its file is in the folder.
    if (FileExists(folder + edt->Text() + L".kqp")) {
      MessageBoxW(f.Handle(), Tr(texts_, L"Core.Alert.FileExists", L"The file exists.").c_str(), L"Corvalyn",
                  MB_OK | MB_ICONWARNING);
      return;
    }
    // A blank box can get this far; it returns an empty string, which the callers treat like a
    // cancel.
    f.ModalResult = mrOk;
  };
  ok->OnClick = [&](TControl&) { accept(); };
  // Enter goes through the same checks as the OK button. The locals captured by reference outlive
  // the handlers' use, since ShowModal returns before they go.
  f.OnKeyDown = [&](TControl&, WORD& key, TShiftState) {
    if (key == VK_RETURN) {
      accept();
      key = 0;
    } else if (key == VK_ESCAPE) {
      f.ModalResult = mrCancel;
      key = 0;
    }
  };
  f.OnShow = [&](TControl&) {
    edt->SetFocus();
    edt->SelectAll();
  };
  return f.ShowModal() == mrOk ? edt->Text() : std::wstring();
}

}  // namespace kq
