/*
 * Lets the user edit the station filter: two lists of names and addresses, five format boxes and a
 * range of bit rates. RunRadioFilter builds the dialog from the caller's TRadioFilterEdit, runs it
 * modally and, after OK alone, has Read copy the controls back. The two lists share their building
 * code, `column` for label and field and `listButtons` for the file and clear buttons. Loading or
 * clearing a list changes just the field, so Cancel still drops it.
 */
#include "online/RadioFilterWindow_win.h"

#include <array>

#include "core/LanguageManager.h"
#include "core/StringHelpers.h"
#include "online/StationFiles.h"
#include "platform/StringList.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {
namespace {

// One entry a line, long lines scrolled rather than wrapped.
class TListMemo : public TMemo {
 public:
  bool Create(TControl& parent, const CreateArgs& a) {
    // The styles are set before the window is made, since ES_MULTILINE cannot be switched on
    // afterwards. Without ES_AUTOHSCROLL and WS_HSCROLL an edit control would wrap long lines.
    extraStyle_ = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
    return TEdit::Create(parent, a);
  }
};

class TfrmRadioFilter : public TForm {
 public:
  TfrmRadioFilter(const TRadioFilterEdit& e, int fontSize) {
    CreateArgs args;
    args.ClassName = L"KQRadioFilter";
    args.Caption = LangStr(L"Forms.AddRadio.Popup3.Filter");
    args.ClientWidth = 600;
    args.ClientHeight = 430;
    args.Dialog = true;
    args.Center = true;
    if (!Create(args)) return;
    Name = L"frmRadioFilter";
    KeyPreview = true;
    TabNavigation = true;
    // The size has to be set before any control is made: `column` works out label heights from it
    // and the controls take the font's handle.
    font_.Size = fontSize;
    // Row height follows the font: size 10 gives 28.
    const int h = fontSize * 2 + 8;

    column(lblName_, reName, L"reName", LangStr(L"Forms.AddRadio.lblBlackName"), 12, e.names);
    column(lblUrl_, reUrl, L"reUrl", LangStr(L"Forms.AddRadio.lblBlackUrl"), 306, e.urls);
    listButtons(reName, 12, btnOpenName, btnSaveName, btnClsName, L"Name");
    listButtons(reUrl, 306, btnOpenUrl, btnSaveUrl, btnClsUrl, L"Url");

    gbFormat.Create(*this, Bounds(12, 300, 340, 60), L" " + TrimBlanks(LangStr(L"Forms.AddRadio.sgResults.Type")) + L" ");
    gbFormat.Name = L"gbFormat";
    const wchar_t* formats[5] = {L"?", L"MP3", L"AAC", L"AAC+", L"OGG"};
    for (size_t i = 0; i < 5; ++i) {
      TCheckBox::CreateArgs c;
      // Boxes start at 24, 88, 152, 216 and 280; the last ends at 340, inside the frame's right
      // edge at 352.
      c.Bounds = Bounds(24 + static_cast<int>(i) * 64, 324, 60, h);
      c.Caption = formats[i];
      // A flag string shorter than five leaves the remaining boxes unticked instead of reading
      // past its end.
      c.Checked = i < e.formatFlags.size() && e.formatFlags[i] == L'1';
      cbBr[i].Create(*this, c);
      cbBr[i].Name = L"cbBr" + IntToWStr(static_cast<int64_t>(i));
      cbBr[i].SetFont(font_.Handle());
    }

    TLabel::CreateArgs b;
    b.Bounds = Bounds(370, 306, 218, h);
    b.Caption = LangStr(L"Forms.AddRadio.sgResults.Bitrate");
    lblBr_.Create(*this, b);
    lblBr_.SetFont(font_.Handle());
    auto number = [&](TEdit& ed, const wchar_t* name, int left, int32_t value) {
      TEdit::CreateArgs a;
      a.Bounds = Bounds(left, 328, 60, h);
      a.Text = IntToWStr(value);
      // Four characters are enough for the default "-1" and for rates up to 9999.
      a.MaxLength = 4;
      ed.Create(*this, a);
      ed.Name = name;
      ed.SetFont(font_.Handle());
    };
    number(edtMinBr, L"edtMinBr", 370, e.minBitrate);
    TLabel::CreateArgs dash;
    dash.Bounds = Bounds(436, 332, 16, h);
    dash.Caption = L"\u2013";
    dash_.Create(*this, dash);
    number(edtMaxBr, L"edtMaxBr", 456, e.maxBitrate);

    TButton::CreateArgs ok;
    ok.Bounds = Bounds(600 - 12 - 100, 430 - 12 - 30, 100, 30);
    ok.Caption = L"OK";
    ok.Default = true;
    btnOK.Create(*this, ok);
    btnOK.Name = L"btnOK";
    // `isOk`, not the modal result, is what RunRadioFilter tests, so every other way of closing
    // counts as Cancel.
    btnOK.OnClick = [this](TControl&) {
      isOk = true;
      ModalResult = mrOk;
    };
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) {
        key = 0;
        ModalResult = mrCancel;
      }
    };
    // The frame lies under the boxes it holds.
    gbFormat.SendToBack();
    OnShow = [this](TControl&) { reName.SetFocus(); };
  }

  // Overwrites every field of `e`. The flags are written in the order of the boxes and are five
  // characters long: "?" and AAC alone give "10100".
  void Read(TRadioFilterEdit& e) const {
    e.formatFlags.clear();
    for (const TCheckBox& c : cbBr) e.formatFlags += c.Checked() ? L'1' : L'0';
    e.minBitrate = StrToIntWhole(edtMinBr.Text());
    e.maxBitrate = StrToIntWhole(edtMaxBr.Text());
    e.names = Entries(reName);
    e.urls = Entries(reUrl);
  }

  bool isOk = false;

 private:
  // The field's lines without the empty ones a final line break leaves.
  static std::vector<std::wstring> Entries(const TMemo& m) {
    std::vector<std::wstring> out;
    for (auto& line : m.Lines())
      if (!line.empty()) out.push_back(line);
    return out;
  }

  // Label and field must be members, as they have to outlive this call; `left` places the pair as
  // the left or right column.
  void column(TLabel& label, TListMemo& memo, const wchar_t* name, const std::wstring& caption, int left,
              const std::vector<std::wstring>& lines) {
    TLabel::CreateArgs l;
    l.Bounds = Bounds(left, 10, 282, font_.Size * 2 + 4);
    l.Caption = caption;
    label.Create(*this, l);
    label.SetFont(font_.Handle());
    TEdit::CreateArgs m;
    m.Bounds = Bounds(left, 34, 282, 212);
    memo.Create(*this, m);
    memo.Name = name;
    memo.SetFont(font_.Handle());
    memo.SetLines(lines);
  }

  // The click handlers hold `memo` by reference, which works because both fields are members of
  // the form, like the buttons. `which` completes the control names, as in "btnOpenName" and
  // "btnOpenUrl".
  void listButtons(TListMemo& memo, int left, TButton& open, TButton& save, TButton& clear, const wchar_t* which) {
    auto make = [&](TButton& b, const std::wstring& name, const std::wstring& caption, int x) {
      TButton::CreateArgs a;
      a.Bounds = Bounds(x, 254, 90, 28);
      a.Caption = caption;
      b.Create(*this, a);
      b.Name = name;
      b.SetFont(font_.Handle());
    };
    make(open, std::wstring(L"btnOpen") + which, L"Open...", left);
    make(save, std::wstring(L"btnSave") + which, L"Save...", left + 96);
    make(clear, std::wstring(L"btnCls") + which, LangStr(L"AboutBox.Cmt.Clear"), left + 192);
    open.OnClick = [this, &memo](TControl&) {
      TOpenDialog d;
      d.Filter = L"*.bl|*.bl";
      d.DefaultExt = L"bl";
      d.AllowMultiSelect = true;
      if (!d.Execute(this)) return;
      // Lines of all chosen files are gathered first and then replace the field's content, so
      // several lists can be merged in one go. A file that fails to load adds nothing.
      std::vector<std::wstring> lines;
      for (const auto& file : d.Files) {
        StringList list;
        if (list.LoadFromFile(file))
          for (auto& line : list.TakeItems()) lines.push_back(std::move(line));
      }
      memo.SetLines(lines);
    };
    save.OnClick = [this, &memo](TControl&) {
      TSaveDialog d;
      d.Filter = L"*.bl|*.bl";
      d.DefaultExt = L"bl";
      d.OverwritePrompt = true;
      if (!d.Execute(this)) return;
      // The plain lines the black-list files hold.
      StringList list;
      for (auto& line : Entries(memo)) list.Add(line);
      // The encoding is chosen before saving, as SaveToFile is given just the name.
      list.SetEncoding(TextEncoding::Ansi);
      list.SaveToFile(d.FileName);
    };
    clear.OnClick = [&memo](TControl&) { memo.SetText(L""); };
  }

  // Declared ahead of the controls, so it is destroyed after them; they use its handle.
  TFont font_;
  TLabel lblName_, lblUrl_, lblBr_, dash_;
  TListMemo reName, reUrl;
  TButton btnOpenName, btnSaveName, btnClsName, btnOpenUrl, btnSaveUrl, btnClsUrl, btnOK;
  TGroupBox gbFormat;
  std::array<TCheckBox, 5> cbBr;
  TEdit edtMinBr, edtMaxBr;
};

}  // namespace

bool RunRadioFilter(HWND owner, TRadioFilterEdit& edit, int fontSize) {
  (void)owner;
  // The dialog lives until this function returns, so its controls can still be read after
  // ShowModal. Without OK, `edit` is left untouched.
  TfrmRadioFilter dialog(edit, fontSize);
  dialog.ShowModal();
  if (!dialog.isOk) return false;
  dialog.Read(edit);
  return true;
}

}  // namespace kq
