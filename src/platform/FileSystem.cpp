#include "platform/FileSystem.h"

#include <filesystem>
#include <system_error>

#include "platform/Unicode.h"

namespace kq {
namespace {

std::filesystem::path ToPath(const std::wstring& p) {
#ifdef _WIN32
  return std::filesystem::path(p);
#else
  // The native build's wchar_t holds UTF-16 units; the file system wants UTF-8.
  // Program paths keep Windows separators in both builds.
  std::wstring host = p;
  for (auto& c : host) {
    if (c == L'\\') c = L'/';
  }
  return std::filesystem::path(Utf16ToUtf8(host));
#endif
}

}  // namespace

bool FileExists(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(ToPath(path), ec);
}

bool DirectoryExists(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::is_directory(ToPath(path), ec);
}

bool ForceDirectories(const std::wstring& path) {
  std::error_code ec;
  const auto p = ToPath(path);
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (folder.empty()) return name;
  const wchar_t last = folder.back();
  if (last == L'/' || last == L'\\') return folder + name;
  return folder + kPathDelim + name;
}

std::wstring ExtractFilePath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ExtractFileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace kq
