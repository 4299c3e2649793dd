#pragma once
// The decisions of the playlist grid, apart from its window: which row shows
// what, the texts and colours of a row, selection by keys and mouse, drag to
// move, delete, scrolling. The window feeds events in and draws the result.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

class TPlayList;
class TPlayEntry;

// The grid's own state; the playlist holds the entries and their flags.
struct TGridState {
  int32_t SelIndex = -1;     // focused entry
  int32_t BmkSelIndex = -1;  // focused bookmark of that entry; -1 on an entry row
  bool bMultiSelect = false;
  bool bDragging = false;
  bool bNeedResetSelection = false;
  int32_t FOriginallySelected = -1;  // anchor row of Shift selections
  int32_t MinIndex = 0, MaxIndex = 0;
  int32_t PrevCellIndex = 0;
  bool ShowBookmarks = true;
  bool BmksPlayingOnly = false;
  bool ShowNumbers = false;
  bool ShowDuration = true;
  bool FolderMode = false;  // the folder mode owns playback: deleting never stops it
  std::wstring FindKey;
  // View: first shown row, focused row, rows that fit wholly.
  int32_t TopRow = 0;
  int32_t CurRow = 0;
  int32_t VisibleRows = 1;
  // Looked up once for a paint (finding the current entry or counting every
  // bookmark walks the whole list); -2 and -1: look them up each time.
  int32_t KnownPlayPos = -2;
  int32_t KnownRowCount = -1;
};

struct TRowRef {
  int32_t E = -1;  // entry
  int32_t b = -1;  // bookmark within it; -1 for the entry's own row
  bool operator==(const TRowRef&) const = default;
};

enum class TRowColor { Text, Audio, LastPlayed, Playing, Repeat, Broken, Bookmark, BookmarkActive };

enum class TGridButton { Left, Right, Middle };
enum class TMouseResult { None, MoveWindow };

namespace PlayGrid {

// Fills and clears the looked-up values for a stretch without changes.
void Remember(TPlayList& pl, TGridState& st);
void Forget(TGridState& st);

// Rows
bool ShowsBookmarks(TPlayList& pl, const TGridState& st, int32_t e);
int32_t RowCount(TPlayList& pl, const TGridState& st);
// Rows from `first`, at most n, in one walk; rows past the end are left out.
std::vector<TRowRef> RowRefs(TPlayList& pl, const TGridState& st, int32_t first, int32_t n);
TRowRef RowToRef(TPlayList& pl, const TGridState& st, int32_t row);
int32_t EntryRow(TPlayList& pl, const TGridState& st, int32_t e);

// Texts and colours of a row
std::wstring NumberPrefix(int32_t e, int32_t count);  // "007. "
std::wstring EntryText(TPlayList& pl, const TGridState& st, int32_t e);
std::wstring DurationText(int64_t ms);  // " 1:05", " --:--"
int32_t BookmarkTitleX(int32_t b);
// playPos and loaded: the playlist's current entry and the loaded file,
// taken once per paint (finding the current entry may walk the list).
TRowColor EntryColor(TPlayList& pl, int32_t e, int32_t playPos, const std::wstring& loaded);
TRowColor BookmarkColor(TPlayList& pl, int32_t e, int32_t b, int32_t playPos, const std::wstring& loaded);
bool RowSelected(TPlayList& pl, const TRowRef& r);

// Selection
bool IsCorrectSelIndex(TPlayList& pl, const TGridState& st);
TPlayEntry* GetSelectedEntry(TPlayList& pl, const TGridState& st);
void ResetSelection(TPlayList& pl, TGridState& st);
void SelectItem(TPlayList& pl, TGridState& st, int32_t idx);
void SelectAll(TPlayList& pl, TGridState& st);
void SelectDown(TPlayList& pl, TGridState& st, bool doResetSelection, bool clearPreviouslySelected);
void SelectUp(TPlayList& pl, TGridState& st, bool doResetSelection, bool clearPreviouslySelected);
void SelectHome(TPlayList& pl, TGridState& st, bool doResetSelection);
void SelectEnd(TPlayList& pl, TGridState& st, bool doResetSelection);
// Page Up / Page Down: a page of single steps.
void SelectPage(TPlayList& pl, TGridState& st, bool down, bool doResetSelection);
void Scrolling(TPlayList& pl, TGridState& st);
// After a start: the playing entry becomes the one selected (scrolled to
// first when `scroll`, with a file loaded); any multi-selection goes.
void ShowPlayingRow(TPlayList& pl, TGridState& st, int32_t idx, bool fileLoaded, bool scroll);
int32_t FindFirst(TPlayList& pl, TGridState& st, const std::wstring& key);
int32_t FindNext(TPlayList& pl, TGridState& st);

// View
void SetTopRow(TPlayList& pl, TGridState& st, int32_t top);
void SetCurRow(TPlayList& pl, TGridState& st, int32_t row);  // scrolls it into view
void Wheel(TPlayList& pl, TGridState& st, int32_t delta);
// Before drawing: the list may have shrunk since the last look.
void Clamp(TPlayList& pl, TGridState& st);

// Mouse; row -1 is below the last row.
TMouseResult MouseDown(TPlayList& pl, TGridState& st, int32_t row, TGridButton button, bool shift, bool ctrl);
// buttonsOrKeys: a button or Shift/Ctrl/Alt is held. True when entries moved.
bool MouseMove(TPlayList& pl, TGridState& st, int32_t row, bool buttonsOrKeys);
void MouseUp(TPlayList& pl, TGridState& st, int32_t row, TGridButton button);
// Left double click on the focused row; fileExists tells whether a path is on disk.
void DblClick(TPlayList& pl, TGridState& st, bool (*fileExists)(const std::wstring&));

// Playing and editing
void PlaySelection(TPlayList& pl, TGridState& st, bool doPlaying);
bool Delete(TPlayList& pl, TGridState& st);  // true when something went
void MoveEntry(TPlayList& pl, int32_t curIndex, int32_t newIndex);
bool MoveUp(TPlayList& pl, TGridState& st);
bool MoveDown(TPlayList& pl, TGridState& st);
void Clear(TPlayList& pl, TGridState& st);

}  // namespace PlayGrid
}  // namespace kq
