#pragma once
// TfrJumpToFile: the playlist narrowed as the user types; Enter plays.
#include <windows.h>

#include <memory>

#include "playlist/JumpToFile.h"
#include "playlist/PlayGrid_win.h"

namespace kq {

class TPlayList;
class TPlayListHost;
class TForm;
class TEdit;
class TListBox;

class TJumpToFile {
 public:
  // Shown at once, centred; the caller keeps it until Closed().
  static std::unique_ptr<TJumpToFile> Show(HWND owner, TPlayList& pl, TPlayListHost& host,
                                           const TGridColors& colors = TGridColors{});
  ~TJumpToFile();
  HWND Handle() const;
  int32_t Rows() const { return list_.Rows(); }
  bool Closed() const { return closed_; }

 private:
  TJumpToFile(TPlayList& pl, TPlayListHost& host);
  void Filter();
  void Play();
  void Close();

  TPlayList& pl_;
  TPlayListHost& host_;
  TJumpList list_;
  TGridColors colors_;
  std::unique_ptr<TForm> form_;
  TEdit* edit_ = nullptr;
  TListBox* box_ = nullptr;
  bool closed_ = false;
};

}  // namespace kq
