/*
 * Runs a small modal window that edits one list of texts, shaped by the TListDialogSpec it is
 * given. The form reads the list through spec.Read into entries_, a working copy that the buttons
 * and the Enter key edit, and Refill redraws the list box from it. Selected carries the chosen
 * entry back into the edit field and the check box. Nothing goes out until SaveAndClose hands
 * entries_ to spec.Write, and ShowListDialog returns Changed once the window is closed.
 */
#include "settings/ListDialog_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "skin/SkinHint_win.h"

namespace kq {

namespace {

constexpr int kClientH = 293;

// Made on the first call and shared by every later dialog. The font is never deleted, so no
// control can outlive it. The negative height asks for 11 units of character height, not of cell
// height.
HFONT DialogFont() {
  static const HFONT font =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
  return font;
}

class TListDialogForm : public TForm {
 public:
  // The spec is kept by reference, so it must outlive the form. Build has to come before the font
  // loop, which reaches only controls that exist by then, and before Refill, which needs list_.
  TListDialogForm(const TListDialogSpec& spec, TForm* owner) : spec_(spec) {
    CreateArgs a;
    a.ClassName = spec.ClassName;
    a.Caption = LangStr(spec.CaptionKey);
    a.ClientWidth = spec.Width;
    a.ClientHeight = kClientH;
    a.Dialog = true;
    a.Sizeable = false;
    a.Center = true;
    a.StayOnTop = true;  // over the settings window, which stays on top
    a.Owner = owner;
    Create(a);
    Name = spec.FormName;
    KeyPreview = true;
    TabNavigation = true;
    Build();
    for (TControl* c : Controls()) c->SetFont(DialogFont());
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) { KeyDown(key); };
    OnActivate = [](TControl&) { SetPrefsHintColors(); };
    OnDeactivate = [](TControl&) { RestoreHintColors(); };
    OnCloseQuery = [this](TForm&, bool&) {
      // The window button discards the list, and with it the change.
      if (!saving_) Changed = false;
    };
    spec_.Read(entries_);
    Refill(-1);
  }

  bool Changed = false;

 private:
  void AddLabel(const std::wstring& name, const TRect& r, const wchar_t* key) {
    auto* l = Own(new TLabel);
    TLabel::CreateArgs la;
    la.Bounds = r;
    l->Create(*this, la);
    l->Name = name;
    l->SetText(LangStr(key));
  }
  void AddButton(const std::wstring& name, const TRect& r, const std::wstring& text, std::function<void()> click) {
    auto* b = Own(new TButton);
    b->Create(*this, {r, text});
    b->Name = name;
    b->OnClick = [click](TControl&) { click(); };
  }

  void Build() {
    // With the default width of 339 the list is 339 - 16 - 96 - 8 = 219 wide and ends at 227; the
    // button column starts at 331 - 96 = 235.
    const int width = spec_.Width, right = width - 8, buttonW = 96, listW = width - 16 - buttonW - 8;
    int y = 8;
    for (size_t i = 0; i < spec_.Labels.size(); ++i) {
      AddLabel(i == 0 ? L"lblDesc" : L"lblDesc" + std::to_wstring(i + 1), Bounds(8, y, width - 16, 16),
               spec_.Labels[i]);
      y += 16;
    }
    y += 8;
    list_ = Own(new TListBox);
    TListBox::CreateArgs la;
    la.Bounds = Bounds(8, y, listW, spec_.ListHeight);
    list_->Create(*this, la);
    list_->Name = L"lbDirs";
    list_->OnChange = [this](TControl&) { Selected(); };
    const int bx = right - buttonW;
    int by = y;
    AddButton(L"btnAdd", Bounds(bx, by, buttonW, 25), LangStr(spec_.AddKey), [this] { Add(); });
    by += 31;
    if (spec_.ReplaceKey) {
      AddButton(L"btnReplace", Bounds(bx, by, buttonW, 25), LangStr(spec_.ReplaceKey), [this] { Replace(); });
      by += 31;
    }
    AddButton(L"btnRemove", Bounds(bx, by, buttonW, 25), LangStr(spec_.DeleteKey), [this] { Remove(); });
    if (spec_.MoveButtons) {
      AddButton(L"btnMoveUp", Bounds(bx, by + 39, 44, 25), L"\u2191", [this] { Move(-1); });
      AddButton(L"btnMoveDown", Bounds(bx + buttonW - 44, by + 39, 44, 25), L"\u2193", [this] { Move(1); });
    }
    y += spec_.ListHeight + 6;
    if (spec_.RecursiveKey) {
      // Stays null without a RecursiveKey, which is why Selected tests it before use.
      recursive_ = Own(new TCheckBox);
      recursive_->Create(*this, {Bounds(8, y, listW, 20), LangStr(spec_.RecursiveKey), false});
      recursive_->Name = L"cbRecursive";
      recursive_->Hint = LangStr(std::wstring(spec_.RecursiveKey) + L".Hint");
      recursive_->OnClick = [this](TControl&) { RecursiveClicked(); };
      y += 24;
    }
    edit_ = Own(new TEdit);
    TEdit::CreateArgs ea;
    // The 30 taken off make room for the 26 wide browse button and a gap of 4 inside the list's
    // width.
    ea.Bounds = Bounds(8, y, spec_.Browse ? listW - 30 : listW, 22);
    edit_->Create(*this, ea);
    edit_->Name = L"edtDir";
    if (spec_.Browse)
      AddButton(L"btnBrowse", Bounds(8 + listW - 26, y - 1, 26, 24), L"...", [this] {
        const std::wstring chosen = TSystemHelper::SelectFolder(edit_->Text(), Handle());
        if (!chosen.empty()) edit_->SetText(chosen);
      });
    // Placed from the bottom edge, not from y, so the labels and ListHeight must leave it room: it
    // takes 260 to 285 of the 293.
    AddButton(L"btnSave", Bounds(bx, kClientH - 33, buttonW, 25), LangStr(spec_.SaveKey), [this] { SaveAndClose(); });
  }

