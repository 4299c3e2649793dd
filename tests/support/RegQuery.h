#pragma once
// One registry value read back through reg.exe, as a user would look.
#include <windows.h>

#include <string>

namespace kq::test {

// What reg.exe prints for one value: its data, or "<none>" when it is missing.
inline std::wstring RegQuery(const std::wstring& key, const std::wstring& value) {
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &sa, 0)) return L"<pipe>";
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  std::wstring cmd = L"reg.exe query \"" + key + L"\" " + (value.empty() ? L"/ve" : L"/v \"" + value + L"\"");
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write;
  si.hStdError = write;
  PROCESS_INFORMATION pi{};
  const BOOL ok = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  CloseHandle(write);
  std::string out;
  if (ok) {
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(read, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
    WaitForSingleObject(pi.hProcess, 20000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(read);
  // "    <name>    REG_SZ    <data>" on the line after the key's.
  const size_t at = out.find("REG_SZ");
  if (at == std::string::npos) return L"<none>";
  size_t start = out.find_first_not_of(' ', at + 6);
  size_t end = out.find_first_of("\r\n", at);
  if (start == std::string::npos || start > end) return L"";
  std::wstring data;
  for (size_t i = start; i < end; ++i) data += static_cast<wchar_t>(static_cast<unsigned char>(out[i]));
  return data;
}

}  // namespace kq::test
