/*
 * Builds and runs the modal dialog that edits a history window's options. ShowModal creates the
 * form when none exists, then takes the texts again and refills the controls before showing it.
 * Some controls act as soon as they are used: swatches, section boxes, font and filter keeping
 * write their preference at once. The others hold their values until btnCloseClick stores them,
 * while btnDefaultClick writes a set of defaults straight away and reloads the controls. One
 * setting may live in the preferences, in history_.Look and behind the pointers of shared_, so a
 * change has to reach each place that holds it.
 */
#include "playlist/HistorySettingsWindow_win.h"

#include <algorithm>

#include "core/XMLPrefs.h"
#include "platform/NumberText.h"
#include "platform/gui/ColorShape.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "playlist/HistoryStore.h"
#include "playlist/HistoryWindow_win.h"
#include "playlist/PlayListHost.h"

namespace kq {

// Only keeps the references; the form and its controls are not built until ShowModal is called.
TfrmHistorySettings::TfrmHistorySettings(TfrmHistory& history, TPlayListHost& texts, CXMLPrefs& prefs,
                                         const THistoryShared& shared)
    : history_(history), texts_(texts), prefs_(prefs), shared_(shared) {}
// Defaulted here rather than in the header, because destroying form_ needs the complete TForm type
// from Form.h.
TfrmHistorySettings::~TfrmHistorySettings() = default;

// Looks a text up by key and falls back to the English one. For the key Buttons.Close, a reply of
// "<Buttons.Close>" gives "Close", while a real translation is returned as it came.
std::wstring TfrmHistorySettings::Tr(const wchar_t* key, const wchar_t* english) const {
  std::wstring t = texts_.Text(key);
  // A missing text comes back as the key, bare or in angle brackets.
  return t.empty() || t == key || t == L"<" + std::wstring(key) + L">" ? english : t;
}

// The form is kept between showings, so owner counts only in the call that creates it. Fill runs
// on each call, which replaces edits left over from a showing that ended without Close.
void TfrmHistorySettings::ShowModal(HWND owner) {
  if (!form_ && !FormCreate(owner)) return;
  UpdateLang();
  Fill();
  form_->ShowModal();
}

// Each showing reads the texts again: the language may have changed since.
void TfrmHistorySettings::UpdateLang() {
  form_->SetText(Tr(L"History.Settings.caption", L"History settings"));
  // Reaches just the controls that FormCreate put in captions_. A control created without an entry
  // there would keep the language of its first showing.
  for (const auto& [control, text] : captions_) control->SetText(Tr(text.Key, text.English));
  for (TControl* c : hints_) c->Hint = Tr(L"History.lblHistoryMaxDay.Hint", L"Older records are removed");
}

// Creates the window and its controls and connects their handlers; the values come later from
// Fill. Returns false when the window can't be created, and ShowModal then shows nothing.
bool TfrmHistorySettings::FormCreate(HWND owner) {
  form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrmHistorySettings";
  a.Caption = Tr(L"History.Settings.caption", L"History settings");  // again on each showing
  a.ClientWidth = 932;
  a.ClientHeight = 432;
  a.Dialog = true;
  a.Center = true;
  TForm& f = *form_;
  if (!f.Create(a)) return false;
  // For a top-level window this index sets the owner, not a parent, so Windows keeps the dialog
  // above the history window's owner handle passed in.
  if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  f.KeyPreview = true;
  f.TabNavigation = true;
  // Positions are relative to parent when one is given, otherwise to the form. The text sits 3
  // pixels lower to line up with the taller edit beside it: a label asked for at y 10 is placed at
  // 13.
  auto label = [&](int x, int y, int w, const TLangText& text, TControl* parent = nullptr) {
    TControl& on = parent ? *parent : static_cast<TControl&>(f);
    auto* l = on.Own(new TLabel());
    l->Create(on, {Bounds(x, y + 3, w, 18), Tr(text.Key, text.English)});
    captions_.push_back({l, text});
    return l;
  };
  auto edit = [&](const std::wstring& name, int x, int y, int w, TControl* parent = nullptr) {
    TControl& on = parent ? *parent : static_cast<TControl&>(f);
    auto* e = on.Own(new TEdit());
    e->Create(on, {Bounds(x, y, w, 23), L""});
    e->Name = name;
    return e;
  };
  // A text without a key makes a box with no caption. It is left out of captions_ as well, so
  // UpdateLang never calls Tr with a null key.
  auto check = [&](const std::wstring& name, int x, int y, int w, const TLangText& text,
                   TControl* parent = nullptr) {
    TControl& on = parent ? *parent : static_cast<TControl&>(f);
    auto* c = on.Own(new TCheckBox());
    c->Create(on, {Bounds(x, y, w, 22), text.Key ? Tr(text.Key, text.English) : L""});
    c->Name = name;
    if (text.Key) captions_.push_back({c, text});
    return c;
  };
  auto combo = [&](const std::wstring& name, int x, int y, int w) {
    auto* c = f.Own(new TComboBox());
    c->Create(f, {Bounds(x, y, w, 200), false, {}});
    c->Name = name;
    return c;
  };
  auto group = [&](int x, int y, int w, int h, const TLangText& text) {
    auto* g = f.Own(new TGroupBox());
    g->Create(f, Bounds(x, y, w, h), Tr(text.Key, text.English));
    captions_.push_back({g, text});
    return g;
  };
  // A reference, not a copy: the swatches below bind to fields of this very object and write
  // through them later.
  THistoryLook& look = history_.Look;

  // Sections: shown or not, name, colour; which section new records take.
  auto* razdel = group(8, 4, 276, 276, {L"History.gbRazdel", L"Sections"});
  label(36, 16, 170, {L"History.lblRazdelText", L"Section name"}, razdel);
  label(206, 16, 60, {L"Config.Color", L"Colours"}, razdel);
  // Index i counts from 0, but control names and preference keys count from 1. Rows are 33 pixels
  // apart: i = 0 gives y 40 and the key History.Razdel.Color1, i = 2 gives y 106 and
  // History.Razdel.Color3.
  for (int i = 0; i < kHistorySections; ++i) {
    const int y = 40 + i * 33;
    const std::wstring n = std::to_wstring(i + 1);
    cbR[i] = check(L"cbR" + n, 10, y, 22, {}, razdel);
    edtRazdelText[i] = edit(L"edtRazdelText" + n, 36, y, 160, razdel);
    edtRazdelText[i]->Tag = i;
    edtRazdelText[i]->OnExit = [this, i](TControl&) { edtRazdelTextExit(i); };
    // Typing a name renames the entry in the three section lists at once. Fill sets these edits
    // too and rebuilds the lists once itself, hence the check of filling_.
    edtRazdelText[i]->OnChange = [this, i](TControl&) {
      if (!filling_) edtRazdelTextExit(i);
    };
    cbR[i]->OnClick = [this, i](TControl&) { cbRClick(i, cbR[i]->Checked()); };
    shRColor[i] = Swatch(*razdel, L"shRColor" + n, 206, y, look.RazdelColor[static_cast<size_t>(i)],
                         L"History.Razdel.Color" + n);
    shRColor[i]->Tag = i + 1;
  }
  label(8, 292, 150, {L"History.lblDefaultInPLComent", L"New records go to"});
  edtDefaultInPLComent = combo(L"edtDefaultInPLComent", 162, 290, 122);
  cbRazdelAudio = check(L"cbRazdelAudio", 8, 322, 150, {L"History.cbRazdelAudio", L"Audio section"});
  edtDefaultAudioComent = combo(L"edtDefaultAudioComent", 162, 322, 122);
  cbRazdelShort = check(L"cbRazdelShort", 8, 354, 150, {L"History.cbRazdelShort", L"Short section"});
  edtDefaultShortComent = combo(L"edtDefaultShortComent", 162, 354, 122);
  label(8, 388, 150, {L"History.lblMaxShortTime", L"Short media (MM:SS)"});
  edtMaxShortTime = edit(L"edtMaxShortTime", 162, 386, 122);
  // Leaving the field shows the text as FixMaxShortTime returns it, so the user sees the form that
  // Close will store.
  edtMaxShortTime->OnExit = [this](TControl&) { edtMaxShortTime->SetText(FixMaxShortTime(edtMaxShortTime->Text())); };

  // Recording and keeping, the table's font and filters.
  label(296, 10, 224, {L"History.lblPlayTimeHistory", L"Record after (seconds)"});
  edtPlayTimeHistory = edit(L"edtPlayTimeHistory", 524, 8, 90);
  label(296, 42, 224, {L"History.lblMediaHistoryMax", L"Recent files"});
  edtMediaHistoryMax = edit(L"edtMediaHistoryMax", 524, 40, 90);
  TLabel* maxDay = label(296, 74, 224, {L"History.lblHistoryMaxDay", L"Keep records (days, 0 = all)"});
  edtHistoryMaxDay = edit(L"edtHistoryMaxDay", 524, 72, 90);
  maxDay->Hint = edtHistoryMaxDay->Hint = Tr(L"History.lblHistoryMaxDay.Hint", L"Older records are removed");
  hints_ = {maxDay, edtHistoryMaxDay};
  // "0" keeps everything: shown in red.
  edtHistoryMaxDay->OnChange = [this](TControl&) {
    edtHistoryMaxDay->FontColor = edtHistoryMaxDay->Text() == L"0" ? TColor(clRed) : TColor(clBlack);
    edtHistoryMaxDay->Invalidate();
  };
  label(296, 106, 224, {L"OpenWinSet.FontSize", L"Font size"});
  cbFontSize = combo(L"cbFontSize", 524, 104, 90);
  // cbFontSizeChange and btnCloseClick read the size back from the item's text, so each item must
  // stay a plain number. Fill picks the item through FontSizeToIndex, which has to agree with this
  // order.
  for (const wchar_t* size : {L"8", L"10", L"12", L"14", L"18", L"24"}) cbFontSize->AddItem(size);
  cbFontSize->OnChange = [this](TControl&) { cbFontSizeChange(); };
  cbBold = check(L"cbBold", 296, 136, 318, {L"OpenWinSet.Bold", L"Bold"});
  cbBold->OnClick = [this](TControl&) { cbBoldClick(); };
  cbHistoryProsmType = check(L"cbHistoryProsmType", 296, 164, 318, {L"History.cbHistoryProsmType", L"Percent"});
  cbSaveFilter = check(L"cbSaveFilter", 296, 192, 318, {L"History.cbSaveFilter", L"Keep filters"});
  // Stored on the click itself, so leaving with Escape does not take it back.
  cbSaveFilter->OnClick = [this](TControl&) { prefs_.WriteBool(L"History.SaveFilter", cbSaveFilter->Checked()); };
  cbVideoOnly = check(L"cbVideoOnly", 296, 220, 318, {L"History.cbVideoOnly", L"Video only"});
  cbChekFileExist = check(L"cbChekFileExist", 296, 248, 318, {L"History.cbChekFileExist", L"Check files"});
  label(316, 278, 230, {L"History.lblDeleteFileFontColor", L"Missing file text"});
  shDeleteFileFontColor = Swatch(f, L"shDeleteFileFontColor", 556, 276, look.DeleteFont,
                                 L"History.Color.DeleteFileFontColor");
  label(316, 308, 230, {L"History.lblDeleteFileBrushColor", L"Missing file background"});
  shDeleteFileBrushColor = Swatch(f, L"shDeleteFileBrushColor", 556, 306, look.DeleteBrush,
                                  L"History.Color.DeleteFileBrushColor");

  // Colours.
  cbEnableHistoryColor = check(L"cbEnableHistoryColor", 630, 6, 292, {L"History.cbEnableHistoryColor", L"Colours"});
  cbEnableHistoryColor->OnClick = [this](TControl&) { cbEnableHistoryColorClick(); };
  auto* ages = group(630, 32, 292, 124, {L"History.gbLastDays", L"Last days"});
  for (int i = 0; i < 3; ++i) {
    const int y = 24 + i * 32;
    const std::wstring n = std::to_wstring(i + 1);
    edthLastDays[i] = edit(L"edthLastDays" + n, 12, y, 70, ages);
    label(90, y, 100, {L"PLDir.Days", L"days"}, ages);
    shColor[i] = Swatch(*ages, L"shColor" + n, 222, y, look.DaysColor[static_cast<size_t>(i)],
                        L"History.LastDays.Color" + n);
  }
  auto* grid = group(630, 162, 292, 90, {L"History.gbGridColor", L"Grid colours"});
  label(12, 24, 190, {L"History.lblGridColor", L"Background"}, grid);
  shGridColor = GridSwatch(*grid, L"shGridColor", 222, 24, false);
  label(12, 56, 190, {L"History.lblGridFontColor", L"Text"}, grid);
  shGridFontColor = GridSwatch(*grid, L"shGridFontColor", 222, 56, true);
  auto* cursor = group(630, 258, 292, 90, {L"History.gbCursorColor", L"Cursor colours"});
  label(12, 24, 190, {L"History.lblCursorColorAll", L"Cursor"}, cursor);
  shCursorColorAll = Swatch(*cursor, L"shCursorColorAll", 222, 24, look.CursorAll, L"History.Color.CursorColorAll");
  label(12, 56, 190, {L"History.lblCursorColorSelect", L"Selected"}, cursor);
  shCursorColorSelect = Swatch(*cursor, L"shCursorColorSelect", 222, 56, look.CursorSelect,
                               L"History.Color.CursorColorSelect");
  label(642, 360, 200, {L"History.lblDurMinViewColor", L"Watched less than half"});
  shDurMinViewColor = Swatch(f, L"shDurMinViewColor", 852, 358, look.DurMinView, L"History.Color.DurMinViewColor");
  // Collects what is enabled only with colour marking. These three groups bring their children
  // along, while swatches elsewhere are added one by one. The Sections group itself stays out,
  // since its names and boxes must remain usable without colours.
  for (TControl* c : {static_cast<TControl*>(ages), static_cast<TControl*>(grid), static_cast<TControl*>(cursor)})
    colourParts_.push_back(c);
  for (TColorShape* sh : shRColor) colourParts_.push_back(sh);
  for (TColorShape* sh : {shDeleteFileFontColor, shDeleteFileBrushColor, shDurMinViewColor})
    colourParts_.push_back(sh);

  auto* btnDefault = f.Own(new TButton());
  btnDefault->Create(f, {Bounds(706, 396, 104, 28), Tr(L"SubsProps.Default", L"Default"), false, 0});
  btnDefault->Name = L"btnDefault";
  captions_.push_back({btnDefault, {L"SubsProps.Default", L"Default"}});
  btnDefault->OnClick = [this](TControl&) { btnDefaultClick(); };
  auto* btnClose = f.Own(new TButton());
  btnClose->Create(f, {Bounds(818, 396, 104, 28), Tr(L"Buttons.Close", L"Close"), true, 0});
  btnClose->Name = L"btnClose";
  captions_.push_back({btnClose, {L"Buttons.Close", L"Close"}});
  btnClose->OnClick = [this](TControl&) { btnCloseClick(); };
  // KeyPreview lets the form see Escape before the focused control, and clearing key stops it from
  // going further. This way out skips btnCloseClick: values still waiting in the controls are
  // dropped, but those already stored by their own handlers stay.
  f.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      key = 0;
      form_->ModalResult = mrCancel;
    }
  };
  return true;
}

