#pragma once
// The player's file-type layout in the registry, shared by the installer
// and the settings' association writer: the ProgID "KQV4.<ext>" and its
// keys, the command lines, and the rule for keeping what the user had.
#include <string>

#include "platform/RegistryStore.h"

namespace kq::filetypes {

inline constexpr wchar_t kBackup[] = L"KQ_Backup";
inline constexpr wchar_t kAppName[] = L"Corvalyn";
inline constexpr wchar_t kAutoRunProgId[] = L"KQV4_AutoRun";
inline constexpr wchar_t kCapabilities[] = L"SOFTWARE\\Clients\\Media\\Corvalyn\\Capabilities";

std::wstring ProgIdFor(const std::wstring& ext);
std::wstring ClassesKey(const std::wstring& name);  // "SOFTWARE\Classes\<name>"
std::wstring FileExtsKey(const std::wstring& ext);  // Explorer's per-user data of ".<ext>"
std::wstring Quoted(const std::wstring& path);
// Every command line names the program in quotes and the file as "%1", so
// a folder with blanks is never read as another program and its arguments.
std::wstring OpenCommandFor(const std::wstring& exePath);     // "<exe>" "%1"
std::wstring EnqueueCommandFor(const std::wstring& exePath);  // "<exe>" "%1" /ADD
std::wstring DvdCommandFor(const std::wstring& exePath);      // "<exe>" "%1" /DVD

struct TProgId {
  std::wstring ext;             // as the record spells it
  std::wstring description;     // the ProgID's own text
  std::wstring iconFile;        // DefaultIcon: file and index
  int iconIndex = 0;
  std::wstring exePath;         // unquoted
  std::wstring openCaption;     // "" leaves the verb's default value empty
  std::wstring openIcon;        // "" writes no "Icon"
  bool enqueue = false;         // the second verb, "Enqueue"
  std::wstring enqueueCaption, enqueueIcon;
};

// Replaces `<root>SOFTWARE\Classes\KQV4.<ext>` (in the classes root:
// `KQV4.<ext>`) whole; false on the first failed write.
bool WriteProgId(IRegistryStore& reg, THive hive, const TProgId& p);

// Sets `name` to `value`. A value found there that is not `value` is kept
// in "KQ_Backup" first (an empty one too: nothing was set); when it already
// is `value` the backup from the first change stays, so applying twice
// never loses what the user had.
bool SetWithBackup(IRegistryStore& reg, THive hive, const std::wstring& path, const std::wstring& name,
                   const std::wstring& value);
// Undoes SetWithBackup when `name` still holds `ours`: the backup comes back
// (nothing left over when there was none) and is deleted. Otherwise the
// value is left as the user set it. True when something changed.
bool RestoreFromBackup(IRegistryStore& reg, THive hive, const std::wstring& path, const std::wstring& name,
                       const std::wstring& ours);

}  // namespace kq::filetypes
