/*
 * Runs the quick-menu editor: a chooser for the menu, the command catalogue on the left and the
 * chosen menu's entries on the right. ReadPrefs copies the lists and flags of all menus into
 * arrays shared at file level, and the right box shows one of those lists at a time. Edits change
 * only that box, passing through a TMenuEdit, until StoreMenuList writes it back to the array on a
 * change of menu or on ApplyChanges. Create must run first, and ReadPrefs must load the catalogue
 * before a list can be stored.
 */
#include "settings/QuickMenuTab_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "platform/NumberText.h"

namespace kq {

namespace {

// The working state outlives the page.
std::array<std::wstring, kQuickMenus> PopupItems;
// The flags that ApplyChanges writes come from here, not from the tick box, which shows just the
// current menu's flag.
std::array<bool, kQuickMenus> PopupEnabl{};
// The menu whose list the right box holds. It indexes the arrays unchecked, so whoever sets it
// must keep it within 0 to 26, as ReadPrefs and ElementChosen do.
int PopupElement = 0;
// The entries behind the left box, used to turn shown texts back into tokens. Matching is by text,
// so the right box has to be filled in the same language as this.
std::vector<TMpop> PopupCatalog;

CXMLPrefs& Prefs() { return *Core->Prefs; }

std::wstring CommandText(const std::wstring& token) { return LangStr(L"Command." + token); }

HFONT ChooserFont() {
  // Made on first use and then reused, so opening the page again creates no further font. The
  // negative height asks for a character height of 11 rather than a cell height.
  static const HFONT font =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
  return font;
}

}  // namespace

void TQuickMenuTab::Create(TControl& sheet) {
  auto label = [&sheet](const TRect& r, const wchar_t* name) {
    auto* l = sheet.Own(new TLabel);
    TLabel::CreateArgs a;
    a.Bounds = r;
    l->Create(sheet, a);
    l->Name = name;
    return l;
  };
  auto button = [this, &sheet](const TRect& r, const wchar_t* name, const wchar_t* glyph) {
    auto* b = sheet.Own(new TButton);
    b->Create(sheet, {r, glyph});
    b->Name = name;
    return b;
  };
  lblElement_ = label(Bounds(6, 10, 80, 18), L"lblElement");
  cbElement_ = sheet.Own(new TComboBox);
  TComboBox::CreateArgs ca;
  ca.Bounds = Bounds(90, 6, 300, 22 * 18);
  cbElement_->Create(sheet, ca);
  cbElement_->Name = L"cbElement";
  cbElement_->SetFont(ChooserFont());
  cbElement_->FontColor = static_cast<TColor>(RGB(128, 0, 0));  // maroon: the chooser stands apart from the lists
  cbElement_->OnChange = [this](TControl&) { ElementChosen(); };
  cbElement_->OnContextPopup = [this](TControl&, POINT, bool& handled) {
    FlagMenu();
    handled = true;
  };
  cbEnable_ = sheet.Own(new TCheckBox);
  cbEnable_->Create(sheet, {Bounds(400, 8, 120, 20), L"", false});
  cbEnable_->Name = L"cbEnableCustomMenu";
  cbEnable_->OnClick = [this](TControl&) {
    // The flag goes to the working array at once but reaches the preferences only in ApplyChanges.
    PopupEnabl[static_cast<size_t>(PopupElement)] = cbEnable_->Checked();
    lbOut_->SetEnabled(cbEnable_->Checked());
  };
  lblIn_ = label(Bounds(6, 40, 200, 18), L"lblIn");
  lblOut_ = label(Bounds(282, 40, 200, 18), L"lblOut");
  edtSearch_ = sheet.Own(new TEdit);
  TEdit::CreateArgs ea;
  ea.Bounds = Bounds(6, 60, 232, 22);
  edtSearch_->Create(sheet, ea);
  edtSearch_->Name = L"edtSearch";
  edtSearch_->OnChange = [this](TControl&) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < lbIn_->Count(); ++i) lines.push_back(lbIn_->Item(i));
    const int at = FindFirst(lines, edtSearch_->Text());
    // When nothing matches, the selection stays where it was, so a mistyped letter does not lose
    // the place.
    if (at >= 0) lbIn_->SetItemIndex(at);
  };
  edtSearch_->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key != VK_UP && key != VK_DOWN) return;
    std::vector<std::wstring> lines;
    for (int i = 0; i < lbIn_->Count(); ++i) lines.push_back(lbIn_->Item(i));
    // The arrows move the selection in the left list while the focus stays in the search field,
    // from match to match or line by line when the field is empty.
    lbIn_->SetItemIndex(FindNext(lines, lbIn_->ItemIndex(), edtSearch_->Text(), key == VK_DOWN));
    key = 0;
  };
  TListBox::CreateArgs la;
  la.Bounds = Bounds(6, 86, 232, 380);
  lbIn_ = sheet.Own(new TListBox);
  lbIn_->Create(sheet, la);
  lbIn_->Name = L"lbIn";
  lbIn_->OnClick = [this](TControl&) {
    if (lbIn_->ItemIndex() >= 0) lbIn_->Hint = lbIn_->Item(lbIn_->ItemIndex());
  };
  lbIn_->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key != VK_RIGHT) return;
    Add();
    key = 0;
  };
  // The other arguments are reused from the left list. Both boxes end at the same height, 86 + 380
  // and 60 + 406 being 466; the left one gives up its top to the search field.
  la.Bounds = Bounds(282, 60, 232, 406);
  lbOut_ = sheet.Own(new TListBox);
  lbOut_->Create(sheet, la);
  lbOut_->Name = L"lbOut";
  lbOut_->OnClick = [this](TControl&) {
    SetButtons();
    if (lbOut_->ItemIndex() >= 0) lbOut_->Hint = lbOut_->Item(lbOut_->ItemIndex());
  };
  lbOut_->OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) {
    // Plain Up and Down take the last branch and leave with key unchanged; only handled keys are
    // zeroed.
    if (key == VK_LEFT || key == VK_DELETE) Del();
    else if (key == VK_UP && (shift & ssCtrl)) Move(-1);
    else if (key == VK_DOWN && (shift & ssCtrl)) Move(1);
    else return;
    key = 0;
  };
  btnAdd_ = button(Bounds(246, 140, 28, 28), L"btnAdd", L"\x2192");
  btnDel_ = button(Bounds(246, 176, 28, 28), L"btnDel", L"\x2190");
  btnUp_ = button(Bounds(246, 232, 28, 28), L"btnUp", L"\x2191");
  btnDown_ = button(Bounds(246, 268, 28, 28), L"btnDown", L"\x2193");
  btnCls_ = button(Bounds(246, 324, 28, 28), L"btnCls", L"\x21BA");
  btnAdd_->OnClick = [this](TControl&) { Add(); };
  btnDel_->OnClick = [this](TControl&) { Del(); };
  btnUp_->OnClick = [this](TControl&) { Move(-1); };
  btnDown_->OnClick = [this](TControl&) { Move(1); };
  btnCls_->OnClick = [this](TControl&) { ResetLeft(); };
  // The left button resets the current list in the box, the right one all lists in the
  // preferences, so the right press needs its own handler beside OnClick.
  btnCls_->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b == TMouseButton::Right) ResetAllRight();
  };
}

