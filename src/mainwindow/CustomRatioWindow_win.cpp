/*
 * Shows a modal dialog with two number boxes for a picture ratio. Run builds the form, fills the
 * boxes from the model or from the video's size, and blocks until the form closes. Edits pass
 * through Changed to the model at once, so the picture follows the typing. Closing writes the pair
 * again, stores it as text and calls the host's ClearHeldGesture. `loading_` keeps the first fill
 * from being taken for an edit.
 */
#include "mainwindow/CustomRatioWindow_win.h"

#include <string>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "mainwindow/PictureDialogRules.h"
#include "playback/VideoPropsModel.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "skin/DialogHintColors_win.h"

namespace kq {

namespace {

class TfrmCustomAR {
 public:
  explicit TfrmCustomAR(const TCustomRatioHost& host) : host_(host) {}

  void Run(HWND owner) {
    TForm::CreateArgs a;
    a.ClassName = L"TfrmCustomAR";
    a.Caption = LangStr(L"Forms.CustomAR");
    a.ClientWidth = 236;
    a.ClientHeight = 122;
    a.Dialog = true;
    a.Sizeable = false;
    a.Center = true;
    if (!f_.Create(a)) return;
    f_.Name = L"frmCustomAR";
    // For a top-level window this sets the owner, which keeps the dialog above it, not a parent.
    if (owner) SetWindowLongPtrW(f_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    f_.KeyPreview = true;
    Panel1 = f_.Own(new TPanel);
    TPanel::CreateArgs pa;
    pa.Bounds = Bounds(8, 8, 220, 72);
    Panel1->Create(f_, pa);
    Panel1->Name = L"Panel1";
    lblHorz = Field(L"lblHorz", L"Forms.CustomAR.Horiz", 10, edtHoriz, L"edtHoriz", udHoriz, L"udHoriz");
    lblVert = Field(L"lblVert", L"Forms.CustomAR.Vert", 40, edtVert, L"edtVert", udVert, L"udVert");
    btnReset = f_.Own(new TButton);
    btnReset->Create(f_, {Bounds(8, 88, 106, 26), LangStr(L"AudioProps.Eq.Reset")});
    btnReset->Name = L"btnReset";
    btnOK = f_.Own(new TButton);
    btnOK->Create(f_, {Bounds(122, 88, 106, 26), L"OK", true});
    btnOK->Name = L"btnOK";
    btnReset->OnClick = [this](TControl&) { Approximate(); };
    btnOK->OnClick = [this](TControl&) { f_.Close(); };
    edtHoriz->OnKeyPress = [this](TControl&, wchar_t& key) { KeyPress(*edtHoriz, key, L"4"); };
    edtVert->OnKeyPress = [this](TControl&, wchar_t& key) { KeyPress(*edtVert, key, L"3"); };
    edtHoriz->OnChange = edtVert->OnChange = [this](TControl&) { Changed(); };
    // Escape and Enter both press OK: neither cancels, as the model already has the typed ratio.
    f_.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE || key == VK_RETURN) {
        key = 0;
        btnOK->Click();
      }
    };
    f_.OnClose = [this](TForm&, TCloseAction& action) {
      FormClose();
      action = TCloseAction::Hide;
    };
    UseDialogHintColors(f_);
    loading_ = true;
    TVideoPropsModel* m = host_.Model;
    // A ratio of 0:0 or with a negative side is not shown; the boxes then start from the video's
    // approximate ratio.
    if (m && !(m->Ratio.X == 0 && m->Ratio.Y == 0) && m->Ratio.X >= 0 && m->Ratio.Y >= 0) {
      udHoriz->SetPosition(m->Ratio.X);
      udVert->SetPosition(m->Ratio.Y);
    } else {
      const TApproxRatio r = ApproximateRatio(host_.VideoWidth, host_.VideoHeight);
      udHoriz->SetPosition(r.N);
      udVert->SetPosition(r.D);
    }
    loading_ = false;
    f_.ShowModal();
  }

 private:
  // `edit` and `ud` refer to the member pointers, so the call creates the controls and fills those
  // members too. Run must call this before it attaches handlers to the boxes.
  TLabel* Field(const wchar_t* labelName, const wchar_t* key, int top, TEdit*& edit, const wchar_t* editName,
                TUpDown*& ud, const wchar_t* udName) {
    auto* l = Panel1->Own(new TLabel);
    l->Create(*Panel1, {Bounds(10, top + 3, 100, 18), LangStr(key)});
    l->Name = labelName;
    edit = Panel1->Own(new TEdit);
    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(116, top, 72, 22);
    edit->Create(*Panel1, ea);
    edit->Name = editName;
    ud = Panel1->Own(new TUpDown);
    TUpDown::CreateArgs ua;
    ua.Bounds = Bounds(188, top, 18, 22);
    ua.Associate = edit;
    ud->Create(*Panel1, ua);
    ud->Name = udName;
    return l;
  }

  void KeyPress(TEdit& edit, wchar_t& key, const wchar_t* fill) {
    std::wstring put;
    // The filter may change the key and hand back a whole new text in `put`; the caret then goes
    // behind that text so typing continues at its end.
    key = FilterRatioKey(key, edit.Text().empty(), fill, put);
    if (!put.empty()) {
      edit.SetText(put);
      SendMessageW(edit.Handle(), EM_SETSEL, put.size(), put.size());
    }
  }

  void Approximate() {
    const TApproxRatio r = ApproximateRatio(host_.VideoWidth, host_.VideoHeight);
    udHoriz->SetPosition(r.N);
    udVert->SetPosition(r.D);
    // Applies the pair once both boxes have been given their new numbers.
    Changed();
  }

  void Changed() {
    if (loading_ || !host_.Model) return;
    host_.Model->Ratio = {udHoriz->Position(), udVert->Position()};
    host_.Model->GeometryChanged();
  }

  void FormClose() {
    // Runs even if nothing was typed, so a ratio taken from the video's size becomes the model's
    // on closing.
    if (host_.Model) {
      host_.Model->Ratio = {udHoriz->Position(), udVert->Position()};
      host_.Model->GeometryChanged();
    }
    if (Core && Core->Prefs)
      Core->Prefs->WriteString(L"Video.AspectRatioCustom", edtHoriz->Text() + L":" + edtVert->Text());
    if (host_.ClearHeldGesture) host_.ClearHeldGesture();
  }

  // A reference, not a copy: the host must outlive the dialog, which holds because Run blocks
  // until the form closes.
  const TCustomRatioHost& host_;
  TForm f_;
  TPanel* Panel1 = nullptr;
  TLabel *lblHorz = nullptr, *lblVert = nullptr;
  TEdit *edtHoriz = nullptr, *edtVert = nullptr;
  TUpDown *udHoriz = nullptr, *udVert = nullptr;
  TButton *btnReset = nullptr, *btnOK = nullptr;
  bool loading_ = false;
};

}  // namespace

void ShowCustomRatio(HWND owner, const TCustomRatioHost& host) {
  TfrmCustomAR dialog(host);
  dialog.Run(owner);
}

}  // namespace kq
