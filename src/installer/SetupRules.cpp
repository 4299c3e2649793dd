/*
 * Holds the installer's decisions as functions of their arguments, without touching disk or
 * registry. They choose the language, build version, report and log texts, split and clean up
 * setup texts, and map module commands to actions. The folder rules build on each other: FolderKey
 * brings paths to one form, CheckInstallFolder judges a typed folder, and IsOwnWorkFolder adds
 * stricter tests on top before a folder may be deleted.
 */
#include "installer/SetupRules.h"

#include <cstdio>

#include "platform/Crypto.h"
#include "platform/Regex.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"

namespace kq::setup {
namespace {

struct LanguageRow {
  const wchar_t* label;
  std::vector<unsigned> ids;
};

// A row's position is its section number, so the order matters and the row count must agree with
// kLanguageCount.
const LanguageRow kLanguages[kLanguageCount] = {
    {L"Русский", {1049, 1059}},
    {L"Українська", {1058}},
    {L"English", {1033, 2057, 5129, 4105}},
    {L"Nederlands", {1043, 2067}},
    {L"Polski", {1045}},
    {L"Deutsch", {1031, 3079}},
    {L"Japanese", {1041}},
    {L"Chinese", {2052, 4100, 1028, 3076, 5124}},
    {L"French", {1036, 2060, 3084}},
};

}  // namespace

// The first row that holds the id wins: 1059 gives section 0 and 2057 gives section 2. An unlisted
// id falls back to English.
int LanguageSectionFor(unsigned langId) {
  for (int s = 0; s < kLanguageCount; ++s) {
    for (unsigned id : kLanguages[s].ids) {
      if (id == langId) return s;
    }
  }
  return kEnglishSection;
}

const wchar_t* LanguageLabel(int section) {
  return section >= 0 && section < kLanguageCount ? kLanguages[section].label : L"";
}

// Null means the part is unknown. "4.10.3" and "3320" give "v4.10.3 (build 3320)"; with both null
// only "v" is left.
std::wstring OldVersionText(const std::wstring* version, const std::wstring* build) {
  std::wstring t = L"v";
  if (version) t += *version + L" (build ";
  if (build) t += *build + L")";
  return t;
}

// The texts must be equal to the letter for a reinstall, so an old version with a part unknown
// counts as an update from a full label.
std::wstring InstallAction(bool previousFolderExists, const std::wstring& oldText, const std::wstring& label) {
  if (!previousFolderExists) return L"install";
  return oldText == label ? L"reinstall" : L"update";
}

// On a match the four numbers are joined by dots: 4, 10, 3 and build 3320 give "4.10.3.3320".
// Otherwise the label is passed on unchanged.
std::wstring ReportVersion(std::wstring_view label) {
  Regex re;
  RegexMatch m;
  if (re.Compile(L"([0-9]+).([0-9]+).([0-9]+) \\(build ([0-9]+)\\)") && re.Match(label, m))
    return m.groups[1] + L"." + m.groups[2] + L"." + m.groups[3] + L"." + m.groups[4];
  return std::wstring(label);
}

std::vector<std::pair<std::string, std::string>> ReportFields(std::string_view action, std::wstring_view label,
                                                              std::string_view hash) {
  return {{"action", std::string(action)},
          {"current", Utf16ToUtf8(ReportVersion(label))},
          {"hash", std::string(hash)}};
}

std::wstring LogLine(std::wstring_view text, bool withTime, const DateTime& t, std::wstring_view timeSep) {
  if (!withTime) return std::wstring(text);
  wchar_t date[16], time[32];
  std::swprintf(date, 16, L"%02d.%02d.%04d", t.day, t.month, t.year);
  const std::wstring sep(timeSep);
  // timeSep stands only between hours, minutes and seconds; the milliseconds always follow a dot,
  // so 9 s and 45 ms print as "09.045".
  std::swprintf(time, 32, L"%02d%ls%02d%ls%02d.%03d", t.hour, sep.c_str(), t.minute, sep.c_str(), t.second,
                t.millisecond);
  return L"[" + std::wstring(date) + L" " + time + L"] " + std::wstring(text);
}

// Blanks and tabs are dropped wherever they stand, and empty entries vanish: "mp3, ogg;;wav" gives
// three items.
std::vector<std::wstring> SplitExtensions(std::wstring_view text) {
  std::vector<std::wstring> out;
  std::wstring cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (wchar_t c : text) {
    if (c == L',' || c == L';') {
      flush();
    } else if (c != L' ' && c != L'\t') {
      cur += c;
    }
  }
  flush();
  return out;
}

// Each pair is replaced once, from left to right, and the result is not scanned again: four
// slashes become two, not one.
std::wstring NormalizeSlashes(std::wstring_view text) {
  auto replace = [](std::wstring s, std::wstring_view from, std::wstring_view to) {
    std::wstring out;
    size_t i = 0;
    for (size_t j; (j = s.find(from, i)) != std::wstring::npos; i = j + from.size()) out += s.substr(i, j - i) + std::wstring(to);
    return out + s.substr(i);
  };
  return replace(replace(std::wstring(text), L"//", L"/"), L"\\\\", L"\\");
}

ModuleAction ModuleActionFor(std::wstring_view run, bool silent) {
  if (run == L"Delete") return ModuleAction::Delete;
  if (run == L"RunDelete") return ModuleAction::OpenDelete;
  // The order matters: both delete actions are decided above this line and so also apply in a
  // silent run, while opening anything is ruled out.
  if (silent) return ModuleAction::None;
  if (run == L"Run") return ModuleAction::Open;
  if (run == L"OpenURL" || run == L"RunCommand") return ModuleAction::OpenParam;
  return ModuleAction::None;
}

namespace {

// Backslashes only, no trailing one.
std::wstring FolderKey(std::wstring_view dir) {
  std::wstring s(dir);
  for (wchar_t& c : s) {
    if (c == L'/') c = L'\\';
  }
  while (!s.empty() && s.back() == L'\\') s.pop_back();
  return s;
}

// The character after the prefix must be a backslash, so "C:\WindowsOld" is not under
// "C:\Windows". An empty folder matches nothing; without that test it would match every share
// path.
bool IsInOrUnder(const std::wstring& dir, const std::wstring& folder) {
  if (folder.empty()) return false;
  return SameText(dir, folder) || (dir.size() > folder.size() && dir[folder.size()] == L'\\' &&
                                   SameText(std::wstring_view(dir).substr(0, folder.size()), folder));
}

}  // namespace

// The checks run from form to place: a full drive or share path, then each part's name, then the
// system folders. systemTrees bars a folder and all below it, systemFolders only the folder
// itself.
FolderProblem CheckInstallFolder(std::wstring_view text, const std::vector<std::wstring>& systemTrees,
                                 const std::vector<std::wstring>& systemFolders) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring_view::npos) return FolderProblem::Empty;
  const std::wstring dir = FolderKey(text);
  const bool drive = dir.size() >= 2 && ((dir[0] >= L'A' && dir[0] <= L'Z') || (dir[0] >= L'a' && dir[0] <= L'z')) &&
                     dir[1] == L':' && (dir.size() == 2 || dir[2] == L'\\');
  // The third character rules out the "\\?\" and "\\.\" device forms, which are not shares.
  const bool share = dir.size() > 2 && dir[0] == L'\\' && dir[1] == L'\\' && dir[2] != L'\\' && dir[2] != L'?' &&
                     dir[2] != L'.';
  if (!drive && !share) return FolderProblem::Relative;
  // Parts: no "..", no empty ones, no names Windows cannot hold.
  size_t start = drive ? 3 : 2;
  // FolderKey has cut "C:\" to "C:", so start is 3 and the size 2.
  if (start >= dir.size()) return FolderProblem::SystemFolder;  // the drive itself
  int parts = 0;
  while (start <= dir.size()) {
    size_t end = dir.find(L'\\', start);
    if (end == std::wstring::npos) end = dir.size();
    const std::wstring_view part = std::wstring_view(dir).substr(start, end - start);
    // Windows drops trailing dots and blanks from names, so such a part would end up as a
    // different folder than the one checked.
    if (part.empty() || part == L"." || part == L".." || part.back() == L' ' || part.back() == L'.')
      return FolderProblem::BadName;
    for (wchar_t c : part) {
      if (c < 32 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) return FolderProblem::BadName;
    }
    ++parts;
    start = end + 1;
  }
  // Server and share count as parts, so "\\server\share" has 2 and needs at least one folder more.
  if (share && parts < 3) return FolderProblem::SystemFolder;  // a share's root
  for (const std::wstring& t : systemTrees) {
    if (IsInOrUnder(dir, FolderKey(t))) return FolderProblem::SystemFolder;
  }
  for (const std::wstring& f : systemFolders) {
    if (!f.empty() && SameText(dir, FolderKey(f))) return FolderProblem::SystemFolder;
  }
  return FolderProblem::None;
}

// Guards a recursive delete, so every doubt gives false. The folder must lie directly in tempDir
// and be named by the prefix plus at least one hex digit: with "C:\Temp", "C:\Temp\KQ_QNINS_1A2F"
// passes, while "C:\Temp\x\KQ_QNINS_1A2F" does not.
bool IsOwnWorkFolder(std::wstring_view dirText, std::wstring_view tempDir) {
  const std::wstring dir = FolderKey(dirText), temp = FolderKey(tempDir);
  if (temp.empty() || CheckInstallFolder(dir) != FolderProblem::None) return false;
  const size_t slash = dir.find_last_of(L'\\');
  if (slash == std::wstring::npos || !SameText(std::wstring_view(dir).substr(0, slash), temp)) return false;
  const std::wstring_view name = std::wstring_view(dir).substr(slash + 1);
  constexpr std::wstring_view prefix = L"KQ_QNINS_";
  // The prefix is compared with its case, unlike the parent folder above.
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
  for (wchar_t c : name.substr(prefix.size())) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'))) return false;
  }
  return true;
}

}  // namespace kq::setup
