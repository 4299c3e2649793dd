#pragma once
// The two small files the folder mode keeps: the deletion log (one quoted
// name a line, UTF-16 or the system code page) and the recent-folders list
// (section "Favorites", "Path0" the latest, at most twenty).
#include <string>
#include <vector>

namespace kq {

inline constexpr int kRecentFolders = 20;

// Puts `folder` first; a folder listed already (without regard to case,
// trailing backslash added to both) moves up keeping its stored form; the
// twenty-first drops the oldest. False when nothing changed.
bool PushRecentFolder(std::vector<std::wstring>& list, const std::wstring& folder);

// The file's list up to the first missing or empty key, and back.
std::vector<std::wstring> ReadRecentFolders(const std::wstring& path);
bool WriteRecentFolders(const std::wstring& path, const std::vector<std::wstring>& list);
// Reads, pushes and writes back; false when the file could not be written.
bool AddRecentFolder(const std::wstring& path, const std::wstring& folder);

// Appends one deletion to the log; false on any error (the caller logs it).
bool AppendDeleteLog(const std::wstring& logFile, const std::wstring& name, bool unicode);

}  // namespace kq
