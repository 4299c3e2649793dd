// Standard controls over the system's STATIC, BUTTON, EDIT, COMBOBOX and
// LISTBOX classes; each handles its own notifications.
#include "platform/gui/StdControls.h"

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"

namespace kq {
namespace {

// GA_ROOT climbs the chain of parents, so a control nested in panels still finds its top-level
// window. The cast gives null when that window is not a TForm, so callers must test the result.
TForm* FormOf(const TControl& c) {
  return dynamic_cast<TForm*>(TControl::FromHandle(GetAncestor(c.Handle(), GA_ROOT)));
}

}  // namespace

// --- TLabel -----------------------------------------------------------------

bool TLabel::Create(TControl& parent, const CreateArgs& a) {
  // A static without SS_NOTIFY sends no click notifications, so OnClick and OnDblClick depend on
  // it. SS_NOPREFIX shows an ampersand in the caption as it is.
  DWORD style = WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX;
  // WordWrap counts for left alignment only, because SS_CENTER and SS_RIGHT wrap by themselves. A
  // wrapping left label adds no flag here, since SS_LEFT is zero.
  if (a.Alignment == TAlignment::Center) style |= SS_CENTER;
  else if (a.Alignment == TAlignment::Right) style |= SS_RIGHT;
  else if (!a.WordWrap) style |= SS_LEFTNOWORDWRAP;
  // The ground is copied from a form or panel once, replacing a Color set before Create. Set a
  // different one after Create, and set it again if the parent's colour changes later.
  if (auto* form = dynamic_cast<TForm*>(&parent)) Color = form->Color;
  if (auto* panel = dynamic_cast<TPanel*>(&parent)) Color = panel->Color;
  return CreateHandle(&parent, nullptr, L"STATIC", style, 0, a.Bounds, a.Caption, false);
}

bool TLabel::HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_CTLCOLORSTATIC) {
    SetTextColor(reinterpret_cast<HDC>(wp), FontColor);
    result = ColorChild(wp, Color);
    return true;
  }
  // Without a handler the click is left unhandled. A double click arrives as STN_CLICKED and then
  // STN_DBLCLK, so OnClick runs before OnDblClick.
  if (msg == WM_COMMAND && HIWORD(wp) == STN_CLICKED && OnClick) {
    OnClick(*this);
    return true;
  }
  if (msg == WM_COMMAND && HIWORD(wp) == STN_DBLCLK && OnDblClick) {
    OnDblClick(*this);
    return true;
  }
  (void)lp;
  return false;
}

// --- TButton ----------------------------------------------------------------

bool TButton::Create(TControl& parent, const CreateArgs& a) {
  ModalResult = a.ModalResult;
  const DWORD style = WS_VISIBLE | WS_TABSTOP | (a.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  return CreateHandle(&parent, nullptr, L"BUTTON", style, 0, a.Bounds, a.Caption, false);
}

// The form's ModalResult is set before OnClick runs, so the handler can read it and has the last
// word on it. A ModalResult of 0 leaves the form's value alone.
void TButton::Click() {
  if (ModalResult != 0)
    if (TForm* f = FormOf(*this)) f->ModalResult = ModalResult;
  if (OnClick) OnClick(*this);
}

bool TButton::HandleNotify(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return false;
  result = 0;
  Click();  // may free this button's form later, never now
  return true;
}

// --- TLatchButton -------------------------------------------------------------

bool TLatchButton::Create(TControl& parent, const CreateArgs& a) {
  // BS_OWNERDRAW cannot be combined with the check styles, so the system keeps no latched state
  // for this button. That is why down_ holds it and WM_DRAWITEM paints it.
  return CreateHandle(&parent, nullptr, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, a.Bounds,
                      a.Caption, false);
}

void TLatchButton::SetDown(bool down) {
  // Setting the same state again causes no repaint, so owners may call this on every update
  // without flicker.
  if (down == down_) return;
  down_ = down;
  Invalidate();
}

bool TLatchButton::HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND) {
    // An owner-drawn button reports a quick second click as a double click.
    if (HIWORD(wp) != BN_CLICKED && HIWORD(wp) != BN_DOUBLECLICKED) return false;
    result = 0;
    if (OnClick) OnClick(*this);
    return true;
  }
  if (msg != WM_DRAWITEM) return false;
  const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
  const bool enabled = (dis->itemState & ODS_DISABLED) == 0;
  RECT face = dis->rcItem;
  // Being pressed wins over being latched: a button that is down and under the mouse is drawn with
  // DFCS_PUSHED alone, and returns to DFCS_CHECKED on release if it is still down.
  DrawFrameControl(dis->hDC, &face, DFC_BUTTON,
                   DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0) | (down_ && !pressed ? DFCS_CHECKED : 0));
  RECT glyph = dis->rcItem;
  InflateRect(&glyph, -3, -3);
  // The shift applies while latched as well as while pressed. A 24 by 24 face gives a glyph area
  // of 3,3 to 21,21, which moves to 4,4 to 22,22.
  if (pressed || down_) OffsetRect(&glyph, 1, 1);
  if (OnDrawGlyph) {
    OnDrawGlyph(dis->hDC, glyph, down_, enabled);
  } else {
    const std::wstring caption = Text();
    SetBkMode(dis->hDC, TRANSPARENT);
    SetTextColor(dis->hDC, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dis->hDC, caption.c_str(), static_cast<int>(caption.size()), &glyph,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // DrawFocusRect inverts pixels, so it has to come after the face and glyph are painted.
  if (dis->itemState & ODS_FOCUS) {
    RECT focus = dis->rcItem;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dis->hDC, &focus);
  }
  result = TRUE;
  return true;
}

