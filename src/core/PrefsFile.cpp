/*
 * Decides where preferences live, which file a command line names, and whether a new build keeps,
 * rebuilds or carries over the old settings. The decisions work on values and callbacks passed in,
 * so they touch no disk themselves. Carrying over takes two steps: ExportSettings copies the
 * catalogued settings of the old store into an INI document, and ImportSettings writes them into a
 * store that already has the keys. Both steps go by the setting's type, and the import also asks
 * IsVersionIgnored whether the old version's value should be dropped.
 */
#include "core/PrefsFile.h"

#include <climits>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/TextCase.h"

namespace kq {

TPrefsDirChoice ChoosePrefsDir(const TPrefsDirFacts& f) {
  bool portable = false;
  if (f.overrideDef) {
    portable = f.port;
    if (!f.port && f.markerInProgram && f.deleteProgramMarker && !f.deleteProgramMarker()) portable = true;
  }
  if (f.storeExists && portable)
    portable = f.storePortable;
  else
    portable = f.markerInProgram || f.markerInLocal;

  TPrefsDirChoice choice{f.localFolder, !portable};
  if (portable && f.isAdmin) {
    choice = {f.programFolder, false};
  } else if (f.markerInProgram && !f.isAdmin) {
    // A marker in the program folder does not help a user who cannot write there: the local folder
    // stays chosen and the result says not portable. A callback that is not set counts as not
    // writable.
    if (f.programFolderWritable && f.programFolderWritable())
      choice.folder = f.programFolder;
    else
      choice.notPortable = true;
  }
  // Callers append file names directly, so the backslash is added when absent; an empty folder
  // stays empty.
  if (!choice.folder.empty() && choice.folder.back() != L'\\') choice.folder += L'\\';
  return choice;
}

std::optional<std::wstring> PrefsFileFromParams(const std::vector<std::wstring>& params,
                                                const std::wstring& programFolder) {
  // The search ignores case and finds ".xml" anywhere in the parameter, but the text is returned
  // with its own case.
  for (const auto& p : params) {
    if (LowerCaseAscii(p).find(L".xml") == std::wstring::npos) continue;
    if (p.find(L":\\") != std::wstring::npos) return p;
    return programFolder + p;
  }
  return std::nullopt;
}

// "4.10.3" becomes 4103 but "4.9.1" becomes 491, so numbers with different digit counts do not
// order like versions. The clamp keeps the cast to 32 bits within range.
int32_t PrefsVersionNumber(std::wstring_view version) {
  const std::wstring digits = ReplaceAll(version, L".", L"");
  const int64_t v = StrToInt64Def(digits, 0);
  constexpr int64_t kLimit = 2147483646;
  return static_cast<int32_t>(v > kLimit ? kLimit : v < -kLimit ? -kLimit : v);
}

// The first test needs both equal builds and a new enough version. A build that is not a number
// counts as 0 and so leads to Rebuild.
TUpgradeAction DecideUpgrade(std::wstring_view appBuild, std::wstring_view prefsBuild,
                             std::wstring_view prefsVersion) {
  const int32_t v = PrefsVersionNumber(prefsVersion);
  if (appBuild == prefsBuild && v >= 4100) return TUpgradeAction::Nothing;
  if (v < 4100 || StrToIntDef(appBuild, 0) < 3304) return TUpgradeAction::Rebuild;
  return TUpgradeAction::CarryOver;
}

// The list holds exact numbers; a leading "<" turns its first item into an upper bound that
// includes the number itself. For "<4000,4103" and "4.10.3", 4103 <= 4000 fails and the exact 4103
// then matches. A match returns at once, so a bad item behind it goes unnoticed.
std::optional<bool> IsVersionIgnored(std::wstring_view ignoreVer, std::wstring_view version) {
  if (ignoreVer.empty()) return false;
  int32_t v = 0;
  if (!TryStrToInt(ReplaceAll(version, L".", L""), v)) return std::nullopt;
  bool bound = false;
  if (ignoreVer.front() == L'<') {
    bound = true;
    ignoreVer.remove_prefix(1);
  }
  TStringList items;
  SplitQuoted(ignoreVer, items, L",");
  bool first = true;
  for (const auto& item : items) {
    // Skipped before first is cleared, so an empty leading item does not use up the bound.
    if (item.empty()) continue;
    int32_t n = 0;
    if (!TryStrToInt(TrimBlanks(item), n)) return std::nullopt;
    if (first && bound ? v <= n : v == n) return true;
    first = false;
  }
  return false;
}

IniFile ExportSettings(const IniFile& catalogue, CXMLPrefs& prefs) {
  IniFile out;
  out.SetEncoding(TextEncoding::Utf8);
  for (const auto& key : catalogue.Sections()) {
    if (!prefs.ExistAttr(key)) continue;
    const std::wstring type = catalogue.ReadString(key, L"Type", L"WRITEINTEGER");
    std::wstring value = prefs.ReadString(key);
    if (UpperCaseAscii(type) == L"WRITESTRING") {
      // The pair must be replaced first, or one line break would turn into two marks.
      value = ReplaceAll(ReplaceAll(ReplaceAll(value, L"\r\n", L"@13@"), L"\r", L"@13@"), L"\n", L"@13@");
    }
    out.WriteString(key, L"Type", type);
    out.WriteString(key, L"Value", value);
    out.WriteString(key, L"UserFilter", catalogue.ReadString(key, L"UserFilter", L"1"));
    out.WriteString(key, L"IgnoreVer", catalogue.ReadString(key, L"IgnoreVer", L""));
  }
  return out;
}

void ImportSettings(const IniFile& exported, std::wstring_view oldVersion, CXMLPrefs& prefs) {
  for (const auto& section : exported.Sections()) {
    const std::wstring& key = section;  // the store matches keys ignoring case
    const std::wstring type = exported.ReadString(section, L"Type", L"WRITEINTEGER");
    const std::wstring value = exported.ReadString(section, L"Value", L"");
    if (!prefs.ExistAttr(key)) continue;
    const auto ignored = IsVersionIgnored(exported.ReadString(section, L"IgnoreVer", L""), oldVersion);
    // An unreadable ignore list or old version costs this one setting; the loop goes on with the
    // next.
    if (!ignored) {
      LogWrite(L"Error import:" + type + L" " + key + L" [" + value + L"]");
      continue;
    }
    if (*ignored) continue;
    if (type == L"WRITEINTEGER") {
      // The cast keeps the low 32 bits, so 4294967297 is stored as 1. WRITEINT below keeps all 64.
      prefs.Write(key, static_cast<int64_t>(static_cast<int32_t>(StrToInt64Def(value, 0))), false);
    } else if (type == L"WRITEINT") {
      prefs.Write(key, StrToInt64Def(value, 0), false);
    } else if (type == L"WRITEBOOL") {
      prefs.Write(key, StrToIntDef(value, 0) == 1, false);
    } else if (type == L"WRITESTRING") {
      // Each mark returns as a full "\r\n", also where the old value had a lone "\r" or "\n".
      prefs.Write(key, std::wstring_view(ReplaceAll(value, L"@13@", L"\r\n")), false);
    }
  }
}

}  // namespace kq
