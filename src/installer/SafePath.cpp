#include "installer/SafePath.h"

namespace kq::setup {

std::optional<std::wstring> SafeRelativePath(std::wstring_view name, wchar_t sep) {
  // "\\\\server\\share", "//x" and "C:..." are absolute forms the callers
  // would otherwise join as if relative.
  if (name.size() >= 2 && (name[0] == L'\\' || name[0] == L'/') && (name[1] == L'\\' || name[1] == L'/'))
    return std::nullopt;
  std::wstring out;
  size_t i = 0;
  while (i <= name.size()) {
    size_t j = i;
    while (j < name.size() && name[j] != L'\\' && name[j] != L'/') ++j;
    std::wstring_view part = name.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == L".") continue;
    if (part == L"..") return std::nullopt;
    for (wchar_t c : part) {
      if (c == L':' || c < 0x20) return std::nullopt;
    }
    // Windows drops trailing dots and blanks: "..." or ". ." would mean "..".
    const size_t keep = part.find_last_not_of(L". ");
    if (keep == std::wstring_view::npos) return std::nullopt;
    if (!out.empty()) out += sep;
    out.append(part);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace kq::setup
