#include "settings/HiddenSet_win.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "platform/IniFile.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "settings/SettingsData.h"

namespace kq {

namespace {

CXMLPrefs& Prefs() { return *Core->Prefs; }

struct TRow {
  TSettingRow Setting;
  std::wstring Current;  // the store's value, or the error text
  std::wstring Note;
  bool Missing = false;
};

class TfrmHiddenSet : public TForm {
 public:
  TfrmHiddenSet() {
    CreateArgs a;
    a.ClassName = L"KQHiddenSet";
    a.Bounds = Bounds(70, 70, 800, 550);
    a.StayOnTop = true;
    a.Center = true;
    Create(a);
    Name = L"frmHiddenSet";
    KeyPreview = true;
    base_ = LangStr(L"HiddenSet.caption");

    EFiltr.Create(*this, {Bounds(8, 8, 300, 24), L""});
    EFiltr.Name = L"EFiltr";
    EFiltr.Hint = LangStr(L"HiddenSet.EFltr.Hint");
    BFilter.Create(*this, {Bounds(314, 7, 160, 26), LangStr(L"HiddenSet.BFilter.Hint")});
    BFilter.Name = L"BFilter";
    BFilter.Hint = LangStr(L"HiddenSet.BFilter.Hint");
    BFilter.OnClick = [this](TControl&) { Filter(); };
    EditValue.Create(*this, {Bounds(8, 486, 560, 24), L""});
    EditValue.Name = L"EditValue";
    TListView::CreateArgs grid;
    grid.Bounds = Bounds(8, 40, 776, 440);
    grid.OwnerData = true;
    SG.Create(*this, grid);
    SG.Name = L"SG";
    SG.AddColumn(LangStr(L"HiddenSet.Cells1"), 285);
    SG.AddColumn(LangStr(L"HiddenSet.Cells2a"), 150);
    SG.AddColumn(LangStr(L"HiddenSet.Cells4"), 320);
    SG.OnChange = [this](TControl&) {
      const int i = SG.ItemIndex();
      if (i >= 0 && i < static_cast<int>(shown_.size())) EditValue.SetText(rows_[shown_[i]].Current);
    };
    OnKeyDown = [this](TControl& sender, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) {
        key = 0;
        Close();
      } else if (key == VK_RETURN) {
        key = 0;
        if (EFiltr.Focused()) Filter();
        else Commit();
      }
      (void)sender;
    };
    Load();
  }

  bool Written() const { return written_; }
  bool HasRows() const { return !rows_.empty(); }

 private:
  void Load() {
    std::string_view bytes;
    IniFile catalogue;
    if (FindRcData(L"DEFAULTSET", bytes)) catalogue.LoadFromBytes(bytes);
    const std::wstring error = LangStr(L"Core.Error");
    for (TSettingRow& s : ReadSettingRows(catalogue)) {
      TRow r;
      r.Missing = !Prefs().ExistAttr(s.Key);
      r.Current = r.Missing ? error : Prefs().ReadString(s.Key);
      if (s.Filter == 1 || s.Filter == 2) {
        const std::wstring note = LangStr(L"HS." + s.Key);
        if (UpperCase(note) != UpperCase(L"<HS." + s.Key + L">")) r.Note = note;
      }
      r.Setting = std::move(s);
      rows_.push_back(std::move(r));
    }
    // Ordinal order of the keys: capitals before small letters.
    std::stable_sort(rows_.begin(), rows_.end(), [](const TRow& a, const TRow& b) { return a.Setting.Key < b.Setting.Key; });
    signs_[0] = Prefs().ExistAttr(L"HiddenSet.UserFilter1") ? Prefs().ReadBool(L"HiddenSet.UserFilter1") : true;
    signs_[1] = Prefs().ReadBool(L"HiddenSet.UserFilter2");
    if (!signs_[0] && !signs_[1]) signs_[0] = true;
    SG.OnData = [this](int row, int column) -> std::wstring {
      if (row < 0 || row >= static_cast<int>(shown_.size())) return {};
      const TRow& r = rows_[shown_[row]];
      return column == 0 ? r.Setting.Key : column == 1 ? r.Current : r.Note;
    };
    Filter();
  }

  void Filter() {
    const std::wstring text = UpperCase(EFiltr.Text());
    shown_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
      const TRow& r = rows_[i];
      const int sign = r.Setting.Filter;
      if (sign < 1 || sign > 4 || !signs_[sign - 1]) continue;
      if (!text.empty() && UpperCase(r.Setting.Key).find(text) == std::wstring::npos &&
          UpperCase(r.Note).find(text) == std::wstring::npos)
        continue;
      shown_.push_back(i);
    }
    SG.SetItemCount(static_cast<int>(shown_.size()));
    SetText(base_ + L"  [DEFAULTSET] " + std::to_wstring(shown_.size()));
  }

  void Commit() {
    const int i = SG.ItemIndex();
    if (i < 0 || i >= static_cast<int>(shown_.size())) return;
    TRow& r = rows_[shown_[i]];
    if (r.Missing) return;
    if (!WriteTyped(Prefs(), PrefTypeOf(r.Setting.Type), r.Setting.Key, EditValue.Text())) return;
    r.Current = Prefs().ReadString(r.Setting.Key);
    EditValue.SetText(r.Current);
    written_ = true;
    SG.Invalidate();
  }

  TEdit EFiltr, EditValue;
  TButton BFilter;
  TListView SG{};
  std::vector<TRow> rows_;
  std::vector<size_t> shown_;
  bool signs_[4] = {true, false, false, false};
  bool written_ = false;
  std::wstring base_;
};

}  // namespace

bool ShowHiddenSettings() {
  TfrmHiddenSet editor;
  if (editor.HasRows()) editor.ShowModal();
  return editor.Written();
}

}  // namespace kq
