// Native build: the parts of the string helpers that ask the system.
#include <filesystem>

#include "core/StringHelpers.h"
#include "platform/PathText.h"

namespace kq {

wchar_t LocaleDecimalSeparator() { return L'.'; }

bool DeleteDirectoryTree(const std::wstring& folder) {
  std::error_code ec;
  const auto path = FsPath(folder);
  if (!std::filesystem::is_directory(path, ec)) return false;
  std::filesystem::remove_all(path, ec);
  return !ec;
}

}  // namespace kq
