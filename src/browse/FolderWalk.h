#pragma once
// The folder mode's order of play over one folder's file list: the next,
// previous or a random file, the step into the next sibling folder, and the
// set of marked folders. Folders come from a source so that the walk can be
// tried over any tree; folders are program paths with the trailing backslash.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playlist/FolderList.h"

namespace kq {

class IFolderSource {
 public:
  virtual ~IFolderSource() = default;
  virtual std::vector<TFolderItem> List(const std::wstring& folder) = 0;
  // Tells one folder from another however it is reached; empty when unknown.
  virtual std::string Identity(const std::wstring& folder) = 0;
};

// The disk through ListFolder and FolderIdentity.
IFolderSource& DiskFolders();

std::wstring WithBackslash(std::wstring_view folder);
// "C:\a\b\" -> "C:\a\"; a drive root has no parent (empty).
std::wstring ParentFolder(std::wstring_view folder);

// Files of a listing that match the mask, sorted as the file list shows them;
// the system's own files are not listed (hidden ones are).
std::vector<std::wstring> MatchingFiles(const std::vector<TFolderItem>& items, std::wstring_view mask);
// Subfolders of a listing, sorted; links are kept (they are shown) but marked.
std::vector<TFolderItem> SubFolders(const std::vector<TFolderItem>& items);

enum class TWalkMode { Next, Done, Prev, First };

// The row to play after `current` (compared without regard to case) in a
// list of names: -1 when current is not listed, files.size() when past the end.
int32_t StepRow(const std::vector<std::wstring>& files, std::wstring_view current, TWalkMode mode);

struct TWalkOptions {
  std::wstring Mask = L"*.*";
  bool Repeat = false;
  bool NextFolder = false;
  std::wstring Played;  // the played file: a row naming it is the current one too
};

struct TWalkChoice {
  std::wstring File;    // full name to play; empty when nothing plays
  bool PowerOff = false;  // the end of the folder was reached with nothing further
  bool NoRow = false;     // no row names the current (or played) file
  int32_t Entry = -1;     // the playlist entry to play instead of a file
};

// One in-order step from `currentFile` in `folder`.
TWalkChoice WalkStep(IFolderSource& src, const std::wstring& folder, const std::wstring& currentFile,
                     TWalkMode mode, const TWalkOptions& opt);

// No row names the current file and the playlist holds `count` entries (a
// station file's addresses, say): the following or preceding entry, and past
// either end of the list the row after or before `chosen`.
TWalkChoice ListStep(IFolderSource& src, const std::wstring& folder, const std::wstring& chosen, int32_t count,
                     int32_t pos, TWalkMode mode, const TWalkOptions& opt);

// The first file of the sibling folder after `folder` (under the same
// parent); empty when folder is its parent's last, the sibling has no files,
// or the sibling is the parent itself or one of its ancestors reached again
// through a link.
std::wstring NextFolderFile(IFolderSource& src, const std::wstring& folder, std::wstring_view mask);

// A random row among `count`: a hit on `selected` draws once more.
int32_t RandomRow(int32_t count, int32_t selected, const std::function<int32_t(int32_t)>& random);

// The marked set: root and its subfolders down to `depth` levels below it
// that hold at least one file under the mask. Links are not followed and a
// folder already met (by identity) is not entered again.
std::vector<std::wstring> CollectMarkedFolders(IFolderSource& src, const std::wstring& root, std::wstring_view mask,
                                               int32_t depth = 3);

}  // namespace kq
