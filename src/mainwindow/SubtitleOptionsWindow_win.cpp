/*
 * Builds and runs the modal subtitle options dialog in code, with a small softened text preview.
 * FormCreate makes the controls without captions or values, FormShow then fills them from the
 * preferences, and btnOkClick validates them, writes them back and calls the host. Bound fields
 * travel by control name through two maps, while colours, font, grid position and delay are
 * handled by hand. Two flags collect what the user touched: red for the look of the text, blue for
 * placement, timing and the check boxes. A loading flag silences the change handlers while code
 * sets the controls.
 */
#include "mainwindow/SubtitleOptionsWindow_win.h"

#include <commdlg.h>

#include <map>
#include <vector>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/DialogPlacement_win.h"
#include "mainwindow/SubtitleOptionsRules.h"
#include "platform/ColorText.h"
#include "platform/LateProc_win.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdControls.h"
#include "skin/DialogHintColors_win.h"

namespace kq {

namespace {

// Short enough to fit the preview whole at the largest preview size.
const wchar_t* const kSample = L"Sample 0123";

// A framed colour swatch that opens the colour dialog when clicked.
class TSwatch : public TPanel {
 public:
  // Called after the user accepts a colour in Pick. SetValue does not call it, so loading and
  // Defaults can set a swatch without marking the styles as changed.
  std::function<void()> OnChange;
  void SetValue(TColor c) {
    Color = c;
    Invalidate();
  }
  TColor Value() const { return Color; }
  void Pick() {
    // The colour dialog writes the user's custom colours back into this array. Being static, it is
    // shared by the three swatches and outlives the options dialog.
    static COLORREF custom[16] = {};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    // The owner is the top-level window, not the swatch, so the whole options dialog is disabled
    // while a colour is picked.
    cc.hwndOwner = GetAncestor(Handle(), GA_ROOT);
    cc.rgbResult = Color;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Bound on first use: the dialog library is not loaded at every start.
    static const auto choose = LateProc<decltype(&ChooseColorW)>(L"comdlg32.dll", "ChooseColorW");
    // A library that cannot be bound and a cancelled dialog end the same way: the old colour stays
    // and no change is reported.
    if (!choose || !choose(&cc)) return;
    SetValue(cc.rgbResult);
    if (OnChange) OnChange();
  }

 protected:
  void Paint(TCanvas& c) override {
    const TRect r = ClientRect();
    c.Brush.Color = Color;
    c.Pen.Color = clGray;
    c.Rectangle(r);
  }
  std::wstring DescribeState() const override { return L"color=" + std::to_wstring(Color); }
};

// Gives the fallback whenever StringToColor rejects the stored text.
TColor ReadColour(CXMLPrefs& p, const wchar_t* key, TColor fallback) {
  int32_t c = 0;
  return StringToColor(p.ReadString(key), c) ? TColor(c) : fallback;
}

// Holds the dialog's controls and its working state for one showing. The controls are handed to
// their parents through Own and kept here as plain pointers, which this class never deletes.
class TfrSubtitles {
 public:
  explicit TfrSubtitles(ISubtitleOptionsHost& host) : host_(host) {}

  // The order matters: FormShow sets text on controls that FormCreate must have made, and both
  // come before the modal loop starts. Without Core or its preferences no dialog opens.
  void Run(HWND owner) {
    if (!Core || !Core->Prefs) return;
    if (!FormCreate(owner)) return;
    FormShow();
    f_.ShowModal();
  }

 private:
  // Relies on Run having returned early when Core or its preferences are missing.
  CXMLPrefs& Prefs() { return *Core->Prefs; }

