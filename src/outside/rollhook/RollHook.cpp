// A system-wide low-level mouse hook that reports wheel turns over the
// notification area, which reach no window of the player by themselves.
#define KQ_ROLLHOOK_BUILD
#include "outside/rollhook/RollHook.h"

namespace {

HINSTANCE module = nullptr;
HHOOK hook = nullptr;
HWND target = nullptr;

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
  if (code == HC_ACTION && wp == WM_MOUSEWHEEL && target) {
    const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
    RECT area;
    if (NotificationArea(area) && PtInRect(&area, m->pt)) {
      const short delta = static_cast<short>(HIWORD(m->mouseData));
      PostMessageW(target, kTrayWheelMessage, static_cast<WPARAM>(static_cast<LONG_PTR>(delta)), 0);
    }
  }
  return CallNextHookEx(hook, code, wp, lp);
}

}  // namespace

BOOL WINAPI SetHook(HWND window) {
  if (!window || !IsWindow(window)) return FALSE;
  target = window;
  if (!hook) hook = SetWindowsHookExW(WH_MOUSE_LL, &OnMouse, module, 0);
  if (!hook) target = nullptr;
  return hook != nullptr;
}

void WINAPI RemoveHook() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
  target = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
