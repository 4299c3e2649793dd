#pragma once
// Moving the program's data files between the per-user folder and the
// program folder when the portable mode is switched. Each file is copied,
// the copy checked against the original, and only then is the original
// removed: a failed move leaves the original where it was.
#include <functional>
#include <string>
#include <vector>

namespace kq {

// The file operations the move needs (the disk, or a test's stand-in).
class IDataFiles {
 public:
  virtual ~IDataFiles() = default;
  virtual bool Exists(const std::wstring& path) = 0;
  virtual bool Copy(const std::wstring& from, const std::wstring& to) = 0;  // replaces `to`
  virtual bool SameContent(const std::wstring& a, const std::wstring& b) = 0;
  virtual bool Delete(const std::wstring& path) = 0;
  virtual bool CreateEmpty(const std::wstring& path) = 0;
};

// The disk through std::filesystem.
class TDiskDataFiles : public IDataFiles {
 public:
  bool Exists(const std::wstring& path) override;
  bool Copy(const std::wstring& from, const std::wstring& to) override;
  bool SameContent(const std::wstring& a, const std::wstring& b) override;
  bool Delete(const std::wstring& path) override;
  bool CreateEmpty(const std::wstring& path) override;
};

// The data files in the order they move.
const std::vector<std::wstring>& DataFileNames();

struct TDataMove {
  std::wstring From, To;        // folders, each ending with a separator
  std::wstring ProgramFolder;   // where "KQ.portable" lives
  bool ToPortable = true;
  bool MoveVideoLog = false;    // a media file is loaded
  std::function<bool()> SavePrefs;  // writes the store into From's "KQ.xml"
};

struct TDataMoveResult {
  std::vector<std::wstring> Moved, Failed;  // file names
  // The settings reached the new folder (or there were none to move); only
  // then does the mode switch: marker files written, "KQ.portable" changed.
  bool Switched = false;
};

// Copy, verify, delete for each existing data file; a file whose copy fails
// or differs stays, its half-written copy removed. "KQ.xml" moves first and
// "KQ_xml_to_del.txt" follows only its verified copy; when the settings do
// not move, no other file is touched and "KQ.portable" is left as it was.
TDataMoveResult MoveDataFiles(IDataFiles& files, const TDataMove& move);

}  // namespace kq
