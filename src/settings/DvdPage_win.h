#pragma once
// The DVD page: the start folder for disc folders, the discs' languages,
// what a root menu does, and the default drives.
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPDvd : public TBoundPage {
 public:
  TCPDvd();
  void ReadPrefs() override;
  void UpdateLang() override;
  void RefreshPageOptions() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;
  void ButtonClicked(const std::wstring& name) override;

 private:
  void ColorPath();
  TRadioButton *lastUsed_ = nullptr, *userDefined_ = nullptr;
  std::vector<std::wstring> languages_;
};

}  // namespace kq
