#pragma once
// The two full-screen browsers for the sofa: the file browser (media files to
// play or add) and the subtitle browser (a subtitle for the loaded media).
// Very large rows, a drive column, a path bar and big buttons; freed on
// every close, the folder kept for the next opening in the run.
#include <array>
#include <string>
#include <vector>

#include "browse/FolderModeHost.h"

namespace kq {

class TControl;
class TForm;
class TPanel;
class TVirtualListBox;

// The rows of the skin's colour strip ("Color.FOD_TV", "Color.SOD_TV").
enum TBrowserColour {
  kSelText, kFolder, kFile, kSelFocused, kSelUnfocused, kListFocused, kDrivesFocused, kList, kDrives,
  kForm, kButton, kButtonText, kButtonHot, kPathBar, kPathText, kFixed, kRemovable, kCdRom, kStripRows
};
using TBrowserColours = std::array<TColor, kStripRows>;

class TFileBrowserTV {
 public:
  // The open browser of each kind, or null.
  static TFileBrowserTV* Files();
  static TFileBrowserTV* Subtitles();
  static void Show(IFolderModeHost& host, bool subtitles);

  void OpenSelected();   // Enter, double click, Play, commands 100 and 102
  void AddToList();      // command 256 (file browser)
  void Cancel();         // Esc, Cancel, command 453
  void ItemStep(int delta);
  void DriveStep(int delta);
  std::wstring Folder() const { return folder_; }

 private:
  TFileBrowserTV(IFolderModeHost& host, bool subtitles);
  ~TFileBrowserTV();
  void Build();
  void FormKeyDown(TControl& sender, WORD key);
  void ListFolder(const std::wstring& folder, const std::wstring& selectAfter = L"");
  void Enter(const std::wstring& path);
  void FocusList(TVirtualListBox* list);
  // Every list and button in its plain colours, then `target` focused in its own.
  void FocusOn(TControl& target);
  // The mouse over a list takes the focus there, once it really moved.
  void FollowMouse(TVirtualListBox& list);
  void SelectDriveOf(const std::wstring& folder);
  void ListCurrentDrive();
  void ShowPath();
  void PlayFile(const std::wstring& file);

  IFolderModeHost& host_;
  bool subtitles_ = false;
  bool onTop_ = false;
  TForm* form_ = nullptr;
  TPanel* path_ = nullptr;
  TVirtualListBox* drives_ = nullptr;
  TVirtualListBox* list_ = nullptr;
  TPanel* play_ = nullptr;
  TPanel* cancel_ = nullptr;
  TPanel* add_ = nullptr;
  std::wstring folder_, mask_;
  std::vector<std::wstring> paths_;
  std::vector<std::wstring> driveRoots_;
  std::vector<wchar_t> driveKinds_;
  int keyCounter_ = 0;  // presses the preview has taken, the file list's call still to come
  bool fromDblClick_ = false;
  bool selectingDrive_ = false;  // the program, not the user, picks the drive row
  POINT lastMouse_{};
  TBrowserColours colours_{};
};

}  // namespace kq
