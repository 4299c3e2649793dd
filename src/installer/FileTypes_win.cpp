#include "installer/FileTypes_win.h"

#include <windows.h>

#include "platform/FileTypeLayout.h"
#include "platform/Registry.h"

namespace kq::setup {
namespace {

using namespace kq::filetypes;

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
  auto step = [&](int n, bool ok) {
    if (!ok && onError) onError(n);
  };
  // 1, 2: the extension keys; the per-user one only when it exists.
  if (reg.KeyExists(THive::CurrentUser, extKey)) step(1, SetWithBackup(reg, THive::CurrentUser, extKey, L"", progId));
  step(2, SetWithBackup(reg, THive::LocalMachine, extKey, L"", progId));
  // 3-5: default-programs registration, machine-wide when allowed.
  step(3, reg.Write(THive::LocalMachine, L"SOFTWARE\\RegisteredApplications", kAppName,
                    L"Software\\Clients\\Media\\" + r.appName + L"\\Capabilities"));
  step(4, WriteCapabilities(THive::LocalMachine, r, progId) || WriteCapabilities(THive::CurrentUser, r, progId));
  // 6, 7: the ProgID, replaced whole.
  step(6, WriteProgIdOf(THive::CurrentUser, r));
  step(7, WriteProgIdOf(THive::LocalMachine, r));
  // 8-10: Explorer's per-user data; the user's earlier choice is kept.
  const std::wstring fileExts = FileExtsKey(r.ext);
  step(8, SetWithBackup(reg, THive::CurrentUser, fileExts + L"\\UserChoice", L"Progid", progId));
  {
    const size_t slash = r.exePath.find_last_of(L"\\/");
    step(9, SetWithBackup(reg, THive::CurrentUser, fileExts + L"\\OpenWithList", L"a",
                          slash == std::wstring::npos ? r.exePath : r.exePath.substr(slash + 1)));
  }
  {
    RegistryKey k;
    step(10, k.Open(HKEY_CURRENT_USER, fileExts + L"\\OpenWithProgids", true) &&
                 k.WriteBinary(progId, std::string(4, '\0')));
  }
  // 11, 12: Windows Media Player's handler, both registry views.
  const wchar_t* wmp[] = {L"SOFTWARE\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\.",
                          L"SOFTWARE\\Wow6432Node\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\."};
  for (int i = 0; i < 2; ++i) step(11 + i, reg.Write(THive::CurrentUser, wmp[i] + r.ext, L"Extension.Handler", progId));
}

}  // namespace kq::setup
