#pragma once
// The installer's decisions that need no window or registry: language
// choice, install action, report fields and hash, log lines, install.ini
// value forms. Platform-free.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online/RequestHash.h"
#include "platform/DateTimeText.h"

namespace kq::setup {

// "lang0".."lang8" of lang.txt: the section for a Windows language id;
// English (2) for any id not listed.
int LanguageSectionFor(unsigned langId);
constexpr int kEnglishSection = 2;
constexpr int kLanguageCount = 9;
// The label shown for each section.
const wchar_t* LanguageLabel(int section);

// The text a previous installation's KQ.xml gives, "v4.10.3 (build 3320)";
// empty parts are left out as far as they are missing.
std::wstring OldVersionText(const std::wstring* version, const std::wstring* build);

// "install" when there is no previous folder, "reinstall" when the old text
// equals the version label, else "update".
std::wstring InstallAction(bool previousFolderExists, const std::wstring& oldText, const std::wstring& label);

// "v4.10.3 (build 3320)" -> "4.10.3.3320"; a label not of that form as it is.
std::wstring ReportVersion(std::wstring_view label);

// The report's form fields in their order.
std::vector<std::pair<std::string, std::string>> ReportFields(std::string_view action, std::wstring_view label,
                                                              std::string_view hash);

// One log line: the text, or "[DD.MM.YYYY HH:MM:SS.ZZZ] " + text.
std::wstring LogLine(std::wstring_view text, bool withTime, const DateTime& t, std::wstring_view timeSep = L":");

// "avi, mpg;mkv" -> avi, mpg, mkv (blanks ignored, empty parts dropped).
std::vector<std::wstring> SplitExtensions(std::wstring_view text);
// "//" -> "/" and then "\\\\" -> "\\", one pass each.
std::wstring NormalizeSlashes(std::wstring_view text);

// A [Modules] entry: whether it runs in this run, and what it does.
enum class ModuleAction { None, Open, Delete, OpenDelete, OpenParam };
ModuleAction ModuleActionFor(std::wstring_view run, bool silent);

// Silent runs end with one of these exit codes.
enum ExitCode : int {
  kExitOk = 0,
  kExitInvalidContainer = 2,   // no container, or it does not unpack
  kExitWorkFolder = 3,         // the private work folder could not be made
  kExitPayload = 4,            // the payload is damaged, unsafe or could not be written
  kExitPlayerRunning = 5,      // the running player did not close in time
  kExitRegistration = 6,       // the uninstaller data could not be written
  kExitCancelled = 7,
  kExitInstallFolder = 8,      // the install folder is not a usable absolute folder
};

// What is wrong with a folder typed as the install folder. Absolute means a
// drive ("C:\...") or a share ("\\server\share\..."); `systemTrees` are
// folders nothing may be installed in or under (the Windows folder),
// `systemFolders` folders that may hold it but not be it (Program Files,
// the user's profile); a drive's root is never an install folder.
enum class FolderProblem { None, Empty, Relative, BadName, SystemFolder };
FolderProblem CheckInstallFolder(std::wstring_view dir, const std::vector<std::wstring>& systemTrees = {},
                                 const std::vector<std::wstring>& systemFolders = {});

// Whether `dir` is a work folder of ours: "KQ_QNINS_" and a hexadecimal
// number, directly in `tempDir`. The clean-up run deletes nothing else.
bool IsOwnWorkFolder(std::wstring_view dir, std::wstring_view tempDir);

}  // namespace kq::setup