// --- TCheckBox / TRadioButton ---------------------------------------------

bool TCheckBox::Create(TControl& parent, const CreateArgs& a) {
  // ButtonStyle() is virtual, so a derived class can change the kind of button without repeating
  // the rest.
  if (!CreateHandle(&parent, nullptr, L"BUTTON", WS_VISIBLE | WS_TABSTOP | ButtonStyle(), 0, a.Bounds,
                    a.Caption, false))
    return false;
  // The check mark is kept by the window, so it can be set only once CreateHandle has succeeded.
  SetChecked(a.Checked);
  return true;
}

bool TRadioButton::Create(TControl& parent, const CreateArgs& a) {
  const DWORD style = WS_VISIBLE | WS_TABSTOP | ButtonStyle() | (a.FirstInGroup ? WS_GROUP : 0);
  if (!CreateHandle(&parent, nullptr, L"BUTTON", style, 0, a.Bounds, a.Caption, false)) return false;
  // BM_SETCHECK changes this button alone; the system clears the others of a group on a user's
  // click. Create at most one button per group with Checked set.
  SetChecked(a.Checked);
  return true;
}

// The window holds the state, so this reads false before Create.
bool TCheckBox::Checked() const {
  return Handle() && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Before the window exists the call is dropped and nothing is remembered for later.
void TCheckBox::SetChecked(bool c) {
  if (Handle()) SendMessageW(Handle(), BM_SETCHECK, c ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::HandleNotify(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return false;
  result = 0;
  // The BS_AUTO styles change the mark before BN_CLICKED is sent, so Checked() already gives the
  // new state in the handler.
  if (OnClick) OnClick(*this);
  return true;
}

std::wstring TCheckBox::DescribeState() const { return Checked() ? L"checked" : L"unchecked"; }

// --- TGroupBox ----------------------------------------------------------------

bool TGroupBox::Create(TControl& parent, const TRect& bounds, const std::wstring& caption) {
  // WS_CLIPCHILDREN keeps the fill in WM_ERASEBKGND from painting over controls placed inside the
  // box.
  return CreateHandle(&parent, nullptr, L"BUTTON", WS_VISIBLE | BS_GROUPBOX | WS_CLIPCHILDREN, 0,
                      bounds, caption, false);
}

// The system's group box draws only its frame and caption; its inside is ours.
// It lets clicks through to what lies below unless it has a click of its own.
bool TGroupBox::HandleMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  // The system's group box answers this hit test with HTTRANSPARENT and so gets no mouse input.
  // HTCLIENT is what lets the WM_LBUTTONUP below arrive.
  if (OnClick && msg == WM_NCHITTEST) {
    result = HTCLIENT;
    return true;
  }
  if (OnClick && msg == WM_LBUTTONUP) {
    OnClick(*this);
    result = 0;
    return true;
  }
  // Child controls send these to their parent to ask for a ground, so those inside the box blend
  // with its Color.
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    result = ColorChild(wp, Color);
    return true;
  }
  if (msg != WM_ERASEBKGND) return false;
  RECT rc;
  GetClientRect(Handle(), &rc);
  FillRect(reinterpret_cast<HDC>(wp), &rc, CachedBrush(Color));
  result = 1;
  return true;
}

// --- TEdit / TMemo ------------------------------------------------------------

bool TEdit::Create(TControl& parent, const CreateArgs& a) {
  // extraStyle_ is read only here, so a derived class must set it before calling this Create.
  DWORD style = WS_VISIBLE | WS_TABSTOP | extraStyle_;
  if (a.ReadOnly) style |= ES_READONLY;
  if (a.Password) style |= ES_PASSWORD;
  if (!CreateHandle(&parent, nullptr, L"EDIT", style, a.Border ? WS_EX_CLIENTEDGE : 0, a.Bounds, a.Text,
                    false))
    return false;
  // With MaxLength 0 the system's own limit stays. The limit holds for what the user enters and
  // does not shorten the initial Text.
  if (a.MaxLength > 0) SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(a.MaxLength), 0);
  return true;
}

