#pragma once
// Favourite folders: the open dialog's "KQ.favorites" (name|path lines) and
// the twenty-slot favourites files ("Favorite.ini", "*.FAV").
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace kq {

// Field n (from 1) of an item text split by "|"; empty past the last one.
std::wstring ItemField(const std::wstring& text, int n);

// The last component of a folder path; empty for a drive root.
std::wstring FolderDisplayName(const std::wstring& folder);

class TFavoriteList {
 public:
  void LoadText(const std::wstring& text, TextEncoding encoding = TextEncoding::Ansi);
  std::wstring SaveText() const;
  TextEncoding Encoding() const { return encoding_; }

  // The lines as read, damaged ones included (they are written back).
  const std::vector<std::wstring>& Lines() const { return lines_; }
  // Indexes of the lines shown: those whose second field is a folder path.
  std::vector<int> Shown() const;
  // Appends "name|folder" unless a line already holds the folder; false then.
  bool Add(const std::wstring& folder);
  void Delete(int line);
  // First shown line whose path equals `folder` without regard to case, or -1.
  int Find(const std::wstring& folder) const;

 private:
  std::vector<std::wstring> lines_;
  TextEncoding encoding_ = TextEncoding::Ansi;
};

// The favourites list's rows: two lines of text, at least 40 high, or the
// picture's height + 8 when pictures are more than twice the text's height.
int SimpListItemHeight(int textHeight, int imageHeight, bool hasImages);
// The picture of row `index`: the row number, or with `extractIndex` the
// number in the text's third field; -1 for none.
int SimpListImageIndex(int index, int imageCount, bool extractIndex, const std::wstring& text);

// Slot files: section "Favorites", keys "Path0" … "Path19".
constexpr int kFavoriteSlots = 20;
std::vector<std::wstring> ReadFavoriteSlots(const std::wstring& iniText);
// Writes the slots into `iniText` (other sections and keys are kept).
std::wstring WriteFavoriteSlots(const std::wstring& iniText, const std::vector<std::wstring>& slots);
// The slot holding `folder` (the last when several do; -1 for none). Case
// counts; a trailing backslash on either side does not.
int FavoriteSlotOfFolder(const std::vector<std::wstring>& slots, const std::wstring& folder);
// The slot that a digit key picks: 1-9 → 0-8, 0 → 9; with Ctrl 10 more. -1 for other keys.
int FavoriteSlotForDigit(wchar_t digit, bool ctrl);

}  // namespace kq