// The handler keeps a reference to value, so value must live as long as the form; the callers pass
// fields of history_.Look. The key is captured by copy because callers build it from temporaries.
TColorShape* TfrmHistorySettings::Swatch(TControl& on, const std::wstring& name, int x, int y, uint32_t& value,
                                         const std::wstring& key) {
  auto* sh = on.Own(new TColorShape());
  sh->Create(on, Bounds(x, y, 58, 22));
  sh->Name = name;
  sh->OnChange = [this, sh, &value, key](TControl&) {
    value = static_cast<uint32_t>(sh->Value);
    prefs_.WriteInteger(key, static_cast<int32_t>(value));
    history_.RefreshLook();
  };
  return sh;
}

// The table's own colours: the right button takes the system's, which is
// stored as -1 so that it follows a change of the system's scheme.
TColorShape* TfrmHistorySettings::GridSwatch(TControl& on, const std::wstring& name, int x, int y, bool font) {
  // Swatch can't serve here, since what is stored may differ from what is shown: the preference
  // may be -1 while memory holds a real colour.
  auto* sh = on.Own(new TColorShape());
  sh->Create(on, Bounds(x, y, 58, 22));
  sh->Name = name;
  // Shared by both handlers below, each of which holds its own copy. It reads the colour from the
  // swatch, so Value has to be set before it is called.
  auto apply = [this, sh, font] {
    THistoryLook& look = history_.Look;
    const uint32_t system = GetSysColor(font ? COLOR_WINDOWTEXT : COLOR_WINDOW);
    const uint32_t c = static_cast<uint32_t>(sh->Value);
    (font ? look.Text : look.Window) = c;
    // The comparison is by value: picking by hand a colour equal to the system's also stores -1.
    // With a system window colour of 16777215, choosing 16777215 writes -1, and choosing 255
    // writes 255.
    prefs_.WriteInteger(font ? L"History.Color.GridFontColor" : L"History.Color.GridColor",
                        c == system ? -1 : static_cast<int32_t>(c));
    history_.RefreshLook();
  };
  sh->OnChange = [apply](TControl&) { apply(); };
  sh->OnMouseUp = [sh, font, apply](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b != TMouseButton::Right) return;
    // Value is set in code here, so the repaint and the storing that follow have to be asked for
    // explicitly.
    sh->Value = static_cast<TColor>(GetSysColor(font ? COLOR_WINDOWTEXT : COLOR_WINDOW));
    sh->Invalidate();
    apply();
  };
  // The right button already means "use the system colour", so the context menu request is marked
  // as handled.
  sh->OnContextPopup = [](TControl&, POINT, bool& handled) { handled = true; };
  return sh;
}

