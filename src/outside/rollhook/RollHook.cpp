// A system-wide low-level mouse hook that reports wheel turns over the
// notification area, which reach no window of the player by themselves.
#define KQ_ROLLHOOK_BUILD
#include "outside/rollhook/RollHook.h"

#include <atomic>

namespace {

HINSTANCE module = nullptr;
HHOOK hook = nullptr;
std::atomic<HWND> target = nullptr;
// The hook runs on a thread of its own that does nothing else: a low-level
// hook holds every mouse event of the desktop until its thread has answered,
// and the player's window thread, busy drawing, made each click wait.
HANDLE hookThread = nullptr;
DWORD hookThreadId = 0;

// The notification area: the "TrayNotifyWnd" inside the taskbar; a taskbar
// without one (Wine's desktop) holds its icons itself.
bool NotificationArea(RECT& area) {
  HWND bar = nullptr, firstVisibleBar = nullptr;
  while ((bar = FindWindowExW(nullptr, bar, L"Shell_TrayWnd", nullptr)) != nullptr) {
    if (!IsWindowVisible(bar)) continue;
    if (!firstVisibleBar) firstVisibleBar = bar;
    const HWND notify = FindWindowExW(bar, nullptr, L"TrayNotifyWnd", nullptr);
    if (notify && IsWindowVisible(notify)) return GetWindowRect(notify, &area) != FALSE;
  }
  return firstVisibleBar && GetWindowRect(firstVisibleBar, &area) != FALSE;
}

LRESULT CALLBACK OnMouse(int code, WPARAM wp, LPARAM lp) {
  const HWND to = target;
  if (code == HC_ACTION && wp == WM_MOUSEWHEEL && to) {
    const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
    RECT area;
    if (NotificationArea(area) && PtInRect(&area, m->pt)) {
      const short delta = static_cast<short>(HIWORD(m->mouseData));
      PostMessageW(to, kTrayWheelMessage, static_cast<WPARAM>(static_cast<LONG_PTR>(delta)), 0);
    }
  }
  return CallNextHookEx(hook, code, wp, lp);
}

DWORD WINAPI HookThread(LPVOID ready) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the hook is told to stop
  hook = SetWindowsHookExW(WH_MOUSE_LL, &OnMouse, module, 0);
  SetEvent(static_cast<HANDLE>(ready));
  if (!hook) return 0;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  UnhookWindowsHookEx(hook);
  hook = nullptr;
  return 0;
}

void StopHookThread() {
  if (!hookThread) return;
  PostThreadMessageW(hookThreadId, WM_QUIT, 0, 0);
  WaitForSingleObject(hookThread, INFINITE);
  CloseHandle(hookThread);
  hookThread = nullptr;
  hookThreadId = 0;
}

}  // namespace

BOOL WINAPI SetHook(HWND window) {
  if (!window || !IsWindow(window)) return FALSE;
  target = window;
  if (!hookThread) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (ready) {
      hookThread = CreateThread(nullptr, 0, HookThread, ready, 0, &hookThreadId);
      if (hookThread) WaitForSingleObject(ready, INFINITE);
      CloseHandle(ready);
    }
    if (hookThread && !hook) StopHookThread();
  }
  if (!hookThread) target = nullptr;
  return hookThread != nullptr;
}

void WINAPI RemoveHook() {
  StopHookThread();
  target = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