  TGroupBox* Group(TControl& parent, const wchar_t* name, const TRect& r) {
    auto* g = parent.Own(new TGroupBox);
    g->Create(parent, r, L"");
    g->Name = name;
    return g;
  }
  TLabel* Label(TControl& parent, const wchar_t* name, const TRect& r, bool wrap = false) {
    auto* l = parent.Own(new TLabel);
    TLabel::CreateArgs a;
    a.Bounds = r;
    a.WordWrap = wrap;
    l->Create(parent, a);
    l->Name = name;
    return l;
  }
  TEdit* Edit(TControl& parent, const wchar_t* name, const TRect& r) {
    auto* e = parent.Own(new TEdit);
    TEdit::CreateArgs a;
    a.Bounds = r;
    e->Create(parent, a);
    e->Name = name;
    // Registering the edit by name is what lets Show, ValueOf and the error path in btnOkClick
    // find it from a field binding.
    edits_[name] = e;
    return e;
  }
  // An edit with its up-down; the up-down's name binds the field.
  TEdit* Number(TControl& parent, const wchar_t* edit, const wchar_t* ud, const TRect& r, int min, int max) {
    TEdit* e = Edit(parent, edit, r);
    auto* u = parent.Own(new TUpDown);
    TUpDown::CreateArgs a;
    // The up-down sits flush against the edit's right side, 16 wide: an edit at left 74 with width
    // 52 ends at 126, so the arrows cover 126 to 142.
    a.Bounds = Bounds(r.Right, r.Top, 16, r.Height());
    a.Associate = e;
    a.Min = min;
    a.Max = max;
    u->Create(parent, a);
    u->Name = ud;
    // The same edit is reachable under both names, so a lookup by the up-down's name yields the
    // control that holds the text.
    edits_[ud] = e;
    e->OnKeyPress = [](TControl&, wchar_t& key) {
      if (!AcceptsSignedDigit(key)) key = 0;
    };
    return e;
  }
  TCheckBox* Check(TControl& parent, const wchar_t* name, const TRect& r) {
    auto* c = parent.Own(new TCheckBox);
    c->Create(parent, {r, L"", false});
    c->Name = name;
    checks_[name] = c;
    // Each check box made here counts as a blue change, whichever setting it stands for.
    c->OnClick = [this](TControl&) { BlueChanged(); };
    return c;
  }
  TButton* Button(TControl& parent, const wchar_t* name, const TRect& r, const std::wstring& caption = L"",
                  bool def = false) {
    auto* b = parent.Own(new TButton);
    b->Create(parent, {r, caption, def});
    b->Name = name;
    return b;
  }
  TSwatch* Swatch(TGroupBox& box, const wchar_t* name) {
    auto* s = box.Own(new TSwatch);
    TPanel::CreateArgs a;
    // Leaves a margin of 10 on both sides: a box 100 wide gets a swatch 80 wide.
    a.Bounds = Bounds(10, 20, box.Width() - 20, 22);
    s->Create(box, a);
    s->Name = name;
    s->OnClick = [s](TControl&) { s->Pick(); };
    s->OnChange = [this] { RedChanged(); };
    return s;
  }

