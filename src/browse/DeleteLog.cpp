/*
 * Keeps the recent-folders list in an ini file and appends deleted names to a log. AddRecentFolder
 * reads the list, lets PushRecentFolder reorder it in memory and writes it back only if something
 * changed. Nothing is cached, so each call works on the file as it stands.
 */
#include "browse/DeleteLog.h"

#include <fstream>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playlist/DeleteFiles.h"

namespace kq {

namespace {

// For comparing only: "C:\Music" and "c:\music\" give the same key, while the list keeps the text
// as stored.
std::wstring Key(std::wstring f) {
  f = LowerCase(f);
  if (f.empty() || f.back() != L'\\') f += L'\\';
  return f;
}

}  // namespace

bool PushRecentFolder(std::vector<std::wstring>& list, const std::wstring& folder) {
  if (list.size() > kRecentFolders) list.resize(kRecentFolders);
  const std::wstring key = Key(folder);
  for (size_t i = 0; i < list.size(); ++i) {
    if (Key(list[i]) != key) continue;
    if (i == 0) return false;
    // Copied first, since erase destroys the element.
    const std::wstring kept = list[i];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    list.insert(list.begin(), kept);
    return true;
  }
  list.insert(list.begin(), folder);
  if (list.size() > kRecentFolders) list.resize(kRecentFolders);
  return true;
}

std::vector<std::wstring> ReadRecentFolders(const std::wstring& path) {
  IniFile ini;
  std::vector<std::wstring> list;
  if (!ini.LoadFromFile(path)) return list;
  for (int i = 0; i < kRecentFolders; ++i) {
    std::wstring v = ini.ReadString(L"Favorites", L"Path" + std::to_wstring(i));
    if (v.empty()) break;
    list.push_back(std::move(v));
  }
  return list;
}

bool WriteRecentFolders(const std::wstring& path, const std::vector<std::wstring>& list) {
  IniFile ini;
  // Loaded first so that the file's other entries survive the save; a failed load is ignored.
  ini.LoadFromFile(path);
  for (size_t i = 0; i < list.size() && i < kRecentFolders; ++i)
    ini.WriteString(L"Favorites", L"Path" + std::to_wstring(i), list[i]);
  return ini.SaveToFile(path);
}

bool AddRecentFolder(const std::wstring& path, const std::wstring& folder) {
  if (path.empty() || folder.empty()) return false;
  std::vector<std::wstring> list = ReadRecentFolders(path);
  if (!PushRecentFolder(list, folder)) return true;
  return WriteRecentFolders(path, list);
}

bool AppendDeleteLog(const std::wstring& logFile, const std::wstring& name, bool unicode) {
  if (logFile.empty()) return false;
  // Asked before the stream opens, because opening creates the file.
  const bool fresh = !FileExists(logFile);
  std::ofstream out(FsPath(logFile), std::ios::binary | std::ios::app);
  if (!out) return false;
  const std::string bytes = DeleteLogBytes(name, unicode, fresh);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace kq
