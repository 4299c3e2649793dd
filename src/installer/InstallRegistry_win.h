#pragma once
// Where the player is installed, its uninstall entry, its shortcuts and the
// data the uninstaller carries. Windows build only.
#include <string>
#include <string_view>

namespace kq::setup {

constexpr wchar_t kProductKey[] = L"SOFTWARE\\Halvane Team\\Corvalyn\\";
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kHelpUrl[] = L"https://www.corvalyn.com/help";

// The saved install folder with a trailing backslash, or empty.
std::wstring ReadInstallPath();
bool WriteInstallPath(const std::wstring& folder);
// Removes the Path value and the product keys it leaves empty; true when no
// Path is left.
bool RemoveInstallPath();

struct UninstallEntry {
  std::wstring appName;      // the key name under Uninstall
  std::wstring appVer;
  std::wstring installDir;   // with a trailing backslash
  std::wstring uninstaller;  // full path
  std::wstring aboutUrl;
};
// Every command-like value is quoted.
bool WriteUninstallEntry(const UninstallEntry& e);
// True when the entry is gone (or was never there).
bool DeleteUninstallEntry(const std::wstring& appName);

// Adds one resource to an executable, keeping its other resources.
bool AddFileAsResource(const std::wstring& exe, const wchar_t* type, const wchar_t* name, std::string_view bytes);

// Shell folders by known-folder id; empty when the system has none.
enum class LinkPlace { Desktop, QuickLaunch, SendTo, StartMenuPrograms };
std::wstring LinkFolder(LinkPlace place);
// Writes a shell link to `target` (working folder: the target's folder).
bool CreateLink(const std::wstring& linkPath, const std::wstring& target, const std::wstring& args = L"");
// A link "<name>.lnk" to `target` in a shell folder, inside `subFolder` when
// given (made when missing); the link path, or empty when it was not written.
std::wstring CreateShortcut(const std::wstring& target, LinkPlace place, const std::wstring& subFolder,
                            const std::wstring& name, const std::wstring& arguments = L"");
std::wstring CreateProgramsShortcut(const std::wstring& subFolder, const std::wstring& target,
                                    const std::wstring& arguments, const std::wstring& name);
std::wstring CreateDesktopShortcut(const std::wstring& target, const std::wstring& arguments,
                                   const std::wstring& name);
// The path a shell link leads to; empty when it is no link.
std::wstring LinkTarget(const std::wstring& linkPath);

}  // namespace kq::setup
