/*
 * Writes and removes the registry values that tie a file extension to the player. Registration
 * runs numbered steps over the machine-wide and per-user hives, saving replaced values through
 * SetWithBackup; UnregisterFileType goes over the same keys with RestoreFromBackup. The two must
 * stay in step: a key, value name or text changed in one has to change in the other.
 * UnregisterApplication removes what the extensions share.
 */
#include "installer/FileTypes_win.h"

#include <windows.h>

#include "platform/FileTypeLayout.h"
#include "platform/Registry.h"
#include "platform/TextCase.h"

namespace kq::setup {
namespace {

using namespace kq::filetypes;

// Windows Media Player's handler, both registry views.
const wchar_t* const kMediaPlayerExtensions[] = {
    L"SOFTWARE\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\.",
    L"SOFTWARE\\Wow6432Node\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\."};

// Copies the registration into the layout's own structure; both hives get the same ProgID content.
bool WriteProgIdOf(THive hive, const FileTypeRegistration& r) {
  TProgId p;
  p.ext = r.ext;
  p.description = r.typeName;
  p.iconFile = r.iconPath;
  p.iconIndex = r.iconIndex;
  p.exePath = r.exePath;
  return WriteProgId(SystemRegistry(), hive, p);
}

bool WriteCapabilities(THive hive, const FileTypeRegistration& r, const std::wstring& progId) {
  IRegistryStore& reg = SystemRegistry();
  const std::wstring caps = L"SOFTWARE\\Clients\\Media\\" + r.appName + L"\\Capabilities";
  // The chain stops at the first failed write, and the caller then tries the whole set in the
  // other hive.
  return reg.Write(hive, caps, L"ApplicationDescription", r.description) &&
         reg.Write(hive, caps, L"ApplicationIcon", Quoted(r.exePath) + L",0") &&
         reg.Write(hive, caps, L"ApplicationName", r.appName) &&
         reg.Write(hive, caps + L"\\FileAssociations", L"." + r.ext, progId);
}

}  // namespace

void RegisterFileType(const FileTypeRegistration& r, const std::function<void(int)>& onError) {
  IRegistryStore& reg = SystemRegistry();
  const std::wstring progId = ProgIdFor(r.ext);
  const std::wstring extKey = ClassesKey(L"." + r.ext);
  // Only reports a failure; it never ends the sequence, so later steps must not count on earlier
  // ones having worked.
  auto step = [&](int n, bool ok) {
    if (!ok && onError) onError(n);
  };
  // 1, 2: the extension keys; the per-user one only when it exists.
  if (reg.KeyExists(THive::CurrentUser, extKey)) step(1, SetWithBackup(reg, THive::CurrentUser, extKey, L"", progId));
  step(2, SetWithBackup(reg, THive::LocalMachine, extKey, L"", progId));
  // 3-5: default-programs registration, machine-wide when allowed.
  step(3, reg.Write(THive::LocalMachine, L"SOFTWARE\\RegisteredApplications", kAppName,
                    L"Software\\Clients\\Media\\" + r.appName + L"\\Capabilities"));
  // The per-user hive is tried only when the machine-wide write fails, and the step counts as
  // failed only when both do.
  step(4, WriteCapabilities(THive::LocalMachine, r, progId) || WriteCapabilities(THive::CurrentUser, r, progId));
  // 6, 7: the ProgID, replaced whole.
  step(6, WriteProgIdOf(THive::CurrentUser, r));
  step(7, WriteProgIdOf(THive::LocalMachine, r));
  // 8-10: Explorer's per-user data; the user's earlier choice is kept.
  const std::wstring fileExts = FileExtsKey(r.ext);
  step(8, SetWithBackup(reg, THive::CurrentUser, fileExts + L"\\UserChoice", L"Progid", progId));
  {
    // The list holds a bare file name: "C:\KQ\KQ.exe" becomes "KQ.exe". UnregisterFileType must be
    // given the same name to recognise the value.
    const size_t slash = r.exePath.find_last_of(L"\\/");
    step(9, SetWithBackup(reg, THive::CurrentUser, fileExts + L"\\OpenWithList", L"a",
                          slash == std::wstring::npos ? r.exePath : r.exePath.substr(slash + 1)));
  }
  {
    RegistryKey k;
    // The value is written only if the key could be opened. It is named after the ProgID, so it
    // replaces no other program's entry and needs no backup.
    step(10, k.Open(HKEY_CURRENT_USER, fileExts + L"\\OpenWithProgids", true) &&
                 k.WriteBinary(progId, std::string(4, '\0')));
  }
  // 11, 12: Windows Media Player's handler, both registry views.
  const auto& wmp = kMediaPlayerExtensions;
  // The key prefixes end in "\.", so the extension is appended without its dot; the two views
  // report as steps 11 and 12.
  for (int i = 0; i < 2; ++i)
    step(11 + i, SetWithBackup(reg, THive::CurrentUser, wmp[i] + r.ext, L"Extension.Handler", progId));
}

void RegisterFileTypeArgs(const std::wstring& ext, const std::wstring& typeName, const std::wstring& exePath,
                          int iconIndex, const std::wstring& appName, const std::wstring& description,
                          const std::wstring& iconPath) {
  // No error callback is passed on, so failed steps go unnoticed by the caller.
  FileTypeRegistration r;
  r.ext = ext;
  r.typeName = typeName;
  r.exePath = exePath;
  r.iconIndex = iconIndex;
  r.appName = appName;
  r.description = description;
  r.iconPath = iconPath;
  RegisterFileType(r);
}

void UnregisterFileType(const std::wstring& ext, const std::wstring& programName, const std::wstring& appName) {
  IRegistryStore& reg = SystemRegistry();
  const std::wstring progId = ProgIdFor(ext);
  const std::wstring extKey = ClassesKey(L"." + ext);
  // Both hives are cleaned, since registration may have written to either one.
  for (THive hive : {THive::CurrentUser, THive::LocalMachine}) {
    RestoreFromBackup(reg, hive, extKey, L"", progId);
    if (reg.KeyExists(hive, ClassesKey(progId))) reg.DeleteTree(hive, ClassesKey(progId));
    const std::wstring assoc = L"SOFTWARE\\Clients\\Media\\" + appName + L"\\Capabilities\\FileAssociations";
    // The association is deleted only while it still names this ProgID; a missing value does not
    // compare equal.
    if (reg.Read(hive, assoc, L"." + ext) == progId) reg.DeleteValue(hive, assoc, L"." + ext);
  }
  const std::wstring fileExts = FileExtsKey(ext);
  RestoreFromBackup(reg, THive::CurrentUser, fileExts + L"\\UserChoice", L"Progid", progId);
  // Compared with the program's file name, because step 9 stored that and not the ProgID.
  RestoreFromBackup(reg, THive::CurrentUser, fileExts + L"\\OpenWithList", L"a", programName);
  reg.DeleteValue(THive::CurrentUser, fileExts + L"\\OpenWithProgids", progId);
  for (const wchar_t* base : kMediaPlayerExtensions)
    RestoreFromBackup(reg, THive::CurrentUser, base + ext, L"Extension.Handler", progId);
}

void UnregisterApplication(const std::wstring& appName) {
  IRegistryStore& reg = SystemRegistry();
  const std::wstring caps = L"Software\\Clients\\Media\\" + appName + L"\\Capabilities";
  for (THive hive : {THive::LocalMachine, THive::CurrentUser}) {
    const auto named = reg.Read(hive, L"SOFTWARE\\RegisteredApplications", kAppName);
    // The entry goes only if it points to this application's capabilities; one with another path
    // stays.
    if (named && SameText(*named, caps)) reg.DeleteValue(hive, L"SOFTWARE\\RegisteredApplications", kAppName);
    // Takes the whole key, including the associations of every extension still listed there.
    if (reg.KeyExists(hive, L"SOFTWARE\\Clients\\Media\\" + appName))
      reg.DeleteTree(hive, L"SOFTWARE\\Clients\\Media\\" + appName);
  }
}

}  // namespace kq::setup