// Loads the controls from the preferences, history_.Look and shared_. While filling_ is set,
// handlers that check it ignore the changes made here, so loading neither rebuilds the section
// lists per edit nor reloads the history table.
void TfrmHistorySettings::Fill() {
  filling_ = true;
  CXMLPrefs& p = prefs_;
  const THistoryLook& look = history_.Look;
  for (int i = 0; i < kHistorySections; ++i) {
    // Pointers in shared_ may be null. Without names the edits are left empty, and without a
    // filter each section counts as shown; otherwise only -1 means hidden.
    const std::wstring name = shared_.RazdelText ? shared_.RazdelText[i] : std::wstring();
    edtRazdelText[i]->SetText(name);
    cbR[i]->SetChecked(!shared_.RazdelFilter || shared_.RazdelFilter[i] != -1);
    shRColor[i]->Value = static_cast<TColor>(look.RazdelColor[static_cast<size_t>(i)]);
  }
  // Has to come after the names are in the edits and before the choices are set, because an index
  // needs its item to be in the list.
  FillSectionLists();
  // Stored indexes count from 0 and are forced into the seven sections: a stored 9 selects the
  // last one, 6, and a negative number the first.
  edtDefaultInPLComent->SetItemIndex(std::clamp(p.ReadInteger(L"History.Razdel.DefaultInPLComent"), 0, 6));
  edtDefaultAudioComent->SetItemIndex(std::clamp(p.ReadInteger(L"History.Razdel.DefaultAudioComent"), 0, 6));
  edtDefaultShortComent->SetItemIndex(std::clamp(p.ReadInteger(L"History.Razdel.DefaultShortComent"), 0, 6));
  for (int i = 0; i < 3; ++i) {
    edthLastDays[i]->SetText(std::to_wstring(look.LastDays[static_cast<size_t>(i)]));
    shColor[i]->Value = static_cast<TColor>(look.DaysColor[static_cast<size_t>(i)]);
  }
  shDeleteFileFontColor->Value = static_cast<TColor>(look.DeleteFont);
  shDeleteFileBrushColor->Value = static_cast<TColor>(look.DeleteBrush);
  shCursorColorAll->Value = static_cast<TColor>(look.CursorAll);
  shCursorColorSelect->Value = static_cast<TColor>(look.CursorSelect);
  shGridColor->Value = static_cast<TColor>(look.Window);
  shGridFontColor->Value = static_cast<TColor>(look.Text);
  shDurMinViewColor->Value = static_cast<TColor>(look.DurMinView);
  // The threshold in shared_ wins over the stored preference when there is one, so the dialog
  // shows the value in use.
  edtPlayTimeHistory->SetText(
      std::to_wstring(shared_.PlayTimeHistory ? *shared_.PlayTimeHistory : p.ReadInteger(L"History.PlayTimeHistory")));
  edtMediaHistoryMax->SetText(std::to_wstring(p.ReadInteger(L"MediaHistory.Max")));
  edtHistoryMaxDay->SetText(std::to_wstring(p.ReadInteger(L"History.MaxDay")));
  edtMaxShortTime->SetText(p.ReadString(L"History.Razdel.MaxShortTime"));
  cbFontSize->SetItemIndex(FontSizeToIndex(p.ReadInteger(L"History.HFontSize")));
  cbBold->SetChecked(p.ReadBool(L"History.HFontBold"));
  cbEnableHistoryColor->SetChecked(look.Enabled);
  cbChekFileExist->SetChecked(p.ReadBool(L"History.ChekFileExist"));
  cbHistoryProsmType->SetChecked(p.ReadBool(L"History.ProsmType"));
  cbSaveFilter->SetChecked(p.ReadBool(L"History.SaveFilter"));
  cbVideoOnly->SetChecked(p.ReadBool(L"History.VideoOnly"));
  cbRazdelAudio->SetChecked(p.ReadBool(L"History.Razdel.RazdelAudio"));
  cbRazdelShort->SetChecked(p.ReadBool(L"History.Razdel.RazdelShort"));
  // The swatches were given new values directly, so they are repainted here, either by themselves
  // or through the group they lie in.
  for (TControl* c : colourParts_) c->Invalidate();
  // Called directly so that the enabled state matches the box even if setting it raised no click.
  // This handler does not look at filling_, so it works during loading.
  cbEnableHistoryColorClick();
  filling_ = false;
}