  // Rebuilds the box so that its item indexes match those of entries_. A selection of -1 selects
  // nothing, and the edit field then keeps its text.
  void Refill(int selection) {
    list_->Clear();
    for (const TSubsEntry& e : entries_) list_->AddItem(e.Text);
    list_->SetItemIndex(selection);
    Selected();
  }

  int Selection() const {
    const int i = list_->ItemIndex();
    return i >= 0 && i < static_cast<int>(entries_.size()) ? i : -1;
  }

  void Selected() {
    const int i = Selection();
    if (i < 0) return;
    edit_->SetText(entries_[static_cast<size_t>(i)].Text);
    if (recursive_) recursive_->SetChecked(entries_[static_cast<size_t>(i)].Recursive);
  }

  void Add() {
    const std::wstring text = edit_->Text();
    if (!spec_.Accepted(text)) {
      Core->Alert(LangStr(spec_.WrongKey));
      return;
    }
    Changed = true;
    entries_.push_back({text, false});
    edit_->SetText(L"");
    Refill(static_cast<int>(entries_.size()) - 1);
    // Refill has just copied the new entry into the edit field, so it is cleared again for the
    // next text.
    edit_->SetText(L"");
  }

  // Changes only the text; the entry's Recursive flag stays as it was.
  void Replace() {
    const int i = Selection();
    if (i < 0 || !spec_.Accepted(edit_->Text())) {
      Core->Alert(LangStr(L"Config.Subs.ChoiceDirs.NothingSelectedOrWrong"));
      return;
    }
    Changed = true;
    entries_[static_cast<size_t>(i)].Text = edit_->Text();
    Refill(i);
  }

  void Remove() {
    const int i = Selection();
    if (i < 0) {
      Core->Alert(LangStr(L"Config.Subs.ChoiceDirs.NothingSelected"));
      return;
    }
    Changed = true;
    const int next = RemoveSubsEntry(entries_, i);
    // With RemoveSelectsLast and three entries, a removal leaves two and selects index 1. Removing
    // the only entry gives -1, no selection.
    Refill(spec_.RemoveSelectsLast ? static_cast<int>(entries_.size()) - 1 : next);
  }

  void Move(int by) {
    const int i = Selection();
    if (i < 0) return;
    Refill(MoveSubsEntry(entries_, i, by));
  }

  void RecursiveClicked() {
    const int i = Selection();
    // Without a selection the click changes the box alone and no entry.
    if (i >= 0) entries_[static_cast<size_t>(i)].Recursive = recursive_->Checked();
  }

  void KeyDown(WORD& key) {
    if (key == VK_ESCAPE) {
      key = 0;
      SaveAndClose();
    } else if (key == VK_RETURN) {
      // Enter on any control takes the text as it is, without the Add
      // button's checks.
      key = 0;
      entries_.push_back({edit_->Text(), false});
      Refill(static_cast<int>(entries_.size()) - 1);
      edit_->SetText(L"");
    }
  }

  void SaveAndClose() {
    // Must be set before the window closes, or the close query would reset Changed.
    saving_ = true;
    if (spec_.RestoreHintsOnSave) RestoreHintColors();
    if (spec_.NoRootLog && !Core->Prefs->NDoc.Root)
      LogWrite(spec_.NoRootLog);
    else
      spec_.Write(entries_);
    ModalResult = mrOk;
  }

  const TListDialogSpec& spec_;
  std::vector<TSubsEntry> entries_;
  TListBox* list_ = nullptr;
  TEdit* edit_ = nullptr;
  TCheckBox* recursive_ = nullptr;
  bool saving_ = false;
};

}  // namespace

bool ShowListDialog(const TListDialogSpec& spec, TForm* owner) {
  TListDialogForm form(spec, owner);
  form.ShowModal();
  return form.Changed;
}

}  // namespace kq
