#pragma once
// TPlayListView: the separate playlist window's list, a virtual owner-drawn
// list view over the playlist (no copy of the entries) that takes dropped files.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "playlist/PlayGrid_win.h"

namespace kq {

class TPlayList;

class TPlayListView {
 public:
  static std::unique_ptr<TPlayListView> Create(HWND parent, TPlayList& pl, const RECT& bounds);
  ~TPlayListView();
  HWND Handle() const { return host_; }
  HWND List() const { return list_; }

  TGridColors Colors;  // background, text, playing, broken, selected, audio
  bool FileLoaded = false, PlayingHasVideo = false;  // for dropped subtitles

  // The skin's background, text, playing, broken and selected colours.
  void SetColors(const TGridColors& c);
  // The playlist changed: the item count follows it.
  void OnPlayListChange();
  void SelectItem(int32_t idx);
  int32_t GetCurrentSelected();
  int32_t GetNextSelected();
  void ScrollToSelected();
  void InvertSelection();
  int32_t FindFirst(const std::wstring& key);
  int32_t FindNext();
  void SelectionUp();
  void SelectionDown();
  // Deletes the entries flagged Selected; the grid focuses the follower.
  void RemoveSelected(TPlayGrid* grid, bool folderMode);
  // The texts the last paint drew, by item.
  const std::vector<std::wstring>& PaintedLines() const { return painted_; }
  // How many paints began, so that a reader knows the lines are new.
  int Paints() const { return paints_; }

 private:
  explicit TPlayListView(TPlayList& pl) : pl_(pl) {}
  static LRESULT CALLBACK HostProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT CustomDraw(NMLVCUSTOMDRAW* cd);
  void DrawLine(HDC dc, int i, RECT r, bool selected);
  std::vector<bool> Selection() const;
  void SetSelection(const std::vector<bool>& sel);

  TPlayList& pl_;
  HWND host_ = nullptr, list_ = nullptr;
  HFONT font_ = nullptr, fontStrike_ = nullptr, fontItalic_ = nullptr;
  std::wstring FindKey;
  int32_t FItemSelected = -1;
  std::vector<std::wstring> painted_;
  int paints_ = 0;
};

}  // namespace kq
