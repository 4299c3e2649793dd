#pragma once
// What the uninstaller removes, read from the "install.ini" the installer
// wrote into it: the files it installed (plain relative paths only, so
// nothing outside the install folder can be named), the folders those
// leave empty, the links, the file types and the registry entries.
// Platform-free.
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace kq::uninstall {

// The uninstaller's exit codes.
enum ExitCode : int {
  kExitOk = 0,
  kExitDeclined = 1,       // the user answered No
  kExitNoData = 2,         // no install.ini in the program, or it names no folder
  kExitWrongFolder = 3,    // the data names another folder than the one it runs from
  kExitPlayerRunning = 5,  // the running player did not close
  kExitFilesLeft = 6,      // an installed file could not be deleted
  kExitRegistry = 8,       // the uninstall entry or the install-path key stayed
};

struct PlannedLink {
  int place = -1;          // 0 desktop, 1 quick launch, 2 SendTo, 3 Start menu
  std::wstring subFolder;  // under the place's folder (Start menu only)
  std::wstring fileName;   // the link file, "Corvalyn.lnk"
  std::wstring target;     // the full path it must lead to
};

struct UninstallPlan {
  std::wstring installDir;            // absolute, with a trailing backslash
  std::vector<std::wstring> files;    // relative paths, backslash-separated
  std::vector<std::wstring> folders;  // relative, deepest first; removed when empty
  std::vector<std::wstring> extensions;
  std::vector<PlannedLink> links;
  std::wstring appName;       // the uninstall key's name
  std::wstring capsName;      // the default-programs name
  std::wstring programName;   // the associated program's file name, "KQ.exe"
  bool ask = true;             // [Uninstall] Question: ask before removing
  std::wstring font, delUrl;  // [Font] Name, [Information] DelURL
  int fontSize = 9;           // [Font] Size
};

// Empty installDir when the data names no absolute folder.
UninstallPlan MakeUninstallPlan(const IniFile& ini);

// "C:\a\b\" and "c:\A\b" are the same folder.
bool SameFolder(std::wstring a, std::wstring b);

}  // namespace kq::uninstall
