#pragma once
// Answers the common dialogs a program under test shows: message boxes and
// the system's open and save dialogs (all of the class "#32770").
#include <windows.h>

#include <string>
#include <vector>

namespace kq::test {

// A showing dialog of the process, of that caption when one is given; null
// after the time-out.
HWND WaitForDialog(DWORD pid, const std::wstring& title = {}, DWORD timeoutMs = 10000);
// Presses the dialog's button `id` (IDYES, IDNO, IDOK...); true once the
// dialog has gone, false when it has no such button or stays.
bool AnswerDialog(HWND dialog, int id, DWORD timeoutMs = 10000);
// The file-name box of a common file dialog: the edit inside its combo box.
HWND FileNameEdit(HWND dialog);
// Waits for the process's file dialog (of that caption when one is given),
// types `path` over its file name and presses Enter; true when the dialog
// took it and went. `shownTitle` gets the dialog's caption.
bool AnswerFileDialog(DWORD pid, const std::wstring& path, const std::wstring& title = {},
                      std::wstring* shownTitle = nullptr);
// The same with several files of one folder: opens `folder` first, then
// chooses `names` (bare file names) at once.
bool AnswerFileDialogMany(DWORD pid, const std::wstring& folder, const std::vector<std::wstring>& names,
                          const std::wstring& title = {});

}  // namespace kq::test
