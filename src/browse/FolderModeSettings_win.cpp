/*
 * Runs the modal settings dialog of the folder mode and moves its values between the controls, the
 * live panel and the preferences. Show builds the form on first use, fills the controls from the
 * panel, waits for the dialog to end and then has FormCloseQuery store what they hold. Picked
 * colours and switches reach the panel at once, so the user sees them behind the dialog; the day
 * limits and the row count wait for closing. The favourite folder goes between its edit and the
 * preferences without being set on the panel.
 */
#include "browse/FolderModeSettings_win.h"

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "browse/FolderModeHost.h"
#include "browse/FolderModePanel_win.h"
#include "browse/FolderModeRules.h"
#include "core/XMLPrefs.h"
#include "platform/Format.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

namespace {

// A colour swatch; a click picks its colour.
class TColourSwatch : public TPaintBox {
 public:
  // Stays as it is while the swatch is disabled; only the drawing turns grey then.
  TColor Value = clBlack;
  void Setup() {
    OnPaint = [this](TControl&, TCanvas& canvas) {
      canvas.Brush.Color = Enabled() ? Value : static_cast<TColor>(0xC0C0C0);
      canvas.Pen.Color = Enabled() ? clBlack : static_cast<TColor>(0x909090);
      canvas.Rectangle(ClientRect());
    };
  }

 protected:
  std::wstring DescribeState() const override { return L"color=" + std::to_wstring(Value); }
};

// The favourite folder's edit: the middle button takes the shown folder,
// and Wine's own paste on that button must not add to it.
class TPathEdit : public TEdit {
 public:
  // May be left empty; the press is then swallowed without any action.
  std::function<void()> OnMiddle;

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    // All three messages end here, so the base edit does not see them. Only the first press acts:
    // the second press of a double click arrives as WM_MBUTTONDBLCLK and does nothing more.
    if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) {
      if (msg == WM_MBUTTONDOWN && OnMiddle) OnMiddle();
      result = 0;
      return true;
    }
    return TEdit::HandleMessage(msg, wp, lp, result);
  }
};

