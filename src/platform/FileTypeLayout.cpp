/*
 * Builds the registry paths and command lines for a file type and writes them through an
 * IRegistryStore. WriteProgId lays down a whole ProgID from one TProgId, using the small text
 * builders for its key and commands. SetWithBackup and RestoreFromBackup are a pair for values
 * that belong to the user: both must get the same hive, path and name, and what the first one
 * wrote must be passed to the second as `ours`.
 */
#include "platform/FileTypeLayout.h"

namespace kq::filetypes {

// `ext` comes without its dot: "mp3" gives "KQV4.mp3".
std::wstring ProgIdFor(const std::wstring& ext) { return L"KQV4." + ext; }
std::wstring ClassesKey(const std::wstring& name) { return L"SOFTWARE\\Classes\\" + name; }
std::wstring FileExtsKey(const std::wstring& ext) {
  return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + ext;
}
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }
std::wstring OpenCommandFor(const std::wstring& exePath) { return Quoted(exePath) + L" \"%1\""; }
std::wstring EnqueueCommandFor(const std::wstring& exePath) { return OpenCommandFor(exePath) + L" /ADD"; }
std::wstring DvdCommandFor(const std::wstring& exePath) { return OpenCommandFor(exePath) + L" /DVD"; }

bool WriteProgId(IRegistryStore& reg, THive hive, const TProgId& p) {
  // The classes root already is the classes folder, so the "SOFTWARE\Classes\" prefix is added
  // only for other hives.
  const std::wstring base = hive == THive::ClassesRoot ? ProgIdFor(p.ext) : ClassesKey(ProgIdFor(p.ext));
  // Clears what an earlier registration left, such as an Enqueue verb or an icon that is no longer
  // wanted. A write that fails later therefore leaves a partial key, not the old one.
  reg.DeleteTree(hive, base);
  if (!reg.Write(hive, base, L"", p.description)) return false;
  if (!reg.Write(hive, base + L"\\DefaultIcon", L"", p.iconFile + L"," + std::to_wstring(p.iconIndex))) return false;
  // The default value of Shell names the verb used on a double click.
  if (!reg.Write(hive, base + L"\\Shell", L"", L"Open")) return false;
  const std::wstring open = base + L"\\Shell\\Open";
  if (!reg.Write(hive, open, L"", p.openCaption)) return false;
  if (!p.openIcon.empty() && !reg.Write(hive, open, L"Icon", p.openIcon)) return false;
  if (!reg.Write(hive, open + L"\\Command", L"", OpenCommandFor(p.exePath))) return false;
  if (!p.enqueue) return true;
  const std::wstring enq = base + L"\\Shell\\Enqueue";
  return reg.Write(hive, enq, L"", p.enqueueCaption) && (p.enqueueIcon.empty() || reg.Write(hive, enq, L"Icon", p.enqueueIcon)) &&
         reg.Write(hive, enq + L"\\Command", L"", EnqueueCommandFor(p.exePath));
}

bool SetWithBackup(IRegistryStore& reg, THive hive, const std::wstring& path, const std::wstring& name,
                   const std::wstring& value) {
  // A missing value is read as empty, so the backup becomes empty too, which RestoreFromBackup
  // takes as nothing to bring back.
  const std::wstring old = reg.Read(hive, path, name).value_or(L"");
  // The backup is written first, and its failure stops the change, so the user's value is not
  // overwritten without a copy.
  if (old != value && !reg.Write(hive, path, kBackup, old)) return false;
  return reg.Write(hive, path, name, value);
}

bool RestoreFromBackup(IRegistryStore& reg, THive hive, const std::wstring& path, const std::wstring& name,
                       const std::wstring& ours) {
  // A missing value does not equal any `ours`, so it too counts as changed by the user, and the
  // backup stays.
  if (reg.Read(hive, path, name) != ours) return false;
  const std::optional<std::wstring> backup = reg.Read(hive, path, kBackup);
  // A backup equal to `ours` is not brought back, since that would leave the association in place.
  if (backup && !backup->empty() && *backup != ours) reg.Write(hive, path, name, *backup);
  else if (name.empty()) reg.Write(hive, path, name, L"");  // a key's default value is emptied, not removed
  else reg.DeleteValue(hive, path, name);
  reg.DeleteValue(hive, path, kBackup);
  return true;
}

}  // namespace kq::filetypes
