#pragma once
// The run's private work folder in the user's temporary folder: a random
// name that must be new (an existing folder of that name is never reused),
// removed with everything in it at the end. Windows build only.
#include <string>

namespace kq::setup {

// The new folder's long path with a trailing backslash, or empty.
std::wstring CreateWorkFolder();
// Creates every missing level of `path`; true when all of them exist.
bool ForceDirPath(const std::wstring& path);
// Deletes the folder with all files and sub-folders; true when it is gone.
bool DeleteDirTree(const std::wstring& folder);

}  // namespace kq::setup
