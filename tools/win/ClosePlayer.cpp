// Asks a running player to end as a user closing its window would: every
// "CorvalynFront" window of its process (the first-run dialog, then the main
// window) gets one WM_CLOSE, until the process has ended. `./kq run` calls it
// on Ctrl+C.
//   ClosePlayer.exe [seconds]   gives up after that long (default 60)
// Exit code: 0 when the player has ended, 1 when it has not.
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
  HANDLE player = nullptr;
  DWORD playerId = 0;
  // A window closed once is left to finish: a second close would start a
  // second exit. The main window after the dialog is a new one, and for a
  // moment between the two the process has no such window at all.
  std::set<HWND> asked;
  while (GetTickCount64() - start < limit) {
    for (HWND w : PlayerWindows()) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (!player) {
        player = OpenProcess(SYNCHRONIZE, FALSE, pid);
        playerId = pid;
      }
      if (pid == playerId && asked.insert(w).second) PostMessageW(w, WM_CLOSE, 0, 0);
    }
    if (player) {
      if (WaitForSingleObject(player, 100) == WAIT_OBJECT_0) return 0;
    } else {
      Sleep(100);
    }
  }
  std::fputs("ClosePlayer: the player is still open\n", stderr);
  return 1;
}
