#pragma once
// How commands reach the main window. See CommandMessages_win.cpp for why
// the program never sends WM_KQCOMMAND to itself.
#include <windows.h>

#include <functional>

namespace kq {

// Wakes the main window to run the commands queued in this process.
inline constexpr UINT WM_KQQUEUEDCOMMANDS = WM_APP + 2505;

// Test hook: with KQ_TEST_HOOKS=1 in the program's environment, this
// message runs any id as the program's own command, for tests that drive
// commands no other process may send. Ignored otherwise.
inline constexpr UINT WM_KQTESTCOMMAND = WM_APP + 2506;

// The window that runs commands and its handler; nullptr when it goes.
void SetCommandWindow(HWND wnd, std::function<void(int id)> onCommand);

// Runs after the current handler has returned. Any thread.
void PostCommand(int id);
// Runs before returning: at once on the window's thread, else through the
// queue with a synchronous wake-up.
void SendCommand(int id);

// For the window's procedure: handles WM_KQCOMMAND, WM_KQQUEUEDCOMMANDS and
// (with the test hooks on) WM_KQTESTCOMMAND, passing every accepted id to
// the handler. False for any other message.
bool DispatchCommandMessage(UINT msg, WPARAM wp, LPARAM lp);
// True while a command that came as a message from another program (or a
// test) runs; the program's own commands run at once also during startup.
bool CommandFromOutside();
void RunFromOutside(int id);

}  // namespace kq
