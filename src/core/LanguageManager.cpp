/*
 * Decodes a language file into lines, indexes them by key and answers lookups from that index. The
 * free LangStr functions ask one shared manager, which must be set first; until then they return
 * the key in braces. LoadSortedLangs reads the header of each language file through a temporary
 * manager, so the texts in use stay as they are. ReloadLanguage picks the file to load and leaves
 * the loading to the manager.
 */
#include "core/LanguageManager.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// Not owned: whoever sets a manager must clear it before that manager is destroyed.
std::atomic<const CLanguageManager*> g_manager{nullptr};

// "4.10.2" becomes "4102". Other characters stay, so "x.y" becomes "xy", which is no number.
std::wstring DigitsOnly(std::wstring_view version) {
  std::wstring out;
  for (wchar_t c : version) {
    if (c != L'.') out.push_back(c);
  }
  return out;
}

std::wstring LangFile(const std::wstring& folder, const std::wstring& name) { return folder + L"Langs\\" + name + L".txt"; }

}  // namespace

// The keys are views into aLngStrings, so this must run again after each change to the lines.
void CLanguageManager::Index() {
  index_.clear();
  index_.reserve(aLngStrings.size());
  for (size_t i = 0; i < aLngStrings.size(); ++i) {
    const std::wstring& line = aLngStrings[i];
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) continue;
    // emplace does not replace an existing entry, so the first of two equal keys wins.
    index_.emplace(std::wstring_view(line).substr(0, eq), i);
  }
}

std::wstring CLanguageManager::GetLngStr(std::wstring_view strId) const {
  const auto it = index_.find(strId);
  if (it != index_.end()) {
    const std::wstring& line = aLngStrings[it->second];
    // Splits at the first equals sign: "WithEquals=a=b" gives "a=b".
    std::wstring text = line.substr(line.find(L'=') + 1);
    if (!text.empty()) return text;
  }
  return L"<" + std::wstring(strId) + L">";
}

void CLanguageManager::LoadFromBytes(std::string_view bytes) {
  StringList lines;
  lines.SetText(DecodeTextBytes(bytes).text);
  aLngStrings = lines.TakeItems();
  Index();
}

void CLanguageManager::ReLoadLngFile(const std::wstring& fileName) {
  std::wstring path = LangFile(ProgramFolder, fileName.empty() ? L"Russian" : fileName);
  if (!FileExists(path)) path = LangFile(ProgramFolder, L"Russian");
  // Records the file chosen, fallback included, even if reading it then fails.
  Language = path;
  ReLoadLngFileForMenu(path);
}

// Leaves Language alone, unlike ReLoadLngFile. The old texts go before the read, so after an
// unreadable file each lookup gives "<key>".
void CLanguageManager::ReLoadLngFileForMenu(const std::wstring& fullFileName) {
  index_.clear();
  aLngStrings.clear();
  std::string bytes;
  if (ReadFileBytes(HostPath(fullFileName), bytes)) LoadFromBytes(bytes);
}

void SetLanguageManager(const CLanguageManager* manager) { g_manager = manager; }

std::wstring LangStr(std::wstring_view key) {
  const CLanguageManager* m = g_manager;
  return m ? m->LS(key) : L"{" + std::wstring(key) + L"}";
}

std::wstring LangStrPadded(std::wstring_view key) {
  const CLanguageManager* m = g_manager;
  if (!m) return L"{" + std::wstring(key) + L"}";
  // Exactly one blank on each side, whatever the file has: "  Play " becomes " Play ".
  return L" " + TrimBlanks(m->LS(key)) + L" ";
}

std::wstring LangStrBare(std::wstring_view key) {
  const CLanguageManager* m = g_manager;
  if (!m) return L"{" + std::wstring(key) + L"}";
  std::wstring t = TrimBlanks(m->LS(key));
  // Takes off up to two marks at each end: "[Open]" gives "Open", and "-- Stop --" gives " Stop "
  // with its inner blanks. A text of four characters or fewer, such as "[ab]", stays whole.
  if (t.size() > 4) {
    if (t.front() == L'[' || t.front() == L'-') t.erase(0, 1);
    if (!t.empty() && t.front() == L'-') t.erase(0, 1);
    if (!t.empty() && (t.back() == L']' || t.back() == L'-')) t.pop_back();
    if (!t.empty() && t.back() == L'-') t.pop_back();
  }
  return t;
}

bool IsLangVersionOld(std::wstring_view langVer, std::wstring_view version, const CVersionInfo* running) {
  std::wstring program(version);
  if (program.empty() && running) program = running->FormatInfo(L"{maj}.{min}{ri}");
  // A missing or non-numeric version counts as 0, so a file without LangVer differs from any
  // program version that is not 0.
  return StrToInt64Def(DigitsOnly(program), 0) != StrToInt64Def(DigitsOnly(langVer), 0);
}

std::vector<TLangs> LoadSortedLangs(const std::wstring& programFolder, std::wstring_view version,
                                    const CVersionInfo* running) {
  // The "+" line indents the log until the "-" line, so a return between the two would leave later
  // lines indented.
  LogWrite(L"+LoadSortedLangs");
  std::vector<TLangs> langs;
  std::error_code ec;
  // Errors go to ec instead of being thrown: a missing folder gives an empty list, and a failure
  // midway ends the loop with what was found.
  for (std::filesystem::directory_iterator it(FsPath(programFolder + L"Langs"), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::wstring name = LeafName(it->path());
    // The length is tested first because size() - 4 would wrap around for a shorter name.
    if (name.size() < 4 || !SameTextAscii(std::wstring_view(name).substr(name.size() - 4), L".txt")) continue;
    const std::wstring path = programFolder + L"Langs\\" + name;
    LogWrite(L"Loading: " + path);
    std::string bytes;
    if (!ReadFileBytes(HostPath(path), bytes)) {
      LogWrite(L"Fail, next...");
      continue;
    }
    CLanguageManager file;
    file.LoadFromBytes(bytes);
    // A header key that is absent reads as empty text here, not "<key>".
    auto header = [&](const wchar_t* key) {
      std::wstring v = file.GetLngStr(key);
      return v == L"<" + std::wstring(key) + L">" ? std::wstring() : v;
    };
    langs.push_back({name, header(L"LangName"), header(L"LangAuthor"), header(L"LangUpdatedBy"),
                     header(L"LangFlagCode"), IsLangVersionOld(header(L"LangVer"), version, running)});
  }
  std::stable_sort(langs.begin(), langs.end(), [](const TLangs& a, const TLangs& b) { return a.LangName < b.LangName; });
  LogWrite(L"-LoadSortedLangs");
  return langs;
}

bool ReloadLanguage(CLanguageManager& manager, const std::wstring& languageSetting) {
  // Checked here because ReLoadLngFile would fall back to Russian by itself, while this function
  // falls back to English. On false the manager is unchanged.
  if (!languageSetting.empty() && FileExists(LangFile(manager.ProgramFolder, languageSetting))) {
    manager.ReLoadLngFile(languageSetting);
    return true;
  }
  if (FileExists(LangFile(manager.ProgramFolder, L"English"))) {
    manager.ReLoadLngFile(L"English");
    return true;
  }
  return false;
}

}  // namespace kq
