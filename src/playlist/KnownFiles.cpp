#include "playlist/KnownFiles.h"

#include "platform/TextCase.h"
#include "playlist/FolderList.h"

namespace kq {

const TKnownFiles::TNames& TKnownFiles::Names(const std::wstring& folder) {
  const std::wstring key = LowerCase(folder);
  if (auto it = folders_.find(key); it != folders_.end()) return it->second;
  TNames names;
  const size_t cut = folder.find_last_of(L"\\/");
  bool list = true;
  // Below a drive's root: the parent's listing says whether it is there.
  // Not on a share: a server's shares are not listed as folders.
  const bool share = folder.size() > 1 && folder[0] == L'\\' && folder[1] == L'\\';
  if (!share && cut != std::wstring::npos && cut > 2 && cut + 1 < folder.size()) {
    const TNames& parent = Names(folder.substr(0, cut));
    const auto it = parent.find(LowerCase(folder.substr(cut + 1)));
    list = it != parent.end() && it->second;
  }
  if (list) {
    // "C:" alone would name the drive's current folder.
    const bool drive = folder.size() == 2 && folder[1] == L':';
    for (const TFolderItem& item : ListFolder(drive ? folder + L"\\" : folder))
      names.emplace(LowerCase(item.name), item.isFolder);
  }
  return folders_.emplace(key, std::move(names)).first->second;
}

bool TKnownFiles::Exists(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos || cut + 1 >= path.size()) return false;
  const TNames& names = Names(path.substr(0, cut));
  const auto it = names.find(LowerCase(path.substr(cut + 1)));
  return it != names.end() && !it->second;
}

}  // namespace kq
