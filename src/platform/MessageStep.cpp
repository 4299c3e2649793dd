#include "platform/MessageStep.h"

#include <atomic>

namespace kq {
namespace {

std::atomic<MessageStep> installed{nullptr};
std::atomic<DWORD> installedThread{0};

}  // namespace

void SetMessageStep(MessageStep step) {
  installedThread = GetCurrentThreadId();
  installed = step;
}

void RunMessageStep(MSG& msg) {
  // The window layer's step belongs to its own thread; a worker's pump
  // (a network wait) keeps to the plain one.
  const MessageStep step = installed.load();
  if (step && installedThread.load() == GetCurrentThreadId()) {
    step(msg);
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool PumpWaitingMessages(int most) {
  MSG msg;
  for (int n = 0; n != most && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    RunMessageStep(msg);
  }
  return true;
}

}  // namespace kq
