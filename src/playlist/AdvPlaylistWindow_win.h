#pragma once
// TfrAdvPList: the playlist in a window of its own, with menus, transport
// buttons, a search box and the total duration.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace kq {

class CXMLPrefs;
class TPlayList;
class TPlayListHost;
class TPlayListView;
class TPlayGrid;
struct TGridColors;
class TForm;
class TEdit;
class TButton;
class TLabel;
class TTrackBar;
class TMainMenu;
class TCheckBox;
class TTimer;
class TControl;
class TModelManager;

struct TAdvPlaylistHost {
  TPlayListHost* Texts = nullptr;  // texts and play orders
  CXMLPrefs* Prefs = nullptr;
  TPlayGrid* Grid = nullptr;  // the main window's grid follows the view
  HWND MainWindow = nullptr;
  TForm* MainForm = nullptr;  // owner: the window stays above the player
  std::function<int32_t()> PlayerState;  // 1 playing, 3 paused, 4 speed play
  std::function<int32_t()> MaxVolume;
  std::function<void(int32_t)> SetVolume;
  std::function<void()> Close;   // the window's close box: through the playlist command
  std::function<void()> Escape;  // hides and frees the window, after the handler
  std::function<void(int)> Command;                  // runs a command as the core does
  std::function<int(WORD key)> KeyCommand;           // the command bound to a key with today's modifiers
  std::function<void()> AddFiles, AddFolder, Import, Export;
  std::function<bool()> MuteDown, ShuffleOn;
  std::function<int64_t()> Position, Duration;       // milliseconds
  std::function<void(int64_t)> SeekTo;
  std::function<std::wstring(int64_t pos, int64_t dur)> PositionText;  // the line beside the position bar
  std::function<void()> PopupMenu;  // the main window's menu as the playlist's
  TModelManager* Models = nullptr;  // "PlayList" tells the window of changes
  std::function<void(TGridColors&)> SkinColors;  // the list's colours from the skin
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
  // The view's current line becomes the grid selection (before playing it).
  void SelectionToGrid();
  void SetVolumeBar(int volume);
  // The volume bar's range: up to the player's ceiling.
  void TakeMaxVolume();
  void SavePlace();
  void UpdateLang();
  // The shuffle toggle: its button shows the shuffle flag again.
  void ShuffleFollows();
  // The list takes the skin's colours (at creation and after a skin load).
  void TakeSkinColors();

 private:
  TfrAdvPList(TPlayList& pl, const TAdvPlaylistHost& host);
  bool FormCreate();
  void FormResize();
  void BuildMenu();
  void PlKeyDown(WORD& key);
  void PlDblClick();
  void PlayCurrent();
  void aPlay();
  void aPause();
  void aClear();
  void aStop();
  void aMute();
  void SetMuteButton(bool muted);
  void aShuffle();
  void aRemove();
  void PlClick();
  void SetPlayButtons();
  void TimerTick();
  void FormActivate();
  void DragMove();
  void edSearchKeyDown(WORD& key);
  void sbFindClick();
  std::wstring Tr(const wchar_t* key, const wchar_t* english) const;
  static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  TPlayList& pl_;
  TAdvPlaylistHost host_;
  std::unique_ptr<TForm> form_;
  std::unique_ptr<TMainMenu> menu_;
  std::unique_ptr<TPlayListView> view_;
  TButton *bPrev = nullptr, *bStop = nullptr, *bNext = nullptr;
  TCheckBox *bPlay = nullptr, *bPause = nullptr, *bMute = nullptr, *bShuffle = nullptr;
  TTrackBar* tbVol = nullptr;
  TTrackBar* tbPos = nullptr;
  TLabel* lblCurPos = nullptr;
  std::unique_ptr<TTimer> timer_;
  bool moving_ = false;  // dragged by its free area
  POINT mouseDownPos_{}, mouseDownFormPos_{};
  TEdit* edSearch = nullptr;
  TButton* sbFind = nullptr;
  TLabel* lbTotalDur = nullptr;
  bool closing_ = false;
  struct THintText {
    TControl* Control;
    const wchar_t* Key;
    const wchar_t* English;
  };
  std::vector<THintText> hints_;
};

}  // namespace kq
