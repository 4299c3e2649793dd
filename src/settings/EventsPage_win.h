#pragma once
// The Events page: what the player does on start, on opening a file, on
// minimizing and at the end of a file. All of it is table-bound; the page
// adds the monitor list and the rules between its boxes.
#include "settings/ConfigPage_win.h"

namespace kq {

class TCPEvents : public TBoundPage {
 public:
  TCPEvents();
  void ReadPrefs() override;
  void UpdateLang() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;

 private:
  bool fullScreen_ = false, resize_ = false;  // the two boxes as last seen, to tell which one turned on
};

}  // namespace kq
