/*
 * Lists a folder through std::filesystem and reads identity and attributes with stat and access;
 * failures come back as empty or 0, not as exceptions.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/PathText.h"
#include "platform/Unicode.h"
#include "playlist/FolderList.h"

namespace kq {

std::vector<TFolderItem> ListFolder(const std::wstring& folder) {
  std::vector<TFolderItem> items;
  std::error_code ec;
  std::filesystem::directory_iterator it(FsPath(folder), ec), end;
  // An error while stepping ends the walk, and the items read so far are still returned.
  for (; !ec && it != end; it.increment(ec)) {
    TFolderItem item;
    item.name = Utf8ToUtf16(it->path().filename().string());
    std::error_code e2;
    // is_symlink looks at the entry itself while is_directory follows it, so a link to a folder
    // gets both flags. isSystem stays false here.
    item.isLink = it->is_symlink(e2);
    item.isFolder = it->is_directory(e2);
    items.push_back(std::move(item));
  }
  return items;
}

std::string FolderIdentity(const std::wstring& folder) {
  struct stat st {};
  // stat follows links, so a link and its target folder give the same identity.
  if (stat(FsPath(folder).c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

uint32_t FileAttributesOf(const std::wstring& path) {
  std::error_code ec;
  const auto p = FsPath(path);
  if (!std::filesystem::exists(p, ec)) return 0;
  return access(p.c_str(), W_OK) == 0 ? 32u : 33u;
}

}  // namespace kq
