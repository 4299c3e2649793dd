#include "settings/SubsListDialog_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "skin/SkinHint_win.h"

namespace kq {

namespace {

HFONT DialogFont() {
  static const HFONT font =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
  return font;
}

class TSubsListForm : public TForm {
 public:
  explicit TSubsListForm(TSubsList which, TForm* owner) : which_(which) {
    const bool folders = which == TSubsList::Folders;
    CreateArgs a;
    a.ClassName = folders ? L"KQSubsDirs" : L"KQDefSubsLang";
    a.Caption = LangStr(folders ? L"Config.Subs.ChoiceDirsEx" : L"Forms.Sound.DefSubs.DefVideoLang");
    a.ClientWidth = folders ? 422 : 339;
    a.ClientHeight = 293;
    a.Dialog = true;
    a.Sizeable = false;
    a.Center = true;
    a.StayOnTop = true;  // over the settings window, which stays on top
    a.Owner = owner;
    Create(a);
    Name = folders ? L"frSubsDirs" : L"frDefSubsLang";
    KeyPreview = true;
    TabNavigation = true;
    Build(folders ? 422 : 339);
    for (TControl* c : Controls()) c->SetFont(DialogFont());
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) { KeyDown(key); };
    OnActivate = [](TControl&) { SetPrefsHintColors(); };
    OnDeactivate = [](TControl&) { RestoreHintColors(); };
    OnCloseQuery = [this](TForm&, bool&) {
      // The window button discards the list, and with it the change.
      if (!saving_) Changed = false;
    };
    ReadSubsList(*Core->Prefs, which_, entries_);
    Refill(-1);
  }

  bool Changed = false;

 private:
  TLabel* AddLabel(const std::wstring& name, const TRect& r, const wchar_t* key) {
    auto* l = Own(new TLabel);
    TLabel::CreateArgs la;
    la.Bounds = r;
    l->Create(*this, la);
    l->Name = name;
    l->SetText(LangStr(key));
    return l;
  }
  TButton* AddButton(const std::wstring& name, const TRect& r, const std::wstring& text, std::function<void()> click) {
    auto* b = Own(new TButton);
    b->Create(*this, {r, text});
    b->Name = name;
    b->OnClick = [click](TControl&) { click(); };
    return b;
  }