void TEdit::SetReadOnly(bool r) { SendMessageW(Handle(), EM_SETREADONLY, r, 0); }
void TEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

bool TEdit::HandleNotify(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  // A read-only edit asks as a static does.
  const bool colouring = msg == WM_CTLCOLOREDIT || (msg == WM_CTLCOLORSTATIC && (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY));
  // Setting either colour is enough to take over both. With FontColor alone the ground becomes the
  // system's window colour, and SetBkColor and the brush must agree or the text would stand on
  // bands of another colour.
  if (colouring && (Color || FontColor)) {
    const HDC dc = reinterpret_cast<HDC>(wp);
    if (FontColor) SetTextColor(dc, *FontColor);
    const TColor ground = Color ? *Color : TColor(GetSysColor(COLOR_WINDOW));
    SetBkColor(dc, ground);
    result = reinterpret_cast<LRESULT>(CachedBrush(ground));
    return true;
  }
  if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
    if (OnChange) OnChange(*this);
    return true;
  }
  return false;
}

bool TMemo::Create(TControl& parent, const CreateArgs& a) {
  // This replaces the default ES_AUTOHSCROLL instead of adding to it, which makes long lines wrap
  // at the edge. ES_WANTRETURN lets Enter start a new line where a dialog would press its default
  // button.
  extraStyle_ = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
  return TEdit::Create(parent, a);
}

// Splits at "\r\n" only; a lone "\n" stays inside its line. For "a\r\nb" the first break is at 1,
// "a" is stored, start becomes 3 and the rest gives "b". An empty text gives no lines, and a final
// break adds no empty line.
std::vector<std::wstring> TMemo::Lines() const {
  std::vector<std::wstring> lines;
  const std::wstring t = Text();
  size_t start = 0;
  while (start <= t.size()) {
    size_t end = t.find(L"\r\n", start);
    if (end == std::wstring::npos) {
      if (start < t.size()) lines.push_back(t.substr(start));
      break;
    }
    lines.push_back(t.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Breaks go between lines and not after the last. So {"a", ""} becomes "a\r\n", which Lines()
// reads back as {"a"}.
void TMemo::SetLines(const std::vector<std::wstring>& lines) {
  std::wstring t;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) t += L"\r\n";
    t += lines[i];
  }
  SetText(t);
}

// --- TComboBox ----------------------------------------------------------------

bool TComboBox::Create(TControl& parent, const CreateArgs& a) {
  DWORD style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | (a.Editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
  // An editable box ignores ItemHeight and is drawn by the system.
  const bool drawn = a.ItemHeight > 0 && !a.Editable;
  // CBS_HASSTRINGS makes an owner-drawn box still store its strings, which Item() needs when a row
  // is painted.
  if (drawn) style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  if (!CreateHandle(&parent, nullptr, L"COMBOBOX", style, 0, a.Bounds, L"", false)) return false;
  // The creation-time WM_MEASUREITEM went to the parent before we were attached.
  if (drawn) SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, a.ItemHeight);
  for (const auto& s : a.Items) AddItem(s);
  return true;
}

void TComboBox::AddItem(const std::wstring& text) {
  SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
void TComboBox::Clear() { SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }
int TComboBox::Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }
// Gives -1 (CB_ERR) while nothing is chosen; passing -1 to SetItemIndex clears the choice.
int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }
void TComboBox::SetItemIndex(int i) { SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(i), 0); }

