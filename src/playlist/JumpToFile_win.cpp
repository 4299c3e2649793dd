// The jump-to-file window over the playlist.
#include "playlist/JumpToFile_win.h"

#include <algorithm>

#include "core/Log.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

// A host that has no translation may answer with nothing or with the key itself; both give the
// English text.
std::wstring Tr(TPlayListHost& host, const wchar_t* key, const wchar_t* english) {
  std::wstring t = host.Text(key);
  return t.empty() || t == key ? english : t;
}

// Over the middle of the main window, kept inside its monitor's work area.
void CentreOnOwner(HWND w, HWND owner) {
  RECT o{}, r{};
  // Without a visible, unminimised owner there is no useful rectangle to centre on, and the window
  // stays where it was created.
  if (!owner || !IsWindowVisible(owner) || IsIconic(owner) || !GetWindowRect(owner, &o) || !GetWindowRect(w, &r)) return;
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &mi)) return;
  const RECT& work = mi.rcWork;
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  LONG x = (o.left + o.right - width) / 2, y = (o.top + o.bottom - height) / 2;
  // The upper limit is applied first and the left or top edge last, so a window larger than the
  // work area still shows its top left corner. Example: owner from 1700 to 2100, width 536, work
  // area 0 to 1920: x is 1632, then limited to 1384.
  x = std::max(std::min(x, work.right - width), work.left);
  y = std::max(std::min(y, work.bottom - height), work.top);
  SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Colours and look are set before FormCreate, because the list's row height is worked out there
// from the font size. The result is null when the window can't be created.
std::unique_ptr<TfrJumpToFile> TfrJumpToFile::Show(HWND owner, TPlayList& pl, TPlayListHost& host,
                                                   const TGridColors& colors, const TGridLook& look) {
  std::unique_ptr<TfrJumpToFile> j(new TfrJumpToFile(pl, host));
  j->colors_ = colors;
  j->look_ = look;
  if (!j->FormCreate(owner)) return nullptr;
  j->FormShow();
  return j;
}

TfrJumpToFile::TfrJumpToFile(TPlayList& pl, TPlayListHost& host) : pl_(pl), host_(host) {}
TfrJumpToFile::~TfrJumpToFile() = default;

HWND TfrJumpToFile::Handle() const { return form_ ? form_->Handle() : nullptr; }