// The three section lists carry the names in the edits, each keeping its choice.
void TfrmHistorySettings::FillSectionLists() {
  for (TComboBox* list : {edtDefaultInPLComent, edtDefaultAudioComent, edtDefaultShortComent}) {
    // The choice is kept by position, not by name. Renaming the third section while it is chosen
    // leaves the third item chosen, now under its new name.
    const int keep = list->ItemIndex();
    list->Clear();
    for (TEdit* e : edtRazdelText) list->AddItem(e->Text());
    list->SetItemIndex(keep);
  }
}

void TfrmHistorySettings::edtRazdelTextExit(int) { FillSectionLists(); }

// Colour marking follows the box at once; it is stored only by Close.
void TfrmHistorySettings::cbEnableHistoryColorClick() {
  // Also called by Fill, so it must give the same result when repeated: it sets everything from
  // the box and toggles nothing.
  const bool on = cbEnableHistoryColor->Checked();
  history_.Look.Enabled = on;
  for (TControl* c : colourParts_) {
    c->SetEnabled(on);
    // Goes one level down, which covers the labels, edits and swatches placed directly in the
    // groups.
    for (TControl* child : c->Controls()) child->SetEnabled(on);
  }
  history_.RefreshLook();
}

void TfrmHistorySettings::cbFontSizeChange() {
  const int i = cbFontSize->ItemIndex();
  // With no size selected there is no item to read, and the stored size is left alone.
  if (i < 0) return;
  // The preference is written before ApplyFont is called, as in cbBoldClick. Text that is no
  // number would count as 10, and the limits match the first and last items of the list.
  prefs_.WriteInteger(L"History.HFontSize", std::clamp(StrToIntDef(cbFontSize->Item(i), 10), 8, 24));
  history_.ApplyFont();
}

