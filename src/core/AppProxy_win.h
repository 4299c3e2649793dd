#pragma once
// Single instance: a named file mapping marks a running player; a second one
// hands its command line to the first player's main window and ends.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// Both ends of the hand-over: WM_COPYDATA with this dwData carries the
// command line (UTF-16, no terminating zero), at most this many characters.
inline constexpr ULONG_PTR kHandOverCopyDataTag = 0;
inline constexpr size_t kHandOverMaxChars = 2048;
inline constexpr UINT kHandOverTimeoutMs = 10000;
inline constexpr wchar_t kInstanceMappingName[] = L"asdlhfqweorpiausdflkjadvznvzmnvalskjf";
inline constexpr wchar_t kMainWindowClass[] = L"CorvalynFront";

class CKQProxyWindow {
 public:
  explicit CKQProxyWindow(uint32_t pid) : PID(pid) {}
  ~CKQProxyWindow();
  CKQProxyWindow(const CKQProxyWindow&) = delete;
  CKQProxyWindow& operator=(const CKQProxyWindow&) = delete;

  bool IsCopyExists(bool closeHandle);
  // False when the running copy did not take it within kHandOverTimeoutMs.
  bool SendDataToCopy(std::wstring_view data);

  intptr_t PrevParWnd = -1;
  HANDLE hMMF = nullptr;
  std::wstring AppName;
  HWND ParentWnd = nullptr;
  uint32_t PID;
};

// The receiving side: the command line of a hand-over message, or false for
// any other WM_COPYDATA. Longer texts are cut to the hand-over's limit.
bool ReadHandOver(const COPYDATASTRUCT* cds, std::wstring& cmdLine);

}  // namespace kq