  // Creates the window, then the controls, then the handlers that need several controls to exist.
  // Captions stay mostly empty until UpdateLang. Returns false when the window cannot be created,
  // and Run then gives up.
  bool FormCreate(HWND owner) {
    TForm::CreateArgs a;
    a.ClassName = L"TfrSubtitles";
    a.Caption = LangStr(L"Command.356");
    a.ClientWidth = 620;
    a.ClientHeight = 382;
    a.Dialog = true;
    a.Sizeable = false;
    a.Center = true;
    if (!f_.Create(a)) return false;
    f_.Name = L"frSubtitles";
    // For a top-level window this index sets the owner, not a parent, which keeps the dialog above
    // the owner window.
    if (owner) SetWindowLongPtrW(f_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    CentreOnHost(f_.Handle(), owner);
    // Lets the form's OnKeyDown see keys before the focused control does; the Escape and Enter
    // handling below depends on it.
    f_.KeyPreview = true;

    gbSubs1Color = Group(f_, L"gbSubs1Color", Bounds(8, 6, 100, 52));
    gbSubs1BorderColor = Group(f_, L"gbSubs1BorderColor", Bounds(114, 6, 100, 52));
    gbSubs1ShadowColor = Group(f_, L"gbSubs1ShadowColor", Bounds(220, 6, 100, 52));
    cbSubs1Color = Swatch(*gbSubs1Color, L"cbSubs1Color");
    cbSubs1BorderColor = Swatch(*gbSubs1BorderColor, L"cbSubs1BorderColor");
    cbSubs1ShadowColor = Swatch(*gbSubs1ShadowColor, L"cbSubs1ShadowColor");
    bSubs1Font = Button(f_, L"bSubs1Font", Bounds(328, 18, 28, 28), L"F");
    btnChars = Button(f_, L"btnChars", Bounds(360, 18, 28, 28), L"C");
    pSubs1Preview = f_.Own(new TPanel);
    TPanel::CreateArgs pa;
    pa.Bounds = Bounds(396, 10, 216, 48);
    pa.Border = true;
    pSubs1Preview->Create(f_, pa);
    pSubs1Preview->Name = L"pSubs1Preview";
    pbSubs1Preview = pSubs1Preview->Own(new TPaintBox);
    // The paint box fills the panel's client area, so the drawing does not cover the panel's
    // border.
    const TRect inner = pSubs1Preview->ClientRect();
    pbSubs1Preview->Create(*pSubs1Preview, inner);
    pbSubs1Preview->Name = L"pbSubs1Preview";
    pbSubs1Preview->Color = MakeColor(0x40, 0x48, 0x58);
    pbSubs1Preview->OnPaint = [this](TControl&, TCanvas& c) { PaintPreview(c); };

    gbScale = Group(f_, L"gbScale", Bounds(8, 64, 150, 110));
    lblScaleX = Label(*gbScale, L"lblScaleX", Bounds(10, 26, 62, 18));
    Number(*gbScale, L"edtScaleX", L"udScaleX", Bounds(74, 22, 52, 22), 1, 1000);
    lblScaleY = Label(*gbScale, L"lblScaleY", Bounds(10, 56, 62, 18));
    Number(*gbScale, L"edtScaleY", L"udScaleY", Bounds(74, 52, 52, 22), 1, 1000);

    gbBorder = Group(f_, L"gbBorder", Bounds(164, 64, 224, 110));
    rbOutline = gbBorder->Own(new TRadioButton);
    rbOutline->Create(*gbBorder, {Bounds(10, 20, 100, 20), L"", true, true});
    rbOutline->Name = L"rbOutline";
    rbOpaque = gbBorder->Own(new TRadioButton);
    rbOpaque->Create(*gbBorder, {Bounds(112, 20, 106, 20), L"", false, false});
    rbOpaque->Name = L"rbOpaque";
    rbOutline->OnClick = rbOpaque->OnClick = [this](TControl&) { RedChanged(); };
    lblBrdW = Label(*gbBorder, L"lblBrdW", Bounds(10, 50, 120, 18));
    // Border width and shadow depth change the look of the text, so they report red. They are left
    // out of the blue list further down, which would replace this handler.
    Number(*gbBorder, L"edtBWidth", L"udBWidth", Bounds(140, 46, 50, 22), 0, 100)->OnChange =
        [this](TControl&) { RedChanged(); };
    lblShadDep = Label(*gbBorder, L"lblShadDep", Bounds(10, 80, 120, 18));
    Number(*gbBorder, L"edtShadDepth", L"udShadDepth", Bounds(140, 76, 50, 22), 0, 100)->OnChange =
        [this](TControl&) { RedChanged(); };

    gbAlign = Group(f_, L"gbAlign", Bounds(394, 64, 218, 132));
    for (int i = 0; i < 9; ++i) {
      rb[i] = gbAlign->Own(new TRadioButton);
      // The grid fills row by row: i = 5 is column 2 of row 1, at left 12 + 44 = 56 and top 24 +
      // 24 = 48, and is named rb6.
      rb[i]->Create(*gbAlign, {Bounds(12 + (i % 3) * 22, 24 + (i / 3) * 24, 20, 20), L"", false, i == 0});
      rb[i]->Name = L"rb" + std::to_wstring(i + 1);
      rb[i]->OnClick = [this](TControl&) { BlueChanged(); };
    }
    // These three arrays and the caption keys in UpdateLang share one order: left, right, top,
    // bottom. Reordering one alone would put captions on the wrong edits.
    const wchar_t* marginLabels[] = {L"lblLeft", L"lblRight", L"lblTop", L"lblBottom"};
    const wchar_t* marginEdits[] = {L"edtLeft", L"edtRight", L"edtTop", L"edtBottom"};
    const wchar_t* marginUds[] = {L"udLeft", L"udRight", L"udTop", L"udBottom"};
    for (int i = 0; i < 4; ++i) {
      margins_[i] = Label(*gbAlign, marginLabels[i], Bounds(86, 22 + i * 26, 60, 18));
      Number(*gbAlign, marginEdits[i], marginUds[i], Bounds(146, 18 + i * 26, 48, 22), -10000, 10000);
    }

    gbSubs1Delay = Group(f_, L"gbSubs1Delay", Bounds(8, 180, 380, 150));
    lblDelay = Label(*gbSubs1Delay, L"lblDelay", Bounds(10, 26, 90, 18));
    eSubs1Delay = Edit(*gbSubs1Delay, L"eSubs1Delay", Bounds(104, 22, 70, 22));
    // The filter's answer replaces the key, so a comma arrives in the edit as a dot and a refused
    // key becomes 0.
    eSubs1Delay->OnKeyPress = [this](TControl&, wchar_t& key) { key = FilterDelayKey(key, eSubs1Delay->Text()); };
    lblMSec = Label(*gbSubs1Delay, L"lblMSec", Bounds(180, 26, 30, 18));
    Label2 = Label(*gbSubs1Delay, L"Label2", Bounds(10, 50, 360, 18));
    lblRatio = Label(*gbSubs1Delay, L"lblRatio", Bounds(10, 84, 90, 18));
    edtSubR = Edit(*gbSubs1Delay, L"edtSubR", Bounds(104, 80, 56, 22));
    Label1 = Label(*gbSubs1Delay, L"Label1", Bounds(164, 84, 8, 18));
    Label1->SetText(L":");
    edtVidR = Edit(*gbSubs1Delay, L"edtVidR", Bounds(176, 80, 56, 22));
    lblSubsVideo = Label(*gbSubs1Delay, L"lblSubsVideo", Bounds(240, 84, 130, 18));
    Label3 = Label(*gbSubs1Delay, L"Label3", Bounds(10, 112, 360, 30), true);

    const wchar_t* checks[] = {L"cbUseMediaFPS", L"cbShowSubs", L"cbApplyForAllSubs",
                               L"cbRelativeTo", L"cbOverlap", L"cbFontLeftAlign"};
    for (int i = 0; i < 6; ++i) Check(f_, checks[i], Bounds(398, 204 + i * 21, 214, 20));

    btnSubs1Load = Button(f_, L"btnSubs1Load", Bounds(8, 346, 100, 26));
    btnDefaults = Button(f_, L"btnDefaults", Bounds(114, 346, 100, 26));
    btnOk = Button(f_, L"btnOk", Bounds(406, 346, 100, 26), L"", true);
    btnClose = Button(f_, L"btnClose", Bounds(512, 346, 100, 26));

    btnOk->OnClick = [this](TControl&) { btnOkClick(); };
    btnClose->OnClick = [this](TControl&) { f_.Close(); };
    btnDefaults->OnClick = [this](TControl&) { btnDefaultsClick(); };
    btnSubs1Load->OnClick = [this](TControl&) {
      // A loaded file closes the dialog without going through btnOkClick, so pending edits are not
      // written. If no file was loaded the dialog stays open.
      if (host_.LoadSubtitles()) f_.Close();
    };
    bSubs1Font->OnClick = [this](TControl&) { bSubs1FontClick(); };
    btnChars->OnClick = [this](TControl&) { btnCharsClick(); };
    // The map's operator[] inserts a null pointer for an unknown key, so these names must match
    // the ones passed to Number exactly.
    for (TEdit* e : {edits_[L"udScaleX"], edits_[L"udScaleY"], edits_[L"udLeft"], edits_[L"udRight"],
                     edits_[L"udTop"], edits_[L"udBottom"], eSubs1Delay, edtSubR, edtVidR})
      e->OnChange = [this](TControl&) { BlueChanged(); };
    // Escape takes the same path as Cancel and Enter the same path as OK. Setting the key to 0
    // marks it as handled.
    f_.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) {
        key = 0;
        f_.Close();
      } else if (key == VK_RETURN) {
        key = 0;
        btnOkClick();
      }
    };
    UseDialogHintColors(f_);
    return true;
  }

