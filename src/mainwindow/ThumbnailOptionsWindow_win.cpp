/*
 * Asks for the thumbnail sheet options in a modal dialog and stores them. Run builds the form,
 * fills it from the preferences and shows it; OK converts the fields and writes them back, and
 * only a successful write sets MakeIt, which becomes the result. The row and column edits also
 * drive a preview that is repainted whenever they change. The table of field bindings ties edits,
 * check boxes and preference keys together by index.
 */
#include "mainwindow/ThumbnailOptionsWindow_win.h"

#include <string>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "mainwindow/PictureDialogRules.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "settings/PageBinding.h"
#include "skin/DialogHintColors_win.h"

namespace kq {

namespace {

using K = TFieldKind;

// The order is a contract: entries 0 to 2 are the width, rows and columns edits, 3 and 4 the check
// boxes. FormCreate and OK index this table, the edits and the values with the same numbers, so a
// new entry in the middle would shift them all.
const TFieldBinding kFields[] = {
    {L"edtWidth", K::Number, L"Thumbnails.Width", 200, 64, 8192},
    {L"edtRows", K::Number, L"Thumbnails.Rows", 4, 1, 20},
    {L"edtCols", K::Number, L"Thumbnails.Cols", 4, 1, 20},
    {L"cbOpenFolder", K::Check, L"Thumbnails.OpenFolder", 0},
    {L"cbDontShowAgain", K::Check, L"Thumbnails.ShowOptions", 1, 0, 0, 1, nullptr, false, false, TReload::None, true},
};

class TfrmSaveThumbs {
 public:
  bool Run(HWND owner) {
    // Without preferences there is nothing to fill the form from or store to, so no dialog
    // appears. The caller gets the same false as for a dialog that was closed without OK.
    if (!Core || !Core->Prefs || !FormCreate(owner)) return false;
    f_.ShowModal();
    return MakeIt;
  }

 private:
  // Makes a label and edit pair in one row of the panel; the label goes back through l, the edit
  // is the result. The label sits 3 pixels lower than the edit so that their texts line up.
  TEdit* Field(const wchar_t* label, const wchar_t* key, const wchar_t* name, int top, TLabel*& l) {
    l = Panel1->Own(new TLabel);
    l->Create(*Panel1, {Bounds(10, top + 3, 90, 18), LangStr(key)});
    auto* e = Panel1->Own(new TEdit);
    TEdit::CreateArgs a;
    a.Bounds = Bounds(104, top, 70, 22);
    e->Create(*Panel1, a);
    e->Name = name;
    l->Name = label;
    return e;
  }
  TUpDown* Arrows(TEdit* e, const wchar_t* name) {
    auto* u = Panel1->Own(new TUpDown);
    TUpDown::CreateArgs a;
    // The arrows are placed against the edit's right side, so the edit must already have its
    // bounds.
    a.Bounds = Bounds(e->Left() + e->Width(), e->Top(), 16, 22);
    a.Associate = e;
    a.Min = 2;
    a.Max = 10;
    a.Position = 4;
    u->Create(*Panel1, a);
    u->Name = name;
    u->OnChange = [this](TControl&) { pbPreview->Invalidate(); };
    return u;
  }

  bool FormCreate(HWND owner) {
    TForm::CreateArgs a;
    a.ClassName = L"TfrmSaveThumbs";
    a.Caption = LangStr(L"Forms.SaveThumbs");
    a.ClientWidth = 528;
    a.ClientHeight = 190;
    a.Dialog = true;
    a.Sizeable = false;
    a.Center = true;
    if (!f_.Create(a)) return false;
    f_.Name = L"frmSaveThumbs";
    // For a top-level window this index sets the owner, which keeps the dialog above the main
    // window. It is set after creation because the arguments above carry no owner.
    if (owner) SetWindowLongPtrW(f_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    f_.KeyPreview = true;
    pbPreview = f_.Own(new TPaintBox);
    pbPreview->Create(f_, Bounds(8, 8, 309, 144));
    pbPreview->Name = L"pbPreview";
    pbPreview->OnPaint = [this](TControl&, TCanvas& c) { Paint(c); };
    Panel1 = f_.Own(new TPanel);
    TPanel::CreateArgs pa;
    pa.Bounds = Bounds(324, 8, 196, 144);
    Panel1->Create(f_, pa);
    Panel1->Name = L"Panel1";
    edtWidth = Field(L"lblWidth", L"Forms.SaveThumbs.Width", L"edtWidth", 8, lblWidth);
    edtRows = Field(L"lblRows", L"Forms.SaveThumbs.Rows", L"edtRows", 36, lblRows);
    udRows = Arrows(edtRows, L"udRows");
    edtCols = Field(L"lblCols", L"Forms.SaveThumbs.Cols", L"edtCols", 64, lblCols);
    udCols = Arrows(edtCols, L"udCols");
    cbOpenFolder = Panel1->Own(new TCheckBox);
    cbOpenFolder->Create(*Panel1, {Bounds(10, 94, 182, 20), LangStr(L"Forms.SaveThumbs.OpenFolder"), false});
    cbOpenFolder->Name = L"cbOpenFolder";
    cbDontShowAgain = Panel1->Own(new TCheckBox);
    cbDontShowAgain->Create(*Panel1, {Bounds(10, 118, 182, 20), LangStr(L"SaveThumbnails.DoNotDisplayDialog"), false});
    cbDontShowAgain->Name = L"cbDontShowAgain";
    cbDontShowAgain->Hint = LangStr(L"SaveThumbnails.DoNotDisplayDialog.Hint");
    btnOK = f_.Own(new TButton);
    btnOK->Create(f_, {Bounds(316, 158, 100, 26), L"OK", true});
    btnOK->Name = L"btnOK";
    btnClose = f_.Own(new TButton);
    btnClose->Create(f_, {Bounds(420, 158, 100, 26), LangStr(L"SubsProps.Close")});
    btnClose->Name = L"btnClose";
    btnOK->OnClick = [this](TControl&) { OK(); };
    btnClose->OnClick = [this](TControl&) {
      MakeIt = false;
      f_.Close();
    };
    // Escape goes through the Close button's click, so both ways out clear MakeIt in one place.
    f_.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) {
        key = 0;
        btnClose->Click();
      }
    };
    // Typing into an empty field first puts the given text back, then the key itself is filtered:
    // anything but a digit or backspace is zeroed.
    const auto digits = [](TEdit* e, const wchar_t* empty) {
      e->OnKeyPress = [e, empty](TControl&, wchar_t& key) {
        if (e->Text().empty()) e->SetText(empty);
        if (key != L'\b' && (key < L'0' || key > L'9')) key = 0;
      };
    };
    digits(edtWidth, L"1024");
    digits(edtRows, L"4");
    digits(edtCols, L"4");
    edtRows->OnChange = edtCols->OnChange = [this](TControl&) { pbPreview->Invalidate(); };
    UseDialogHintColors(f_);

