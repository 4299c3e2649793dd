/*
 * Turns Windows path texts into host paths, choosing at compile time by the size of wchar_t.
 */
#include "core/FsPath.h"

#include "platform/Unicode.h"

namespace kq {

std::wstring HostPath(std::wstring_view path) {
  std::wstring out(path);
  if constexpr (sizeof(wchar_t) != 2) {
    for (auto& c : out) {
      if (c == L'\\') c = L'/';
    }
  }
  return out;
}

std::filesystem::path FsPath(std::wstring_view path) {
  if constexpr (sizeof(wchar_t) == 2) {
    return std::filesystem::path(std::wstring(path));
  } else {
    return std::filesystem::path(Utf16ToUtf8(HostPath(path)));
  }
}

bool DeleteFileAt(const std::wstring& path) {
  // With an error code, remove does not throw; a missing file and a failed removal both give
  // false.
  std::error_code ec;
  return std::filesystem::remove(FsPath(path), ec);
}

}  // namespace kq
