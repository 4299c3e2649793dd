#pragma once
// The playlist's dialogs: rename (TfrmRename) and the playlist manager
// (TfrPlManager with its name question TfrPlManager_Name).
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "playlist/PlaylistManager.h"
#include "playlist/RenameDialog.h"

namespace kq {

class TPlayListHost;
class TForm;
class TListBox;
class TEdit;
class TLabel;
class TCheckBox;
class TPanel;
class TButton;
enum class TCloseAction;

struct TRenameRequest {
  TRenameMode Mode = TRenameMode::EntryFileAndTitle;
  std::wstring Path;   // shown in lblIn; the file name edit starts with its name
  std::wstring Name;
  std::wstring Title;
  bool Blocked = false;
  bool PlaylistTags = false;
  int FontSize = 11;  // the grid's
};
struct TRenameAnswer {
  std::wstring NewName, NewTitle;
  bool Blocked = false;
};
// The warning for a typed name that is not a plain file name.
std::wstring BadNameText(TPlayListHost& texts);

// TfrmRename: a file name, an entry title or a bookmark title, by mode.
class TfrmRename {
 public:
  // Modal; true with the answer on OK (Enter), false on Cancel, Esc or the close box.
  static bool Show(HWND owner, TPlayListHost& texts, const TRenameRequest& in, TRenameAnswer& out);
  ~TfrmRename();

 private:
  TfrmRename(TPlayListHost& texts, const TRenameRequest& in);
  bool FormCreate(HWND owner);
  void FormActivate();
  void FormResize();
  void FormClose(TCloseAction& action);
  void TntFormKeyDown(WORD& key);
  void btnOkClick();
  void btnCanselClick();
  void lblInDblClick();
  void lblTitleDblClick();

  TPlayListHost& texts_;
  const TRenameRequest& in_;
  const TRenameLayout layout_;
  bool ok_ = false;
  HFONT font_ = nullptr, struck_ = nullptr;
  std::unique_ptr<TForm> form_;
  TLabel *lblIn = nullptr, *lblNewName = nullptr, *lblTitle = nullptr, *lblNewTitle = nullptr;
  TEdit *edtOut = nullptr, *edtNewTitle = nullptr;
  TCheckBox* cbBlockedTitle = nullptr;
  TPanel* pnBottomC = nullptr;
  TButton *btnOk = nullptr, *btnCansel = nullptr;
};

// TfrPlManager: the named playlists of the preferences folder.
class TfrPlManager {
 public:
  // `fontSize`: the playlist grid's, in points; the list's rows follow it.
  static std::unique_ptr<TfrPlManager> Show(HWND owner, TPlayListHost& texts, TPlaylistManager& manager,
                                            TPlManagerBounds& bounds, int fontSize = 11);
  ~TfrPlManager();
  HWND Handle() const;
  bool Closed() const { return closed_; }
  // Told the window's bounds when it closes, for keeping them.
  std::function<void(const TPlManagerBounds&)> OnClosed;

 private:
  TfrPlManager(TPlayListHost& texts, TPlaylistManager& m, TPlManagerBounds& b);
  bool FormCreate(HWND owner);
  void TntFormActivate();
  void TntFormKeyPress(WORD& key);
  void TntFormClose(TForm& form, TCloseAction& action);
  void btnAddClick();
  void btnSelectClick();
  void btnRenameClick();
  void btnCopyClick();
  void btnDelClick();
  void btnCloseClick();
  void RefreshList();
  void Report(TPlManResult r);
  std::wstring AskPlaylistName(const std::wstring& text, const std::wstring& caption);

  TPlayListHost& texts_;
  TPlaylistManager& m_;
  TPlManagerBounds& bounds_;
  std::unique_ptr<TForm> form_;
  TEdit* edtName_ = nullptr;
  TListBox* lbKQP_ = nullptr;
  int fontSize_ = 11;
  HFONT listFont_ = nullptr;
  bool closed_ = false;
};

}  // namespace kq
