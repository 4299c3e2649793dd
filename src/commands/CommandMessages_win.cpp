// Command messages.
//
// A window cannot tell who posted a message to it: WM_KQCOMMAND may come
// from any process on the desktop. So the program never uses it for its own
// commands: keys, menus and the program's own posts and sends go into a
// queue inside this process, and only a payload-free wake-up message
// (WM_KQQUEUEDCOMMANDS) goes through the window; a wake-up posted from
// outside merely runs what the program itself queued. WM_KQCOMMAND is then
// outside input by definition, and only the ids peers send are run: the
// installer's close (453), a second copy's focus request (100166) and what a
// remote control drives. Everything else is logged and dropped.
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

bool g_fromOutside = false;

void Run(int id) {
  if (g_onCommand) g_onCommand(id);
}

bool TestHooksOn() {
  wchar_t flag[8] = L"";
  return GetEnvironmentVariableW(L"KQ_TEST_HOOKS", flag, 8) == 1 && flag[0] == L'1';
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

bool CommandFromOutside() { return g_fromOutside; }

void RunFromOutside(int id) {
  const bool was = g_fromOutside;
  g_fromOutside = true;
  Run(id);
  g_fromOutside = was;
}

bool DispatchCommandMessage(UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_KQQUEUEDCOMMANDS) {
    for (int id : Queue().TakeAll()) Run(id);
    return true;
  }
  if (msg == WM_KQTESTCOMMAND) {
    if (!TestHooksOn()) return false;
    RunFromOutside(static_cast<int>(wp));
    return true;
  }
  if (msg != WM_KQCOMMAND) return false;
  const int id = static_cast<int>(wp);
  if (AcceptedFromOtherProcess(id))
    RunFromOutside(id);
  else
    CommandLog(L"OnKQCommand(" + std::to_wstring(id) + L") refused: not accepted from outside");
  return true;
}

}  // namespace kq
