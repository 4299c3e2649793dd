/*
 * Finds the first stream address in a station or playlist file. RadioStreamOf decides from the
 * name whether a file is opened at all; ReadLogged then loads its lines and hands them to one of
 * the StreamFrom parsers, which touch neither disk nor log. An empty string means no address at
 * every level.
 */
#include "browse/RadioFolder.h"

#include "core/Log.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/TextTrim.h"

namespace kq {

namespace {

bool HasScheme(std::wstring_view s) { return s.find(L"://") != std::wstring_view::npos; }

}  // namespace

// Only the first line counts: if it is blank or has no "://", later lines are not tried.
std::wstring StreamFromKQU(const std::vector<std::wstring>& lines) {
  if (lines.empty()) return {};
  const std::wstring first(TrimView(lines.front()));
  return HasScheme(first) ? first : std::wstring();
}

std::wstring StreamFromM3U(const std::vector<std::wstring>& lines) {
  for (const std::wstring& l : lines) {
    const std::wstring_view t = TrimView(l);
    // The text is trimmed before the '#' test, so an indented comment holding an address is
    // skipped too, as are local paths.
    if (!t.empty() && t.front() != L'#' && HasScheme(t)) return std::wstring(t);
  }
  return {};
}

std::wstring StreamFromPLS(const std::vector<std::wstring>& lines) {
  for (const std::wstring& l : lines) {
    // Upper case serves the key test only; the address is cut from the original line and keeps its
    // case.
    const std::wstring u = UpperCase(TrimView(l));
    if (u.rfind(L"FILE1", 0) == 0 && HasScheme(l)) {
      const std::wstring_view t = TrimView(l);
      return t.size() > 6 ? std::wstring(TrimView(t.substr(6))) : std::wstring();
    }
  }
  return {};
}

namespace {

std::wstring ReadLogged(const std::wstring& path, const wchar_t* kind,
                        std::wstring (*reader)(const std::vector<std::wstring>&)) {
  LogWrite(std::wstring(L"+GetFrom") + kind + L"(" + path + L")");
  const std::vector<std::wstring> lines = ReadTextLines(path);
  // An unreadable file and an empty one look alike here; lines without an address are not logged
  // as wrong.
  if (lines.empty()) LogWrite(std::wstring(L"Wrong ") + kind + L"!");
  const std::wstring url = lines.empty() ? std::wstring() : reader(lines);
  LogWrite(std::wstring(L"-GetFrom") + kind);
  return url;
}

}  // namespace

std::wstring GetFromKQU(const std::wstring& path) { return ReadLogged(path, L"KQU", &StreamFromKQU); }
std::wstring GetFromM3U(const std::wstring& path) { return ReadLogged(path, L"M3U", &StreamFromM3U); }
std::wstring GetFromPLS(const std::wstring& path) { return ReadLogged(path, L"PLS", &StreamFromPLS); }

std::wstring RadioStreamOf(const std::wstring& name) {
  if (HasScheme(name)) return name;
  const std::wstring low = LowerCase(name);
  if (low.find(L".m3u") != std::wstring::npos) return GetFromM3U(name);
  if (low.find(L".pls") != std::wstring::npos) return GetFromPLS(name);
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
    // A CR LF pair is one break; without this step its LF would add an empty line. "a\r\n\r\nb"
    // gives "a", "" and "b".
    if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace kq
