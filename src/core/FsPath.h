#pragma once
// Program paths are Windows paths (backslashes). The native build keeps the
// same texts and turns them into host paths only at the file system call.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"  // FileExists

namespace kq {

std::filesystem::path FsPath(std::wstring_view path);
// The path text to hand to the platform's file functions.
std::wstring HostPath(std::wstring_view path);
bool DeleteFileAt(const std::wstring& path);

}  // namespace kq
