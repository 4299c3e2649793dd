/*
 * Answers questions about files and folders and makes simple changes through std::filesystem, with
 * program paths converted by FsPath on the way in. Failures go into a local error_code and come
 * back as false or an empty string, so a caller learns that something failed but not why. Nothing
 * is kept between calls.
 */
#include "platform/FileSystem.h"

#include <filesystem>
#include <system_error>

#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"

namespace kq {

bool FileExists(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(FsPath(path), ec);
}

bool DirectoryExists(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::is_directory(FsPath(path), ec);
}

bool ForceDirectories(const std::wstring& path) {
  std::error_code ec;
  const auto p = FsPath(path);
  std::filesystem::create_directories(p, ec);
  // create_directories returns false for a folder that was already there, so the result comes from
  // looking again.
  return std::filesystem::is_directory(p, ec);
}

// Either slash counts as a separator in both builds: "a/" and "b" give "a/b". An empty folder
// gives the bare name, not a path from the root.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty()) return name;
  const wchar_t last = folder.back();
  if (last == L'/' || last == L'\\') return folder + name;
  return folder + kPathDelim + name;
}

bool DeleteFileAt(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::remove(FsPath(path), ec);
}

bool DirectoryExistsAt(const std::wstring& path) {
  return !path.empty() && path.find(L'\0') == std::wstring::npos && DirectoryExists(path);
}

std::wstring LeafName(const std::filesystem::path& p) {
  // A two-byte wchar_t already holds UTF-16; otherwise the name's bytes are taken as UTF-8 and
  // converted.
  if constexpr (sizeof(wchar_t) == 2) {
    return p.filename().wstring();
  } else {
    return Utf8ToUtf16(p.filename().string());
  }
}

// `folder` must end with a separator, since the found name is appended directly. If several
// entries differ only in case, the first one listed wins.
std::wstring FindNoCase(const std::wstring& folder, std::wstring_view name) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::wstring leaf = LeafName(it->path());
    if (SameText(leaf, name)) return folder + leaf;
  }
  return {};
}

}  // namespace kq
