#pragma once
// The delete-files command of the playlist: the question (TfrmDelFiles), the
// deletion through the shell or the file system, the deletion log, and the
// message naming the files that stayed.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "playlist/DeleteFiles.h"

namespace kq {

class TPlayGrid;
class TForm;
class TLabel;
class TCheckBox;
class TButton;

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

// TfrmDelFiles: the question before the selected entries' files go, and
// the deletion itself.
class TfrmDelFiles {
 public:
  TfrmDelFiles(HWND owner, TPlayList& pl, TPlayGrid& grid, TDeleteFilesSettings& settings);
  ~TfrmDelFiles();
  TfrmDelFiles(const TfrmDelFiles&) = delete;
  TfrmDelFiles& operator=(const TfrmDelFiles&) = delete;

  bool FormCreate();
  void PrepareFiles(const std::vector<std::wstring>& files);
  // Modal; true when OK was pressed.
  bool ShowModal();
  // Deletes, names the files that stayed, and plays the selection when the
  // playing file went.
  void DeleteFiles();

 private:
  void FormShow();
  void FormDestroy();
  void TntFormKeyDown(WORD& key);
  void btnOkClick();
  void btCancelClick();
  std::wstring Tr(const wchar_t* key, const wchar_t* english) const;

  HWND owner_;
  TPlayList& pl_;
  TPlayGrid& grid_;
  TDeleteFilesSettings& settings_;
  std::vector<std::wstring> Fls;
  std::unique_ptr<TForm> form_;
  TLabel* lblAttent = nullptr;
  TLabel *lbl1 = nullptr, *lbl2 = nullptr, *lbl3 = nullptr, *lbl4 = nullptr, *lbldots = nullptr;
  TCheckBox* cbDeleteToRecycleBin = nullptr;
  TCheckBox* cbDontShowAgain = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;
};

// Command 259: the selected entries' files, asked for unless told not to
// (the check boxes are written back into settings).
void RunDeleteFiles(HWND owner, TPlayList& pl, TPlayGrid& grid, TDeleteFilesSettings& settings);
// The text of the last message about files that stayed; empty when none.
const std::wstring& LastDeleteFailures();

}  // namespace kq
