#pragma once
// Texts of the user's language by key, from "Langs\<Name>.txt" ("key=text"
// lines). A missing key shows as "<key>", and as "{key}" before a language
// manager exists, so a missing translation is visible but harmless.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/VersionInfo.h"
#include "platform/TextCase.h"

namespace kq {

class CLanguageManager {
 public:
  explicit CLanguageManager(std::wstring programFolder = L"") : ProgramFolder(std::move(programFolder)) {}
  // The index points into the lines: a copy would point into the original's.
  CLanguageManager(const CLanguageManager&) = delete;
  CLanguageManager& operator=(const CLanguageManager&) = delete;

  std::wstring GetLngStr(std::wstring_view strId) const;
  std::wstring LS(std::wstring_view strId) const { return GetLngStr(strId); }
  // "Langs\" + name + ".txt" of the program folder ("Russian" for an empty
  // name, and in place of a file that does not exist).
  void ReLoadLngFile(const std::wstring& fileName);
  void ReLoadLngFileForMenu(const std::wstring& fullFileName);
  // The bytes of a language file (encoding by byte-order mark).
  void LoadFromBytes(std::string_view bytes);

  std::vector<std::wstring> aLngStrings;
  std::wstring Language;
  std::wstring ProgramFolder;  // ends with a backslash

 private:
  void Index();
  // key (a view into its line, without regard to case) -> first line
  std::unordered_map<std::wstring_view, size_t, TextCaseHash, TextCaseEqual> index_;
};

// The manager LangStr and its kin ask; nothing until the core sets one.
void SetLanguageManager(const CLanguageManager* manager);

std::wstring LangStr(std::wstring_view key);
std::wstring LangStrPadded(std::wstring_view key);
std::wstring LangStrBare(std::wstring_view key);

struct TLangs {
  std::wstring Name, LangName, LangAuthor, LangUpdatedBy, LangFlagCode;
  bool IsOldVersion = false;
};

// True whenever the file's "LangVer" differs from version (digits only; an
// empty version means the running program's).
bool IsLangVersionOld(std::wstring_view langVer, std::wstring_view version, const CVersionInfo* running = nullptr);
// Header data of every "Langs\*.txt", sorted by LangName (stable, exact).
std::vector<TLangs> LoadSortedLangs(const std::wstring& programFolder, std::wstring_view version,
                                    const CVersionInfo* running = nullptr);
// What the core's ReloadLang does short of telling the user: loads the
// language named by the setting, else English; false when neither exists.
bool ReloadLanguage(CLanguageManager& manager, const std::wstring& languageSetting);

}  // namespace kq