void TQuickMenuTab::UpdateLang() {
  lblElement_->SetText(LangStr(L"Config.Interface.Element"));
  lblIn_->SetText(LangStr(L"Config.Interface.In"));
  lblOut_->SetText(LangStr(L"Config.Interface.Out"));
  cbEnable_->SetText(LangStr(L"Config.Interface.miCheckOne"));
  cbEnable_->Hint = LangStr(L"Config.Interface.miCheckOne");
  edtSearch_->Hint = LangStr(L"Config.Interface.Search");
  btnAdd_->Hint = LangStr(L"Config.Interface.btnAdd");
  btnDel_->Hint = LangStr(L"Config.Interface.btnDel");
  btnUp_->Hint = LangStr(L"Config.Interface.btnUp");
  btnDown_->Hint = LangStr(L"Config.Interface.btnDown");
  btnCls_->Hint = LangStr(L"Config.Interface.btnCls");
  cbElement_->Clear();
  // Items are added in the order of kMenus, so an item's index is the menu's index. Refilling
  // loses the selection, which is why it is set again below.
  for (int i = 0; i < kQuickMenus; ++i) cbElement_->AddItem(LangStr(QuickMenuCaptionKey(i)));
  cbElement_->SetItemIndex(PopupElement);
}

void TQuickMenuTab::ReadPrefs() {
  for (int i = 0; i < kQuickMenus; ++i) {
    // Overwrites the working copies, so edits not yet applied are dropped here.
    PopupItems[static_cast<size_t>(i)] = Prefs().ReadString(QuickMenuItemsKey(i));
    PopupEnabl[static_cast<size_t>(i)] = Prefs().ReadBool(QuickMenuEnablKey(i));
  }
  int32_t e = 0;
  if (!TryStrToInt(Prefs().ReadString(L"Popup.ElementItemIndex"), e)) e = 0;
  // Text that is no number has already become 0. A stored 40 is brought down to 26 and -3 up to 0,
  // so the index fits both arrays.
  PopupElement = e < 0 ? 0 : (e >= kQuickMenus ? kQuickMenus - 1 : e);
  cbElement_->SetItemIndex(PopupElement);
  LoadMenuList(PopupItems[static_cast<size_t>(PopupElement)], lbOut_);
  // Loading the left box also fills PopupCatalog, without which no list could be turned back into
  // tokens.
  LoadMenuList(QuickMenuCatalogue(), lbIn_);
  FormShow();
}