    // Empty stored values show the defaults.
    CXMLPrefs& p = *Core->Prefs;
    TEdit* edits[] = {edtWidth, edtRows, edtCols};
    for (int i = 0; i < 3; ++i) {
      // The raw string is read first because an empty or "0" entry has to be told apart before
      // ReadField converts it. A stored rows value of "0" therefore shows 4.
      const std::wstring stored = p.ReadString(kFields[i].Key);
      edits[i]->SetText(stored.empty() || stored == L"0" ? std::to_wstring(kFields[i].Default) : ReadField(kFields[i], p).Text);
    }
    cbOpenFolder->SetChecked(ReadField(kFields[3], p).Checked);
    cbDontShowAgain->SetChecked(ReadField(kFields[4], p).Checked);
    return true;
  }

  // Reads a count for the preview while the user is still typing. Empty text or more than three
  // characters counts as 4 and "0" counts as 1, so there is at least one cell to draw.
  int Count(TEdit* e) {
    const std::wstring t = e->Text();
    return t.empty() || t.size() > 3 ? 4 : std::max(1, std::stoi(t));
  }

  void Paint(TCanvas& canvas) {
    const TRect box = pbPreview->ClientRect();
    // The cells are drawn into a bitmap and copied in one step, so the repaint on each change does
    // not flicker.
    TBitmap bmp(box.Width(), box.Height(), 24);
    TCanvas& c = bmp.Canvas();
    c.Brush.Color = 5921370;
    c.FillRect(Bounds(0, 0, box.Width(), box.Height()));
    c.Brush.Color = clWhite;
    c.Pen.Color = clWhite;
    const int rows = Count(edtRows), cols = Count(edtCols);
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) {
        const TMapRect m = ThumbCell(box.Width(), box.Height(), rows, cols, r, col);
        c.RoundRect(TRect{m.Left, m.Top, m.Right, m.Bottom}, 5, 5);
      }
    canvas.Draw(0, 0, bmp);
  }

  // Collects the fields in table order and stores them. The dialog closes only when ApplyFields
  // reports no bad field; otherwise it stays open with the user's text in place.
  void OK() {
    CXMLPrefs& p = *Core->Prefs;
    std::vector<TFieldValue> values(std::size(kFields));
    values[0].Text = edtWidth->Text();
    values[1].Text = edtRows->Text();
    values[2].Text = edtCols->Text();
    values[3].Checked = cbOpenFolder->Checked();
    values[4].Checked = cbDontShowAgain->Checked();
    // A width that cannot be stored keeps the stored one.
    if (!ConvertField(kFields[0], values[0])) values[0] = ReadField(kFields[0], p);
    // The stored width goes through the same conversion as the typed one. If that fails too, the
    // table's default of 200 is used, so a bad width alone does not hold the dialog open.
    if (!ConvertField(kFields[0], values[0])) values[0].Text = L"200";
    TPageFlags flags;
    if (const auto bad = ApplyFields(kFields, values, p, flags)) {
      TEdit* edits[] = {edtWidth, edtRows, edtCols};
      // The returned index counts table entries, and only 0 to 2 have an edit that can take the
      // focus.
      if (*bad < 3) edits[*bad]->SetFocus();
      MessageBeep(MB_ICONWARNING);
      return;
    }
    MakeIt = true;
    f_.Close();
  }

  TForm f_;
  TPaintBox* pbPreview = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel *lblWidth = nullptr, *lblRows = nullptr, *lblCols = nullptr;
  TEdit *edtWidth = nullptr, *edtRows = nullptr, *edtCols = nullptr;
  TUpDown *udRows = nullptr, *udCols = nullptr;
  TCheckBox *cbOpenFolder = nullptr, *cbDontShowAgain = nullptr;
  TButton *btnOK = nullptr, *btnClose = nullptr;
  // The result of Run. It stays false until OK has stored the values, so any other way of closing
  // counts as a cancel.
  bool MakeIt = false;
};

}  // namespace

// The dialog object lives for one call, so nothing but the stored preferences carries over to the
// next showing.
bool ShowThumbnailOptions(HWND owner) {
  TfrmSaveThumbs dialog;
  return dialog.Run(owner);
}

}  // namespace kq
