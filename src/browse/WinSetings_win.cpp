/*
 * Shows a modal window for the look of the open window: font size, bold, colours and panel
 * options. ShowWinSetings keeps a single form, gives it the caller's callbacks and has Prepare
 * load texts and states before ShowModal. From then on the handlers of the look controls write
 * their value to the preferences and call host.apply, so there is no OK step and closing undoes
 * nothing. The preferences are the shared state: the swatches are painted from what is stored
 * there, so a handler writes first and calls ShowSwatches afterwards.
 */
#include "browse/WinSetings_win.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "browse/OpenRules.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "playlist/HistoryRules.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

namespace {

// Null until Core exists and holds its preferences, so callers test the result before they use it.
CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }
bool PrefBool(const wchar_t* key) { return Prefs() && Prefs()->ReadBool(key); }
// Without preferences this gives -1, the same value that marks the system colour, so the swatches
// are still given a colour to show.
int PrefInt(const wchar_t* key) { return Prefs() ? Prefs()->ReadInteger(key) : -1; }

// The six swatches: setting, the system colour that -1 stands for, the
// label's text key.
struct TSwatchDef {
  const wchar_t* name;
  const wchar_t* pref;
  int sysColor;
  const wchar_t* label;
};
// The position in this table is the key everywhere: labels_, swatches_ and the values array in
// Preset use the same order. A new row needs all three extended, since the two member arrays have
// a fixed size of 6 while the loops run to kSwatches.size().
constexpr std::array<TSwatchDef, 6> kSwatches{{
    {L"shOpenWinColor1", L"OpenWin.OpenWinColor1", COLOR_WINDOW, L"OpenWinSet.FonDir"},
    {L"shOpenWinColor1f", L"OpenWin.OpenWinColor1f", COLOR_WINDOWTEXT, L"OpenWinSet.ColorDir"},
    {L"shOpenWinColor2", L"OpenWin.OpenWinColor2", COLOR_WINDOW, L"OpenWinSet.FonFile"},
    {L"shOpenWinColor2f", L"OpenWin.OpenWinColor2f", COLOR_WINDOWTEXT, L"OpenWinSet.ColorFile"},
    {L"shOpenWinColor3", L"OpenWin.OpenWinColor3", COLOR_BTNFACE, L"OpenWinSet.FonPanel"},
    {L"shOpenWinColor3f", L"OpenWin.OpenWinColor3f", COLOR_WINDOWTEXT, L"OpenWinSet.ColorPanel"},
}};

// Asked from Windows at every call instead of being kept, so a changed system colour is picked up
// the next time the swatches are shown.
int SystemColor(const TSwatchDef& d) { return static_cast<int>(GetSysColor(d.sysColor)); }