void SetOpenRows(TComboBox& box, int rows) {
  RECT r{};
  GetWindowRect(box.Handle(), &r);
  // Item 0 asks for the height of a row in the open list. An error comes back as -1 and ends the
  // function before the window is resized.
  const int row = static_cast<int>(SendMessageW(box.Handle(), CB_GETITEMHEIGHT, 0, 0));
  if (row <= 0) return;
  // The window's height counts the closed box and the open list together.
  SetWindowPos(box.Handle(), nullptr, 0, 0, r.right - r.left, (r.bottom - r.top) + rows * row + row / 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Once the page shows, in the font it has then; not on each choice, which
// may come while the list is open.
void TQuickMenuTab::SizeChooser() { SetOpenRows(*cbElement_, 22); }

void TQuickMenuTab::FormShow() {
  const bool on = PopupEnabl[static_cast<size_t>(PopupElement)];
  lbOut_->SetEnabled(on);
  cbEnable_->SetChecked(on);
}

void TQuickMenuTab::LoadMenuList(const std::wstring& text, TListBox* box) {
  // The kq:: is needed: inside the class the plain name finds the member, which hides the free
  // function.
  const std::vector<TMpop> entries = kq::LoadMenuList(text, CommandText);
  box->Clear();
  for (const TMpop& m : entries) box->AddItem(m.Name);
  if (box == lbIn_) PopupCatalog = entries;
  // The first entry is selected, or none in an empty list, before SetButtons reads the selection.
  box->SetItemIndex(entries.empty() ? -1 : 0);
  SetButtons(true);
}

void TQuickMenuTab::StoreMenuList(int index) {
  std::vector<std::wstring> shown;
  for (int i = 0; i < lbOut_->Count(); ++i) shown.push_back(lbOut_->Item(i));
  // index must be the menu whose entries are in the box now, not one that is about to be shown.
  PopupItems[static_cast<size_t>(index)] = kq::StoreMenuList(PopupCatalog, shown);
}

void TQuickMenuTab::ElementChosen() {
  const int next = cbElement_->ItemIndex();
  // Choosing the same menu again must not reload it, as the array does not yet have the edits made
  // in the box.
  if (next < 0 || next >= kQuickMenus || next == PopupElement) return;
  // The old list is saved while PopupElement still names its menu; after the next line it would be
  // stored under the new one.
  StoreMenuList(PopupElement);
  PopupElement = next;
  Prefs().WriteInteger(L"Popup.ElementItemIndex", PopupElement);  // at once, not only on OK
  LoadMenuList(PopupItems[static_cast<size_t>(PopupElement)], lbOut_);
  FormShow();
}

void TQuickMenuTab::SetButtons(bool loading) {
  // MenuButtons allows Del from one line on; during loading that answer is replaced by the
  // stricter one below.
  TMenuButtons b = MenuButtons(Edit());
  // Right after loading, one entry alone cannot be removed.
  if (loading) b.Del = lbOut_->Count() > 1;
  btnUp_->SetEnabled(b.Up);
  btnDown_->SetEnabled(b.Down);
  btnDel_->SetEnabled(b.Del);
}

// Takes a snapshot of the right box. Add, Del and Move change the copy with the free functions and
// hand it to ShowEdit, which refills the box.
TMenuEdit TQuickMenuTab::Edit() const {
  TMenuEdit e;
  for (int i = 0; i < lbOut_->Count(); ++i) e.Lines.push_back(lbOut_->Item(i));
  e.Sel = lbOut_->ItemIndex();
  return e;
}

void TQuickMenuTab::ShowEdit(const TMenuEdit& e) {
  lbOut_->Clear();
  for (const std::wstring& l : e.Lines) lbOut_->AddItem(l);
  lbOut_->SetItemIndex(e.Sel);
  SetButtons();
}

void TQuickMenuTab::Add() {
  const int in = lbIn_->ItemIndex();
  if (in < 0) return;
  TMenuEdit e = Edit();
  // Passes the shown text, not the token, which is looked up again on storing. Separators can be
  // added too, as the catalogue has lines for them.
  AddEntry(e, lbIn_->Item(in));
  ShowEdit(e);
}

void TQuickMenuTab::Del() {
  TMenuEdit e = Edit();
  DeleteEntry(e);
  ShowEdit(e);
}

void TQuickMenuTab::Move(int by) {
  TMenuEdit e = Edit();
  MoveEntry(e, by);
  ShowEdit(e);
}

// Changes just the box; the array follows when the menu is changed or the page applied.
void TQuickMenuTab::ResetLeft() { LoadMenuList(QuickMenuLeftDefault(PopupElement), lbOut_); }

// Every list back to its default in the preferences at once; the flags stay.
void TQuickMenuTab::ResetAllRight() {
  for (int i = 0; i < kQuickMenus; ++i) {
    Prefs().WriteString(QuickMenuItemsKey(i), QuickMenuRightDefault(i));
    // Read back so that the working copy holds what the preferences return. Reloading the box
    // afterwards stops the next store from bringing the old entries back.
    PopupItems[static_cast<size_t>(i)] = Prefs().ReadString(QuickMenuItemsKey(i));
  }
  LoadMenuList(PopupItems[static_cast<size_t>(PopupElement)], lbOut_);
}

void TQuickMenuTab::FlagMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, LangStr(L"Config.Interface.miCheckOne").c_str());
  AppendMenuW(menu, MF_STRING, 2, LangStr(L"Config.Interface.miUncheckOne").c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 3, LangStr(L"Config.Interface.miCheckAll").c_str());
  AppendMenuW(menu, MF_STRING, 4, LangStr(L"Config.Interface.miUncheckAll").c_str());
  POINT pt{};
  GetCursorPos(&pt);
  // TPM_RETURNCMD returns the chosen id instead of sending a command message. Dismissing the menu
  // gives 0, which is why the ids start at 1.
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, 0, cbElement_->Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen == 1 || chosen == 2) PopupEnabl[static_cast<size_t>(PopupElement)] = chosen == 1;
  else if (chosen == 3 || chosen == 4) SetFlagAll(chosen == 3);
  else return;
  // The tick is left as it was.
  lbOut_->SetEnabled(PopupEnabl[static_cast<size_t>(PopupElement)]);
}

// Changes the working flags of all menus; enabling the right box is left to the caller.
void TQuickMenuTab::SetFlagAll(bool on) { PopupEnabl.fill(on); }

void TQuickMenuTab::ApplyChanges() {
  // Edits to the current menu exist only in the box until now, so they are collected before the
  // loop. The other lists are written as the array holds them, without a new lookup by text.
  StoreMenuList(PopupElement);
  for (int i = 0; i < kQuickMenus; ++i) {
    Prefs().WriteString(QuickMenuItemsKey(i), PopupItems[static_cast<size_t>(i)]);
    Prefs().WriteBool(QuickMenuEnablKey(i), PopupEnabl[static_cast<size_t>(i)]);
  }
}

}  // namespace kq
