/*
 * Keeps the traces of an install that lie outside its own folder: the saved path under
 * HKEY_CURRENT_USER, the uninstall entry under HKEY_LOCAL_MACHINE, a resource added to an
 * executable, and shell links. The functions share no state and report failure by false or an
 * empty string. Both shortcut helpers go through CreateShortcut, which finds the place with
 * LinkFolder and writes with CreateLink. COM must be initialised on the calling thread before a
 * link is written or read.
 */
#include "installer/InstallRegistry_win.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/FileSystem.h"
#include "platform/Registry.h"

namespace kq::setup {

// A missing key, a missing value and an empty value all give the empty string. A stored "C:\Apps"
// comes back as "C:\Apps\".
std::wstring ReadInstallPath() {
  RegistryKey k;
  std::wstring path;
  if (!k.OpenReadOnly(HKEY_CURRENT_USER, kProductKey) || !k.ReadString(L"Path", path) || path.empty()) return {};
  if (path.back() != L'\\') path += L'\\';
  return path;
}

bool WriteInstallPath(const std::wstring& folder) {
  RegistryKey k;
  if (!k.Open(HKEY_CURRENT_USER, kProductKey, true)) return false;
  std::wstring path = folder;
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return k.WriteString(L"Path", path);
}

// The inner block ends the life of k before the keys are deleted. The deeper key goes first
// because RegDeleteKeyW refuses a key that still has subkeys. Success is judged by reading the
// value back, so a Path that was never there also gives true.
bool RemoveInstallPath() {
  {
    RegistryKey k;
    if (k.Open(HKEY_CURRENT_USER, kProductKey, true)) k.DeleteValue(L"Path");
  }
  // The keys go only when nothing else of the user's is kept in them.
  for (const wchar_t* key : {L"SOFTWARE\\Halvane Team\\Corvalyn", L"SOFTWARE\\Halvane Team"})
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
  return ReadInstallPath().empty();
}

bool DeleteUninstallEntry(const std::wstring& appName) {
  const std::wstring key = std::wstring(kUninstallKey) + appName;
  if (!RegistryKey::KeyExists(HKEY_LOCAL_MACHINE, key)) return true;
  RegistryKey::DeleteKey(HKEY_LOCAL_MACHINE, key);
  return !RegistryKey::KeyExists(HKEY_LOCAL_MACHINE, key);
}

// The chain stops at the first value that fails; values written before it stay in the key.
bool WriteUninstallEntry(const UninstallEntry& e) {
  RegistryKey k;
  if (!k.Open(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey) + e.appName, true)) return false;
  // The quotes hold a path with blanks together. The icon index ",0" is added after the closing
  // quote.
  const std::wstring quoted = L"\"" + e.uninstaller + L"\"";
  return k.WriteString(L"DisplayName", L"Corvalyn " + e.appVer) && k.WriteString(L"DisplayIcon", quoted + L",0") &&
         k.WriteString(L"DisplayVersion", e.appVer) && k.WriteString(L"Publisher", L"Halvane Team") &&
         k.WriteString(L"HelpLink", kHelpUrl) && k.WriteString(L"InstallLocation", e.installDir) &&
         k.WriteString(L"URLInfoAbout", e.aboutUrl) && k.WriteString(L"Comments", kHelpUrl) &&
         k.WriteString(L"UninstallString", quoted);
}

bool AddFileAsResource(const std::wstring& exe, const wchar_t* type, const wchar_t* name, std::string_view bytes) {
  HANDLE h = BeginUpdateResourceW(exe.c_str(), FALSE);
  if (!h) return false;
  // Discarding can itself succeed, so the return below also tests ok; otherwise a failed update
  // would be reported as done.
  const BOOL ok = UpdateResourceW(h, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                  const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  // A failed update is discarded rather than committed half-done.
  return EndUpdateResourceW(h, ok ? FALSE : TRUE) && ok;
}

std::wstring LinkFolder(LinkPlace place) {
  // Indexed by the enum's value, so the order must stay that of LinkPlace, from Desktop at 0 to
  // StartMenuPrograms at 3.
  const KNOWNFOLDERID* ids[] = {&FOLDERID_Desktop, &FOLDERID_QuickLaunch, &FOLDERID_SendTo, &FOLDERID_Programs};
  PWSTR path = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(*ids[static_cast<int>(place)], KF_FLAG_CREATE, nullptr, &path)) && path)
    out = path;
  // The shell allocates the path and the caller frees it; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  return out;
}

bool CreateLink(const std::wstring& linkPath, const std::wstring& target, const std::wstring& args) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return false;
  link->SetPath(target.c_str());
  link->SetArguments(args.c_str());
  // Cuts at the last backslash: "C:\Apps\a.exe" gives "C:\Apps".
  link->SetWorkingDirectory(target.substr(0, target.find_last_of(L'\\')).c_str());
  IPersistFile* file = nullptr;
  bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
  if (ok) {
    ok = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
    file->Release();
  }
  link->Release();
  return ok;
}

std::wstring CreateShortcut(const std::wstring& target, LinkPlace place, const std::wstring& subFolder,
                            const std::wstring& name, const std::wstring& arguments) {
  std::wstring folder = LinkFolder(place);
  if (folder.empty()) return {};
  if (!subFolder.empty()) folder += L"\\" + subFolder;
  // Saving a link does not make missing folders, so they must exist before CreateLink runs.
  ForceDirectories(folder);
  const std::wstring path = folder + L"\\" + name + L".lnk";
  return CreateLink(path, target, arguments) ? path : std::wstring();
}

// The parameter order differs from CreateShortcut's. All four are strings, so swapped arguments
// would still compile.
std::wstring CreateProgramsShortcut(const std::wstring& subFolder, const std::wstring& target,
                                    const std::wstring& arguments, const std::wstring& name) {
  return CreateShortcut(target, LinkPlace::StartMenuPrograms, subFolder, name, arguments);
}

std::wstring CreateDesktopShortcut(const std::wstring& target, const std::wstring& arguments,
                                   const std::wstring& name) {
  return CreateShortcut(target, LinkPlace::Desktop, L"", name, arguments);
}

}  // namespace kq::setup

namespace kq::setup {

std::wstring LinkTarget(const std::wstring& linkPath) {
  IShellLinkW* link = nullptr;
  std::wstring out;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return out;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = L"";
    // SLGP_RAWPATH gives the path as stored, with environment variables left unexpanded.
    if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
      out = path;
    file->Release();
  }
  link->Release();
  return out;
}

}  // namespace kq::setup
