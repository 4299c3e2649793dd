#pragma once
// Windows-only operations of the system helper on the shell: known folders,
// the folder picker, file sizes, shortcuts, the recycle bin, and a few
// questions about the system.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kq {

// True while the folder picker is open; the main window then leaves its
// stay-on-top position alone.
extern bool SelectFolderDialogIsVisible;
// Run as the picker opens: the settings window, when it keeps itself on top,
// lets the picker in front of it here.
extern std::function<void()> SelectFolderShowing;
// Run as the picker has closed: the settings window takes the top back.
extern std::function<void()> SelectFolderClosed;

// Made and freed with the system helper; only leaves its trace in the log.
class CSysFileUtilsHelper {
 public:
  CSysFileUtilsHelper();
  ~CSysFileUtilsHelper();
  CSysFileUtilsHelper(const CSysFileUtilsHelper&) = delete;
  CSysFileUtilsHelper& operator=(const CSysFileUtilsHelper&) = delete;
};

namespace TSystemHelper {

// The folder of a CSIDL, with "\Corvalyn" for the product folder, ending with
// a backslash; a lone backslash when the shell has no such folder.
std::wstring GetSpecialFolderPath(int csidl, bool productFolder);
std::wstring GetMyDocsFolder();
std::wstring GetMyMusicFolder();     // Documents when there is none
std::wstring GetMyPicturesFolder();  // Documents when there is none
std::wstring GetTempFolder();
// The folder the picker starts on: a trailing backslash removed unless the
// text is a drive root.
std::wstring PickerInitialSelection(const std::wstring& folder);
// The chosen file-system folder, or empty when cancelled.
std::wstring SelectFolder(const std::wstring& initialFolder, HWND owner = nullptr);

uint64_t GetFileSize(const std::wstring& fileName);  // 0 when absent
// The target of a shortcut with a trailing backslash; a fixed error text for
// a name not ending in ".lnk"; empty when the shell cannot read shortcuts.
std::wstring ReadLnkFile(const std::wstring& fileName);
bool DeleteFileToRecycle(const std::wstring& fileName, HWND owner = nullptr);

bool IsUserAdmin();
bool IsWin8OrAbove();
bool IsMadVRInstalled();

}  // namespace TSystemHelper
}  // namespace kq
