#include "browse/RadioFolder.h"

#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/TextTrim.h"

namespace kq {

namespace {

bool HasScheme(std::wstring_view s) { return s.find(L"://") != std::wstring_view::npos; }

}  // namespace

std::wstring StreamFromKQU(const std::vector<std::wstring>& lines) {
  if (lines.empty()) return {};
  const std::wstring first(TrimView(lines.front()));
  return HasScheme(first) ? first : std::wstring();
}

std::wstring StreamFromM3U(const std::vector<std::wstring>& lines) {
  for (const std::wstring& l : lines) {
    const std::wstring_view t = TrimView(l);
    if (!t.empty() && t.front() != L'#' && HasScheme(t)) return std::wstring(t);
  }
  return {};
}

std::wstring StreamFromPLS(const std::vector<std::wstring>& lines) {
  for (const std::wstring& l : lines) {
    const std::wstring u = UpperCase(TrimView(l));
    if (u.rfind(L"FILE1", 0) == 0 && HasScheme(l)) {
      const std::wstring_view t = TrimView(l);
      return t.size() > 6 ? std::wstring(TrimView(t.substr(6))) : std::wstring();
    }
  }
  return {};
}

std::wstring RadioStreamOf(const std::wstring& name, const std::vector<std::wstring>& lines) {
  if (HasScheme(name)) return name;
  const std::wstring low = LowerCase(name);
  if (low.find(L".m3u") != std::wstring::npos) return StreamFromM3U(lines);
  if (low.find(L".pls") != std::wstring::npos) return StreamFromPLS(lines);
  if (low.find(L".kqu") != std::wstring::npos) return StreamFromKQU(lines);
  return {};
}

std::vector<std::wstring> ReadTextLines(const std::wstring& path) {
  std::string bytes;
  std::vector<std::wstring> lines;
  if (!ReadFileBytes(path, bytes)) return lines;
  const std::wstring text = DecodeTextBytes(bytes).text;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace kq
