#pragma once
// Registering one file extension for the player: the ProgID "KQV4.<ext>"
// with a quoted open command, the extension keys, the default-programs
// capabilities and the per-user choice, in the layout the player's own
// association writer uses (platform/FileTypeLayout.h). Whatever the user had
// chosen before is kept in "KQ_Backup" beside the value it replaces, so the
// association can be undone. Windows build only.
#include <functional>
#include <string>

namespace kq::setup {

struct FileTypeRegistration {
  std::wstring ext;          // without the dot
  std::wstring typeName;     // the ProgID's description
  std::wstring exePath;      // the program, unquoted
  std::wstring iconPath;     // the icon file, unquoted
  int iconIndex = 0;
  std::wstring appName = L"KQ";  // the default-programs name
  std::wstring description;
};

// Every step is tried; a failing one is skipped (reported through `onError`
// with its step number) and the next runs.
void RegisterFileType(const FileTypeRegistration& r, const std::function<void(int step)>& onError = {});

// RegisterFileType with its fields as separate arguments.
void RegisterFileTypeArgs(const std::wstring& ext, const std::wstring& typeName, const std::wstring& exePath,
                          int iconIndex, const std::wstring& appName, const std::wstring& description,
                          const std::wstring& iconPath);

// Undoes RegisterFileType for the uninstaller: every value it set that still
// names the player gets back what it held before (from "KQ_Backup"), the
// ProgIDs go. `programName` is the program's file name, "KQ.exe".
void UnregisterFileType(const std::wstring& ext, const std::wstring& programName, const std::wstring& appName);
// Removes the default-programs registration of `appName`.
void UnregisterApplication(const std::wstring& appName);

}  // namespace kq::setup
