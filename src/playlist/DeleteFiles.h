#pragma once
// Deleting the selected entries' files from disk: the names the question
// shows, and the deletion itself with the playing file stopped first.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

class TPlayList;
struct TGridState;

// The labels of the question: up to three names, the dots and the last.
struct TDeleteLabels {
  std::wstring lbl1, lbl2, lbl3, lbl4, lbldots;
};
TDeleteLabels DeleteLabels(const std::vector<std::wstring>& paths);

// What deleting touches outside the playlist.
struct IFileDeleter {
  virtual ~IFileDeleter() = default;
  // Removes the file (to the recycle bin when asked); false with the reason
  // the system gave when it is still there.
  virtual bool Delete(const std::wstring& path, bool toRecycleBin, std::wstring& why) = 0;
  virtual void AppendDeleteLog(const std::wstring& path) = 0;
  virtual void Log(const std::wstring& line) = 0;
  virtual void Wait(int32_t ms) = 0;
};

struct TDeleteFailure {
  std::wstring Path, Why;
};
struct TDeleteResult {
  bool PlayingDeleted = false;
  std::vector<TDeleteFailure> Failed;  // their entries stay in the playlist
};

struct TDeleteOptions {
  bool ToRecycleBin = false;
  bool LogDeletions = false;  // a deletion log is set
};

// Deletes the files, removes the entries of those that went, moves the
// grid's focus to the first one's place and, when the playing file went and
// entries remain, asks the caller to play the selection (PlayingDeleted).
TDeleteResult DeleteFiles(TPlayList& pl, TGridState& grid, const std::vector<std::wstring>& paths,
                          const TDeleteOptions& options, IFileDeleter& fs);

// The paths of the entries whose Selected is set.
std::vector<std::wstring> SelectedPaths(TPlayList& pl);

// One line of the deletion log: UTF-16 LE (the byte-order mark first when the
// file is new) or the system code page.
std::string DeleteLogBytes(const std::wstring& path, bool unicode, bool newFile);

}  // namespace kq
