/*
 * Ties the shared queue to a message-only window: each post sends the window a message, and its
 * procedure runs the pending work on the thread that created it.
 */
#include "platform/MainThreadWindow.h"

#include "platform/MainThreadQueue.h"

namespace kq {
namespace {

constexpr UINT kRunPending = WM_APP + 1;
constexpr wchar_t kClassName[] = L"KQMainThreadQueue";

}  // namespace

LRESULT CALLBACK MainThreadWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunPending) {
    MainThreadQueue::Instance().RunPending();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool MainThreadWindow::Create() {
  if (hwnd_) return true;
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &MainThreadWindow::WndProc;
  wc.hInstance = inst;
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // fails harmlessly when already registered
  hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
  if (!hwnd_) return false;
  auto& q = MainThreadQueue::Instance();
  // Binding comes before the wake-up, because RunPending returns 0 on a thread that is not bound.
  q.BindToCurrentThread();
  const HWND target = hwnd_;
  // Several posts between two runs need only one message; extra ones are
  // harmless (an empty run).
  q.SetWakeUp([target] { PostMessageW(target, kRunPending, 0, 0); });
  return true;
}

MainThreadWindow::~MainThreadWindow() {
  // An object that never got a window must not clear the shared queue.
  if (!hwnd_) return;
  auto& q = MainThreadQueue::Instance();
  // The wake-up goes first, so later posts no longer address a window about to be destroyed.
  q.SetWakeUp(nullptr);
  q.Clear();
  DestroyWindow(hwnd_);
}

}  // namespace kq