  void UpdateLang() {
    btnOk->SetText(LangStr(L"SubsProps.Ok"));
    btnClose->SetText(LangStr(L"Common.Cancel"));
    btnDefaults->SetText(LangStr(L"SubsProps.Default"));
    btnSubs1Load->SetText(LangStr(L"SubsProps.Load"));
    gbSubs1Color->SetText(LangStr(L"SubsProps.Primary"));
    gbSubs1BorderColor->SetText(LangStr(L"SubsProps.Outline"));
    gbSubs1ShadowColor->SetText(LangStr(L"SubsProps.Shadow"));
    bSubs1Font->Hint = LangStr(L"SubsProps.SubsFont.Hint");
    btnChars->Hint = LangStr(L"Subtitles.CharsBtn");
    gbScale->SetText(LangStr(L"SubsProps.Scale"));
    lblScaleX->SetText(LangStr(L"SubsProps.Scale.X"));
    lblScaleY->SetText(LangStr(L"SubsProps.Scale.Y"));
    gbBorder->SetText(LangStr(L"SubsProps.Border"));
    rbOutline->SetText(LangStr(L"SubsProps.Border.0"));
    rbOpaque->SetText(LangStr(L"SubsProps.Border.1"));
    lblBrdW->SetText(LangStr(L"SubsProps.Border.Width"));
    lblShadDep->SetText(LangStr(L"SubsProps.Border.Depth"));
    gbAlign->SetText(LangStr(L"SubsProps.Align"));
    const wchar_t* margins[] = {L"SubsProps.Align.Left", L"SubsProps.Align.Right", L"SubsProps.Align.Top",
                                L"SubsProps.Align.Bottom"};
    for (int i = 0; i < 4; ++i) margins_[i]->SetText(LangStr(margins[i]));
    gbSubs1Delay->SetText(LangStr(L"SubsProps.Delay"));
    lblDelay->SetText(LangStr(L"SubsProps.Timing.Delay"));
    lblMSec->SetText(LangStr(L"SubsProps.Timing.Delay.MS"));
    Label2->SetText(LangStr(L"SubsProps.Timing.Delay.Desc"));
    lblRatio->SetText(LangStr(L"SubsProps.Timing.Ratio"));
    lblSubsVideo->SetText(LangStr(L"SubsProps.Timing.Ratio.lbl"));
    Label3->SetText(LangStr(L"SubsProps.Timing.Ratio.Desc"));
    const std::pair<const wchar_t*, const wchar_t*> checks[] = {
        {L"cbUseMediaFPS", L"Config.Subs.UseMediaFPS"}, {L"cbShowSubs", L"Config.Subs.Show"},
        {L"cbApplyForAllSubs", L"Config.Subs.ApplyStyles"}, {L"cbRelativeTo", L"Subtitles.RelativeTo"},
        {L"cbOverlap", L"Subtitles.Overlapping"}, {L"cbFontLeftAlign", L"Subtitles.FontLeftAlign"}};
    for (const auto& [name, key] : checks) {
      checks_[name]->SetText(LangStr(key));
      // The hint's key is the caption's key plus a suffix, for example Config.Subs.Show and
      // Config.Subs.Show.Hint.
      checks_[name]->Hint = LangStr(std::wstring(key) + L".Hint");
    }
  }

