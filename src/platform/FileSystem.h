#pragma once
// The file and folder operations over program paths (platform/PathText.h
// holds the path texts). Paths are UTF-16; kPathDelim is the build's separator.
#include <filesystem>
#include <string>
#include <string_view>

namespace kq {

#ifdef _WIN32
constexpr wchar_t kPathDelim = L'\\';
#else
constexpr wchar_t kPathDelim = L'/';
#endif

bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool ForceDirectories(const std::wstring& path);
// `folder` with exactly one separator before `name`.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
bool DeleteFileAt(const std::wstring& path);
// DirectoryExists, false at once for an empty name or one with a NUL.
bool DirectoryExistsAt(const std::wstring& path);
// The last part of a listed path, UTF-16 in both builds.
std::wstring LeafName(const std::filesystem::path& p);
// folder + the name of its entry that matches `name` without regard to case,
// as Windows finds files; empty when there is none.
std::wstring FindNoCase(const std::wstring& folder, std::wstring_view name);

}  // namespace kq