class TfrmWinSetings : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQOpenWinSettings";

  explicit TfrmWinSetings(TForm* owner) {
    CreateArgs a;
    a.Owner = owner;
    a.ClassName = kClassName;
    a.Dialog = true;
    a.Sizeable = false;
    a.Center = true;
    a.StayOnTop = true;
    a.ClientWidth = 470;
    a.ClientHeight = 312;
    if (!Create(a)) return;
    Name = L"frmWinSetings";
    KeyPreview = true;
    Build();
    OnKeyUp = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) Close();
    };
  }

  // Has to be set before Prepare, which reads fontSize. Either function may be empty; both are
  // tested before the call.
  TOpenWinLookHost host;

  // FormCreate's size row and FormActivate's texts and states.
  void Prepare() {
    // A host without a fontSize function gets 12 as its starting size.
    const int size = host.fontSize ? host.fontSize() : 12;
    cbOpenWinFontSize.SetItemIndex(FontSizeToIndex(size));
    // A size the list does not offer becomes its first, 8.
    if (FontSizeToIndex(size) == 0 && size != 8) FontSizeChosen();
    SetText(LangStr(L"OpenWinSet.Caption"));
    lblFontSize.SetText(LangStr(L"OpenWinSet.FontSize"));
    cbBold.SetText(LangStr(L"OpenWinSet.Bold"));
    for (size_t i = 0; i < kSwatches.size(); ++i) labels_[i].SetText(LangStr(kSwatches[i].label));
    cbShowTopP.SetText(LangStr(L"OpenWinSet.ShowTopP"));
    cbDriveLeft.SetText(LangStr(L"OpenWin.DriveLeft"));
    cbDriveLeft.Hint = LangStr(L"OpenWin.DriveLeft.Hint");
    btnColor1.SetText(LangStr(L"OpenWinSet.Color1"));
    btnColor2.SetText(LangStr(L"OpenWinSet.Color2"));
    btnClose.SetText(LangStr(L"Buttons.Close"));
    // The test field is created in any case but stays hidden unless this preference is on.
    Etest.SetVisible(PrefBool(L"OpenWin.TestColor"));
    cbShowTopP.SetChecked(PrefBool(L"OpenWin.ShowTop"));
    cbBold.SetChecked(PrefBool(L"OpenWin.OpenWinFontBold"));
    cbDriveLeft.SetChecked(PrefBool(L"OpenWin.DriveLeft"));
    ShowSwatches();
  }

 private:
  // Creates the child controls and ties their handlers to the form; it runs once, from the
  // constructor. Texts and states are left to Prepare, which runs at every showing. The CreateArgs
  // objects are reused from control to control, with new Bounds set before each Create.
  void Build() {
    TLabel::CreateArgs la;
    la.Bounds = Bounds(12, 16, 150, 20);
    lblFontSize.Create(*this, la);
    lblFontSize.Name = L"lblFontSize";
    TComboBox::CreateArgs ca;
    ca.Bounds = Bounds(170, 12, 80, 200);
    // The rows are addressed by number elsewhere: Prepare selects through FontSizeToIndex, and the
    // preset buttons pass row 2 (12) and row 0 (8). A change to this list has to be matched in
    // FontSizeToIndex and FontSizeOfIndex.
    ca.Items = {L"8", L"10", L"12", L"14", L"18", L"24"};
    cbOpenWinFontSize.Create(*this, ca);
    cbOpenWinFontSize.Name = L"cbOpenWinFontSize";
    cbOpenWinFontSize.OnChange = [this](TControl&) { FontSizeChosen(); };
    TCheckBox::CreateArgs cb;
    cb.Bounds = Bounds(270, 14, 190, 22);
    cbBold.Create(*this, cb);
    cbBold.Name = L"cbBold";
    cbBold.OnClick = [this](TControl&) { Write(L"OpenWin.OpenWinFontBold", cbBold.Checked()); };

    // Two columns: grounds at the left, texts at the right.
    for (size_t i = 0; i < kSwatches.size(); ++i) {
      // Even indices go to the left column and odd ones to the right. For i = 3, col is 1 and row
      // is 1, so x = 242 and y = 96; the label starts at 242 and its swatch at 400, ending at 456
      // within the client width of 470.
      const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
      const int x = 12 + col * 230, y = 56 + row * 40;
      la.Bounds = Bounds(x, y + 6, 150, 20);
      labels_[i].Create(*this, la);
      TPanel::CreateArgs pa;
      pa.Bounds = Bounds(x + 158, y, 56, 30);
      pa.Border = true;
      swatches_[i].Create(*this, pa);
      swatches_[i].Name = kSwatches[i].name;
      // The index is captured by value, because the loop variable is gone by the time the mouse is
      // pressed.
      swatches_[i].OnMouseDown = [this, i](TControl&, TMouseButton b, TShiftState, int, int) { SwatchPressed(i, b); };
    }
    cb.Bounds = Bounds(12, 182, 220, 22);
    cbShowTopP.Create(*this, cb);
    cbShowTopP.Name = L"cbShowTopP";
    cbShowTopP.OnClick = [this](TControl&) { Write(L"OpenWin.ShowTop", cbShowTopP.Checked()); };
    cb.Bounds = Bounds(242, 182, 220, 22);
    cbDriveLeft.Create(*this, cb);
    cbDriveLeft.Name = L"cbDriveLeft";
    cbDriveLeft.OnClick = [this](TControl&) { Write(L"OpenWin.DriveLeft", cbDriveLeft.Checked()); };

    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(12, 218, 120, 24);
    Etest.Create(*this, ea);
    Etest.Name = L"Etest";
    Etest.OnDblClick = [this](TControl&) { TestColour(); };
    Etest.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_RETURN) {
        // The key arrives by reference; setting it to 0 marks Enter as used up before the colour
        // dialog opens.
        key = 0;
        TestColour();
      }
    };

    TButton::CreateArgs ba;
    ba.Bounds = Bounds(12, 264, 140, 32);
    btnColor1.Create(*this, ba);
    btnColor1.Name = L"btnColor1";
    btnColor1.OnClick = [this](TControl&) { Preset(kOpenWinPresetColors, true, 2); };
    ba.Bounds = Bounds(164, 264, 140, 32);
    btnColor2.Create(*this, ba);
    btnColor2.Name = L"btnColor2";
    btnColor2.OnClick = [this](TControl&) { Preset(TOpenWinColors{}, false, 0); };
    ba.Bounds = Bounds(346, 264, 112, 32);
    btnClose.Create(*this, ba);
    btnClose.Name = L"btnClose";
    btnClose.OnClick = [this](TControl&) { Close(); };
  }

  // The host is told after the value is stored, because it reads the settings again when it
  // applies them.
  void Write(const wchar_t* key, bool value) {
    if (CXMLPrefs* p = Prefs()) p->WriteBool(key, value);
    Apply();
  }

  void Apply() {
    if (host.apply) host.apply();
  }

  void FontSizeChosen() {
    // The clamp limits match the first and last entries of the list, so the stored size stays
    // within 8 to 24 whatever index the list reports.
    const int size = ClampInt(FontSizeOfIndex(cbOpenWinFontSize.ItemIndex()), 8, 24);
    if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"OpenWin.OpenWinFontSize", size);
    Apply();
  }

  void ShowSwatches() {
    for (size_t i = 0; i < kSwatches.size(); ++i) {
      // The colour comes from the stored preference and not from the last choice, so this also
      // shows what Preset has just written.
      swatches_[i].Color = static_cast<TColor>(ColorFromPref(PrefInt(kSwatches[i].pref), SystemColor(kSwatches[i])));
      swatches_[i].Invalidate();
    }
  }

  // Left: the colour dialog; right: the system colour; others keep it.
  void SwatchPressed(size_t i, TMouseButton b) {
    const TSwatchDef& d = kSwatches[i];
    int colour = static_cast<int>(swatches_[i].Color);
    if (b == TMouseButton::Left) {
      TColorDialog cd;
      cd.Color = swatches_[i].Color;
      // A cancelled dialog leaves here, before the write, so neither the setting nor the host is
      // touched.
      if (!cd.Execute(this)) return;
      colour = static_cast<int>(cd.Color);
    } else if (b == TMouseButton::Right) {
      colour = SystemColor(d);
    }
    if (CXMLPrefs* p = Prefs()) p->WriteInteger(d.pref, ColorPrefValue(colour, SystemColor(d)));
    ShowSwatches();
    Apply();
  }

  // ApplyOpenWinColors with the panels and font of a preset.
  void Preset(const TOpenWinColors& c, bool showTop, int sizeRow) {
    if (CXMLPrefs* p = Prefs()) {
      // Must stay in the order of kSwatches, ground before text for each pair, because the loop
      // below matches the two by index.
      const int values[] = {c.c1, c.c1f, c.c2, c.c2f, c.c3, c.c3f};
      for (size_t i = 0; i < kSwatches.size(); ++i) p->WriteInteger(kSwatches[i].pref, values[i]);
      p->WriteBool(L"OpenWin.ShowTop", showTop);
      p->WriteBool(L"OpenWin.DriveLeft", true);
      p->WriteInteger(L"OpenWin.OpenWinFontSize", FontSizeOfIndex(sizeRow));
    }
    // The controls are set by hand here because Prepare, which otherwise loads them, does not run
    // again while the window is open. The bold box is left out, as a preset does not change that
    // setting.
    cbShowTopP.SetChecked(showTop);
    cbDriveLeft.SetChecked(true);
    cbOpenWinFontSize.SetItemIndex(sizeRow);
    ShowSwatches();
    Apply();
  }

  // Shows the chosen colour in the test field as a decimal number and as its background. With red
  // in the lowest byte, pure red reads 255 and pure blue 16711680. Nothing is stored and the host
  // is not called.
  void TestColour() {
    TColorDialog cd;
    if (!cd.Execute(this)) return;
    Etest.SetText(std::to_wstring(cd.Color));
    Etest.Color = cd.Color;
    Etest.Invalidate();
  }

  TLabel lblFontSize;
  TComboBox cbOpenWinFontSize;
  TCheckBox cbBold, cbShowTopP, cbDriveLeft;
  std::array<TLabel, 6> labels_;
  std::array<TPanel, 6> swatches_;
  TEdit Etest;
  TButton btnColor1, btnColor2, btnClose;
};

// Kept between showings, so the owner given at the first call stays the form's owner until
// FreeWinSetings.
std::unique_ptr<TfrmWinSetings> frmWinSetings;

}  // namespace

void ShowWinSetings(const TOpenWinLookHost& host, TForm* owner) {
  if (!frmWinSetings) frmWinSetings = std::make_unique<TfrmWinSetings>(owner);
  // Replaced at every call, since the kept form may now serve another window. The copy stays in
  // the form until the next call or FreeWinSetings, along with whatever the functions captured.
  frmWinSetings->host = host;
  frmWinSetings->Prepare();
  frmWinSetings->ShowModal();
  // Applied once more after closing, even if nothing was changed.
  if (host.apply) host.apply();
}

// Does nothing if the window was never shown; a later ShowWinSetings builds a new form.
void FreeWinSetings() { frmWinSetings.reset(); }

}  // namespace kq
