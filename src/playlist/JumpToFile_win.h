#pragma once
// TfrJumpToFile: the playlist narrowed as the user types; Enter plays.
#include <windows.h>

#include <memory>

#include "platform/gui/Control.h"
#include "playlist/JumpToFile.h"
#include "playlist/PlayGrid_win.h"

namespace kq {

class TPlayList;
class TPlayListHost;
class TForm;
class TEdit;
class TListBox;
class TButton;
enum class TCloseAction;

class TfrJumpToFile {
 public:
  // Shown at once, centred; the caller keeps it until Closed().
  static std::unique_ptr<TfrJumpToFile> Show(HWND owner, TPlayList& pl, TPlayListHost& host,
                                             const TGridColors& colors = TGridColors{},
                                             const TGridLook& look = TGridLook{});
  ~TfrJumpToFile();
  HWND Handle() const;
  int32_t Rows() const { return list_.Rows(); }
  bool Closed() const { return closed_; }
  // The smallest window the user can size it to.
  static constexpr int kMinWidth = 200, kMinHeight = 300;

 private:
  TfrJumpToFile(TPlayList& pl, TPlayListHost& host);
  bool FormCreate(HWND owner);
  void FormShow();
  void FormClose(TCloseAction& action);
  void FormKeyPress(wchar_t& key);
  void edtSearchChange();
  void edtSearchKeyDown(WORD& key);
  void edtSearchKeyPress(wchar_t& key);
  void lstFilesOnKeyDown(WORD& key, TShiftState shift);
  void lstFilesOnDblClick();
  void lbOnDrawItem(TCanvas& c, int index, const TRect& r, std::uint8_t state);
  void JumpToOnClick();
  void btnCloseOnClick();

  TPlayList& pl_;
  TPlayListHost& host_;
  TJumpList list_;
  TGridColors colors_;
  TGridLook look_;  // the grid's font: name and size
  std::unique_ptr<TForm> form_;
  TEdit* edtSearch = nullptr;
  TListBox* lstFiles = nullptr;
  TButton* btnJump = nullptr;
  TButton* btnClose = nullptr;
  bool closed_ = false;
};

}  // namespace kq
