#pragma once
// The Keyboard page: the key of every command (captured from the keyboard,
// one command per key), the alternative hot keys' modes and steps, and the
// system-wide and media keys.
#include <vector>

#include "platform/gui/Menus.h"
#include "settings/ConfigPage_win.h"
#include "settings/KeyboardModel.h"

namespace kq {

// A report list whose caption rows are drawn bold and blue.
class TKeyGrid : public TListView {
 public:
  std::function<bool(int row)> IsCaption;
  int Column = 0;  // the column last clicked
  void SetColumnCaption(int column, const std::wstring& text);

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;  // adds the selected row's cells
};

struct TGlobalRow {
  bool Keys = false;  // a "Keys" child; other children leave an empty row
  std::wstring Id, Caption, Key, MMKey;
};

class TCPKeyboard : public TBoundPage {
 public:
  TCPKeyboard();
  ~TCPKeyboard() override;
  void ReadPrefs() override;
  void UpdateLang() override;
  void ApplyChanges() override;
  void ESCMessage() override;
  void TabMessage(WORD& key, TShiftState shift) override;
  void RefreshPageOptions() override;
  void WriteKeyData(WORD key, TShiftState shift, TGlobalKeysDestination dest) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void ButtonClicked(const std::wstring& name) override;

 private:
  void FillCommandGrid();
  void FillGlobalGrid();
  void SaveGlobalKeys();
  void KeyReleased(WORD key);
  void Search(int step);
  int CurrentRow() const;

  std::vector<TKeyRow> rows_;
  std::vector<TGlobalRow> global_;
  TKeyGrid* commands_ = nullptr;
  TKeyGrid* globals_ = nullptr;
  TEdit* search_ = nullptr;
  TEdit* keyCode_ = nullptr;
  TPopupMenu clearMenu_, globalClearMenu_;
  TPopupMenu gridMenu_;  // the command grid's own: clear the current key
  unsigned mods_ = 0;  // Alt, Ctrl and Shift at the last key-down in the command grid
  bool hasGlobalKeys_ = false;
};

}  // namespace kq