void TfrmHistorySettings::cbBoldClick() {
  // Loading the box from the preferences must not write it back or apply the font again.
  if (filling_) return;
  prefs_.WriteBool(L"History.HFontBold", cbBold->Checked());
  history_.ApplyFont();
}

// Which sections are listed follows each click at once.
void TfrmHistorySettings::cbRClick(int section, bool checked) {
  // Does nothing while Fill sets the boxes, or when there is no shared filter to change.
  if (filling_ || !shared_.RazdelFilter) return;
  // The array holds 1 for shown and -1 for hidden, the values Fill tests. Clearing the third box
  // passes section 2, sets RazdelFilter[2] to -1 and stores it under History.Razdel.Filter3.
  shared_.RazdelFilter[section] = checked ? 1 : -1;
  prefs_.WriteInteger(L"History.Razdel.Filter" + std::to_wstring(section + 1), shared_.RazdelFilter[section]);
  // The filter must be changed before this reload. Without a shared sort type it uses 5, the one
  // btnDefaultClick sets.
  history_.LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
}

// Takes over what the controls still hold, writing both the preferences and the copies in memory,
// and then ends the dialog. Bad numbers are replaced or limited rather than refused, so closing is
// never blocked by an entry.
void TfrmHistorySettings::btnCloseClick() {
  CXMLPrefs& p = prefs_;
  THistoryLook& look = history_.Look;
  for (int i = 0; i < kHistorySections; ++i) {
    const std::wstring name = edtRazdelText[i]->Text();
    // Only memory is updated for the section colour; its preference was written by the swatch when
    // the colour was picked.
    look.RazdelColor[static_cast<size_t>(i)] = static_cast<uint32_t>(shRColor[i]->Value);
    if (shared_.RazdelText) shared_.RazdelText[i] = name;
    p.WriteString(L"History.Razdel.Text_h" + std::to_wstring(i + 1), name);
  }
  for (int i = 0; i < 3; ++i) {
    const std::wstring n = std::to_wstring(i + 1);
    // Empty or unreadable text counts as 0, and the result is kept within 0 to 3660: "45" stays
    // 45, while "5000" becomes 3660.
    const int32_t days = std::clamp(StrToIntDef(edthLastDays[i]->Text(), 0), 0, 3660);
    look.LastDays[static_cast<size_t>(i)] = days;
    p.WriteInteger(L"History.LastDays.LastDays" + n, days);
    p.WriteInteger(L"History.LastDays.Color" + n, static_cast<int32_t>(shColor[i]->Value));
  }
  look.CheckFileExist = cbChekFileExist->Checked();
  p.WriteBool(L"History.ChekFileExist", look.CheckFileExist);
  look.PercentMode = cbHistoryProsmType->Checked();
  p.WriteBool(L"History.ProsmType", look.PercentMode);
  look.Enabled = cbEnableHistoryColor->Checked();
  p.WriteBool(L"History.EnableHistoryColor", look.Enabled);
  // Limited once and used three times below, so the shared value, the preference and the recording
  // settings agree.
  const int32_t threshold = ClampPlayTimeHistory(edtPlayTimeHistory->Text());
  if (shared_.PlayTimeHistory) *shared_.PlayTimeHistory = threshold;
  p.WriteInteger(L"History.PlayTimeHistory", threshold);
  // A list without a selection reports -1, which is stored as the first section, 0.
  p.WriteInteger(L"History.Razdel.DefaultInPLComent", std::max(0, edtDefaultInPLComent->ItemIndex()));
  p.WriteInteger(L"History.Razdel.DefaultAudioComent", std::max(0, edtDefaultAudioComent->ItemIndex()));
  p.WriteInteger(L"History.Razdel.DefaultShortComent", std::max(0, edtDefaultShortComent->ItemIndex()));
  // Same rule as in GridSwatch: a colour equal to the current system one is stored as -1, so these
  // two writes don't freeze the system's scheme into a fixed colour.
  auto gridColor = [](uint32_t c, int sys) { return c == GetSysColor(sys) ? -1 : static_cast<int32_t>(c); };
  p.WriteInteger(L"History.Color.GridColor", gridColor(look.Window, COLOR_WINDOW));
  p.WriteInteger(L"History.Color.GridFontColor", gridColor(look.Text, COLOR_WINDOWTEXT));
  // Unreadable text becomes 0 and is then raised to 1, so at least one recent file is kept; "80"
  // is lowered to 50. For the days below, 0 is allowed, as it means keeping all records.
  p.WriteInteger(L"MediaHistory.Max", std::clamp(StrToIntDef(edtMediaHistoryMax->Text(), 0), 1, 50));
  p.WriteInteger(L"History.MaxDay", std::clamp(StrToIntDef(edtHistoryMaxDay->Text(), 0), 0, 999));
  if (cbFontSize->ItemIndex() >= 0)
    p.WriteInteger(L"History.HFontSize", StrToIntDef(cbFontSize->Item(cbFontSize->ItemIndex()), 10));
  p.WriteBool(L"History.HFontBold", cbBold->Checked());
  p.WriteBool(L"History.SaveFilter", cbSaveFilter->Checked());
  p.WriteBool(L"History.VideoOnly", cbVideoOnly->Checked());
  p.WriteBool(L"History.Razdel.RazdelAudio", cbRazdelAudio->Checked());
  p.WriteBool(L"History.Razdel.RazdelShort", cbRazdelShort->Checked());
  // Passed through FixMaxShortTime here too, so the stored text does not depend on the edit having
  // lost the focus first.
  p.WriteString(L"History.Razdel.MaxShortTime", FixMaxShortTime(edtMaxShortTime->Text()));
  // Plays recorded while the history window stays open follow the new rules;
  // the short-media limit waits for the main window's next settings read.
  if (THistorySettings* r = shared_.Recording) {
    r->stPlayTimeHistory = threshold;
    r->stHistoryVideoOnly = cbVideoOnly->Checked();
    r->stRazdelAudio = cbRazdelAudio->Checked();
    r->stRazdelShort = cbRazdelShort->Checked();
    r->DefaultInPLComent = std::max(0, edtDefaultInPLComent->ItemIndex());
    r->DefaultAudioComent = std::max(0, edtDefaultAudioComent->ItemIndex());
    r->DefaultShortComent = std::max(0, edtDefaultShortComent->ItemIndex());
  }
  // Set last: a modal result ends the form's ShowModal, and by then everything is stored.
  form_->ModalResult = mrOk;
}

