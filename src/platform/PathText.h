#pragma once
// Path texts as the program keeps them: Windows paths (backslashes) in both
// builds. Pure text, no file system access, except that FsPath and HostPath
// give the native build the host's spelling at the file system call.
#include <filesystem>
#include <string>
#include <string_view>

namespace kq {

// The last unit of `path` that is one of `delimiters`, or npos.
size_t LastDelimiter(std::wstring_view delimiters, std::wstring_view path);

// Path parts split at the last "\" or "/", or after a drive's colon ("C:").
std::wstring ExtractFilePath(std::wstring_view path);  // with the trailing delimiter
std::wstring ExtractFileName(std::wstring_view path);
std::wstring_view FileNamePart(std::wstring_view path);  // ExtractFileName without the copy
std::wstring ExtractFileExt(std::wstring_view path);   // with the dot
std::wstring ExtractFileDrive(std::wstring_view path);  // "C:" or "\\server\share"
// base folder + relative path with "." and ".." folded.
std::wstring ExpandFileName(std::wstring_view folder, std::wstring_view relative);
std::wstring ChangeFileExt(std::wstring_view path, std::wstring_view ext);

// A name typed for a file in a folder the program chose: a plain file name,
// with no folder part (no separator, drive or stream colon, not "." or
// ".."), no character Windows refuses in a name and no control character.
bool IsPlainFileName(std::wstring_view name);

// The path text to hand to the platform's file functions.
std::wstring HostPath(std::wstring_view path);
std::filesystem::path FsPath(std::wstring_view path);

}  // namespace kq
