#pragma once
// The folder-mode panel's rules: the filter masks, name masks, age colours
// and the rows of the folder list above the files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "playlist/FolderList.h"

namespace kq {

struct TFilterMasks {
  std::wstring Video, Audio, Playlists;  // "*.avi;*.mkv;" ...
};

// 0 all files, 1 video, 2 audio, 3 playlists, 4 the three joined; any other "*.*". Lower case.
std::wstring AdvDirFilterMask(int32_t index, const TFilterMasks& masks);

// A name against a ";"-separated list of "*" and "?" patterns, without
// regard to case; an empty mask matches everything.
bool MatchesMask(std::wstring_view name, std::wstring_view mask);

// "*." + ext + ";" for each extension.
std::wstring MaskOfExtensions(const std::vector<std::wstring>& exts);

struct TAgeColours {
  bool On = false;
  int32_t Days[3] = {0, 0, 0};
  uint32_t Colour[3] = {0, 0, 0};
};
// The text colour of a file `ageDays` old: the first limit it is under, else `base`.
uint32_t AgeColour(const TAgeColours& c, double ageDays, uint32_t base);

// A whole number from a settings edit, clamped to lo ... hi; text that is
// no whole number counts as 0.
int32_t ClampedWholeNumber(std::wstring_view text, int32_t lo, int32_t hi);

// The nine panel colours taken from the playlist grid: the backgrounds
// (1, 3, 5, 6, 7, 9) its background, the texts (2, 4, 8) its text colour.
std::array<uint32_t, 9> UserColoursFromGrid(uint32_t background, uint32_t text);

// The playlist panel beside the folder column (widths in pixels; `Window`
// is the main window's). First the panel is cut to the window less 100,
// unless it keeps its width (the compact audio list over another skin);
// then, unless the folder column is being folded, a panel not more than
// 160 wider than the column becomes the column + 160, at most the window
// less 200.
struct TPlayListFit {
  int32_t Window = 0, PlayList = 0, Left = 0;
  bool KeepWidth = false, Folding = false;
};
int32_t FitPlayListWidth(const TPlayListFit& f);
// Folding the column away narrows the panel by its width, not below the
// playlist's minimum; opening it again widens the panel by the remembered
// width, at most to the window less 200 (a wider panel stays as it is).
int32_t FoldedPlayListWidth(int32_t playList, int32_t column, int32_t minWidth);
int32_t UnfoldedPlayListWidth(int32_t playList, int32_t column, int32_t window);

// The list above the files: the current folder, "..", then its subfolders.
std::vector<std::wstring> FolderListRows(const std::wstring& folder, const std::vector<std::wstring>& subfolders);

// The row of a type-ahead text: the first name that begins with it (upper
// case); -1 for an empty text or no match. `from` and `step` walk on for the
// arrows (step +1 below, -1 above; from excluded).
int32_t TypeAheadRow(const std::vector<std::wstring>& names, std::wstring_view text, int32_t from = -1,
                     int32_t step = 1);

// The drive row for a text: the first row whose second character (the
// letter of "[C:\]  label") is the text's first character, compared
// exactly; 0 for an empty text (when there are rows); -1 for none.
int32_t DriveRowOf(const std::vector<std::wstring>& rows, std::wstring_view text);
// The drive row a favourite folder's Go chooses: as DriveRowOf, but the
// first row when no drive matches; -1 only without rows.
int32_t FavoriteDriveRow(const std::vector<std::wstring>& rows, std::wstring_view folder);

// "PLDir.Filtr" read as text: a non-number gives 0, else clamped to the entries.
int32_t ClampFilterIndex(std::wstring_view text, int32_t entries);

// The full-screen browser's rows of a folder F (trailing backslash), as full
// paths: F + ".." first unless F is a drive root, the subfolders sorted,
// then the files in listed order whose "*" + upper-case extension occurs in
// the upper-case mask (an empty mask admits every file).
std::vector<std::wstring> BrowserRows(const std::wstring& folder, const std::vector<TFolderItem>& items,
                                      std::wstring_view mask);
// "[name]" for a folder row (the parent row too), the bare name for a file.
std::wstring BrowserRowText(const std::wstring& path, bool folder);
// The folder after entering `path` from `current`; empty when nothing changes.
std::wstring BrowserEnter(const std::wstring& current, const std::wstring& path);

}  // namespace kq
