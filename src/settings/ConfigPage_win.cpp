/*
 * Builds a settings page from two tables, places_ and fields_, and carries values between its
 * controls and the prefs. CreateControls makes a control for each place and files it by name in
 * byName_, with labels_ and radios_ for what stands beside or inside it; the later steps find the
 * controls through these maps. ReadPrefs fills them through Show, while Validate and ApplyChanges
 * read them back through ValueOf, its mirror. FormCreate fixes the order of the first steps, and
 * reading_ mutes change events while code sets the controls.
 */
#include "settings/ConfigPage_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Dialogs.h"
#include "settings/ConfigWindow_win.h"

namespace kq {

namespace {

CXMLPrefs& Prefs() { return *Core->Prefs; }

std::wstring HintOf(const wchar_t* captionKey) { return LangStr(std::wstring(captionKey) + L".Hint"); }

// Every page shares one font for the program's run.
HFONT PageFont() {
  // Made on the first call and never deleted, since controls keep using the handle. The negative
  // height asks for a character height of 11, not a cell height.
  static const HFONT font =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI");
  return font;
}

// Reaches only the children that exist at the time of the call, so it has to follow
// CreateControls.
void SetFontDeep(TControl& c, HFONT font) {
  c.SetFont(font);
  for (TControl* child : c.Controls()) SetFontDeep(*child, font);
}

std::wstring FaceOf(HWND h) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  // WM_GETFONT answers null for a control that draws in the system font; the face is then empty.
  if (!font || !GetObjectW(font, sizeof lf, &lf)) return {};
  return lf.lfFaceName;
}

}  // namespace

// --- base ---

void TConfigPageForm::RefreshPageOptions() { ExMd = Prefs().ReadBool(L"FrontEnd.Expert"); }

void TConfigPageForm::FormCreate(TControl& parent, const TRect& bounds) {
  TPanel::CreateArgs a;
  a.Bounds = bounds;
  Create(parent, a);
  // The controls must exist before they get a font and texts. UpdateLang comes before ReadPrefs
  // because it fills the combo boxes, and an item can be selected only once it is there.
  CreateControls();
  SetFontDeep(*this, PageFont());
  UpdateLang();
  ReadPrefs();
  RefreshPageOptions();
}

// The face the page's controls are drawn in, read back from the first one.
std::wstring TConfigPageForm::DescribeState() const {
  if (Controls().empty() || !Controls().front()->Handle()) return {};
  std::wstring face = FaceOf(Controls().front()->Handle());
  for (wchar_t& c : face)
    if (c == L' ') c = L'_';
  return L"font=" + face;
}

// --- bound page ---

const TFieldBinding* TBoundPage::Field(const std::wstring& name) const {
  for (const TFieldBinding& b : fields_)
    if (name == b.Control) return &b;
  return nullptr;
}

