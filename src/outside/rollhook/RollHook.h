#pragma once
// The tray-wheel hook library (rollhook.dll): the one header the player and
// the library share. While set, every wheel turn with the cursor over the
// notification area posts kTrayWheelMessage to the window given to SetHook,
// wParam the turn's wheel delta (120 for one notch up), lParam 0.
#include <windows.h>

#ifdef KQ_ROLLHOOK_BUILD
#define KQ_ROLLHOOK_API extern "C" __declspec(dllexport)
#else
#define KQ_ROLLHOOK_API extern "C" __declspec(dllimport)
#endif

constexpr UINT kTrayWheelMessage = WM_APP + 1;

// True when the hook is installed for that window.
KQ_ROLLHOOK_API BOOL WINAPI SetHook(HWND window);
KQ_ROLLHOOK_API void WINAPI RemoveHook();
