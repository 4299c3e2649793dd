/*
 * Looks for a running player in two steps, first the named mapping and then the main window, and
 * passes text to that window with WM_COPYDATA. IsCopyExists has to come first, because it stores
 * the window that SendDataToCopy sends to. ReadHandOver is the receiving end and shares the tag
 * and the length limit with the sender.
 */
#include "core/AppProxy_win.h"

#include <algorithm>
#include <vector>

#include "commands/CommandIds.h"
#include "core/Log.h"

namespace kq {

namespace {

std::wstring Num(intptr_t v) { return std::to_wstring(v); }
std::wstring Num(HWND h) { return std::to_wstring(reinterpret_cast<intptr_t>(h)); }

}  // namespace

CKQProxyWindow::~CKQProxyWindow() {
  if (hMMF) CloseHandle(hMMF);
}

bool CKQProxyWindow::IsCopyExists(bool closeHandle) {
  // A handle left from an earlier call would itself make the name exist, so it is closed before
  // asking again.
  if (hMMF) CloseHandle(hMMF);
  hMMF = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, kInstanceMappingName);
  // Creating a mapping that already exists still returns a handle; only the last error tells the
  // cases apart, and it must be read before another call changes it.
  const bool existed = hMMF && GetLastError() == ERROR_ALREADY_EXISTS;
  PrevParWnd = -1;
  bool found = false;
  if (existed) {
    Sleep(100);
    PrevParWnd = reinterpret_cast<intptr_t>(FindWindowW(kMainWindowClass, nullptr));
    found = PrevParWnd > 0;
  }
  // Without a window the handle is kept even when closing was asked for, as this process then
  // counts as the first.
  if (closeHandle && found && hMMF) {
    CloseHandle(hMMF);
    hMMF = nullptr;
  }
  if (found)
    LogWrite(L"IsCopyExists: TRUE(parWnd: " + Num(ParentWnd) + L", prevParWnd: " + Num(PrevParWnd) +
             L", PID: " + std::to_wstring(PID) + L")");
  else
    LogWrite(L"IsCopyExists: FALSE(" + Num(ParentWnd) + L", " + Num(PrevParWnd) + L", PID: " +
             std::to_wstring(PID) + L")");
  return found;
}

bool CKQProxyWindow::SendDataToCopy(std::wstring_view data) {
  std::vector<wchar_t> buffer(kHandOverMaxChars + 1, L'\0');
  const size_t n = std::min(data.size(), kHandOverMaxChars);
  std::copy_n(data.begin(), n, buffer.begin());
  LogWrite(L"SendDataToCopy (parWnd: " + Num(ParentWnd) + L", prevParWnd: " + Num(PrevParWnd) + L", PID: " +
           std::to_wstring(PID) + L"): " + std::wstring(data));
  COPYDATASTRUCT cds{};
  cds.dwData = kHandOverCopyDataTag;
  // Counted in bytes without the terminating zero: 2048 characters give 4096.
  cds.cbData = static_cast<DWORD>(n * sizeof(wchar_t));
  cds.lpData = buffer.data();
  const HWND target = reinterpret_cast<HWND>(PrevParWnd);
  // A first player that hangs must not hold this start (and every later one).
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                           kHandOverTimeoutMs, &answer)) {
    LogWrite(L"SendDataToCopy: the running copy did not answer");
    return false;
  }
  // The text has been delivered by now, so a failed focus request does not change the result.
  SendMessageTimeoutW(target, WM_KQCOMMAND, KQC5_SYSTEM_SET_FOCUS, 0, SMTO_NORMAL, kHandOverTimeoutMs, &answer);
  return true;
}

bool ReadHandOver(const COPYDATASTRUCT* cds, std::wstring& cmdLine) {
  if (!cds || cds->dwData != kHandOverCopyDataTag) return false;
  // A null pointer with a length of zero passes and yields an empty line.
  if (!cds->lpData && cds->cbData) return false;
  // The division drops a trailing odd byte: 5 bytes give 2 characters.
  const size_t n = std::min<size_t>(cds->cbData / sizeof(wchar_t), kHandOverMaxChars);
  const auto* text = static_cast<const wchar_t*>(cds->lpData);
  cmdLine.assign(text, text + n);
  return true;
}

}  // namespace kq