bool TfrJumpToFile::FormCreate(HWND owner) {
  form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrJumpToFile";
  a.Caption = Tr(host_, L"Command.271", L"Jump to file");
  a.ClientWidth = 536;
  a.ClientHeight = 423;
  a.Center = !owner || !IsWindowVisible(owner);
  TForm& f = *form_;
  if (!f.Create(a)) return false;
  if (owner) {
    // On a top-level window this index sets the owner, not a parent: Windows then keeps the window
    // above its owner and hides it when the owner is minimised.
    SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    CentreOnOwner(f.Handle(), owner);
  }
  f.OnCanResize = [](TForm&, int& width, int& height, bool&) {
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
  };
  auto* group = f.Own(new TGroupBox());
  group->Create(f, Bounds(8, 4, 520, 48), L"");
  edtSearch = group->Own(new TEdit());
  edtSearch->Create(*group, {Bounds(10, 16, 500, 22), L""});
  // The grid's font; rows 1.625 times its size.
  const int size = look_.FontSize > 0 && look_.FontSize < 100 ? look_.FontSize : 11;
  const int rowHeight = static_cast<int>(size * 1.625 + 0.5);
  lstFiles = f.Own(new TListBox());
  lstFiles->Create(f, {Bounds(8, 58, 520, 320), {}, true, true, rowHeight, false});
  btnJump = f.Own(new TButton());
  btnJump->Create(f, {Bounds(336, 388, 90, 26), Tr(host_, L"Command.100", L"Play"), false, 0});
  btnClose = f.Own(new TButton());
  btnClose->Create(f, {Bounds(436, 388, 90, 26), Tr(host_, L"Common.Cancel", L"Cancel"), false, 0});

  // The handlers hold a plain this, so the object must stay at its address as long as the form
  // lives; Show hands it out by pointer for that.
  lstFiles->OnDrawItem = [this](TControl&, TCanvas& c, int index, const TRect& r, std::uint8_t state) {
    lbOnDrawItem(c, index, r, state);
  };
  edtSearch->OnChange = [this](TControl&) { edtSearchChange(); };
  edtSearch->OnKeyDown = [this](TControl&, WORD& key, TShiftState) { edtSearchKeyDown(key); };
  edtSearch->OnKeyPress = [this](TControl&, wchar_t& key) { edtSearchKeyPress(key); };
  lstFiles->OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) { lstFilesOnKeyDown(key, shift); };
  lstFiles->OnDblClick = [this](TControl&) { lstFilesOnDblClick(); };
  btnJump->OnClick = [this](TControl&) { JumpToOnClick(); };
  btnClose->OnClick = [this](TControl&) { btnCloseOnClick(); };
  // The list takes what the window grows by; the buttons keep to its bottom right.
  f.OnResize = [this, group](TControl& form) {
    const TRect c = form.ClientRect();
    // At the designed client size of 536 by 423, w is 520, the buttons are 90 wide at 338 and 438
    // with their top at 388, and the list is 320 high.
    const int w = std::max(c.Width() - 16, 40);
    group->SetBounds(8, 4, w, 48);
    edtSearch->SetBounds(10, 16, std::max(w - 20, 20), 22);
    // Two buttons and the gap of 10 share the width: at w = 150 each gets 70.
    const int buttonW = std::clamp((w - 10) / 2, 40, 90);
    // The lower limit of 98 leaves the list 30 pixels of height in a very low window.
    const int buttonsTop = std::max(c.Height() - 35, 98);
    lstFiles->SetBounds(8, 58, w, buttonsTop - 10 - 58);
    btnClose->SetBounds(8 + w - buttonW, buttonsTop, buttonW, 26);
    btnJump->SetBounds(8 + w - 2 * buttonW - 10, buttonsTop, buttonW, 26);
  };
  f.OnClose = [this](TForm&, TCloseAction& action) { FormClose(action); };
  f.OnKeyPress = [this](TControl&, wchar_t& key) { FormKeyPress(key); };
  return true;
}

// Fills the rows, marks the playing one and gives the search text the focus.
void TfrJumpToFile::FormShow() {
  LogWrite(L"RefreshData");
  list_.Fill(pl_);
  // The count follows Fill, since the draw handler looks up each row in list_.
  lstFiles->SetCount(list_.Rows());
  // Fill leaves the filter empty, so row and entry index are the same here and the playing row can
  // be selected directly.
  if (list_.PlayingRow() >= 0) lstFiles->SetItemIndex(list_.PlayingRow());
  form_->Show();
  SetForegroundWindow(form_->Handle());
  edtSearch->SetFocus();
}

// Hiding keeps form_ and its controls alive until the caller, seeing Closed(), lets the object go.
void TfrJumpToFile::FormClose(TCloseAction& action) {
  closed_ = true;
  action = TCloseAction::Hide;
}

// Esc on the form itself is swallowed.
void TfrJumpToFile::FormKeyPress(wchar_t& key) {
  if (key == VK_ESCAPE) key = 0;
}

void TfrJumpToFile::edtSearchChange() {
  list_.Filter(edtSearch->Text());
  lstFiles->SetCount(list_.Rows());
  // Two searches can give the same number of rows with different entries, so the count alone
  // doesn't tell the list to redraw.
  InvalidateRect(lstFiles->Handle(), nullptr, TRUE);
}

