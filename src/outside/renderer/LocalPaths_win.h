#pragma once
// Small questions about local paths the library asks in several places.
#include <windows.h>

#include <cstdint>
#include <string>

namespace kq {

// The folder part with its slash; empty for a bare name.
inline std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

inline bool IsFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool IsFolder(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

inline std::wstring WithSlash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

// A VobSub subtitle: its index, or its pictures' file with the index beside
// it (a ".sub" alone is a text subtitle).
inline bool IsVobSubFile(const std::wstring& path) {
  const size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring::npos || path.find_first_of(L"\\/", dot) != std::wstring::npos) return false;
  const std::wstring ext = path.substr(dot);
  if (_wcsicmp(ext.c_str(), L".idx") == 0) return true;
  return _wcsicmp(ext.c_str(), L".sub") == 0 && IsFile(path.substr(0, dot) + L".idx");
}

// 0 when it cannot be asked.
inline int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The whole file, when it is at most maxBytes long.
inline bool ReadWholeFile(const std::wstring& path, std::string& bytes, int64_t maxBytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= maxBytes;
  if (ok) {
    bytes.resize(size_t(size.QuadPart));
    DWORD read = 0;
    ok = bytes.empty() ||
         (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
  }
  CloseHandle(file);
  return ok;
}

}  // namespace kq
