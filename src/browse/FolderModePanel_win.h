#pragma once
// The folder mode: a small file manager in place of the playlist grid. The
// user's list is parked in "KQ.dir" while it is on; the playlist then holds
// only the file the mode plays, and the order of play comes from the
// folder shown. One panel a run.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/FolderModeHost.h"
#include "browse/FolderModeRules.h"
#include "browse/FolderWalk.h"
#include "browse/RadioFolder.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Color.h"

namespace kq {

class TComboBox;
class TEdit;
class TStripEdit;
class TPanel;
class TSplitter;
class TVirtualListBox;

enum class TFolderPanelFocus { None, FileList, FolderTree, FolderList, Filter, Drive, Edit };

class TFolderModePanel {
 public:
  static TFolderModePanel& Instance();
  void SetHost(IFolderModeHost* host) { host_ = host; }
  IFolderModeHost* Host() const { return host_; }

  bool Built() const { return built_; }
  bool On() const;
  bool Parking() const { return parking_; }
  bool Shown() const;
  TFolderPanelFocus Focus() const;
  // The window is the filter or the drive list (or a part of one).
  bool IsFilterOrDrive(HWND w) const;

  // on: enter; off: leave. Entering, or leaving unforced, first shows a
  // hidden playlist panel, and that is all when the mode was on.
  void Toggle(bool on, bool forced = true);
  void Build();
  void Show();
  void Refresh();
  void Close();  // stores the state and frees the panel (shut-down)

  void PlaySelected();
  void Next() { Step(TWalkMode::Next); }
  void Done() { Step(TWalkMode::Done); }
  void Prev() { Step(TWalkMode::Prev); }
  void GoToFolder(const std::wstring& folder, int flag);
  // The list above the files shows the folder's subfolders (on) or the drives.
  void SetSubfolderList(bool on);
  void SetDirectory(const std::wstring& folder);
  void LocateFile(const std::wstring& file);
  void DeleteSelected();
  void FilterChange(int index);
  // The first drive-box row whose letter is the text's first character; an
  // empty text the first row; nothing when none matches.
  void SelectDrive(const std::wstring& text);
  // Go to a favourite: its drive's row, the first when none is listed.
  void SelectFavoriteDrive(const std::wstring& folder);
  // The folder tree goes to the root of the drive the drive box shows.
  void OpenChosenDrive();
  // F5 in the lists: read again, then the loaded file when it is listed.
  void RefreshAndSelectPlaying();
  void ToggleFoldersPanel();
  // The boxes' widths and the playlist panel's after a size change.
  void Resize();
  // The playlist panel wide enough for the folder tree and the file list.
  void FitPlayListWidth();
  void ToggleTreeWidth();
  void FocusFiles();  // the file list takes the keys while the panel can be seen
  void FitPathPanel();
  void TypeAheadStep(int step);  // the next (1) or previous (-1) file matching the search edit  // hides the path strip, or shows it again
  void TakeShownFolder();  // command 100: the selected file becomes the played one
  void ForgetPlayed();     // a stop: the stopped file is no longer the played one
  void RadioOnOff(bool force);
  // The first address of a station file for the command line; false when none.
  bool RadioStreamUrl(const std::wstring& name, std::wstring& url);
  void RefreshColours();  // the user colours or the grid's, as chosen
  // The grid's font for the lists and boxes, its name for the edits (sized by
  // their own font), the path strip as high as the search edit; then the colours.
  void ApplyFonts();

  // The settings the folder-mode settings dialog edits; read from the
  // preferences when the panel is built (or on demand before that).
  void LoadSettings();
  TAgeColours& Ages() { return ages_; }
  std::array<TColor, 9>& UserColours() { return userColours_; }
  bool UserColoursOn = false;
  bool DriveLeft = false;
  void ShowDriveColumn(bool on);  // the drive list left of the folders
  int MinCountItemDir() const { return minCountItemDir_; }
  void SetMinCountItemDir(int rows);
  void RepaintAll();  // the file list's colours and the whole panel

