#pragma once
// The menus built from the playlist and the playing medium (the builders
// are TMenuBuilder's, PlaylistSubmenus.cpp): the playlist menu with its
// saved playlists, the navigation submenu and the two subtitle lists.
#include <string>
#include <vector>

namespace kq {

// The saved playlists in their order: the latest one first when it lies
// outside the settings folder, then the ".kqp" files of that folder.
std::vector<std::wstring> PlaylistFileList(const std::wstring& latest, const std::wstring& prefsDir,
                                           const std::vector<std::wstring>& folderFiles);

}  // namespace kq
