#pragma once
// The player's command line: the tokens of the process's own line, the
// switches tested on them, and the one file argument a line may carry.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class TCmdParams {
 public:
  void ParseCmdLine(std::wstring_view str);
  void Clear() { Params.clear(); }
  bool IsEmpty() const { return Params.empty(); }
  // Prefix test, case ignored: "/NEW" is also set by "/NEWS".
  bool IsParamSet(std::wstring_view name) const;
  // The text after "Name=" of the last parameter that has it; empty if none.
  std::wstring GetParamValue(std::wstring_view name) const;
  // Parameters that are neither "/" nor "-" switches.
  std::vector<std::wstring> GetFileList() const;

  std::wstring ExeName;
  std::vector<std::wstring> Params;

 private:
  std::wstring NextToken();
  std::wstring ParamStr;
};

// The name a command line asks to open, before it is checked against the
// file system: the first token (the program, however spelled) dropped as
// TCmdParams takes it, then the last quoted argument, or the whole rest when
// the line does not end with a quote. A trailing "/ADD" or "/DVD" switch is
// left out. Relative names are resolved against currentFolder (with a
// trailing backslash).
struct TCmdFileArg {
  std::wstring name;
  bool hasAdd = false;
  bool hasDvd = false;
  bool quoted = false;
};
std::optional<TCmdFileArg> ExtractCmdFileArg(std::wstring_view cmdLine, std::wstring_view currentFolder);

// The file-name part of a "/SKIN=" value that ends the line.
std::wstring GetSkinSwitchFile(std::wstring_view cmdLine);

// "file:///D:/a.mkv" -> "D:\a.mkv": every "file:///" removed and every "/"
// turned into "\" in the whole line, when the line holds one.
std::wstring FileUrlsToPaths(std::wstring_view cmdLine);

}  // namespace kq

namespace kq {

// The line a second instance hands over: its own line with a relative file
// argument made absolute against the sender's current folder (with a
// trailing backslash), so the receiver never resolves it against its own.
std::wstring HandOverCmdLine(std::wstring_view cmdLine, std::wstring_view currentFolder);

}  // namespace kq
