#pragma once
// Folders the core works with, each ending with a backslash.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "core/VersionInfo.h"
#include "platform/PathText.h"

namespace kq {

inline std::wstring WithBackslash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

inline std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &raw))) folder = raw;
  CoTaskMemFree(raw);
  return WithBackslash(folder);
}

// The product folder under the user's local application data.
inline std::wstring LocalProductFolder() { return KnownFolder(FOLDERID_LocalAppData) + kProductName + L"\\"; }

inline bool CreateFolder(const std::wstring& folder) {
  std::error_code ec;
  std::filesystem::create_directories(FsPath(folder), ec);
  return !ec;
}

inline bool FolderExists(const std::wstring& folder) {
  const DWORD a = GetFileAttributesW(folder.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kq