// The length excludes the terminator that CB_GETLBTEXT also writes, so the buffer is one longer
// and then cut back. "Blue" gives n = 4, a buffer of 5 and a result of 4. An index out of range
// gives CB_ERR, which is negative, and so an empty string.
std::wstring TComboBox::Item(int i) const {
  const LRESULT n = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

// The colours asked for by a list or combo box, when it has its own.
static bool OwnColours(const std::optional<TColor>& ground, const std::optional<TColor>& text, WPARAM wp,
                       LRESULT& result) {
  if (!ground && !text) return false;
  const HDC dc = reinterpret_cast<HDC>(wp);
  if (text) SetTextColor(dc, *text);
  // A text colour alone still needs a ground, because the answer to the message is a brush.
  const TColor g = ground ? *ground : TColor(GetSysColor(COLOR_WINDOW));
  SetBkColor(dc, g);
  result = reinterpret_cast<LRESULT>(CachedBrush(g));
  return true;
}

bool TComboBox::HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_CTLCOLORLISTBOX || msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC)
    return OwnColours(Color, FontColor, wp, result);
  if (msg == WM_DRAWITEM) {
    // The closed box's field comes as row -1 while nothing is chosen.
    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    const bool sel = (dis->itemState & ODS_SELECTED) != 0;
    const HDC dc = dis->hDC;
    const TColor ground = sel ? SelectedColor.value_or(GetSysColor(COLOR_HIGHLIGHT))
                              : Color.value_or(GetSysColor(COLOR_WINDOW));
    // The ground is filled before the row number is tested, so the field is painted even when
    // there is no text to draw.
    FillRect(dc, &dis->rcItem, CachedBrush(ground));
    if (static_cast<int>(dis->itemID) >= 0) {
      // In the box's own font, which the list does not always hand over.
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
      SetTextColor(dc, sel ? SelectedFontColor.value_or(GetSysColor(COLOR_HIGHLIGHTTEXT))
                           : FontColor.value_or(GetSysColor(COLOR_WINDOWTEXT)));
      SetBkMode(dc, TRANSPARENT);
      RECT tr{dis->rcItem.left + 3, dis->rcItem.top, dis->rcItem.right - 2, dis->rcItem.bottom};
      const std::wstring text = Item(static_cast<int>(dis->itemID));
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      // The device context is lent by the system and must go back with the font it came with.
      SelectObject(dc, old);
    }
    if ((dis->itemState & ODS_FOCUS) && !(dis->itemState & ODS_COMBOBOXEDIT)) DrawFocusRect(dis->hDC, &dis->rcItem);
    result = TRUE;
    return true;
  }
  if (msg != WM_COMMAND) return false;
  const WORD code = HIWORD(wp);
  // Typing goes to one handler: OnEditChange if set, else it falls through to OnChange.
  if (code == CBN_EDITCHANGE && OnEditChange) {
    OnEditChange(*this);
    return true;
  }
  // At CBN_SELCHANGE an editable box's field still shows the old text, so handlers should use
  // ItemIndex() and Item().
  if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
    if (OnChange) OnChange(*this);
    return true;
  }
  return false;
}

std::wstring TComboBox::DescribeState() const {
  return L"index=" + std::to_wstring(ItemIndex()) + L" count=" + std::to_wstring(Count());
}

// --- TListBox -------------------------------------------------------------------

bool TListBox::Create(TControl& parent, const CreateArgs& a) {
  // Both flags must be set before items are added, since AddItem tests virtual_. They also choose
  // the messages used by the methods below.
  virtual_ = a.Virtual;
  multi_ = a.MultiSelect;
  DWORD style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (a.MultiSelect) style |= LBS_EXTENDEDSEL;
  // Virtual wins over OwnerDraw. LBS_NODATA demands a fixed owner-drawn box without
  // LBS_HASSTRINGS, so the two cases cannot share flags.
  if (a.Virtual) style |= LBS_OWNERDRAWFIXED | LBS_NODATA;
  else if (a.OwnerDraw) style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  if (!CreateHandle(&parent, nullptr, L"LISTBOX", style, WS_EX_CLIENTEDGE, a.Bounds, L"", false)) return false;
  // The creation-time WM_MEASUREITEM went to the parent before we were attached.
  if (a.Virtual || a.OwnerDraw) SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, a.ItemHeight);
  for (const auto& s : a.Items) AddItem(s);
  return true;
}

