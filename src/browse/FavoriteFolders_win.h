#pragma once
// TfrmZakladki: twenty numbered favourite folders that move a host's folder
// list to the chosen one.
#include <functional>
#include <string>

namespace kq {

class TControl;

struct TFavoriteHost {
  std::function<std::wstring()> folder;               // the host list's folder now
  std::function<void(const std::wstring&)> goTo;      // moves the host list there
  // The main window's menu of favourites files at the cursor (a right press
  // on Go); none: the press does nothing.
  std::function<void(TControl* owner)> filesMenu;
};

// Modal; the window is made for this showing and freed afterwards.
void ShowFavoriteFolders(const TFavoriteHost& host);

}  // namespace kq
