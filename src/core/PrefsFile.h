#pragma once
// Where the preferences live and how they are carried from one program build
// to the next: the folder rules, the upgrade decision, and the export and
// import of catalogued settings through an INI document.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace kq {

class CXMLPrefs;

// What the folder choice depends on. The two actions report success; a
// failure counts as the thrown case of the rules.
struct TPrefsDirFacts {
  std::wstring programFolder;  // with a trailing backslash
  std::wstring localFolder;    // product folder under local application data, same
  bool overrideDef = false;
  bool port = false;
  bool storeExists = false;
  bool storePortable = false;  // "App.Portable" of the store
  bool markerInProgram = false;
  bool markerInLocal = false;
  bool isAdmin = false;
  std::function<bool()> deleteProgramMarker;
  std::function<bool()> programFolderWritable;  // creates and deletes "KQ.temp"
};

struct TPrefsDirChoice {
  std::wstring folder;  // with a trailing backslash
  bool notPortable = false;
};

TPrefsDirChoice ChoosePrefsDir(const TPrefsDirFacts& facts);

// The preferences file a command line names: the first parameter holding
// ".xml", taken as is when it holds ":\", else inside the program folder.
std::optional<std::wstring> PrefsFileFromParams(const std::vector<std::wstring>& params,
                                                const std::wstring& programFolder);

enum class TUpgradeAction { Nothing, Rebuild, CarryOver };
// V: the version with its dots removed, as an integer (0 when not a number).
int32_t PrefsVersionNumber(std::wstring_view version);
TUpgradeAction DecideUpgrade(std::wstring_view appBuild, std::wstring_view prefsBuild,
                             std::wstring_view prefsVersion);

// Nothing when an item or the version is not a number.
std::optional<bool> IsVersionIgnored(std::wstring_view ignoreVer, std::wstring_view version);

// Every catalogued setting the store holds, with its type, value (line
// breaks as "@13@"), user filter and ignore list.
IniFile ExportSettings(const IniFile& catalogue, CXMLPrefs& prefs);
// Writes back the settings the store already has; errors are logged per
// section and the import goes on.
void ImportSettings(const IniFile& exported, std::wstring_view oldVersion, CXMLPrefs& prefs);

}  // namespace kq