// INVALID_FILE_ATTRIBUTES has all bits set, so without its own test a missing path would pass as a
// folder. A file's path and an empty text give false.
bool DirExists(const std::wstring& f) {
  const DWORD a = GetFileAttributesW(f.c_str());
  return !f.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// One dialog whose form is hidden between showings, not rebuilt. It keeps a reference to the host,
// which must therefore outlive it.
class TfrmAdvDirSetings {
 public:
  explicit TfrmAdvDirSetings(IFolderModeHost& host) : host_(host) {}

  void Show() {
    // A failed creation leaves form_ empty, so the next call tries again.
    if (!form_ && !FormCreate()) return;
    TFolderModePanel& panel = Panel();
    // A panel not yet built has not read its settings. Without this the dialog would show the
    // defaults, and closing would write them over the stored values.
    if (!panel.Built()) panel.LoadSettings();
    // While this is set the check box handlers return at once, so filling the boxes is not taken
    // for clicks that store values or move the drive column.
    filling_ = true;
    for (size_t i = 0; i < 3; ++i) {
      shColor[i]->Value = static_cast<TColor>(panel.Ages().Colour[i]);
      edtLastDays[i]->SetText(std::to_wstring(panel.Ages().Days[i]));
    }
    edtMinCountItemDir->SetText(std::to_wstring(panel.MinCountItemDir()));
    cbUserAdvDirColor->SetChecked(panel.UserColoursOn);
    cbAdvDirDaysColor->SetChecked(panel.Ages().On);
    cbDriveLeft->SetChecked(panel.DriveLeft);
    for (size_t i = 0; i < 9; ++i) {
      shColorAD[i]->Value = panel.UserColours()[i];
      lblColorAD[i]->SetText(host_.Text(L"PLDir.UserColor.Color" + std::to_wstring(i + 1)));
    }
    // Must come after the boxes are set, since it enables the swatches and edits by what the boxes
    // show.
    FormActivate();
    filling_ = false;
    form_->ShowModal();
    // Runs whatever the modal result was, so Escape stores these values too. It comes before the
    // refresh because it writes the colours and switches the panel then draws with.
    FormCloseQuery();
    panel.RefreshColours();
    panel.RepaintAll();
  }

 private:
  static TFolderModePanel& Panel() { return TFolderModePanel::Instance(); }
  CXMLPrefs* Prefs() { return host_.Prefs(); }

  // Creates the controls with empty texts and wires their handlers; the texts come from
  // FormActivate at each showing. False means that no form exists.
  bool FormCreate() {
    form_ = std::make_unique<TForm>();
    TForm::CreateArgs a;
    a.ClassName = L"TfrmAdvDirSetings";
    a.Caption = host_.Text(L"PLDir.SetPopap");
    a.ClientWidth = 488;
    a.ClientHeight = 369;
    a.Dialog = true;
    TForm& f = *form_;
    if (!f.Create(a)) {
      form_.reset();
      return false;
    }
    // Makes the main window the owner, which keeps the dialog in front of it.
    SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host_.Owner()));
    f.KeyPreview = true;
    f.TabNavigation = true;

    // The text starts 3 pixels lower than asked, so a label given the same y as a swatch or an
    // edit lines up with it.
    auto label = [&](TControl& on, const std::wstring& name, int x, int y, int w) {
      auto* l = on.Own(new TLabel());
      l->Create(on, {Bounds(x, y + 3, w, 18), L""});
      l->Name = name;
      return l;
    };
    auto swatch = [&](TControl& on, const std::wstring& name, int x, int y, int w) {
      auto* s = on.Own(new TColourSwatch());
      s->Create(on, Bounds(x, y, w, 22));
      s->Setup();
      s->Name = name;
      return s;
    };
    auto check = [&](const std::wstring& name, int x, int y, int w) {
      auto* c = f.Own(new TCheckBox());
      c->Create(f, {Bounds(x, y, w, 20), L""});
      c->Name = name;
      // Over the group box's caption: above it in the drawing order.
      SetWindowPos(c->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return c;
    };

    gbLastDay = f.Own(new TGroupBox());
    gbLastDay->Create(f, Bounds(8, 6, 472, 118), L"");
    gbLastDay->Name = L"gbLastDay";
    for (size_t i = 0; i < 3; ++i) {
      const int y = 24 + static_cast<int>(i) * 30;
      const std::wstring n = std::to_wstring(i + 1);
      lblColor[i] = label(*gbLastDay, L"lblColor" + n, 14, y, 150);
      shColor[i] = swatch(*gbLastDay, L"shColor" + n, 170, y, 70);
      // The index is captured by value, as the handler runs long after the loop has ended.
      shColor[i]->OnMouseDown = [this, i](TControl&, TMouseButton b, TShiftState, int, int) {
        if (b == TMouseButton::Left) shColorMouseDown(i);
      };
      edtLastDays[i] = gbLastDay->Own(new TEdit());
      edtLastDays[i]->Create(*gbLastDay, {Bounds(260, y, 70, 23), L""});
      edtLastDays[i]->Name = L"edtLastDays" + n;
      lblDay[i] = label(*gbLastDay, L"lblDay" + n, 338, y, 120);
    }
    cbAdvDirDaysColor = check(L"cbAdvDirDaysColor", 18, 5, 18);
    cbAdvDirDaysColor->OnClick = [this](TControl&) { cbAdvDirDaysColorClick(); };

    gbUserAdvDirColor = f.Own(new TGroupBox());
    gbUserAdvDirColor->Create(f, Bounds(8, 130, 472, 134), L"");
    gbUserAdvDirColor->Name = L"gbUserAdvDirColor";
    for (size_t i = 0; i < 9; ++i) {
      // Three columns by three rows, filled row by row: index 5 is column 2, row 1, and stands at
      // x 320, y 52.
      const int col = static_cast<int>(i) % 3, row = static_cast<int>(i) / 3;
      const int x = 12 + col * 154, y = 24 + row * 28;
      const std::wstring n = std::to_wstring(i + 1);
      shColorAD[i] = swatch(*gbUserAdvDirColor, L"shColorAD" + n, x, y, 30);
      // Counts from 1 like the preference names; shColorADMouseDown takes the 1 off again for the
      // array.
      shColorAD[i]->Tag = static_cast<std::intptr_t>(i + 1);
      shColorAD[i]->OnMouseDown = [this](TControl& who, TMouseButton b, TShiftState, int, int) {
        if (b == TMouseButton::Left) shColorADMouseDown(static_cast<int>(who.Tag));
      };
      lblColorAD[i] = label(*gbUserAdvDirColor, L"lblColorAD" + n, x + 36, y, 114);
    }
    btnInSkin = gbUserAdvDirColor->Own(new TButton());
    btnInSkin->Create(*gbUserAdvDirColor, {Bounds(300, 100, 160, 26), L"", false, 0});
    btnInSkin->Name = L"btnInSkin";
    btnInSkin->OnClick = [this](TControl&) { btnInSkinClick(); };
    cbUserAdvDirColor = check(L"cbUserAdvDirColor", 18, 129, 18);
    cbUserAdvDirColor->OnClick = [this](TControl&) { cbUserAdvDirColorClick(); };

    lblMyPath = label(f, L"lblMyPath", 10, 270, 460);
    edtMyPath = f.Own(new TPathEdit());
    edtMyPath->Create(f, {Bounds(8, 292, 432, 23), L""});
    edtMyPath->Name = L"edtMyPath";
    edtMyPath->OnChange = [this](TControl&) { edtMyPathChange(); };
    // Changes the edit alone, and only when a built panel shows a folder that exists. The
    // preference follows when the Close button is used.
    edtMyPath->OnMiddle = [this] {
      const std::wstring shown = Panel().Folder();
      if (Panel().Built() && DirExists(shown)) edtMyPath->SetText(shown);
    };
    btMyPath = f.Own(new TButton());
    btMyPath->Create(f, {Bounds(446, 292, 34, 23), L"...", false, 0});
    btMyPath->Name = L"btMyPath";
    btMyPath->OnClick = [this](TControl&) { btMyPathClick(); };

    lblMinCountItemDir = label(f, L"lblMinCountItemDir", 10, 324, 300);
    edtMinCountItemDir = f.Own(new TEdit());
    edtMinCountItemDir->Create(f, {Bounds(316, 324, 40, 23), L"", true, false, false, 2});
    edtMinCountItemDir->Name = L"edtMinCountItemDir";
    cbDriveLeft = f.Own(new TCheckBox());
    cbDriveLeft->Create(f, {Bounds(10, 346, 300, 20), L""});
    cbDriveLeft->Name = L"cbDriveLeft";
    cbDriveLeft->OnClick = [this](TControl&) { cbDriveLeftClick(); };
    btnClose = f.Own(new TButton());
    btnClose->Create(f, {Bounds(380, 334, 100, 28), L"", false, 0});
    btnClose->Name = L"btnClose";
    btnClose->OnClick = [this](TControl&) { btnCloseClick(); };

    // Clearing the key marks it as used. The result mrCancel only ends the dialog; Show does not
    // look at it.
    f.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key != VK_ESCAPE) return;
      key = 0;
      form_->ModalResult = mrCancel;
    };
    return true;
  }

  // The texts, the enabled states and where the dialog stands.
  void FormActivate() {
    TForm& f = *form_;
    f.SetText(host_.Text(L"PLDir.SetPopap"));
    for (size_t i = 0; i < 3; ++i) {
      lblColor[i]->SetText(host_.Text(L"Config.Mouse.Area.lblAreaColor"));
      lblDay[i]->SetText(host_.Text(L"PLDir.Days"));
    }
    btnClose->SetText(host_.Text(L"Buttons.Close"));
    // The leading spaces keep the caption clear of the check box that lies over the group's top
    // edge.
    gbLastDay->SetText(L"       " + host_.Text(L"PLDir.LastDay") + L" ");
    gbUserAdvDirColor->SetText(L"       " + host_.Text(L"PLDir.UserColor.gbUserAdvDirColor") + L" ");
    btnInSkin->SetText(host_.Text(L"PLDir.UserColor.btnInSkin"));
    lblMinCountItemDir->SetText(host_.Text(L"PLDir.MinCount"));
    cbDriveLeft->SetText(host_.Text(L"OpenWin.DriveLeft"));
    lblMyPath->SetText(Format(host_.Text(L"PLDir.MyPath"), host_.CommandKey(252)));
    if (CXMLPrefs* p = Prefs()) edtMyPath->SetText(p->ReadString(L"PLDir.MyPath"));
    // Called directly so that the colour is right without preferences too, and a folder removed
    // since the last showing turns red.
    edtMyPathChange();
    EnableUserColours();
    EnableAges();
    // Centred on the main window.
    RECT owner{}, self{};
    GetWindowRect(host_.Owner(), &owner);
    GetWindowRect(f.Handle(), &self);
    // The outer size with the frame, not the client size given at creation, or the dialog would
    // stand off centre. An owner from 100 to 1100 and a width of 500 give a left edge of 350.
    const int w = self.right - self.left, h = self.bottom - self.top;
    SetWindowPos(f.Handle(), nullptr, owner.left + (owner.right - owner.left - w) / 2,
                 owner.top + (owner.bottom - owner.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Panel().RepaintAll();
  }

  // A swatch chooses its greys while it paints, so each one is repainted after its state changes.
  // The box itself stays enabled, or the group could not be switched on again.
  void EnableUserColours() {
    const bool on = cbUserAdvDirColor->Checked();
    btnInSkin->SetEnabled(on);
    for (size_t i = 0; i < 9; ++i) {
      shColorAD[i]->SetEnabled(on);
      shColorAD[i]->Invalidate();
      lblColorAD[i]->SetEnabled(on);
    }
  }

  // Follows the box as it stands, so the caller sets the box first. The limits typed in disabled
  // edits are kept and still stored on closing.
  void EnableAges() {
    const bool on = cbAdvDirDaysColor->Checked();
    for (size_t i = 0; i < 3; ++i) {
      shColor[i]->SetEnabled(on);
      shColor[i]->Invalidate();
      edtLastDays[i]->SetEnabled(on);
      lblColor[i]->SetEnabled(on);
      lblDay[i]->SetEnabled(on);
    }
  }

  // The colour passed in is where the picker starts, and it changes only when the user confirms.
  bool PickColour(TColor& colour) {
    TColorDialog cd;
    cd.Color = colour;
    if (!cd.Execute(form_.get())) return false;
    colour = cd.Color;
    return true;
  }

  void shColorMouseDown(size_t i) {
    // A disabled swatch opens no picker. A confirmed pick has already changed Value through the
    // reference, so only the panel and the preferences are left to follow.
    if (!shColor[i]->Enabled() || !PickColour(shColor[i]->Value)) return;
    shColor[i]->Invalidate();
    Panel().Ages().Colour[i] = static_cast<uint32_t>(shColor[i]->Value);
    // The one place that stores an age colour; FormCloseQuery writes the day limits but not these.
    if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"PLDir.Color" + std::to_wstring(i + 1), static_cast<int32_t>(shColor[i]->Value));
    Panel().RepaintAll();
  }

  void shColorADMouseDown(int tag) {
    // Guards the array below: a control whose tag was not set has no swatch.
    if (tag < 1 || tag > 9) return;
    TColourSwatch& s = *shColorAD[static_cast<size_t>(tag - 1)];
    if (!s.Enabled() || !PickColour(s.Value)) return;
    s.Invalidate();
    Panel().UserColours()[static_cast<size_t>(tag - 1)] = s.Value;
    if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"PLDir.UserColor.Color" + std::to_wstring(tag), static_cast<int32_t>(s.Value));
    Panel().RefreshColours();
    Panel().RepaintAll();
  }

  // The grid's two colours over the nine; they reach the preferences on closing.
  void btnInSkinClick() {
    const TListColours grid = host_.Colours();
    const std::array<uint32_t, 9> c = UserColoursFromGrid(grid.Background, grid.Text);
    for (size_t i = 0; i < 9; ++i) {
      Panel().UserColours()[i] = static_cast<TColor>(c[i]);
      // The swatch must change along with the panel, because FormCloseQuery copies the swatches
      // back and would otherwise restore the old colours.
      shColorAD[i]->Value = static_cast<TColor>(c[i]);
      shColorAD[i]->Invalidate();
    }
    Panel().RefreshColours();
    Panel().RepaintAll();
  }

  // The panel takes the switch at once, but the preference is written only on closing.
  void cbUserAdvDirColorClick() {
    if (filling_) return;
    Panel().UserColoursOn = cbUserAdvDirColor->Checked();
    Panel().RefreshColours();
    Panel().RepaintAll();
    EnableUserColours();
  }

  void cbAdvDirDaysColorClick() {
    if (filling_) return;
    Panel().Ages().On = cbAdvDirDaysColor->Checked();
    Panel().RepaintAll();
    EnableAges();
  }

  void cbDriveLeftClick() {
    if (filling_) return;
    // Stored at the click, as FormCloseQuery leaves this switch out.
    if (CXMLPrefs* p = Prefs()) p->WriteBool(L"OpenWin.DriveLeft", cbDriveLeft->Checked());
    Panel().ShowDriveColumn(cbDriveLeft->Checked());
  }

  void btMyPathClick() {
    // The edit's text goes in as the starting folder; a cancelled choice leaves edit and
    // preference as they were. A chosen folder is stored at once, so a later Escape does not undo
    // it.
    std::wstring folder = edtMyPath->Text();
    if (!SelectFolder(form_.get(), host_.Text(L"PLDir.MyPath.Popup"), folder)) return;
    edtMyPath->SetText(folder);
    if (CXMLPrefs* p = Prefs()) p->WriteString(L"PLDir.MyPath", folder);
  }

  void edtMyPathChange() {
    // Green for a folder that exists, red for anything else, an empty text included. The colour is
    // only a hint: a red path can still be stored.
    edtMyPath->Color = DirExists(edtMyPath->Text()) ? MakeColor(170, 230, 170) : MakeColor(240, 170, 170);
    edtMyPath->Invalidate();
  }

  void btnCloseClick() {
    // A typed path is stored only here. After Escape the old one stays in the preferences and is
    // read back at the next showing.
    if (CXMLPrefs* p = Prefs()) p->WriteString(L"PLDir.MyPath", edtMyPath->Text());
    form_->ModalResult = mrOk;
  }

  // Every way of closing stores the numbers, the nine colours and the two switches.
  void FormCloseQuery() {
    TFolderModePanel& panel = Panel();
    CXMLPrefs* p = Prefs();
    for (size_t i = 0; i < 3; ++i) {
      // Text such as "abc" counts as 0 and 5000 becomes 3660. A 0 in the first edit turns the age
      // colours off even with the box checked.
      const int32_t days = ClampedWholeNumber(edtLastDays[i]->Text(), 0, 3660);
      panel.Ages().Days[i] = days;
      if (p) p->WriteInteger(L"PLDir.LastDays" + std::to_wstring(i + 1), days);
    }
    const int32_t rows = ClampedWholeNumber(edtMinCountItemDir->Text(), 0, 99);
    panel.SetMinCountItemDir(rows);
    panel.Ages().On = cbAdvDirDaysColor->Checked();
    panel.UserColoursOn = cbUserAdvDirColor->Checked();
    for (size_t i = 0; i < 9; ++i) panel.UserColours()[i] = shColorAD[i]->Value;
    // The panel has its values by now, so without preferences the changes still hold for this run;
    // only the storing and the notice to the host fall away.
    if (!p) return;
    p->WriteInteger(L"PLDir.MinCountItemDir", rows);
    for (size_t i = 0; i < 9; ++i)
      p->WriteInteger(L"PLDir.UserColor.Color" + std::to_wstring(i + 1), static_cast<int32_t>(shColorAD[i]->Value));
    p->WriteBool(L"PLDir.UserAdvDirColor", panel.UserColoursOn);
    p->WriteBool(L"PLDir.AdvDirDaysColor", panel.Ages().On);
    // Comes last, so the host finds all the values written when it is told.
    host_.FolderSettingsStored();
  }

  IFolderModeHost& host_;
  // Owns the form and, through it, the controls below. Their plain pointers are set in FormCreate
  // and stay good because a form once created is not replaced.
  std::unique_ptr<TForm> form_;
  bool filling_ = false;
  TGroupBox *gbLastDay = nullptr, *gbUserAdvDirColor = nullptr;
  TCheckBox *cbAdvDirDaysColor = nullptr, *cbUserAdvDirColor = nullptr, *cbDriveLeft = nullptr;
  std::array<TEdit*, 3> edtLastDays{};
  std::array<TColourSwatch*, 3> shColor{};
  std::array<TLabel*, 3> lblColor{}, lblDay{};
  std::array<TColourSwatch*, 9> shColorAD{};
  std::array<TLabel*, 9> lblColorAD{};
  TButton *btnInSkin = nullptr, *btMyPath = nullptr, *btnClose = nullptr;
  TPathEdit* edtMyPath = nullptr;
  TLabel *lblMyPath = nullptr, *lblMinCountItemDir = nullptr;
  TEdit* edtMinCountItemDir = nullptr;
};

}  // namespace

// The dialog object is made at the first call and keeps that call's host; the argument of later
// calls is not used. The call returns when the dialog is closed.
void ShowAdvDirSettings(IFolderModeHost& host) {
  // Kept for the rest of the run, as the application's own.
  static TfrmAdvDirSetings* form = new TfrmAdvDirSetings(host);
  form->Show();
}

}  // namespace kq