// Puts the defaults into force at once, without waiting for Close. Preferences and memory are
// written first, then Fill shows them, and the history window is brought up to date at the end. A
// default changed here often appears two or three times below, and all of them must match.
void TfrmHistorySettings::btnDefaultClick() {
  CXMLPrefs& p = prefs_;
  for (int i = 0; i < kHistorySections; ++i) {
    const std::wstring n = std::to_wstring(i + 1);
    const std::wstring key = L"History.DefaultRazdelName" + n;
    std::wstring name = texts_.Text(key);
    // Without a translated name the section is called by its number, such as "#3" for i = 2.
    if (name.empty() || name == key) name = L"#" + n;
    edtRazdelText[i]->SetText(name);
    if (shared_.RazdelText) shared_.RazdelText[i] = name;
    // The rows read the names from the window's copy.
    history_.Look.RazdelText[static_cast<size_t>(i)] = name;
    p.WriteString(L"History.Razdel.Text_h" + n, name);
    // Makes each section visible again, using the same 1 that cbRClick writes for a checked box.
    if (shared_.RazdelFilter) shared_.RazdelFilter[i] = 1;
    p.WriteInteger(L"History.Razdel.Filter" + n, 1);
  }
  // One colour per section, in section order. If kHistorySections grew, this would still compile
  // and the added sections would get 0, so extend the list along with it.
  static constexpr int32_t kColors[kHistorySections] = {14482136, 16245207, 12307709, 15718125,
                                                        15263415, 14811135, 14811135};
  THistoryLook& look = history_.Look;
  for (int i = 0; i < kHistorySections; ++i) {
    p.WriteInteger(L"History.Razdel.Color" + std::to_wstring(i + 1), kColors[i]);
    look.RazdelColor[static_cast<size_t>(i)] = static_cast<uint32_t>(kColors[i]);
  }
  look.Enabled = true;
  look.LastDays = {7, 30, 365};
  look.DaysColor = {255, 32768, 13447737};
  // Memory gets the system's actual colours for drawing, while the preferences below get -1, so
  // the stored choice keeps following the system.
  look.Window = GetSysColor(COLOR_WINDOW);
  look.Text = GetSysColor(COLOR_WINDOWTEXT);
  look.CursorAll = 12311009;
  look.CursorSelect = 9403504;
  look.DeleteFont = 16777215;
  look.DeleteBrush = 10329501;
  look.CheckFileExist = false;
  look.PercentMode = true;
  p.WriteInteger(L"History.LastDays.LastDays1", 7);
  p.WriteInteger(L"History.LastDays.LastDays2", 30);
  p.WriteInteger(L"History.LastDays.LastDays3", 365);
  p.WriteInteger(L"History.LastDays.Color1", 255);
  p.WriteInteger(L"History.LastDays.Color2", 32768);
  p.WriteInteger(L"History.LastDays.Color3", 13447737);
  p.WriteInteger(L"History.Color.GridColor", -1);
  p.WriteInteger(L"History.Color.GridFontColor", -1);
  p.WriteInteger(L"History.Color.CursorColorAll", 12311009);
  p.WriteInteger(L"History.Color.CursorColorSelect", 9403504);
  p.WriteInteger(L"History.Color.DeleteFileFontColor", 16777215);
  p.WriteInteger(L"History.Color.DeleteFileBrushColor", 10329501);
  p.WriteBool(L"History.EnableHistoryColor", true);
  p.WriteBool(L"History.ChekFileExist", false);
  p.WriteBool(L"History.ProsmType", true);
  p.WriteInteger(L"History.SortTyp", 5);
  if (shared_.SortTyp) *shared_.SortTyp = 5;
  p.WriteBool(L"History.AskSort", true);
  history_.SetAscending(true);
  // The sections new records go to and the threshold are stored now too.
  p.WriteInteger(L"History.Razdel.DefaultInPLComent", 1);
  p.WriteInteger(L"History.Razdel.DefaultAudioComent", 3);
  p.WriteInteger(L"History.Razdel.DefaultShortComent", 4);
  p.WriteInteger(L"History.PlayTimeHistory", 30);
  if (shared_.PlayTimeHistory) *shared_.PlayTimeHistory = 30;
  p.WriteInteger(L"History.MaxDay", 0);
  p.WriteInteger(L"History.HFontSize", 10);
  p.WriteBool(L"History.HFontBold", false);
  p.WriteInteger(L"MediaHistory.Max", 5);
  // Filter items are numbered from 1. The enable string holds one character per kind, so three
  // kinds would give "111".
  for (int k = 1; k <= kHistoryFilterKinds; ++k) p.WriteString(L"History.Filters.Item" + std::to_wstring(k), L"");
  p.WriteString(L"History.FilterEnable", std::wstring(kHistoryFilterKinds, L'1'));
  p.WriteBool(L"History.SaveFilter", false);
  p.WriteBool(L"History.VideoOnly", false);
  if (THistorySettings* r = shared_.Recording) {
    r->stPlayTimeHistory = 30;
    r->stHistoryVideoOnly = false;
    r->DefaultInPLComent = 1;
    r->DefaultAudioComent = 3;
    r->DefaultShortComent = 4;
  }
  // Reads back what was just written, so it must follow the writes above.
  Fill();
  edtDefaultInPLComent->SetItemIndex(1);
  edtDefaultAudioComent->SetItemIndex(3);
  edtDefaultShortComent->SetItemIndex(4);
  edtPlayTimeHistory->SetText(L"30");
  // This limit and the two boxes below are put in the controls only, and Close stores them. They
  // come after Fill, which would otherwise replace them with the stored values.
  edtMaxShortTime->SetText(L"30:00");
  cbRazdelAudio->SetChecked(true);
  cbRazdelShort->SetChecked(false);
  // The history window is updated last, when both the preferences and the shared values already
  // hold the defaults.
  history_.DefaultLayout();
  history_.ApplyFont();
  history_.RefreshLook();
  history_.ReloadInfo();
}

}  // namespace kq
