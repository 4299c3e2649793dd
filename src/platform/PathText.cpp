#include "platform/PathText.h"

#include <vector>

#include "platform/Unicode.h"

namespace kq {

namespace {

// Where the name starts: after the last "\" or "/", else after a drive's
// colon ("C:name"). A colon further on is part of the name (a stream's port,
// or a name the system would refuse, left for the caller to clean).
size_t NameStart(std::wstring_view path) {
  const size_t p = LastDelimiter(L"\\/", path);
  if (p != std::wstring_view::npos) return p + 1;
  return path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

}  // namespace

// By hand: find_last_of calls out to the C library for every unit it
// passes, and every entry of a large list has its name and extension taken.
size_t LastDelimiter(std::wstring_view delimiters, std::wstring_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    for (const wchar_t c : delimiters) {
      if (path[i] == c) return i;
    }
  }
  return std::wstring_view::npos;
}

std::wstring ExtractFilePath(std::wstring_view path) { return std::wstring(path.substr(0, NameStart(path))); }

std::wstring ExtractFileName(std::wstring_view path) { return std::wstring(FileNamePart(path)); }

std::wstring_view FileNamePart(std::wstring_view path) { return path.substr(NameStart(path)); }

std::wstring ExtractFileExt(std::wstring_view path) {
  const std::wstring_view name = FileNamePart(path);
  const size_t p = name.rfind(L'.');
  return p == std::wstring_view::npos ? std::wstring() : std::wstring(name.substr(p));
}

std::wstring ExtractFileDrive(std::wstring_view path) {
  if (path.size() >= 2 && path[1] == L':') return std::wstring(path.substr(0, 2));
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
    size_t n = 0, i = 2;
    for (; i < path.size(); ++i) {
      if (path[i] == L'\\' && ++n == 2) break;
    }
    return std::wstring(path.substr(0, i));
  }
  return {};
}

std::wstring ExpandFileName(std::wstring_view folder, std::wstring_view relative) {
  std::wstring full(folder);
  if (!full.empty() && full.back() != L'\\') full += L'\\';
  full += relative;
  // Keep the root (drive, share or leading backslash) and fold the rest.
  std::wstring root = ExtractFileDrive(full);
  std::wstring rest = full.substr(root.size());
  const bool absolute = !rest.empty() && rest[0] == L'\\';
  std::vector<std::wstring> parts;
  size_t i = 0;
  while (i <= rest.size()) {
    size_t e = rest.find(L'\\', i);
    if (e == std::wstring::npos) e = rest.size();
    std::wstring seg = rest.substr(i, e - i);
    if (seg == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != L".") {
      parts.push_back(seg);
    }
    i = e + 1;
  }
  std::wstring out = root + (absolute ? L"\\" : L"");
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += L'\\';
    out += parts[k];
  }
  if (!full.empty() && full.back() == L'\\' && !parts.empty()) out += L'\\';
  return out;
}

std::wstring ChangeFileExt(std::wstring_view path, std::wstring_view ext) {
  const std::wstring old = ExtractFileExt(path);
  return std::wstring(path.substr(0, path.size() - old.size())) + std::wstring(ext);
}

bool IsPlainFileName(std::wstring_view name) {
  if (name.empty() || name.size() > 255 || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (c < 32 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return false;
  }
  return true;
}

std::wstring HostPath(std::wstring_view path) {
  std::wstring out(path);
  if constexpr (sizeof(wchar_t) != 2) {
    for (auto& c : out) {
      if (c == L'\\') c = L'/';
    }
  }
  return out;
}

std::filesystem::path FsPath(std::wstring_view path) {
  if constexpr (sizeof(wchar_t) == 2) {
    return std::filesystem::path(std::wstring(path));
  } else {
    // The native build's wchar_t holds UTF-16 units; the file system wants UTF-8.
    return std::filesystem::path(Utf16ToUtf8(HostPath(path)));
  }
}

}  // namespace kq
