/*
 * Answers the folder questions with Win32 calls, turning their failures into an empty list, an
 * empty text or 0. Two small owners close the handles on each way out, including the early
 * returns.
 */
#include <windows.h>

#include <string>

#include "playlist/FolderList.h"

namespace kq {
namespace {

// Search handles must be closed with FindClose and file handles with CloseHandle, hence two
// separate types. Copying is deleted because two owners would close the same handle twice.
class FindHandle {
 public:
  explicit FindHandle(HANDLE h) : h_(h) {}
  ~FindHandle() {
    if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

class FileHandle {
 public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

}  // namespace

std::vector<TFolderItem> ListFolder(const std::wstring& folder) {
  std::vector<TFolderItem> items;
  std::wstring pattern = folder;
  // Without the backslash "C:\v" would become "C:\v*" and match its siblings that start with v
  // instead of its contents.
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW fd{};
  FindHandle h(FindFirstFileW(pattern.c_str(), &fd));
  if (h.get() == INVALID_HANDLE_VALUE) return items;
  do {
    const std::wstring name = fd.cFileName;
    // In a do-while loop continue jumps to the condition, so FindNextFileW still advances.
    if (name == L"." || name == L"..") continue;
    TFolderItem item;
    item.name = name;
    item.isFolder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Junctions and symbolic links are reparse points.
    item.isLink = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    item.isSystem = (fd.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    items.push_back(std::move(item));
  } while (FindNextFileW(h.get(), &fd));
  return items;
}

std::string FolderIdentity(const std::wstring& folder) {
  // Access 0 is enough to query the file information, and a folder can be opened only with
  // FILE_FLAG_BACKUP_SEMANTICS. Reparse points are followed, so a junction reports its target's
  // identity.
  FileHandle h(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (h.get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h.get(), &info)) return {};
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
         std::to_string(info.nFileIndexLow);
}

uint32_t FileAttributesOf(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set and would otherwise read as a file with every
  // attribute.
  return a == INVALID_FILE_ATTRIBUTES ? 0u : static_cast<uint32_t>(a);
}

}  // namespace kq
