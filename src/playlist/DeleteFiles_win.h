#pragma once
// The delete-files command of the playlist: the question (TfrmDelFiles), the
// deletion through the shell or the file system, the deletion log, and the
// message naming the files that stayed.
#include <windows.h>

#include <string>

#include "playlist/DeleteFiles.h"

namespace kq {

class TPlayGrid;

struct TDeleteFilesSettings {
  bool RecycleBin = false;  // "DeleteFilesDialog.RecycleBin"
  bool DontShow = false;    // "DeleteFilesDialog.DontShow"
  std::wstring DeleteLog;   // "Nastr.PL.HistoryDeleteFile"; empty: none
  bool LogUnicode = true;   // "Nastr.PL.HistoryUnicode"
};

// Deletes files for real; the recycle bin through the shell.
class TWinFileDeleter : public IFileDeleter {
 public:
  TWinFileDeleter(std::wstring logFile, bool logUnicode) : logFile_(std::move(logFile)), unicode_(logUnicode) {}
  bool Delete(const std::wstring& path, bool toRecycleBin, std::wstring& why) override;
  void AppendDeleteLog(const std::wstring& path) override;
  void Log(const std::wstring& line) override;
  void Wait(int32_t ms) override { Sleep(static_cast<DWORD>(ms)); }

 private:
  std::wstring logFile_;
  bool unicode_;
};

// The selected entries' files: asks unless told not to (the check boxes are
// written back into settings), deletes, names the files that stayed, and
// plays the selection when the playing file went.
void RunDeleteFiles(HWND owner, TPlayList& pl, TPlayGrid& grid, TDeleteFilesSettings& settings);
// The text of the last message about files that stayed; empty when none.
const std::wstring& LastDeleteFailures();

}  // namespace kq
