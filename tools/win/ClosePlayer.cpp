// Asks a running player to end as a user closing its window would: every
// "CorvalynFront" window (the first-run dialog, then the main window) gets
// one WM_CLOSE, until none is left. `./kq run` calls it on Ctrl+C.
//   ClosePlayer.exe [seconds]   gives up after that long (default 60)
// Exit code: 0 when no player window is left, 1 when some still is.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <vector>

namespace {

std::vector<HWND> PlayerWindows() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        wchar_t cls[64] = {};
        if (GetClassNameW(w, cls, 64) && std::wcscmp(cls, L"CorvalynFront") == 0)
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const ULONGLONG limit = 1000ull * (argc > 1 ? std::wcstoul(argv[1], nullptr, 10) : 60);
  const ULONGLONG start = GetTickCount64();
  // A window closed once is left to finish: a second close would start a
  // second exit. A new window (the main one after the dialog) gets its own.
  std::set<HWND> asked;
  for (;;) {
    const std::vector<HWND> windows = PlayerWindows();
    if (windows.empty()) return 0;
    for (HWND w : windows) {
      if (asked.insert(w).second) PostMessageW(w, WM_CLOSE, 0, 0);
    }
    if (GetTickCount64() - start > limit) {
      std::fputs("ClosePlayer: the player is still open\n", stderr);
      return 1;
    }
    Sleep(100);
  }
}