  // Loads every control from the preferences with loading_ set, so change handlers fired by these
  // assignments leave the flags alone. The steps depend on each other: the font takes its colour
  // from the swatch, and UpdateGrid needs the final red_.
  void FormShow() {
    loading_ = true;
    UpdateLang();
    CXMLPrefs& p = Prefs();
    cbSubs1Color->SetValue(ReadColour(p, L"Subtitles.View.Colors.Primary", clWhite));
    cbSubs1BorderColor->SetValue(ReadColour(p, L"Subtitles.View.Colors.Outline", clBlack));
    cbSubs1ShadowColor->SetValue(ReadColour(p, L"Subtitles.View.Colors.Shadow", clBlack));
    for (const TFieldBinding& b : SubtitleFields()) Show(b, ReadField(b, p));
    // Show sets rbOpaque but not its partner, so the outline button is derived as the opposite.
    rbOutline->SetChecked(!rbOpaque->Checked());
    // A stored 7 gives radio 1, the top-left button. A position without a button gives 0, which
    // matches no i + 1 and leaves the grid unchecked.
    const int radio = GridRadio(p.ReadInteger(L"Subtitles.View.Align.Pos"));
    for (int i = 0; i < 9; ++i) rb[i]->SetChecked(radio == i + 1);
    eSubs1Delay->SetText(std::to_wstring(p.ReadInteger(L"Subtitles.View.Timing.Delay")));
    font_.Name = p.ReadString(L"Subtitles.View.Font.Name");
    if (font_.Name.empty()) font_.Name = L"Arial";
    // The existence check separates a missing size, which becomes 18, from a stored number, which
    // is taken as it is.
    font_.Size = p.ExistAttr(L"Subtitles.View.Font.Size") ? p.ReadInteger(L"Subtitles.View.Font.Size") : 18;
    font_.Charset = BYTE(p.ReadInteger(L"Subtitles.View.Font.Charset"));
    font_.Style = 0;
    if (p.ReadBool(L"Subtitles.View.Font.Bold")) font_.Style |= fsBold;
    if (p.ReadBool(L"Subtitles.View.Font.Italic")) font_.Style |= fsItalic;
    font_.Color = cbSubs1Color->Value();
    // Styles already overridden, or changes still waiting from earlier, start the flags as true.
    // Pressing OK without touching anything then passes them on to Apply instead of dropping them.
    const bool overridden = p.ReadBool(L"Subtitles.ApplyStyles") || host_.OverridesStyles();
    red_ = overridden || host_.PendingRedChange();
    blue_ = overridden || host_.PendingBlueChange();
    UpdateGrid();
    loading_ = false;
    btnOk->SetFocus();
  }

  void Show(const TFieldBinding& b, const TFieldValue& v) {
    const std::wstring name = b.Control;
    if (b.Kind == TFieldKind::Check) {
      // The opaque choice is stored as a yes/no field but shown as a radio button, so it is not in
      // checks_ and needs its own branch here and in ValueOf.
      if (name == L"rbOpaque") rbOpaque->SetChecked(v.Checked);
      else if (checks_.count(name)) checks_[name]->SetChecked(v.Checked);
    } else if (edits_.count(name)) {
      edits_[name]->SetText(v.Text);
    }
  }

  // The reverse of Show. A text field with no matching edit yields empty text, but a check field
  // must name rbOpaque or a box made by Check, because checks_ is indexed without a lookup first.
  TFieldValue ValueOf(const TFieldBinding& b) {
    const std::wstring name = b.Control;
    TFieldValue v;
    if (b.Kind == TFieldKind::Check) v.Checked = name == L"rbOpaque" ? rbOpaque->Checked() : checks_[name]->Checked();
    else if (edits_.count(name)) v.Text = edits_[name]->Text();
    return v;
  }

