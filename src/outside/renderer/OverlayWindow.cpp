/*
 * Keeps one child window per object over a panel and routes its painting to the derived class.
 * Attach makes the window and hands the object's pointer to Proc, which stores it with the window
 * and calls Paint through it. Destroy clears both handles, so a later Attach starts afresh.
 */
#include "outside/renderer/OverlayWindow.h"

#include "outside/renderer/Module.h"

namespace kq {

bool OverlayWindow::Attach(HWND panel, const wchar_t* className) {
  if (window_ && panel_ != panel) Destroy();
  // Set only after Destroy, which clears panel_.
  panel_ = panel;
  if (window_) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(ModuleInstance(), className, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = className;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    if (!RegisterClassExW(&wc)) return false;
  }
  // Created hidden and with no size, so it must be placed and shown before anything appears.
  window_ = CreateWindowExW(0, className, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, panel, nullptr,
                            ModuleInstance(), this);
  return window_ != nullptr;
}

void OverlayWindow::Destroy() {
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  panel_ = nullptr;
}

LRESULT CALLBACK OverlayWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<OverlayWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased, so Paint has to cover the whole client area itself.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      if (self) self->Paint(dc, client);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks reach the panel below
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace kq
