/*
 * Takes a command line apart in two ways. TCmdParams cuts tokens off the front, keeps the first as
 * the program name and tests the rest as switches or files. ExtractCmdFileArg drops that same
 * first token, then reads one file name from the end of the line. HandOverCmdLine builds on it to
 * put the sender's folder before a relative name. Taking a token shortens the string it comes
 * from, so ParamStr is empty once ParseCmdLine is done.
 */
#include "core/CmdParams.h"

#include "core/StringHelpers.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

bool StartsWithNoCase(std::wstring_view s, std::wstring_view prefix) {
  return s.size() >= prefix.size() && FindNoCaseAscii(s.substr(0, prefix.size()), prefix) == 0;
}

// One token off the front of `rest`, blanks around it dropped: a quoted one
// up to its closing quote (or the end), else up to the next blank.
std::wstring TakeToken(std::wstring& rest) {
  rest = TrimBlanks(rest);
  std::wstring token;
  if (!rest.empty() && rest[0] == L'"') {
    const size_t end = rest.find(L'"', 1);
    if (end == std::wstring::npos) {
      token = rest.substr(1);
      rest.clear();
    } else {
      token = rest.substr(1, end - 1);
      rest.erase(0, end + 1);
    }
  } else {
    const size_t end = rest.find(L' ');
    token = rest.substr(0, end);
    rest.erase(0, end == std::wstring::npos ? rest.size() : end + 1);
  }
  // Trimming here as well keeps trailing blanks from yielding one more, empty parameter, because
  // ParseCmdLine loops until the rest is empty.
  rest = TrimBlanks(rest);
  return token;
}

}  // namespace

std::wstring TCmdParams::NextToken() { return TakeToken(ParamStr); }

void TCmdParams::ParseCmdLine(std::wstring_view str) {
  Clear();
  ExeName.clear();
  ParamStr = std::wstring(str);
  ExeName = NextToken();
  while (!ParamStr.empty()) Params.push_back(NextToken());
}

bool TCmdParams::IsParamSet(std::wstring_view name) const {
  for (const auto& p : Params)
    if (StartsWithNoCase(p, name)) return true;
  return false;
}

std::wstring TCmdParams::GetParamValue(std::wstring_view name) const {
  std::wstring value;
  // There is no early exit: a later match overwrites the value, and a later "/SKIN=" with nothing
  // after it resets it to empty.
  for (const auto& p : Params)
    if (StartsWithNoCase(p, name) && p.size() > name.size() && p[name.size()] == L'=')
      value = p.substr(name.size() + 1);
  return value;
}

std::vector<std::wstring> TCmdParams::GetFileList() const {
  std::vector<std::wstring> files;
  for (const auto& p : Params)
    if (p.empty() || (p[0] != L'/' && p[0] != L'-')) files.push_back(p);
  return files;
}

std::optional<TCmdFileArg> ExtractCmdFileArg(std::wstring_view cmdLine, std::wstring_view currentFolder) {
  // The program is the first token, however the starter spelled it (a short
  // path, another copy, a bare "KQ.exe").
  std::wstring text(cmdLine);
  TakeToken(text);
  if (text.empty()) return std::nullopt;

  TCmdFileArg arg;
  arg.hasAdd = text.find(L"/ADD") != std::wstring::npos;
  arg.hasDvd = text.find(L"/DVD") != std::wstring::npos;
  size_t n = text.size();
  // Cuts the blank and the four-character switch: "D:\a.mkv" /ADD has 15 characters with its
  // quotes, so n becomes 10 and text[9] is the closing quote.
  if (arg.hasAdd || arg.hasDvd) n = n >= 5 ? n - 5 : 0;
  if (n == 0) return std::nullopt;

  arg.quoted = text[n - 1] == L'"';
  // A lone quote has n at 1, where n - 2 would wrap around and the search would find that same
  // quote again.
  if (arg.quoted) {
    // The closing quote starts the name; the opening one ends it.
    const size_t open = n >= 2 ? text.rfind(L'"', n - 2) : std::wstring::npos;
    if (open == std::wstring::npos) return std::nullopt;
    arg.name = text.substr(open + 1, n - 2 - open);
  } else {
    arg.name = text.substr(0, n);
  }
  // A colon stands for a drive or a URL and a double backslash for a network path; a name with
  // neither gets the folder.
  if (arg.name.find(L':') == std::wstring::npos && arg.name.find(L"\\\\") == std::wstring::npos)
    arg.name = std::wstring(currentFolder) + arg.name;
  return arg;
}

std::wstring GetSkinSwitchFile(std::wstring_view cmdLine) {
  size_t at = std::wstring::npos;
  for (size_t from = 0;;) {
    const size_t hit = FindNoCaseAscii(cmdLine, L"/SKIN=", from);
    if (hit == std::wstring::npos) break;
    at = hit;
    from = hit + 1;
  }
  if (at == std::wstring::npos) return {};
  size_t start = at + 6;
  const size_t bs = cmdLine.rfind(L'\\');
  // A backslash before the value, as in the program's own path, must not count. In C:\KQ\KQ.exe
  // /skin=Blue.kqs the last one gives 6, below the start at 19.
  if (bs != std::wstring::npos && bs + 1 > start) start = bs + 1;
  return std::wstring(cmdLine.substr(start));
}

std::wstring FileUrlsToPaths(std::wstring_view cmdLine) {
  if (LowerCaseAscii(cmdLine).find(L"file:///") == std::wstring::npos) return std::wstring(cmdLine);
  return ReplaceAll(ReplaceAllNoCaseAscii(cmdLine, L"file:///", L""), L"/", L"\\");
}

}  // namespace kq

namespace kq {

std::wstring HandOverCmdLine(std::wstring_view cmdLine, std::wstring_view currentFolder) {
  std::wstring line(cmdLine);
  const auto arg = ExtractCmdFileArg(cmdLine, currentFolder);
  if (!arg || currentFolder.empty() || arg->name.rfind(currentFolder, 0) != 0) return line;
  const std::wstring raw = arg->name.substr(currentFolder.size());
  // Searches from the back because the file argument comes last and the same text may also occur
  // in the program's path.
  const size_t at = line.rfind(raw);
  if (at == std::wstring::npos) return line;
  return line.insert(at, currentFolder);
}

}  // namespace kq
