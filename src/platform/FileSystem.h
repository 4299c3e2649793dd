#pragma once
// The few folder operations the platform's own services need. Paths are
// UTF-16; kPathDelim is the build's separator.
#include <string>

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
// The folder part of a path with its trailing separator (either kind), or
// empty; and the part after the last separator.
std::wstring ExtractFilePath(const std::wstring& path);
std::wstring ExtractFileName(const std::wstring& path);

}  // namespace kq
