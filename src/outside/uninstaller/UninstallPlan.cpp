/*
 * Builds one UninstallPlan from parsed ini data; nothing here deletes files or links. The install
 * folder is settled first because link targets are joined to it. File entries then yield both the
 * file list and the folders to try, while Assoc and Shortcuts hold section names that are looked
 * up in a second step. Files, folders and extensions are deduplicated with SameText, so the first
 * spelling met is the one kept.
 */
#include "outside/uninstaller/UninstallPlan.h"

#include <algorithm>

#include "installer/SafePath.h"
#include "installer/SetupRules.h"
#include "platform/TextCase.h"

namespace kq::uninstall {
namespace {

std::wstring WithSlash(std::wstring s) {
  if (!s.empty() && s.back() != L'\\') s += L'\\';
  return s;
}

std::wstring Stem(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  // Only the last extension goes: "a.b.exe" gives "a.b".
  const size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace

bool SameFolder(std::wstring a, std::wstring b) {
  // The parameters are copies, so both can be normalized in place. The match is purely textual:
  // ".." and links are not resolved.
  for (auto* s : {&a, &b}) {
    std::replace(s->begin(), s->end(), L'/', L'\\');
    while (!s->empty() && s->back() == L'\\') s->pop_back();
  }
  return SameText(a, b);
}

UninstallPlan MakeUninstallPlan(const IniFile& ini) {
  UninstallPlan p;
  const std::wstring dir = ini.ReadString(L"Uninstall", L"Path");
  // A rejected path leaves installDir empty while the rest of the plan is still filled in, so
  // callers must test installDir before using the lists.
  if (setup::CheckInstallFolder(dir) == setup::FolderProblem::None) p.installDir = WithSlash(dir);
  p.appName = ini.ReadString(L"Information", L"AppName", L"QNINS");
  // Same key as appName; the two differ only when the fallback is used.
  p.capsName = ini.ReadString(L"Information", L"AppName", L"KQ");
  p.ask = ini.ReadBool(L"Uninstall", L"Question", true);
  p.font = ini.ReadString(L"Font", L"Name");
  p.fontSize = ini.ReadInteger(L"Font", L"Size", 9);
  p.delUrl = ini.ReadString(L"Information", L"DelURL");

  // Only plain relative names: "..\x", "C:\x" or "\\server\x" are dropped.
  for (const std::wstring& key : ini.Keys(L"x86")) {
    const auto rel = setup::SafeRelativePath(ini.ReadString(L"x86", key), L'\\');
    if (!rel) continue;
    if (std::none_of(p.files.begin(), p.files.end(), [&](const std::wstring& f) { return SameText(f, *rel); }))
      p.files.push_back(*rel);
    // Lists every parent, innermost first: "Skins\Default\Big\x.png" gives "Skins\Default\Big",
    // "Skins\Default", "Skins". Stopping at s == 0 matters, since s - 1 would wrap to npos and
    // restart the search from the end.
    for (size_t s = rel->find_last_of(L'\\'); s != std::wstring::npos && s > 0; s = rel->find_last_of(L'\\', s - 1)) {
      const std::wstring folder = rel->substr(0, s);
      if (std::none_of(p.folders.begin(), p.folders.end(), [&](const std::wstring& f) { return SameText(f, folder); }))
        p.folders.push_back(folder);
    }
  }
  // A parent has fewer backslashes than its children, so it sorts after them.
  std::stable_sort(p.folders.begin(), p.folders.end(), [](const std::wstring& a, const std::wstring& b) {
    return std::count(a.begin(), a.end(), L'\\') > std::count(b.begin(), b.end(), L'\\');
  });

  for (const std::wstring& key : ini.Keys(L"Assoc")) {
    const std::wstring sec = ini.ReadString(L"Assoc", key);
    for (const std::wstring& ext : setup::SplitExtensions(ini.ReadString(sec, L"Ext"))) {
      if (std::none_of(p.extensions.begin(), p.extensions.end(), [&](const std::wstring& e) { return SameText(e, ext); }))
        p.extensions.push_back(ext);
    }
    // The first non-empty name wins; later sections then add only extensions.
    if (p.programName.empty()) {
      const std::wstring file = ini.ReadString(sec, L"FileName");
      const size_t slash = file.find_last_of(L"\\/");
      p.programName = slash == std::wstring::npos ? file : file.substr(slash + 1);
    }
  }

  // The same links the installer made, by the same rules.
  const std::wstring startName = ini.ReadString(L"Information", L"StartName");
  for (const std::wstring& key : ini.Keys(L"Shortcuts")) {
    const std::wstring sec = ini.ReadString(L"Shortcuts", key);
    PlannedLink l;
    l.place = ini.ReadInteger(sec, L"InTo", -1);
    const std::wstring file = setup::NormalizeSlashes(ini.ReadString(sec, L"FileName"));
    const std::wstring name = ini.ReadString(sec, L"Name");
    // installDir ends in a backslash and file may begin with one, so the joined path is normalized
    // again.
    l.target = setup::NormalizeSlashes(p.installDir + file);
    if (l.place == 0 || l.place == 3) l.fileName = name + L".lnk";
    else if (l.place == 1 || l.place == 2) l.fileName = Stem(l.target) + L".lnk";
    else continue;
    if (l.place == 3) l.subFolder = startName;
    p.links.push_back(l);
  }
  return p;
}

}  // namespace kq::uninstall