// A virtual box stores no strings, so the call, and with it CreateArgs::Items, has no effect
// there; use SetCount.
void TListBox::AddItem(const std::wstring& text) {
  if (!virtual_) SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
void TListBox::Clear() {
  if (virtual_) SetCount(0);
  else SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}
int TListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }
// LB_SETCOUNT is valid only for an LBS_NODATA box, hence the test.
void TListBox::SetCount(int n) {
  if (virtual_) SendMessageW(Handle(), LB_SETCOUNT, static_cast<WPARAM>(n), 0);
}
int TListBox::ItemIndex() const {
  // With multiple selection this is the row with the caret, which need not be selected; ask
  // Selected() for that.
  if (multi_) return static_cast<int>(SendMessageW(Handle(), LB_GETCARETINDEX, 0, 0));
  return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}
void TListBox::SetItemIndex(int i) {
  if (multi_) {
    // Index -1 addresses all rows, so the old selection is cleared before one row is selected. A
    // negative i leaves nothing selected.
    SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
    if (i >= 0) SendMessageW(Handle(), LB_SETSEL, TRUE, i);
    SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(i), FALSE);
  } else {
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
}
bool TListBox::Selected(int i) const {
  // LB_GETSEL gives -1 for a bad index, so comparing with 0 makes that false too.
  return SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
}
int TListBox::TopIndex() const { return static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)); }
void TListBox::SetTopIndex(int i) { SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(i), 0); }

std::wstring TListBox::Item(int i) const {
  if (virtual_) return {};
  const LRESULT n = SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

bool TListBox::HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_CTLCOLORLISTBOX) return OwnColours(Color, FontColor, wp, result);
  if (msg == WM_COMMAND) {
    if (HIWORD(wp) == LBN_SELCHANGE) {
      // The system sends LBN_SELCHANGE for arrow keys as well as the mouse, so OnClick also runs
      // on keyboard moves. LB_SETCURSEL does not send it, so a single-selection SetItemIndex runs
      // neither handler.
      if (OnChange) OnChange(*this);
      if (OnClick) OnClick(*this);
      return true;
    }
    if (HIWORD(wp) == LBN_DBLCLK) {
      if (OnDblClick) OnDblClick(*this);
      return true;
    }
    return false;
  }
  if (msg != WM_DRAWITEM) return false;
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
  // An empty list with the focus asks for row -1, which has no item to draw.
  if (static_cast<int>(dis->itemID) < 0) return false;
  // System flags become TOwnerDrawState bits, so handlers need no ODS_ values: a selected row with
  // the focus gives 1 | 2 = 3.
  std::uint8_t state = 0;
  if (dis->itemState & ODS_SELECTED) state |= odSelected;
  if (dis->itemState & ODS_FOCUS) state |= odFocused;
  if (dis->itemState & ODS_DISABLED) state |= odDisabled;
  const TRect r{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
  TCanvas canvas(dis->hDC);
  // A handler takes over the whole row, its ground included; nothing is filled beforehand.
  if (OnDrawItem) {
    OnDrawItem(*this, canvas, static_cast<int>(dis->itemID), r, state);
  } else {
    const bool sel = (state & odSelected) != 0;
    canvas.Brush.Color = sel ? GetSysColor(COLOR_HIGHLIGHT) : Color.value_or(GetSysColor(COLOR_WINDOW));
    canvas.FillRect(r);
    canvas.Font.Color = sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : FontColor.value_or(GetSysColor(COLOR_WINDOWTEXT));
    // In a virtual box without OnDrawItem this text is empty, as Item() has no string to return.
    canvas.TextOut(r.Left + 2, r.Top, Item(static_cast<int>(dis->itemID)));
  }
  result = TRUE;
  return true;
}

std::wstring TListBox::DescribeState() const {
  return L"index=" + std::to_wstring(ItemIndex()) + L" count=" + std::to_wstring(Count()) +
         L" top=" + std::to_wstring(TopIndex());
}

}  // namespace kq
