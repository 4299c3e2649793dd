/*
 * Runs the modal settings dialog, which edits the radio window's own data through the pointers in
 * the host. A change of colour, shown section or font size is stored in the preferences at once
 * and passed on through a callback, so Escape does not take it back. The section names are the
 * exception: they are read from their fields when Close is pressed. The three data pointers must
 * be set before the dialog is made, since the constructor reads through them unchecked; the
 * callbacks may be empty.
 */
#include "online/RadioSettingsWindow_win.h"

#include <vector>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {
namespace {

CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }
// The combo box lists the sizes in this order, so an item's index is also the index here.
const int kFontSizes[5] = {8, 10, 12, 14, 18};
constexpr uint32_t kDefaultSectionColour = 0xFFFAF0;

class TfrmAddRadioSettings : public TForm {
 public:
  explicit TfrmAddRadioSettings(TRadioSettingsHost& host) : h_(host) {
    CreateArgs args;
    args.ClassName = L"KQRadioSettings";
    args.Caption = LangStr(L"Command.450");
    args.ClientWidth = 470;
    args.ClientHeight = 440;
    args.Dialog = true;
    args.Center = true;
    if (!Create(args)) return;
    Name = L"frmAddRadioSettings";
    KeyPreview = true;
    TabNavigation = true;

    TCheckBox::CreateArgs on;
    on.Bounds = Bounds(12, 10, 446, 22);
    on.Caption = LangStr(L"History.cbEnableHistoryColor");
    on.Checked = h_.look->sectionColoursOn;
    cbEnableRSColor.Create(*this, on);
    cbEnableRSColor.Name = L"cbEnableRSColor";
    cbEnableRSColor.OnClick = [this](TControl&) {
      h_.look->sectionColoursOn = cbEnableRSColor.Checked();
      if (CXMLPrefs* p = Prefs()) p->WriteBool(L"RadioStations.EnableRSColor", h_.look->sectionColoursOn);
      EnableShapes();
      if (h_.repaint) h_.repaint();
    };

    gbDelta.Create(*this, Bounds(12, 38, 446, 282), LangStr(L"History.gbDelta"));
    gbDelta.Name = L"gbDelta";
    TLabel::CreateArgs head;
    head.Bounds = Bounds(24, 58, 200, 18);
    head.Caption = LangStr(L"History.lblRazdelText");
    lblName_.Create(*this, head);
    head.Bounds = Bounds(330, 58, 120, 18);
    head.Caption = LangStr(L"Config.Color");
    lblColour_.Create(*this, head);
    // Sections 1..7 with their names, then section 0 with its fixed one.
    for (int row = 0; row < 8; ++row) {
      // Rows 0 to 6 hold sections 1 to 7 and row 7 holds section 0. With 29 pixels a row the last
      // starts at 283, inside the frame that ends at 320. The control arrays are indexed by
      // section, not by row.
      const int section = row < 7 ? row + 1 : 0;
      const size_t i = static_cast<size_t>(section);
      const int top = 80 + row * 29;
      if (section > 0) {
        TEdit::CreateArgs e;
        e.Bounds = Bounds(24, top, 260, 24);
        e.Text = (*h_.sectionNames)[i];
        names_[i].Create(*this, e);
        names_[i].Name = L"edtRazdelText" + IntToWStr(section);
      } else {
        TLabel::CreateArgs l;
        l.Bounds = Bounds(28, top + 3, 256, 20);
        l.Caption = (*h_.sectionNames)[0];
        lblRazdel0.Create(*this, l);
        lblRazdel0.Name = L"lblRazdel0";
      }
      TCheckBox::CreateArgs c;
      c.Bounds = Bounds(296, top + 2, 22, 20);
      c.Checked = h_.sections->visible[i];
      shown_[i].Create(*this, c);
      shown_[i].Name = L"cbR" + IntToWStr(section);
      shown_[i].OnClick = [this, i](TControl&) { SectionShown(i); };
      shapes_[i].Create(*this, Bounds(330, top, 110, 24));
      shapes_[i].Name = L"shRColor" + IntToWStr(section);
      shapes_[i].OnPaint = [this, i](TControl&, TCanvas& canvas) {
        const TRect r = shapes_[i].ClientRect();
        // The border goes grey while section colours are off; the fill keeps showing the stored
        // colour.
        canvas.Pen.Color = shapes_[i].Enabled() ? clBlack : static_cast<TColor>(0x909090);
        canvas.Brush.Color = static_cast<TColor>(h_.look->sectionColours[i]);
        canvas.Rectangle(r);
      };
      shapes_[i].OnClick = [this, i](TControl&) { PickColour(i); };
    }

    TLabel::CreateArgs fl;
    fl.Bounds = Bounds(12, 334, 150, 20);
    fl.Caption = LangStr(L"OpenWinSet.FontSize");
    lblFont_.Create(*this, fl);
    TComboBox::CreateArgs fs;
    fs.Bounds = Bounds(170, 330, 80, 200);
    for (int s : kFontSizes) fs.Items.push_back(IntToWStr(s));
    cbFontSize.Create(*this, fs);
    cbFontSize.Name = L"cbFontSize";
    cbFontSize.SetItemIndex(FontIndex(h_.fontSize));
    cbFontSize.OnChange = [this](TControl&) {
      const int i = cbFontSize.ItemIndex();
      if (i >= 0 && i < 5) SetFont(kFontSizes[i]);
    };

    // The handler keeps a reference to the box, a member of this form, and the pointer to the key,
    // a literal, so both outlive this constructor. Without preferences the box starts unchecked
    // and a click stores nothing.
    auto flag = [&](TCheckBox& box, const wchar_t* name, int top, const std::wstring& caption, const wchar_t* key) {
      TCheckBox::CreateArgs a;
      a.Bounds = Bounds(12, top, 446, 22);
      a.Caption = caption;
      a.Checked = Prefs() && Prefs()->ReadBool(key);
      box.Create(*this, a);
      box.Name = name;
      box.OnClick = [&box, key](TControl&) {
        if (CXMLPrefs* p = Prefs()) p->WriteBool(key, box.Checked());
      };
    };
    flag(cbSaveFilter, L"cbSaveFilter", 362, LangStr(L"History.cbSaveFilter"), L"RadioStations.SaveFilter");
    flag(cbReloadName, L"cbReloadName", 386, LangStr(L"Forms.AddRadio.ReloadName"), L"RadioStations.ReloadName");
    cbReloadName.Hint = LangStr(L"Forms.AddRadio.ReloadName.Hint");

    TButton::CreateArgs d;
    // Counted back from the right and bottom edges: this button starts at 250, Close at 358, both
    // at height 400.
    d.Bounds = Bounds(470 - 12 - 100 - 8 - 100, 440 - 12 - 28, 100, 28);
    d.Caption = LangStr(L"SubsProps.Default");
    btnDefault.Create(*this, d);
    btnDefault.Name = L"btnDefault";
    btnDefault.OnClick = [this](TControl&) { Defaults(); };
    TButton::CreateArgs c;
    c.Bounds = Bounds(470 - 12 - 100, 440 - 12 - 28, 100, 28);
    c.Caption = LangStr(L"Buttons.Close");
    c.Default = true;
    btnClose.Create(*this, c);
    btnClose.Name = L"btnClose";
    btnClose.OnClick = [this](TControl&) { CloseClick(); };
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) {
        key = 0;
        ModalResult = mrCancel;
      }
    };
    // The frame lies under the fields it holds.
    gbDelta.SendToBack();
    EnableShapes();
  }

 private:
  // A size that is not in the table selects the first entry, so 11 shows as 8; the font itself is
  // left as it is.
  static int FontIndex(int size) {
    for (int i = 0; i < 5; ++i)
      if (kFontSizes[i] == size) return i;
    return 0;
  }

  void EnableShapes() {
    for (auto& s : shapes_) {
      s.SetEnabled(h_.look->sectionColoursOn);
      s.Invalidate();
    }
  }

  void SectionShown(size_t i) {
    h_.sections->visible[i] = shown_[i].Checked();
    if (CXMLPrefs* p = Prefs()) p->WriteString(L"RadioStations.FlagRazdel", h_.sections->Text());
    if (h_.search) h_.search();
  }

  // Leaves everything unchanged while section colours are off or when the colour dialog is
  // cancelled.
  void PickColour(size_t i) {
    if (!h_.look->sectionColoursOn) return;
    TColorDialog d;
    d.Color = static_cast<TColor>(h_.look->sectionColours[i]);
    if (!d.Execute(this)) return;
    h_.look->sectionColours[i] = static_cast<uint32_t>(d.Color);
    if (CXMLPrefs* p = Prefs())
      p->WriteInteger(L"RadioStations.Razdel.Color" + IntToWStr(static_cast<int64_t>(i)), h_.look->sectionColours[i]);
    shapes_[i].Invalidate();
    if (h_.repaint) h_.repaint();
  }

  void SetFont(int size) {
    if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"RadioStations.rsFontSize", size);
    if (h_.setFontSize) h_.setFontSize(size);
  }

  // Sets the shared values as well as the controls, then stores the section flags and searches
  // once after the loop, when all eight are visible again. The section names and the two check
  // boxes at the bottom keep their values.
  void Defaults() {
    cbEnableRSColor.SetChecked(true);
    h_.look->sectionColoursOn = true;
    if (CXMLPrefs* p = Prefs()) p->WriteBool(L"RadioStations.EnableRSColor", true);
    cbFontSize.SetItemIndex(0);
    SetFont(8);
    for (size_t i = 0; i < 8; ++i) {
      h_.look->sectionColours[i] = kDefaultSectionColour;
      if (CXMLPrefs* p = Prefs())
        p->WriteInteger(L"RadioStations.Razdel.Color" + IntToWStr(static_cast<int64_t>(i)), kDefaultSectionColour);
      h_.sections->visible[i] = true;
      shown_[i].SetChecked(true);
    }
    if (CXMLPrefs* p = Prefs()) p->WriteString(L"RadioStations.FlagRazdel", h_.sections->Text());
    EnableShapes();
    if (h_.defaultWidths) h_.defaultWidths();
    if (h_.search) h_.search();
  }

  // Section 0 is left out because its name is fixed and has a label instead of a field.
  void CloseClick() {
    for (size_t i = 1; i < 8; ++i) {
      (*h_.sectionNames)[i] = names_[i].Text();
      if (CXMLPrefs* p = Prefs())
        p->WriteString(L"RadioStations.Razdel.Text_h" + IntToWStr(static_cast<int64_t>(i)), names_[i].Text());
    }
    ModalResult = mrOk;
  }

  TRadioSettingsHost& h_;
  TCheckBox cbEnableRSColor, cbSaveFilter, cbReloadName;
  TGroupBox gbDelta;
  TLabel lblName_, lblColour_, lblRazdel0, lblFont_;
  std::array<TEdit, 8> names_;  // 1..7 used
  std::array<TCheckBox, 8> shown_;
  std::array<TPaintBox, 8> shapes_;
  TComboBox cbFontSize;
  TButton btnDefault, btnClose;
};

}  // namespace

void RunRadioSettings(TRadioSettingsHost& host) {
  TfrmAddRadioSettings dialog(host);
  dialog.ShowModal();
  // The names may have changed on Close, which calls nothing back itself, and the grid's section
  // column draws them.
  if (host.repaint) host.repaint();
}

}  // namespace kq
