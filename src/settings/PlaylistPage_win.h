#pragma once
// The Playlist page: how files enter the playlist and the search for
// similar files.
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPPlayList : public TBoundPage {
 public:
  TCPPlayList();
  void ReadPrefs() override;
  void UpdateLang() override;
  void ApplyChanges() override;
  void RefreshPageOptions() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;

 private:
  int Search() const;
  std::vector<TRadioButton*> when_;  // the four choices of when to search
};

}  // namespace kq
