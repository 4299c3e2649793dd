#pragma once
// TfrmZakladki: twenty numbered favourite folders that move a host's folder
// list to the chosen one.
#include <functional>
#include <memory>
#include <string>

namespace kq {

class TControl;

struct TFavoriteHost {
  std::function<std::wstring()> folder;               // the host list's folder now
  std::function<void(const std::wstring&)> goTo;      // moves the host list there
  // The menu of favourites files at the cursor (a right press on Go); none:
  // the main window's. True when a file was chosen (the same one too).
  std::function<bool(TControl* owner)> filesMenu;
};

// What the main window lends every favourites window: its current favourites
// file, its change for the rest of the run, and its menu of favourites files.
struct TFavoriteFileHooks {
  std::function<std::wstring()> current;
  std::function<void(const std::wstring& file)> setCurrent;
  std::function<bool(TControl* owner)> filesMenu;
};
extern TFavoriteFileHooks FavoriteFileHooks;

class TfrmZakladki;

// A favourites window its host keeps between showings: made on the first,
// it keeps its slots' texts while the current file is missing.
class TFavoriteFoldersWindow {
 public:
  TFavoriteFoldersWindow();
  ~TFavoriteFoldersWindow();
  void Show(const TFavoriteHost& host);  // modal

 private:
  std::unique_ptr<TfrmZakladki> form_;
};

// Modal; the window is made for this showing and freed afterwards.
void ShowFavoriteFolders(const TFavoriteHost& host);

}  // namespace kq
