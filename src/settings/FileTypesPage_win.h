#pragma once
// The File types page: every supported extension in three groups with a
// check box, its icon and its description; the icon set; the Explorer
// context-menu items. OK hands the result to the association writer.
#include <windows.h>

#include <memory>
#include <vector>

#include "settings/ConfigPage_win.h"
#include "settings/FileAssoc.h"
#include "settings/IconSet.h"

namespace kq {

struct TTypeRow {
  std::wstring ext, desc, type;  // ext empty: a group header
  bool checked = false;
};

class TCPFileTypes : public TConfigPageForm {
 public:
  TCPFileTypes();
  ~TCPFileTypes() override;
  void ReadPrefs() override;
  void UpdateLang() override;
  void ApplyChanges() override;

  bool AssocChanged = false;

 protected:
  void CreateControls() override;

 private:
  TAssocWriter Writer();
  void ReadTypes();
  void ReloadIconsCache();
  void FreeIcons();
  void SaveChanges();
  void Select(const std::function<bool(const TTypeRow&)>& which);
  void RowClicked(int x, int y);
  std::wstring SetName() const;

  std::vector<TTypeRow> rows_;
  std::vector<HICON> icons_;  // one per row, made once per set change
  TIconSet set_;
  std::wstring appExe_, appPath_;
  TListBox* list_ = nullptr;
  TListBox* sets_ = nullptr;
  TMemo* author_ = nullptr;
  TCheckBox* context_ = nullptr;
  TGroupBox* group_ = nullptr;
  std::vector<TButton*> buttons_;
};

}  // namespace kq
