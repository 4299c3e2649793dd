#pragma once
// The Windows build's wake-up for MainThreadQueue: a message-only window on
// the main thread; a posted message makes its window procedure run the
// queue, so posted work runs inside the ordinary message loop (and inside
// modal loops too). Create it once, on the main thread, before any worker
// posts.
#include <windows.h>

namespace kq {

class MainThreadWindow {
 public:
  MainThreadWindow() = default;
  ~MainThreadWindow();
  MainThreadWindow(const MainThreadWindow&) = delete;
  MainThreadWindow& operator=(const MainThreadWindow&) = delete;

  bool Create();
  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

}  // namespace kq
