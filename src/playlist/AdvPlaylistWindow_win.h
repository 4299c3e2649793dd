#pragma once
// TfrAdvPList: the playlist in a window of its own, with menus, transport
// buttons, a search box and the total duration.
#include <windows.h>

#include <functional>
#include <memory>

namespace kq {

class CXMLPrefs;
class TPlayList;
class TPlayListHost;
class TPlayListView;
class TPlayGrid;
class TForm;
class TEdit;
class TButton;
class TLabel;
class TTrackBar;
class TMainMenu;

struct TAdvPlaylistHost {
  TPlayListHost* Texts = nullptr;  // texts and play orders
  CXMLPrefs* Prefs = nullptr;
  TPlayGrid* Grid = nullptr;  // the main window's grid follows the view
  HWND MainWindow = nullptr;
  TForm* MainForm = nullptr;  // owner: the window stays above the player
  std::function<int32_t()> PlayerState;  // 1 playing, 3 paused, 4 speed play
  std::function<int32_t()> MaxVolume;
  std::function<void(int32_t)> SetVolume;
  std::function<void()> Close;  // hides and frees the window, after the handler
};

class TfrAdvPList {
 public:
  static std::unique_ptr<TfrAdvPList> Create(TPlayList& pl, const TAdvPlaylistHost& host);
  ~TfrAdvPList();
  HWND Handle() const;
  bool Visible() const;
  void Hide();
  void ToFront();
  void OnPlayListChange();
  void UpdateSelected(bool useSelIdx);
  void SetVolumeBar(int volume);
  void SavePlace();

 private:
  TfrAdvPList(TPlayList& pl, const TAdvPlaylistHost& host);
  bool FormCreate();
  void FormResize();
  void BuildMenu();
  void PlKeyDown(WORD& key);
  void PlayCurrent();
  void aPlay();
  void aPause();
  void aClear();
  void edSearchKeyDown(WORD& key);
  void sbFindClick();
  std::wstring Tr(const wchar_t* key, const wchar_t* english) const;
  static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  TPlayList& pl_;
  TAdvPlaylistHost host_;
  std::unique_ptr<TForm> form_;
  std::unique_ptr<TMainMenu> menu_;
  std::unique_ptr<TPlayListView> view_;
  TButton *bPrev = nullptr, *bStop = nullptr, *bPlay = nullptr, *bPause = nullptr, *bNext = nullptr;
  TTrackBar* tbVol = nullptr;
  TEdit* edSearch = nullptr;
  TButton* sbFind = nullptr;
  TLabel* lbTotalDur = nullptr;
  bool closing_ = false;
};

}  // namespace kq