// Down enters the list at its first row and Up at its last, whatever was selected before. Keys not
// named here reach the edit unchanged.
void TfrJumpToFile::edtSearchKeyDown(WORD& key) {
  switch (key) {
    case VK_DOWN:
      if (list_.Rows() > 0) lstFiles->SetItemIndex(0);
      lstFiles->SetFocus();
      key = 0;
      break;
    case VK_UP:
      if (list_.Rows() > 0) lstFiles->SetItemIndex(list_.Rows() - 1);
      lstFiles->SetFocus();
      key = 0;
      break;
    case VK_ESCAPE:
      btnCloseOnClick();
      key = 0;
      break;
    case VK_RETURN:
      // Enter in the search text plays the first match, not the row selected earlier. With no
      // match JumpToOnClick finds no entry, and the window stays open.
      if (list_.Rows() > 0) lstFiles->SetItemIndex(0);
      JumpToOnClick();
      key = 0;
      break;
    default:
      break;
  }
}

// Enter and Esc were taken on their way down; their characters would only beep.
void TfrJumpToFile::edtSearchKeyPress(wchar_t& key) {
  if (key == VK_RETURN || key == VK_ESCAPE) key = 0;
}

void TfrJumpToFile::lstFilesOnKeyDown(WORD& key, TShiftState shift) {
  switch (key) {
    case VK_ESCAPE: btnCloseOnClick(); key = 0; return;
    case VK_RETURN: JumpToOnClick(); key = 0; return;
    // The list box moves its own selection with these, so they pass on with the key untouched.
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: return;
    default: break;
  }
  // Combinations with Ctrl or Alt are not typing. Shift is let through but doesn't change the
  // character: Shift+1 adds "1".
  if (shift & (ssCtrl | ssAlt)) return;
  if (const wchar_t ch = JumpKeyChar(key)) {
    // Typing in the list goes on in the search text.
    edtSearch->SetText(edtSearch->Text() + ch);
    edtSearch->SetFocus();
    // Both positions lie past the end of the text, which puts the caret there with nothing
    // selected; the next character typed then follows the one just added.
    SendMessageW(edtSearch->Handle(), EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    key = 0;
  }
}

void TfrJumpToFile::lstFilesOnDblClick() { JumpToOnClick(); }

// The index is a row of the filtered list, so the entry is looked up through EntryOf. Playing
// outranks broken in the text colour, and selection changes only the background and the frame.
void TfrJumpToFile::lbOnDrawItem(TCanvas& c, int index, const TRect& r, std::uint8_t state) {
  const bool selected = (state & odSelected) != 0;
  const bool playing = list_.IsPlayingRow(index);
  c.Brush.Color = selected ? colors_.SelBG : colors_.Background;
  c.FillRect(r);
  const TPlayEntry* e = pl_.GetEntryByIndex(list_.EntryOf(index));
  TColor text = colors_.Text;
  if (playing) text = colors_.TextSel;
  if (e && e->IsBroken && !playing) text = colors_.Broken;
  c.Font.Color = text;
  c.Font.Name = look_.FontName.empty() ? std::wstring(L"Tahoma") : look_.FontName;
  c.Font.Size = look_.FontSize > 0 && look_.FontSize < 100 ? look_.FontSize : 11;
  c.SetTransparentText(true);
  TRect tr = r;
  tr.Left += 2;
  // DT_NOPREFIX keeps an ampersand in a title from being taken as an underline mark.
  c.DrawText(list_.Text(index), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (selected) {
    RECT fr{r.Left, r.Top, r.Right, r.Bottom};
    // DrawFocusRect inverts pixels, so it is drawn once and after the fill; a second call on the
    // same rectangle would remove it.
    DrawFocusRect(c.Handle(), &fr);
  }
}

// The play button: the selected row's entry plays and the window closes.
void TfrJumpToFile::JumpToOnClick() {
  const int row = lstFiles->ItemIndex();
  const int32_t e = list_.EntryOf(row);
  // Covers an empty list as well as no selection. PlayEntry wants the playlist index: with the
  // filter showing entries 4 and 9, row 0 plays 4.
  if (e < 0) return;
  pl_.PlayEntry(e, -1, true);
  btnCloseOnClick();
}

void TfrJumpToFile::btnCloseOnClick() {
  closed_ = true;
  // The form is hidden, not destroyed, because this runs inside handlers of its own controls,
  // which still need it on return.
  if (form_) form_->Hide();
}

}  // namespace kq