  // ASS subtitles place themselves unless the styles are overridden.
  void UpdateGrid() {
    // The grid is locked only when all three conditions hold. A red change unlocks it, since OK
    // will then override the file's styles and the chosen position matters.
    const bool placed = host_.FileLoaded() && host_.CurrentStreamIsAss() && !red_;
    for (TRadioButton* r : rb) r->SetEnabled(!placed);
  }
  // For colours, font, border and shadow. It also refreshes the grid, which depends on red_, and
  // repaints the preview.
  void RedChanged() {
    if (loading_) return;
    red_ = true;
    UpdateGrid();
    pbSubs1Preview->Invalidate();
  }
  // For placement, scale, timing, character set and the check boxes.
  void BlueChanged() {
    if (!loading_) blue_ = true;
  }

  // Saves and closes. The bound fields go first because they can fail; the hand-made ones follow,
  // and the host is told last, once the preferences are complete. The guard stops a call that
  // arrives while controls are being filled.
  void btnOkClick() {
    if (loading_) return;
    std::vector<TFieldValue> values;
    // Values must stand in the order of SubtitleFields, because ApplyFields reports a failure as
    // an index into that list.
    for (const TFieldBinding& b : SubtitleFields()) values.push_back(ValueOf(b));
    CXMLPrefs& p = Prefs();
    TPageFlags flags;
    // Every field is checked before any is written: a bad one keeps the dialog open.
    if (const auto bad = ApplyFields(SubtitleFields(), values, p, flags)) {
      const std::wstring control = SubtitleFields()[*bad].Control;
      // A failing field without an edit leaves e null; the message then quotes empty text and the
      // focus stays put.
      TEdit* e = edits_.count(control) ? edits_[control] : nullptr;
      MessageBoxW(f_.Handle(), (L"'" + (e ? e->Text() : std::wstring()) + L"' is not a valid integer value").c_str(),
                  LangStr(L"Command.356").c_str(), MB_ICONERROR | MB_OK);
      if (e) e->SetFocus();
      return;
    }
    p.WriteString(L"Subtitles.View.Colors.Primary", ColorToString(int32_t(cbSubs1Color->Value())));
    p.WriteString(L"Subtitles.View.Colors.Outline", ColorToString(int32_t(cbSubs1BorderColor->Value())));
    p.WriteString(L"Subtitles.View.Colors.Shadow", ColorToString(int32_t(cbSubs1ShadowColor->Value())));
    p.WriteString(L"Subtitles.View.Font.Name", font_.Name);
    p.WriteInteger(L"Subtitles.View.Font.Size", font_.Size);
    // A pick from the character set menu, or Defaults, has already stored its number, and that one
    // stands. Otherwise the font's own character set is written.
    if (!charsetChosen_) p.WriteInteger(L"Subtitles.View.Font.Charset", font_.Charset);
    p.WriteBool(L"Subtitles.View.Font.Bold", (font_.Style & fsBold) != 0);
    p.WriteBool(L"Subtitles.View.Font.Italic", (font_.Style & fsItalic) != 0);
    // Used when no button is checked, as after loading an unknown position. Button 8 stores
    // position 2, the bottom centre.
    int radio = 8;
    for (int i = 0; i < 9; ++i)
      if (rb[i]->Checked()) radio = i + 1;
    p.WriteInteger(L"Subtitles.View.Align.Pos", GridPosition(radio));
    // Text that is not a whole number raises no error here: "1.5" can be typed, but DelayValue
    // turns it into 0.
    p.WriteString(L"Subtitles.View.Timing.Delay", std::to_wstring(DelayValue(eSubs1Delay->Text())));
    // The host offers a toggle and no setter, so it is called only when the box and the current
    // state differ.
    if (checks_[L"cbShowSubs"]->Checked() != host_.SubtitlesShown()) host_.ToggleSubtitles();
    // Must follow the writes above, because the host passes the preferences on to the engine.
    host_.Apply(red_, blue_);
    f_.ModalResult = mrOk;
  }

