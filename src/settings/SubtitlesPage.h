#pragma once
// What the Subtitles page binds, and the two lists its dialogs edit: the
// folders searched for subtitle files and the preferred languages, kept as
// child elements of the preferences document.
#include <span>
#include <string>
#include <vector>

#include "settings/PageBinding.h"

namespace kq {

std::span<const TFieldBinding> SubtitlesFields();

struct TSubsEntry {
  std::wstring Text;
  bool Recursive = false;  // folders only
  bool operator==(const TSubsEntry&) const = default;
};

enum class TSubsList : std::uint8_t { Folders, Languages };

// Where a list lives: its element, one child per entry with the text in an
// attribute, and, for folders that may, the "with subfolders" attribute.
struct TPrefsListPlace {
  const wchar_t* Path;
  const wchar_t* Child;
  const wchar_t* Attr;
  const wchar_t* RecursiveAttr = nullptr;
};
bool ReadPrefsList(CXMLPrefs& prefs, const TPrefsListPlace& place, std::vector<TSubsEntry>& out);
bool WritePrefsList(CXMLPrefs& prefs, const TPrefsListPlace& place, const std::vector<TSubsEntry>& entries);

// The list's element; false when it is missing (the list then shows empty).
bool ReadSubsList(CXMLPrefs& prefs, TSubsList which, std::vector<TSubsEntry>& out);
// Replaces the element's children, keeping its own attributes; false and
// nothing written when the element is missing.
bool WriteSubsList(CXMLPrefs& prefs, TSubsList which, const std::vector<TSubsEntry>& entries);

// A folder the player can search: "." or ".\", a drive path or a path
// relative to the file.
bool SubsFolderAccepted(const std::wstring& text);
// A language text needs two characters at least.
bool SubsLanguageAccepted(const std::wstring& text);
// Removes the entry; returns the selection after it: the entry before, or
// the first when the first went (-1 when the list is empty).
int RemoveSubsEntry(std::vector<TSubsEntry>& list, int index);
// Moves the entry one place; returns its new index (unchanged when it cannot move).
int MoveSubsEntry(std::vector<TSubsEntry>& list, int index, int by);
// The texture buffer shown within its range.
int BufferSizeShown(int stored);

}  // namespace kq
