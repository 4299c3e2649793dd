#pragma once
// The Subtitles page: which subtitles load and show, the folder and
// language lists, and in expert view the subtitle picture and textures.
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPSUBTITLES : public TBoundPage {
 public:
  TCPSUBTITLES();
  void ReadPrefs() override;
  void UpdateLang() override;
  void ApplyChanges() override;
  void RefreshPageOptions() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;
  void ButtonClicked(const std::wstring& name) override;

 private:
  TCheckBox* fonts_ = nullptr;  // kept in the registry, not in the preferences
};

}  // namespace kq