  void Build(int width) {
    const bool folders = which_ == TSubsList::Folders;
    const int right = width - 8, buttonW = 96, listW = width - 16 - buttonW - 8;
    int y = 8;
    if (folders) {
      AddLabel(L"lblDesc", Bounds(8, y, width - 16, 16), L"Config.Subs.ChoiceDirs.Desc");
      AddLabel(L"lblDesc2", Bounds(8, y + 16, width - 16, 16), L"Config.Subs.ChoiceDirs.Desc2");
      y += 40;
    } else {
      AddLabel(L"lblDesc", Bounds(8, y, width - 16, 16), L"Forms.Sound.DefSubs.lblDefVideoLang_desc");
      AddLabel(L"lblDesc2", Bounds(8, y + 16, width - 16, 16), L"Forms.Sound.DefSubs.lblDefVideoLang_desc2");
      AddLabel(L"lblDesc3", Bounds(8, y + 32, width - 16, 16), L"Forms.Sound.DefSubs.lblDefVideoLang_desc3");
      y += 56;
    }
    list_ = Own(new TListBox);
    TListBox::CreateArgs la;
    la.Bounds = Bounds(8, y, listW, folders ? 150 : 134);
    list_->Create(*this, la);
    list_->Name = L"lbDirs";
    list_->OnChange = [this](TControl&) { Selected(); };
    const int bx = right - buttonW;
    AddButton(L"btnAdd", Bounds(bx, y, buttonW, 25), LangStr(L"Config.Subs.ChoiceDirs.btnAdd"), [this] { Add(); });
    if (folders)
      AddButton(L"btnReplace", Bounds(bx, y + 31, buttonW, 25), LangStr(L"Config.Subs.ChoiceDirs.btnReplace"),
                [this] { Replace(); });
    AddButton(L"btnRemove", Bounds(bx, y + (folders ? 62 : 31), buttonW, 25),
              LangStr(L"Config.Subs.ChoiceDirs.btnDelete"), [this] { Remove(); });
    if (!folders) {
      AddButton(L"btnMoveUp", Bounds(bx, y + 70, 44, 25), L"\u2191", [this] { Move(-1); });
      AddButton(L"btnMoveDown", Bounds(bx + buttonW - 44, y + 70, 44, 25), L"\u2193", [this] { Move(1); });
    }
    y += folders ? 156 : 140;
    if (folders) {
      recursive_ = Own(new TCheckBox);
      recursive_->Create(*this, {Bounds(8, y, listW, 20), LangStr(L"Config.Subs.ChoiceDirs.Recursive"), false});
      recursive_->Name = L"cbRecursive";
      recursive_->Hint = LangStr(L"Config.Subs.ChoiceDirs.Recursive.Hint");
      recursive_->OnClick = [this](TControl&) { RecursiveClicked(); };
      y += 24;
    }
    edit_ = Own(new TEdit);
    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(8, y, folders ? listW - 30 : listW, 22);
    edit_->Create(*this, ea);
    edit_->Name = L"edtDir";
    if (folders)
      AddButton(L"btnBrowse", Bounds(8 + listW - 26, y - 1, 26, 24), L"...", [this] {
        const std::wstring chosen = TSystemHelper::SelectFolder(edit_->Text(), Handle());
        if (!chosen.empty()) edit_->SetText(chosen);
      });
    AddButton(L"btnSave", Bounds(bx, 293 - 33, buttonW, 25), LangStr(L"Config.Subs.ChoiceDirs.btnSave"),
              [this] { SaveAndClose(); });
  }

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
    const bool folders = which_ == TSubsList::Folders;
    if (folders ? !SubsFolderAccepted(text) : !SubsLanguageAccepted(text)) {
      Core->Alert(LangStr(folders ? L"Config.Subs.ChoiceDirs.WrongDir" : L"Forms.Sound.DefAudio.WrongString"));
      return;
    }
    Changed = true;
    entries_.push_back({text, false});
    edit_->SetText(L"");
    Refill(static_cast<int>(entries_.size()) - 1);
    edit_->SetText(L"");
  }

  void Replace() {
    const int i = Selection();
    if (i < 0 || !SubsFolderAccepted(edit_->Text())) {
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
    Refill(RemoveSubsEntry(entries_, i));
  }

  void Move(int by) {
    const int i = Selection();
    if (i < 0) return;
    Refill(MoveSubsEntry(entries_, i, by));
  }

  void RecursiveClicked() {
    const int i = Selection();
    if (i >= 0) entries_[static_cast<size_t>(i)].Recursive = recursive_->Checked();
  }

  void KeyDown(WORD& key) {
    if (key == VK_ESCAPE) {
      key = 0;
      SaveAndClose();
    } else if (key == VK_RETURN && GetFocus() == edit_->Handle()) {
      // Enter takes the text as it is, without the Add button's checks.
      key = 0;
      entries_.push_back({edit_->Text(), false});
      Refill(static_cast<int>(entries_.size()) - 1);
      edit_->SetText(L"");
    }
  }

  void SaveAndClose() {
    saving_ = true;
    if (which_ == TSubsList::Folders) RestoreHintColors();
    if (!Core->Prefs->NDoc.Root && which_ == TSubsList::Folders)
      LogWrite(L"TfrSubsDirs.ApplyChanges: Core.Prefs.NDoc.Root not assigned");
    else
      WriteSubsList(*Core->Prefs, which_, entries_);
    ModalResult = mrOk;
  }

  TSubsList which_;
  std::vector<TSubsEntry> entries_;
  TListBox* list_ = nullptr;
  TEdit* edit_ = nullptr;
  TCheckBox* recursive_ = nullptr;
  bool saving_ = false;
};

}  // namespace

bool ShowSubsListDialog(TSubsList which, TForm* owner) {
  TSubsListForm form(which, owner);
  form.ShowModal();
  return form.Changed;
}

}  // namespace kq
