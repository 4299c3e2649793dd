#pragma once
// The items of one folder in the order the file system lists them, with
// links (symbolic links, junctions) marked so walks need not follow them.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

struct TFolderItem {
  std::wstring name;
  bool isFolder = false;
  bool isLink = false;
  bool isSystem = false;  // the system's own files (desktop.ini ...), not the user's media
};

// folder: program path with or without the trailing backslash. "." and ".."
// are not listed; an unreadable folder gives nothing.
std::vector<TFolderItem> ListFolder(const std::wstring& folder);

// What tells one folder from another however it is reached (volume and
// file index, device and inode); empty when it cannot be read.
std::string FolderIdentity(const std::wstring& folder);

// The system's attribute bits of a file (32 archive, 1 read-only, ...); 0
// when it does not exist. The native build reports 32, or 33 when the file
// cannot be written.
uint32_t FileAttributesOf(const std::wstring& path);

}  // namespace kq
