#pragma once
// TfrmHistory: the viewing history as a table with filters, sections,
// sorting by header and actions on the selected records.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playlist/HistoryRules.h"

namespace kq {

class CXMLPrefs;
class TPlayList;
struct TPlayEntry;
class TPlayListHost;
class TForm;
class TEdit;
class TComboBox;
class TButton;
class TPopupMenu;
class TMenuItem;
class THistoryGrid;
class TfrmHistorySettings;
struct THistorySettings;

// The main window's settings the history window reads and changes in place.
struct THistoryShared {
  std::wstring* RazdelText = nullptr;  // seven names
  int32_t* RazdelFilter = nullptr;     // seven, 1 shown, -1 hidden
  uint8_t* SortTyp = nullptr;
  int32_t* PlayTimeHistory = nullptr;  // seconds
  std::wstring HistoryFile, HistoryDetFile;
  // The history feed's rules for new records; the settings dialog's Close sets them.
  THistorySettings* Recording = nullptr;
  // A playlist entry's media id, made and kept in the per-file settings when new.
  std::function<std::wstring(TPlayEntry&)> MediaIdOf;
  // Gives the window the dialogs' hint colours while it is active.
  std::function<void(TForm&)> DialogHints;
};

// The table's rows `height` pixels high; the detail dialog's rows follow it.
void SetHistoryRowHeight(HWND list, int height);

class TfrmHistory {
 public:
  TfrmHistory(TPlayList& pl, TPlayListHost& host, CXMLPrefs& prefs, const THistoryShared& shared);
  ~TfrmHistory();
  // Modal until closed; brought forward when already showing.
  void ShowModal(HWND owner, bool ascending, int sortType);
  HWND Handle() const;

  // Also used by the settings dialog.
  void LoadInfo(int sortType);
  void ReloadInfo();
  // The table drawn again after a change of `Look`.
  void RefreshLook();
  // The settings' defaults: designed column widths, every filter empty and on.
  void DefaultLayout();
  // "History.HFontSize" and "History.HFontBold" on the table.
  void ApplyFont();
  void SetAscending(bool ascending) { ascending_ = ascending; }
  THistoryLook Look;
  std::array<std::wstring, kHistoryFilterKinds> FilterValues() const { return filters_.Values; }

 private:
  bool FormCreate(HWND owner);
  void FormActivate();
  void UpdateTexts();
  void FormClose();
  void FormKeyDown(WORD& key);
  void ReadLook();
  void HeaderClick(int column);
  void CaptionInfoH();
  void CaptionEntries();
  void FilterKindChange();
  void ApplyFilter();
  std::vector<int> SelectedRows() const;
  const THistoryRecord* Current() const;
  std::wstring CurrentPath() const;
  void SelectHash(const std::wstring& hash);
  std::wstring Tr(const wchar_t* key, const wchar_t* english) const;

  // Record actions.
  void NPlayFileClick();
  void NSeekClick();
  void NDeleteClick();
  void NDeleteAllClick();
  void NDelRecDelFileClick();
  void NMoveClick(int section);
  void NRenameClick();
  void NShowWinPatchClick();
  void NSelectPatchAdvDirClick();
  void FolderColumnClick();
  void NDetHistoryClick();
  void NToPLClick();
  void NInPLClick();
  void NColFPatchClick(int column);
  void NDeleteFileClick();
  void BSetingsClick();
  void PAddPopup(POINT at);
  void PDelPopup(POINT at);
  void PMFilterPopup(POINT at);
  void SGPopup(POINT at);
  void AddRecordItems(TMenuItem& root);
  void AddSectionItems(TMenuItem& root);
  void AddMoveItems(TMenuItem& root);
  void AddDeleteItems(TMenuItem& root);
  void PEnableFilterPopup(POINT at);
  void SetAllFilters(bool on);
  void GoToRow(bool last);
  // The table's cell cursor and the comment column's editing.
  void SGSelectCell(int column);
  void MoveColumn(int step);
  void BeginEdit(const std::wstring* typed);
  void EndEdit(bool keep);
  void SaveComments();
  bool Editing() const { return editRow_ >= 0; }
  void PlayPath(const std::wstring& path);

  friend class THistoryGrid;
  TPlayList& pl_;
  TPlayListHost& host_;
  CXMLPrefs& prefs_;
  THistoryShared shared_;
  std::unique_ptr<TForm> form_;
  THistoryGrid* SG = nullptr;
  TComboBox* cbTypFilter = nullptr;
  TEdit* EFiltr = nullptr;
  TButton *BFilter = nullptr, *BAdd = nullptr, *BDel = nullptr, *BSetings = nullptr;
  TButton *BFirst = nullptr, *BLast = nullptr;
  std::unique_ptr<TPopupMenu> menu_;
  std::unique_ptr<TfrmHistorySettings> settings_;
  std::vector<THistoryRecord> records_;
  THistoryFilters filters_;
  std::array<int32_t, 13> widths_{};  // columns 1..12 (0 unused)
  std::wstring columnsVisible_;
  TEdit* editor_ = nullptr;  // over the comment cell while editing
  int col_ = 3;               // the cell cursor's column
  int editRow_ = -1;
  bool commentsEdited_ = false;
  bool ascending_ = true;
  bool activated_ = false;
  bool emptyRow_ = false;  // a history file without records: one empty row
  int typFilter_ = 1;
  int fontSize_ = 10;      // points, for the header's layout
  HFONT font_ = nullptr;  // the table's, the filter's and the kind list's
};

}  // namespace kq
