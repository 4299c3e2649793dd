// Command messages.
//
// WM_KQCOMMAND is the player's public command interface: keys, menus, the
// tray, the installer (453), a second instance (100166) and other programs
// send or post it, and every id it carries runs like a key press would. The
// program's own posts and sends do not use it: they go into a queue inside
// this process and only a payload-free wake-up message (WM_KQQUEUEDCOMMANDS)
// goes through the window, so the order of the program's own commands does
// not depend on what other processes post, and a posted wake-up from outside
// merely runs what the program itself queued.
#include "commands/CommandMessages_win.h"

#include <string>

#include "commands/CommandIds.h"
#include "commands/CommandQueue.h"
#include "commands/LogHook.h"

namespace kq {
namespace {

TCommandQueue& Queue() {
  static TCommandQueue queue;
  return queue;
}

HWND g_commandWindow = nullptr;
std::function<void(int id)> g_onCommand;

void Run(int id) {
  if (g_onCommand) g_onCommand(id);
}

}  // namespace

void SetCommandWindow(HWND wnd, std::function<void(int id)> onCommand) {
  g_commandWindow = wnd;
  g_onCommand = wnd ? std::move(onCommand) : nullptr;
}

void PostCommand(int id) {
  const HWND wnd = g_commandWindow;
  if (!wnd) {
    CommandLog(L"PostCommand(" + std::to_wstring(id) + L"): no main window");
    return;
  }
  Queue().Push(id);
  PostMessageW(wnd, WM_KQQUEUEDCOMMANDS, 0, 0);
}

void SendCommand(int id) {
  const HWND wnd = g_commandWindow;
  if (!wnd) {
    CommandLog(L"SendCommand(" + std::to_wstring(id) + L"): no main window");
    return;
  }
  // Straight in on the window's own thread, so commands posted earlier keep
  // waiting for their turn of the message loop.
  if (GetWindowThreadProcessId(wnd, nullptr) == GetCurrentThreadId()) {
    Run(id);
    return;
  }
  Queue().Push(id);
  SendMessageW(wnd, WM_KQQUEUEDCOMMANDS, 0, 0);
}

bool DispatchCommandMessage(UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_KQQUEUEDCOMMANDS) {
    for (int id : Queue().TakeAll()) Run(id);
    return true;
  }
  if (msg != WM_KQCOMMAND) return false;
  Run(static_cast<int>(wp));
  return true;
}

}  // namespace kq
