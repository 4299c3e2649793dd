#pragma once
// The Quick menus tab of the Interface page: a chooser of the 27 lists, the
// catalogue on the left, the chosen list on the right, buttons and keys to
// move entries between them. The lists outlive the page: every reading of
// the preferences overwrites them, OK writes them.
#include <array>
#include <string>
#include <vector>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdControls.h"
#include "settings/QuickMenuLists.h"

namespace kq {

// Gives a drop-down box's open list room for `rows` rows in its font now;
// the closed box keeps its size.
void SetOpenRows(TComboBox& box, int rows);

class TQuickMenuTab {
 public:
  // Builds the controls on the tab sheet.
  void Create(TControl& sheet);
  void UpdateLang();
  void ReadPrefs();
  void ApplyChanges();
  // The enable state of the list and the tick of the chosen menu's flag.
  void FormShow();
  void SizeChooser();

 private:
  void LoadMenuList(const std::wstring& text, TListBox* box);
  void StoreMenuList(int index);
  void ElementChosen();
  void SetButtons(bool loading = false);
  void ShowEdit(const TMenuEdit& e);
  TMenuEdit Edit() const;
  void Add();
  void Del();
  void Move(int by);
  void ResetLeft();
  void ResetAllRight();
  void FlagMenu();
  void SetFlagAll(bool on);

  TComboBox* cbElement_ = nullptr;
  TCheckBox* cbEnable_ = nullptr;
  TEdit* edtSearch_ = nullptr;
  TListBox* lbIn_ = nullptr;
  TListBox* lbOut_ = nullptr;
  TButton *btnAdd_ = nullptr, *btnDel_ = nullptr, *btnUp_ = nullptr, *btnDown_ = nullptr, *btnCls_ = nullptr;
  TLabel *lblElement_ = nullptr, *lblIn_ = nullptr, *lblOut_ = nullptr;
};

}  // namespace kq