  // Fills in the standard values, then saves and closes through btnOkClick. Clearing the flags and
  // setting loading_ first means the new values are not counted as user changes, so Apply gets
  // false for both.
  void btnDefaultsClick() {
    red_ = blue_ = false;
    loading_ = true;
    font_.Name = L"Arial";
    font_.Size = 18;
    font_.Charset = 1;
    font_.Color = clWhite;
    Prefs().WriteInteger(L"Subtitles.View.Font.Charset", 1);
    // Tells btnOkClick that the character set is already stored.
    charsetChosen_ = true;
    cbSubs1Color->SetValue(clWhite);
    cbSubs1BorderColor->SetValue(clBlack);
    cbSubs1ShadowColor->SetValue(clBlack);
    edits_[L"udScaleX"]->SetText(L"100");
    edits_[L"udScaleY"]->SetText(L"100");
    eSubs1Delay->SetText(L"0");
    edits_[L"udBWidth"]->SetText(L"2");
    edits_[L"udShadDepth"]->SetText(L"3");
    rbOutline->SetChecked(true);
    rbOpaque->SetChecked(false);
    // Index 7 is button 8, the bottom centre, the same choice btnOkClick falls back to.
    for (int i = 0; i < 9; ++i) rb[i]->SetChecked(i == 7);
    for (const wchar_t* m : {L"udLeft", L"udRight", L"udTop", L"udBottom"}) edits_[m]->SetText(L"20");
    checks_[L"cbApplyForAllSubs"]->SetChecked(false);
    edtSubR->SetText(L"1000");
    edtVidR->SetText(L"1000");
    // Must be cleared before the next call, since btnOkClick returns at once while loading.
    loading_ = false;
    btnOkClick();
  }

  // Opens the font dialog on the current font and copies the result into font_, which reaches the
  // preferences only through btnOkClick. A cancelled dialog leaves font_ and the swatch as they
  // were.
  void bSubs1FontClick() {
    LOGFONTW lf{};
    GetObjectW(font_.Handle(), sizeof(lf), &lf);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = f_.Handle();
    cf.lpLogFont = &lf;
    cf.iPointSize = font_.Size * 10;
    cf.rgbColors = cbSubs1Color->Value();
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    static const auto choose = LateProc<decltype(&ChooseFontW)>(L"comdlg32.dll", "ChooseFontW");
    if (choose && choose(&cf)) {
      font_.Name = lf.lfFaceName;
      // The dialog reports tenths of a point: 180 becomes 18, and 105 becomes 10 because the
      // division drops the half.
      font_.Size = cf.iPointSize / 10;
      font_.Charset = lf.lfCharSet;
      font_.Style = 0;
      // FW_BOLD is 700, so lighter weights such as semibold at 600 are kept as not bold.
      if (lf.lfWeight >= FW_BOLD) font_.Style |= fsBold;
      if (lf.lfItalic) font_.Style |= fsItalic;
      font_.Color = cf.rgbColors;
      // The text colour lives in both the font and the primary swatch, and the swatch is the one
      // that gets saved.
      cbSubs1Color->SetValue(cf.rgbColors);
    }
    RedChanged();
    red_ = true;
  }

  void btnCharsClick() {
    const int charset = Prefs().ReadInteger(L"Subtitles.View.Font.Charset");
    font_.Charset = BYTE(charset);
    // The menu is rebuilt at every click so that the tick follows the stored number.
    chPop_.Items.Clear();
    const int checked = CharsetItemFor(charset);
    const auto items = CharsetItems();
    for (size_t i = 0; i < items.size(); ++i) {
      // The index is captured by value because the handler runs after the loop has ended.
      TMenuItem* m = chPop_.Items.Add(items[i].Caption, [this, i](TMenuItem&) {
        const int chosen = CharsetOfItem(CharsetItems()[i]);
        // Written at the moment of the pick, not at OK, so closing the dialog with Cancel does not
        // undo it.
        Prefs().WriteInteger(L"Subtitles.View.Font.Charset", chosen);
        font_.Charset = BYTE(chosen);
        charsetChosen_ = true;
        BlueChanged();
      });
      m->Name = items[i].Name;
      // With no matching item, checked is -1, which no index equals, and nothing is ticked.
      m->Checked = int(i) == checked;
    }
    POINT p{};
    GetCursorPos(&p);
    chPop_.Popup(p.x, p.y, &f_);
  }

