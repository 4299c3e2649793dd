// Windows build: the parts of the string helpers that ask the system.
#include <windows.h>
#include <shellapi.h>

#include "core/StringHelpers.h"

namespace kq {

wchar_t LocaleDecimalSeparator() {
  wchar_t buf[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 0 && buf[0]) return buf[0];
  return L'.';
}

// Through the shell: no confirmation, no progress, not to the recycle bin.
bool DeleteDirectoryTree(const std::wstring& folder) {
  std::wstring from = folder;
  while (!from.empty() && from.back() == L'\\') from.pop_back();
  if (from.empty()) return false;
  from.push_back(L'\0');  // the list ends with two NULs
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

}  // namespace kq
