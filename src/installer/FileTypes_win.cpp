#include "installer/FileTypes_win.h"

#include <windows.h>

#include "platform/Registry.h"

namespace kq::setup {
namespace {

constexpr wchar_t kBackup[] = L"KQ_Backup";

// Sets `name` to `value`, first keeping a value that is not ours in
// "KQ_Backup". A backup already there is left alone: it holds the user's
// choice from before the first install.
bool SetWithBackup(RegistryKey& key, const std::wstring& name, const std::wstring& value) {
  std::wstring old;
  if (key.ReadString(name, old) && !old.empty() && old != value && !key.ValueExists(kBackup)) {
    if (!key.WriteString(kBackup, old)) return false;
  }
  return key.WriteString(name, value);
}

bool WriteProgId(HKEY root, const FileTypeRegistration& r, const std::wstring& progId) {
  const std::wstring base = L"SOFTWARE\\Classes\\" + progId;
  RegistryKey::DeleteKey(root, base);
  RegistryKey k;
  if (!k.Open(root, base, true) || !k.WriteString(L"", r.typeName)) return false;
  wchar_t icon[32];
  swprintf(icon, 32, L",%d", r.iconIndex);
  RegistryKey di, open, cmd;
  return di.Open(root, base + L"\\DefaultIcon", true) && di.WriteString(L"", r.iconPath + icon) &&
         open.Open(root, base + L"\\Shell\\Open", true) && open.WriteString(L"", L"") &&
         cmd.Open(root, base + L"\\Shell\\Open\\Command", true) &&
         cmd.WriteString(L"", OpenCommandFor(r.exePath));
}

bool WriteCapabilities(HKEY root, const FileTypeRegistration& r, const std::wstring& progId) {
  const std::wstring caps = L"SOFTWARE\\Clients\\Media\\" + r.appName + L"\\Capabilities";
  RegistryKey k, fa;
  return k.Open(root, caps, true) && k.WriteString(L"ApplicationDescription", r.description) &&
         k.WriteString(L"ApplicationIcon", L"\"" + r.exePath + L"\",0") &&
         k.WriteString(L"ApplicationName", r.appName) && fa.Open(root, caps + L"\\FileAssociations", true) &&
         fa.WriteString(L"." + r.ext, progId);
}

}  // namespace

std::wstring ProgIdFor(const std::wstring& ext) { return L"KQV4." + ext; }

std::wstring OpenCommandFor(const std::wstring& exePath) { return L"\"" + exePath + L"\" \"%1\""; }

void RegisterFileType(const FileTypeRegistration& r, const std::function<void(int)>& onError) {
  const std::wstring progId = ProgIdFor(r.ext);
  const std::wstring extKey = L"SOFTWARE\\Classes\\." + r.ext;
  auto step = [&](int n, bool ok) {
    if (!ok && onError) onError(n);
  };
  // 1, 2: the extension keys; the per-user one only when it exists.
  if (RegistryKey::KeyExists(HKEY_CURRENT_USER, extKey)) {
    RegistryKey k;
    step(1, k.Open(HKEY_CURRENT_USER, extKey) && SetWithBackup(k, L"", progId));
  }
  {
    RegistryKey k;
    step(2, k.Open(HKEY_LOCAL_MACHINE, extKey, true) && SetWithBackup(k, L"", progId));
  }
  // 3-5: default-programs registration, machine-wide when allowed.
  {
    RegistryKey k;
    step(3, k.Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\RegisteredApplications", true) &&
                k.WriteString(L"Corvalyn", L"Software\\Clients\\Media\\" + r.appName + L"\\Capabilities"));
  }
  step(4, WriteCapabilities(HKEY_LOCAL_MACHINE, r, progId) || WriteCapabilities(HKEY_CURRENT_USER, r, progId));
  // 6, 7: the ProgID, replaced whole.
  step(6, WriteProgId(HKEY_CURRENT_USER, r, progId));
  step(7, WriteProgId(HKEY_LOCAL_MACHINE, r, progId));
  // 8-10: Explorer's per-user data; the user's earlier choice is kept.
  const std::wstring fileExts = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + r.ext;
  {
    RegistryKey k;
    step(8, k.Open(HKEY_CURRENT_USER, fileExts + L"\\UserChoice", true) && SetWithBackup(k, L"Progid", progId));
  }
  {
    const size_t slash = r.exePath.find_last_of(L"\\/");
    RegistryKey k;
    step(9, k.Open(HKEY_CURRENT_USER, fileExts + L"\\OpenWithList", true) &&
                SetWithBackup(k, L"a", slash == std::wstring::npos ? r.exePath : r.exePath.substr(slash + 1)));
  }
  {
    RegistryKey k;
    step(10, k.Open(HKEY_CURRENT_USER, fileExts + L"\\OpenWithProgids", true) &&
                 k.WriteBinary(progId, std::string(4, '\0')));
  }
  // 11, 12: Windows Media Player's handler, both registry views.
  const wchar_t* wmp[] = {L"SOFTWARE\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\.",
                          L"SOFTWARE\\Wow6432Node\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\."};
  for (int i = 0; i < 2; ++i) {
    RegistryKey k;
    step(11 + i, k.Open(HKEY_CURRENT_USER, wmp[i] + r.ext, true) && k.WriteString(L"Extension.Handler", progId));
  }
}

}  // namespace kq::setup
