/*
 * Makes folders and removes them through plain Win32 calls. One routine fills in the missing
 * levels of a path, one makes a randomly named folder below the temporary path, and one empties
 * and removes a tree by calling itself. They share no state and report failure by false or an
 * empty string.
 */
#include "installer/WorkFolder_win.h"

#include <windows.h>
#include <bcrypt.h>

#include "platform/FileSystem.h"

namespace kq::setup {

bool ForceDirPath(const std::wstring& path) {
  // Level by level down the path; a share's server and name are not levels.
  const std::wstring p = path.empty() || path.back() == L'\\' ? path : path + L'\\';
  size_t from = 0;
  if (p.rfind(L"\\\\", 0) == 0) {
    from = p.find(L'\\', 2);
    from = from == std::wstring::npos ? p.size() : p.find(L'\\', from + 1);
    if (from == std::wstring::npos) return false;
  }
  for (size_t i = p.find(L'\\', from + 1); i != std::wstring::npos; i = p.find(L'\\', i + 1)) {
    const std::wstring level = p.substr(0, i);
    if (level.empty() || level.back() == L':' || DirectoryExists(level)) continue;
    // A level that appeared since the check is no failure; the final check still catches a plain
    // file at the last level.
    if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return DirectoryExists(p.substr(0, p.size() - 1));
}

std::wstring CreateWorkFolder() {
  wchar_t tmp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, tmp);
  if (n == 0 || n > MAX_PATH) return {};
  wchar_t longPath[32768];
  n = GetLongPathNameW(tmp, longPath, 32768);
  std::wstring base = n && n < 32768 ? std::wstring(longPath, n) : std::wstring(tmp);
  if (base.back() != L'\\') base += L'\\';
  for (int attempt = 0; attempt < 16; ++attempt) {
    uint64_t r = 0;
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&r), sizeof r, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
      return {};
    // 64 random bits: nobody can guess the name before the folder exists.
    wchar_t name[40];
    swprintf(name, 40, L"KQ_QNINS_%016llx", static_cast<unsigned long long>(r));
    const std::wstring path = base + name;
    // Fails for a name that exists already (folder, file or link): only a
    // folder we made ourselves is used.
    if (CreateDirectoryW(path.c_str(), nullptr)) return path + L"\\";
    // Only a name clash earns another try; other errors would just repeat.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

bool DeleteDirTree(const std::wstring& folder) {
  std::wstring dir = folder;
  while (!dir.empty() && dir.back() == L'\\') dir.pop_back();
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  bool ok = true;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = dir + L"\\" + name;
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // The recursive call stands before ok, so an earlier failure doesn't stop the remaining
        // entries from being deleted.
        ok = DeleteDirTree(path) && ok;
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        // A directory link comes here too: DeleteFileW refuses it and RemoveDirectoryW takes away
        // the link, leaving its target's contents alone.
        ok = (DeleteFileW(path.c_str()) || RemoveDirectoryW(path.c_str())) && ok;
      }
    } while (FindNextFileW(h, &fd));
    // An open search handle can keep the folder itself from being removed.
    FindClose(h);
  }
  return RemoveDirectoryW(dir.c_str()) && ok;
}

}  // namespace kq::setup
