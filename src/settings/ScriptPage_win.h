#pragma once
// The script page (expert view): opening files through a script of the
// plug-in folder, and which one.
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPAviSynth : public TBoundPage {
 public:
  TCPAviSynth();
  void ReadPrefs() override;

 protected:
  void CreateControls() override;
  void AfterApply() override;

 private:
  void ShowScript();
  std::wstring Folder() const;
  TListBox* list_ = nullptr;
  TMemo* text_ = nullptr;
  std::vector<std::wstring> names_;
};

}  // namespace kq
