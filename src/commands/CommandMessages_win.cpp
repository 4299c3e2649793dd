// Command messages and the safe form.
//
// A window cannot tell who posted a message to it: WM_KQCOMMAND could come
// from any process on the desktop. So the program never uses WM_KQCOMMAND for
// its own commands. Its own posts and sends go into a queue inside this
// process and only a payload-free wake-up message (WM_KQQUEUEDCOMMANDS) goes
// through the window; another process that posts the wake-up merely makes the
// window run what the program itself queued. WM_KQCOMMAND is then by
// definition outside input, and only the two ids other programs legitimately
// send are honoured: 453 (the installer closing a running copy) and 100166
// (the single-instance hand-over's focus request). Everything else is logged
// and dropped.
#include "commands/CommandMessages_win.h"

#include <string>

#include "commands/CommandIds.h"
#include "commands/CommandQueue.h"
#include "commands/CommandTable.h"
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
  const int id = static_cast<int>(wp);
  if (AcceptedFromOtherProcess(id))
    Run(id);
  else
    CommandLog(L"OnKQCommand(" + std::to_wstring(id) + L") refused: not accepted from outside");
  return true;
}

}  // namespace kq