  // Draws into an off-screen bitmap and copies it over in one step, so the half-finished layers
  // never show. The layers go from back to front: background, shadow, outline, text. Outline and
  // shadow have fixed sizes here and ignore the width and depth edits.
  void PaintPreview(TCanvas& canvas) {
    const TRect r = pbSubs1Preview->ClientRect();
    if (r.Width() <= 0 || r.Height() <= 0) return;
    // 24 bits per pixel is required, because SoftenBitmap reads three bytes for each pixel.
    TBitmap bmp(r.Width(), r.Height(), 24);
    TCanvas& c = bmp.Canvas();
    c.Brush.Color = pbSubs1Preview->Color;
    c.FillRect(Bounds(0, 0, r.Width(), r.Height()));
    // Works on a copy, so the cap touches only the preview: a size of 40 is drawn at 18 and still
    // saved as 40.
    TFont font = font_;
    font.Size = std::min(font.Size, 18);
    c.Font = font;
    c.SetTransparentText(true);
    const int tw = c.TextWidth(kSample), th = c.TextHeight(kSample);
    // Centres the sample, but never starts left of or above the bitmap: text 20 wider than the
    // bitmap would give -10 and starts at 0.
    const int x = std::max(0, (r.Width() - tw) / 2), y = std::max(0, (r.Height() - th) / 2);
    // Nine copies shifted by -1 to 1 in each direction make the text one pixel thicker all round.
    auto outlined = [&](int ox, int oy, TColor colour) {
      c.Font.Color = colour;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) c.TextOut(ox + dx, oy + dy, kSample);
    };
    outlined(x + 3, y + 3, cbSubs1ShadowColor->Value());
    // Softens the shadow before the outline is drawn, so this pass blurs the shadow alone. A
    // smaller strength pulls harder: 20 gives 50 / 70, about 0.71, and the final pass with 10
    // gives 50 / 60, about 0.83.
    SoftenBitmap(bmp, 20);
    outlined(x, y, cbSubs1BorderColor->Value());
    c.Font.Color = cbSubs1Color->Value();
    c.TextOut(x, y, kSample);
    SoftenBitmap(bmp, 10);
    canvas.Draw(0, 0, bmp);
  }

  // Copies the bitmap into packed pixels for Soften and back again. The bytes lie blue first, so
  // 0x58, 0x48, 0x40 become 0x404858.
  static void SoftenBitmap(TBitmap& bmp, int strength) {
    const int w = bmp.Width(), h = bmp.Height();
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      // Each row is fetched through ScanLine, since 24-bit rows are padded to four bytes: five
      // pixels take 15 bytes but occupy 16.
      const uint8_t* row = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x)
        px[size_t(y) * size_t(w) + size_t(x)] =
            uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    }
    Soften(px, w, h, strength);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const uint32_t v = px[size_t(y) * size_t(w) + size_t(x)];
        row[3 * x] = uint8_t(v);
        row[3 * x + 1] = uint8_t(v >> 8);
        row[3 * x + 2] = uint8_t(v >> 16);
      }
    }
  }

  ISubtitleOptionsHost& host_;
  TForm f_;
  // Keyed by control name; an edit with an up-down appears twice, under its own name and the
  // up-down's.
  std::map<std::wstring, TEdit*> edits_;
  std::map<std::wstring, TCheckBox*> checks_;
  TGroupBox *gbSubs1Color = nullptr, *gbSubs1BorderColor = nullptr, *gbSubs1ShadowColor = nullptr;
  TSwatch *cbSubs1Color = nullptr, *cbSubs1BorderColor = nullptr, *cbSubs1ShadowColor = nullptr;
  TButton *bSubs1Font = nullptr, *btnChars = nullptr;
  TPanel* pSubs1Preview = nullptr;
  TPaintBox* pbSubs1Preview = nullptr;
  TGroupBox *gbScale = nullptr, *gbBorder = nullptr, *gbAlign = nullptr, *gbSubs1Delay = nullptr;
  TLabel *lblScaleX = nullptr, *lblScaleY = nullptr, *lblBrdW = nullptr, *lblShadDep = nullptr;
  TRadioButton *rbOutline = nullptr, *rbOpaque = nullptr;
  // Index i holds button i + 1 in the numbering that GridPosition and GridRadio use.
  TRadioButton* rb[9] = {};
  TLabel* margins_[4] = {};
  TLabel *lblDelay = nullptr, *lblMSec = nullptr, *Label2 = nullptr, *lblRatio = nullptr, *Label1 = nullptr,
         *lblSubsVideo = nullptr, *Label3 = nullptr;
  TEdit *eSubs1Delay = nullptr, *edtSubR = nullptr, *edtVidR = nullptr;
  TButton *btnSubs1Load = nullptr, *btnDefaults = nullptr, *btnOk = nullptr, *btnClose = nullptr;
  TPopupMenu chPop_;
  // The working copy of the font, which the preview draws with.
  TFont font_;
  // red_ and blue_ are what Apply receives. charsetChosen_ means the character set was already
  // written and btnOkClick must leave it alone.
  bool loading_ = false, red_ = false, blue_ = false, charsetChosen_ = false;
};

}  // namespace

// Returns once the dialog has closed. The dialog object lives on this stack frame and keeps only a
// reference to the host, which therefore has to outlast the call.
void ShowSubtitleOptions(HWND owner, ISubtitleOptionsHost& host) {
  TfrSubtitles dialog(host);
  dialog.Run(owner);
}

}  // namespace kq