  const std::wstring& Folder() const { return folder_; }
  const std::vector<std::wstring>& Files() const { return files_; }
  std::wstring SelectedFile() const;
  // For the main window's number keys: the file row, the folder tree's
  // width, and a key kept from the file list while it has the focus.
  int SelectedIndex() const;
  void SelectIndex(int row);
  int TreeWidth() const;
  void SetTreeWidth(int width);
  void KeepKeyFromFiles();
  TRadioState RadioState() const { return radio_; }
  // The marked folders of the folder-mode menu (paths with trailing backslash).
  std::vector<std::wstring> Marked;
  // Marks the shown folder and its subfolders three levels down that hold
  // files, and plays among them; with folders marked, clears the marks.
  void ToggleMarkedFolders();
  // Files queued for the playlist the mode gives back when it is left.
  void CollectAllFiles();
  void CollectSelectedFile();
  const std::vector<std::wstring>& Collected() const { return collected_; }
  // The playlist-sync switch changed from the menu while the panel lives.
  void SetSyncPL(bool on) { syncPL_ = on; }

 private:
  void Step(TWalkMode mode);
  void PlayFile(const std::wstring& file);
  void ListFolderNow(const std::wstring& folder);
  void FillDrives();
  void SelectFileRow(const std::wstring& name);
  void SelectPlaying();
  void FolderListEnter();
  void ShowDriveForm();
  void GrowFolderList(bool grow);
  void TreeEnter();
  void GoUp();
  // The file list's mask: set by the filter, the name edit and a located
  // file, kept while folders change and the list is read again.
  const std::wstring& Mask() const { return fileMask_; }
  // The chosen filter's mask with the name edit's prefix while the edit shows.
  std::wstring PrefixedMask() const;
  std::wstring RadioFolder() const;
  void StoreState();
  void Layout();
  void PlaceBoxes();
  void PlaceStrip();

  IFolderModeHost* host_ = nullptr;
  bool built_ = false, parking_ = false;
  bool buildStarted_ = false;  // built once a run, though messages run while the drives are asked
  TPanel* pAll_ = nullptr;
  TPanel* pAllV_ = nullptr;  // holds the columns
  TPanel* pnLeftDrive_ = nullptr;
  TSplitter* splitter2_ = nullptr;
  TVirtualListBox* drive2_ = nullptr;
  bool syncingDrives_ = false;
  bool movingWindow_ = false;  // Alt with the left button drags the main window
  TPanel* pnLeft_ = nullptr;
  TPanel* pnLeftTop_ = nullptr;
  TPanel* pnRight_ = nullptr;
  TPanel* pnRightBottom_ = nullptr;
  TSplitter* splitter1_ = nullptr;
  TSplitter* splitter3Top_ = nullptr;  // below the folder rows
  TComboBox* filtr1_ = nullptr;
  TComboBox* drive1_ = nullptr;
  TVirtualListBox* katalog1_ = nullptr;
  TVirtualListBox* katalog2_ = nullptr;
  TVirtualListBox* file1_ = nullptr;
  TStripEdit* edtGo_ = nullptr;
  TStripEdit* edtMask_ = nullptr;
  TEdit* edtTmp_ = nullptr;  // out of view: takes the focus while a key must not reach the file list
  TFont editFont_, boxFont_;
  TPanel* pnButton_ = nullptr;
  TPanel* pnButtonD_ = nullptr;

  std::wstring folder_;
  std::vector<std::wstring> files_;
  std::vector<TFolderItem> subs_;
  std::vector<std::wstring> treeRows_;  // full folder paths of the tree rows
  std::vector<std::wstring> drives_;    // "C:\" ...
  std::vector<std::wstring> driveRows_;  // "[C:\]  label" ...
  TFilterMasks masks_;
  std::wstring fileMask_ = L"*.*";
  TAgeColours ages_;
  std::array<TColor, 9> userColours_{};
  bool settingsLoaded_ = false;
  bool nextFolder_ = false, syncPL_ = false;
  bool folderListDrives_ = false;  // Katalog2 lists the drives instead of folders
  int minCountItemDir_ = 1;
  int savedGridRow_ = -1;
  int rememberedLeft_ = 0;
  bool folding_ = false;  // the folder column is being folded or opened
  std::wstring chosen_, played_, cover_;
  bool starting_ = false;  // the panel starts a file: the stop of the one before clears nothing
  std::vector<std::wstring> collected_;

  TRadioState radio_ = TRadioState::Never;
  bool savedMode_ = false, savedPlVisible_ = false;
  int savedState_ = 0;
  std::wstring savedFile_;
};

}  // namespace kq