TControl* TBoundPage::Control(const std::wstring& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void TBoundPage::CreateControls() {
  // byName_ fills as the loop runs, so a parent must stand before its children in places_; a name
  // not found yet puts the control on the page itself.
  auto parentOf = [this](const TPlace& p) -> TControl& {
    if (p.Parent)
      if (TControl* c = Control(p.Parent)) return *c;
    return *this;
  };
  for (const TPlace& p : places_) {
    TControl& parent = parentOf(p);
    TControl* made = nullptr;
    TRect r = p.Bounds;
    // The label takes the left part of the place and the control the rest: with Left 10 and
    // LabelWidth 100 the label is 94 wide and the control starts at 110.
    if (p.LabelWidth > 0) {
      auto* l = parent.Own(new TLabel);
      TLabel::CreateArgs la;
      la.Bounds = Bounds(r.Left, r.Top + 3, p.LabelWidth - 6, 18);
      l->Create(parent, la);
      l->Name = std::wstring(p.Name) + L"Label";
      labels_[p.Name] = l;
      r.Left += p.LabelWidth;
    }
    switch (p.Kind) {
      case TPlaceKind::Check: {
        auto* c = parent.Own(new TCheckBox);
        c->Create(parent, {r, L"", false});
        c->OnClick = [this](TControl&) { Changed(); };
        made = c;
        break;
      }
      case TPlaceKind::Combo: {
        auto* c = parent.Own(new TComboBox);
        TComboBox::CreateArgs ca;
        // A Windows combo box counts its dropped-down list in its height, so the place's own
        // height is not used.
        ca.Bounds = Bounds(r.Left, r.Top, r.Width(), 200);
        c->Create(parent, ca);
        c->OnChange = [this](TControl&) { Changed(); };
        made = c;
        break;
      }
      case TPlaceKind::Edit: {
        auto* e = parent.Own(new TEdit);
        TEdit::CreateArgs ea;
        ea.Bounds = r;
        e->Create(parent, ea);
        e->OnChange = [this](TControl&) { Changed(); };
        made = e;
        break;
      }
      case TPlaceKind::Track: {
        auto* t = parent.Own(new TTrackBar);
        TTrackBar::CreateArgs ta;
        ta.Bounds = r;
        if (const TFieldBinding* b = Field(p.Name)) {
          ta.Min = b->Min;
          ta.Max = b->Max;
        }
        t->Create(parent, ta);
        t->OnChange = [this](TControl&) { Changed(); };
        made = t;
        break;
      }
      case TPlaceKind::Color: {
        auto* s = parent.Own(new TColorShape);
        s->Create(parent, r);
        s->OnChange = [this](TControl&) { Changed(); };
        // The settings window gives up the top while the dialog is over it.
        s->OnDialog = [](bool open) {
          if (!open)
            TopTimerPaused = false;
          else if (frConfig)
            frConfig->SwitchCfgTopPos(nullptr, true);
        };
        made = s;
        break;
      }
      case TPlaceKind::Radios: {
        // A frame holding one button per item, in a column.
        auto* g = parent.Own(new TGroupBox);
        g->Create(parent, r, L"");
        const TFieldBinding* b = Field(p.Name);
        // Items ends with a null pointer. Without a binding or items the frame stays empty.
        int n = 0;
        if (b && b->Items)
          while (b->Items[n]) ++n;
        // The entry is made even when there are no buttons: Show and ValueOf tell radios from a
        // combo box by it, and would otherwise cast the frame to a TComboBox.
        auto& list = radios_[p.Name];
        for (int i = 0; i < n; ++i) {
          auto* rb = g->Own(new TRadioButton);
          TRadioButton::CreateArgs ra;
          ra.Bounds = Bounds(10, 20 + 22 * i, r.Width() - 20, 20);
          ra.FirstInGroup = i == 0;
          rb->Create(*g, ra);
          rb->Name = std::wstring(p.Name) + std::to_wstring(i);
          rb->OnClick = [this](TControl&) { Changed(); };
          list.push_back(rb);
        }
        made = g;
        break;
      }
      case TPlaceKind::Group: {
        auto* g = parent.Own(new TGroupBox);
        g->Create(parent, r, L"");
        made = g;
        break;
      }
      case TPlaceKind::Label: {
        auto* l = parent.Own(new TLabel);
        TLabel::CreateArgs la;
        la.Bounds = r;
        la.WordWrap = r.Height() > 24;
        l->Create(parent, la);
        made = l;
        break;
      }
      case TPlaceKind::Button: {
        auto* btn = parent.Own(new TButton);
        btn->Create(parent, {r, L""});
        // The click handler outlives this loop, so it keeps its own copy of the name.
        const std::wstring name = p.Name;
        btn->OnClick = [this, name](TControl&) { ButtonClicked(name); };
        made = btn;
        break;
      }
      case TPlaceKind::Tab: {
        // The first tab sheet makes the tab control; each sheet is a panel
        // over its display area.
        if (!tabs_) {
          // The control takes its parent and bounds from the first tab place; those of later ones
          // are not used.
          tabs_ = parent.Own(new TTabControl);
          tabs_->Create(parent, r, {});
          tabs_->Name = L"pcTabs";
          tabs_->OnChange = [this](TControl&) {
            for (size_t i = 0; i < sheets_.size(); ++i) sheets_[i]->SetVisible(static_cast<int>(i) == tabs_->TabIndex());
          };
        }
        tabs_->AddTab(L"");
        auto* sheet = tabs_->Own(new TPanel);
        TPanel::CreateArgs pa;
        pa.Bounds = tabs_->DisplayRect();
        sheet->Create(*tabs_, pa);
        // Only the first sheet starts visible, as sheets_ is still empty while it is made.
        sheet->SetVisible(sheets_.empty());
        // A sheet's index here must equal its tab's index: OnChange, UpdateLang and Mark all rely
        // on it.
        sheets_.push_back(sheet);
        made = sheet;
        break;
      }
    }
    // A new TPlaceKind must set `made` in its case, as it is used here unchecked.
    made->Name = p.Name;
    byName_[p.Name] = made;
  }
}

// The casts are unchecked, so a binding's Kind must fit the control its place made.
void TBoundPage::Show(const TFieldBinding& b, const TFieldValue& v) {
  TControl* c = Control(b.Control);
  if (!c) return;
  switch (b.Kind) {
    case TFieldKind::Check: static_cast<TCheckBox*>(c)->SetChecked(v.Checked); break;
    case TFieldKind::Number:
    case TFieldKind::Text: c->SetText(v.Text); break;
    case TFieldKind::Slider: static_cast<TTrackBar*>(c)->SetPosition(v.Index); break;
    case TFieldKind::Color:
      static_cast<TColorShape*>(c)->Value = static_cast<TColor>(v.Index);
      c->Invalidate();
      break;
    case TFieldKind::Choice: {
      auto it = radios_.find(b.Control);
      if (it != radios_.end()) {
        // An index outside the list, such as -1, leaves all buttons unchecked.
        for (size_t i = 0; i < it->second.size(); ++i) it->second[i]->SetChecked(static_cast<int>(i) == v.Index);
      } else {
        static_cast<TComboBox*>(c)->SetItemIndex(v.Index);
      }
      break;
    }
  }
}

TFieldValue TBoundPage::ValueOf(const TFieldBinding& b) const {
  TFieldValue v;
  TControl* c = Control(b.Control);
  if (!c) return v;
  switch (b.Kind) {
    case TFieldKind::Check: v.Checked = static_cast<TCheckBox*>(c)->Checked(); break;
    case TFieldKind::Number:
    case TFieldKind::Text: v.Text = c->Text(); break;
    case TFieldKind::Slider: v.Index = static_cast<TTrackBar*>(c)->Position(); break;
    case TFieldKind::Color: v.Index = static_cast<int32_t>(static_cast<TColorShape*>(c)->Value); break;
    case TFieldKind::Choice: {
      auto it = radios_.find(b.Control);
      if (it != radios_.end()) {
        // Stays -1 when no button is checked, which Show turns back into no choice.
        v.Index = -1;
        for (size_t i = 0; i < it->second.size(); ++i)
          if (it->second[i]->Checked()) v.Index = static_cast<int32_t>(i);
      } else {
        v.Index = static_cast<TComboBox*>(c)->ItemIndex();
      }
      break;
    }
  }
  return v;
}

TFieldValue TBoundPage::Value(const std::wstring& control) const {
  const TFieldBinding* b = Field(control);
  return b ? ValueOf(*b) : TFieldValue{};
}

void TBoundPage::ReadPrefs() {
  // Setting a control may raise its change event; Changed ignores it while reading_ is on, and
  // UpdateEnables runs once after all values are in.
  reading_ = true;
  for (const TFieldBinding& b : fields_) Show(b, ReadField(b, Prefs()));
  reading_ = false;
  UpdateEnables();
}

void TBoundPage::UpdateLang() {
  reading_ = true;
  for (const TPlace& p : places_) {
    TControl* c = Control(p.Name);
    if (!c) continue;
    const TFieldBinding* b = Field(p.Name);
    // For a bound control the binding's caption counts, even if it is null; the place's own is
    // used only without a binding.
    const wchar_t* key = b ? b->Caption : p.Caption;
    if (p.Kind == TPlaceKind::Tab) {
      if (key) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        const std::wstring text = LangStr(key);
        // The message only reads the text, which lives until SendMessageW has returned.
        item.pszText = const_cast<wchar_t*>(text.c_str());
        int index = 0;
        for (TPanel* s : sheets_) {
          if (s == c) break;
          ++index;
        }
        SendMessageW(Tabs()->Handle(), TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
      }
      continue;
    }
    if (key) {
      const bool framed = p.Kind == TPlaceKind::Group || p.Kind == TPlaceKind::Radios;
      const std::wstring text = framed ? LangStrPadded(key) : LangStr(key);
      auto l = labels_.find(p.Name);
      // A label beside the control takes the caption. Without one, the kinds excluded below get
      // none: SetText on an edit would overwrite the user's value.
      if (l != labels_.end()) l->second->SetText(text);
      else if (p.Kind != TPlaceKind::Combo && p.Kind != TPlaceKind::Track && p.Kind != TPlaceKind::Color &&
               p.Kind != TPlaceKind::Edit)
        c->SetText(text);
      if (b && b->HasHint) c->Hint = HintOf(key);
    }
    if (b && b->Items) {
      auto r = radios_.find(p.Name);
      if (r != radios_.end()) {
        for (size_t i = 0; i < r->second.size(); ++i) r->second[i]->Hint = LangStr(b->Items[i]);
        for (size_t i = 0; i < r->second.size(); ++i) r->second[i]->SetText(LangStr(b->Items[i]));
      } else if (p.Kind == TPlaceKind::Combo) {
        auto* combo = static_cast<TComboBox*>(c);
        // Clearing the items loses the selection, so it is kept by index and set again after the
        // refill; the items keep their order in every language.
        const int index = combo->ItemIndex();
        combo->Clear();
        for (int i = 0; b->Items[i]; ++i) combo->AddItem(LangStr(b->Items[i]));
        combo->SetItemIndex(index);
      }
    }
  }
  reading_ = false;
}

// At most one label is red: the last marked one turns black first, and an empty name does no more
// than that.
void TBoundPage::Mark(const std::wstring& control) {
  if (!marked_.empty()) {
    auto l = labels_.find(marked_);
    if (l != labels_.end()) {
      l->second->FontColor = clBlack;
      l->second->Invalidate();
    }
  }
  marked_ = control;
  if (control.empty()) return;
  auto l = labels_.find(control);
  if (l != labels_.end()) {
    l->second->FontColor = clRed;
    l->second->Invalidate();
  }
  // The tab that holds it comes to the front.
  TControl* c = Control(control);
  // Climbs from the control to the page, so a control inside a group on a sheet is found too.
  for (TControl* up = c ? c->Parent() : nullptr; up && tabs_; up = up->Parent())
    for (size_t i = 0; i < sheets_.size(); ++i)
      if (sheets_[i] == up) {
        tabs_->SetTabIndex(static_cast<int>(i));
        // Called directly so that the sheets switch whether or not SetTabIndex raises the event
        // itself.
        tabs_->OnChange(*tabs_);
      }
  if (c) {
    // Comes after the switch, when the control's sheet is visible. Selecting the text lets typing
    // replace it.
    c->SetFocus();
    if (auto* e = dynamic_cast<TEdit*>(c)) e->SelectAll();
  }
}

std::optional<std::wstring> TBoundPage::Validate() {
  std::vector<TFieldValue> values;
  // One value per binding in the order of fields_, so the index of the invalid one also finds its
  // binding.
  for (const TFieldBinding& b : fields_) values.push_back(ValueOf(b));
  if (auto bad = FirstInvalidField(fields_, values)) {
    Mark(fields_[*bad].Control);
    return std::wstring(fields_[*bad].Control);
  }
  Mark(L"");
  return std::nullopt;
}

void TBoundPage::ApplyChanges() {
  std::vector<TFieldValue> values;
  for (const TFieldBinding& b : fields_) values.push_back(ValueOf(b));
  // Starts from the page's present flags, so a need to reload noted earlier goes in with them. If
  // a field is refused, the members stay as they were and AfterApply is not called.
  TPageFlags flags{NeedReloadMedia, NeedReloadApp};
  if (ApplyFields(fields_, values, Prefs(), flags)) return;  // checked by Validate first
  NeedReloadMedia = flags.Media;
  NeedReloadApp = flags.App;
  AfterApply();
}

void TBoundPage::RefreshPageOptions() {
  // The base reads ExMd, on which the loop depends, so it must run first.
  TConfigPageForm::RefreshPageOptions();
  for (const TPlace& p : places_) {
    const TFieldBinding* b = Field(p.Name);
    // Either table can mark a control as expert only; its label is shown and hidden with it.
    if (!(p.ExpertOnly || (b && b->ExpertOnly))) continue;
    if (TControl* c = Control(p.Name)) c->SetVisible(ExMd);
    auto l = labels_.find(p.Name);
    if (l != labels_.end()) l->second->SetVisible(ExMd);
  }
}

void TBoundPage::Changed() {
  if (reading_) return;
  UpdateEnables();
}

}  // namespace kq
