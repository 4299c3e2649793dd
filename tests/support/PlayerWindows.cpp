/*
 * Tells the player's windows apart by process, style and visibility, and works them from outside
 * through window messages. The searches start from the process's top-level windows of one class; a
 * caption with a default button inside marks the options dialog, and a visible window without a
 * caption is the main one. The waits poll every 10 ms and give up early once the process has
 * ended. The remaining functions read a message box, the clipboard, a saved list and the
 * renderer's child windows.
 */
#include "support/PlayerWindows.h"

#include <vector>

#include "support/TestFolder.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

constexpr wchar_t kClass[] = L"CorvalynFront";

std::vector<HWND> PlayerWindows(DWORD pid) {
  std::vector<HWND> found;
  for (HWND h : TopLevelWindows(kClass))
    if (WindowProcess(h) == pid) found.push_back(h);
  return found;
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so both must be set: a window with a
// border alone does not count.
bool IsDialog(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION; }

HWND DefaultButton(HWND dialog) {
  HWND found = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM lp) -> BOOL {
        wchar_t cls[16];
        // The low four bits of a button's style hold its type, a number and not flags, so they are
        // compared as a whole.
        if (GetClassNameW(child, cls, 16) && lstrcmpiW(cls, L"Button") == 0 &&
            (GetWindowLongW(child, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON) {
          *reinterpret_cast<HWND*>(lp) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

std::wstring TakeMessageBox(DWORD pid, DWORD timeoutMs) {
  HWND box = nullptr;
  std::wstring text;
  // The box's window comes before its text.
  WaitUntil([&] {
    box = FindProcessWindow(pid, L"#32770");
    for (HWND h = box ? GetWindow(box, GW_CHILD) : nullptr; h; h = GetWindow(h, GW_HWNDNEXT))
      if (WindowClass(h) == L"Static" && !WindowText(h).empty()) text = WindowText(h);
    return !text.empty();
  }, timeoutMs);
  if (!box) return L"(no message box)";
  // Posted, so the test does not wait on the other process. A box whose text never came is closed
  // too, and the result is then empty.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return text;
}

HWND FindStartOpts(DWORD pid) {
  for (HWND h : PlayerWindows(pid))
    if (IsDialog(h) && IsWindowVisible(h) && DefaultButton(h)) return h;
  return nullptr;
}

HWND WaitForStartOpts(const TestProcess& player, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  // The check comes before the clock, so a time-out of 0 still looks once.
  do {
    if (HWND h = FindStartOpts(player.Id())) return h;
    if (!player.Running()) return nullptr;
    Sleep(10);
  } while (GetTickCount64() < end);
  return nullptr;
}

bool PressGo(HWND dialog) {
  HWND go = DefaultButton(dialog);
  // The same message a real click makes the button send its parent: control id in the low word,
  // BN_CLICKED in the high. True means only that it was posted.
  return go && PostMessageW(GetParent(go), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(go), BN_CLICKED),
                            reinterpret_cast<LPARAM>(go));
}

HWND WaitForMainWindow(const TestProcess& player, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  HWND answered = nullptr;
  do {
    for (HWND h : PlayerWindows(player.Id())) {
      // The answered dialog is on its way out, and while it goes its style
      // may read as anything; the main window is the one shown.
      if (h == answered || GetWindowLongW(h, GWL_STYLE) == 0) continue;
      if (!IsDialog(h)) {
        if (IsWindowVisible(h)) return h;
        continue;
      }
      // Remembering the answered dialog keeps a later poll from pressing Go on it again while it
      // closes.
      if (h != answered && IsWindowVisible(h) && DefaultButton(h) && PressGo(h)) answered = h;
    }
    if (!player.Running()) return nullptr;
    Sleep(10);
  } while (GetTickCount64() < end);
  return nullptr;
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    // The clipboard owns this memory, so the text is copied out before closing and the handle is
    // not freed.
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) text = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

std::vector<std::wstring> SavedPaths(const std::wstring& file) {
  const std::wstring text = ReadUtf16File(file);
  std::vector<std::wstring> paths;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    // Lines starting with > or # and empty lines are no paths: "#x\r\nC:\a.avi\r\n" gives just
    // "C:\a.avi".
    if (!line.empty() && line[0] != L'>' && line[0] != L'#') paths.push_back(line);
    start = end + 1;
  }
  return paths;
}

HWND RendererPictureWindow(HWND panel) {
  HWND found = nullptr;
  EnumChildWindows(
      panel,
      [](HWND h, LPARAM data) {
        if (!IsWindowVisible(h) || WindowClass(h) == L"KQRendererText" || WindowClass(h) == L"KQRendererBattery")
          return TRUE;
        *reinterpret_cast<HWND*>(data) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND RendererBatteryGauge(HWND main) {
  HWND found = nullptr;
  EnumChildWindows(
      main,
      [](HWND h, LPARAM data) {
        // The search runs on to the end, so of several visible gauges the last one found is
        // returned.
        if (IsWindowVisible(h) && WindowClass(h) == L"KQRendererBattery") *reinterpret_cast<HWND*>(data) = h;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace kq::test
