#pragma once
// A child window drawn over the video panel: clicks pass through to the
// panel; what it shows is drawn by the derived box.
#include <windows.h>

namespace kq {

class OverlayWindow {
 public:
  OverlayWindow() = default;
  virtual ~OverlayWindow() = default;  // derived boxes destroy their window first
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  void Destroy();
  bool Visible() const { return window_ && IsWindowVisible(window_); }

 protected:
  // The window of class `className` over `panel`, made on first use (a new
  // panel gets a new window). False when it cannot be made.
  bool Attach(HWND panel, const wchar_t* className);
  virtual void Paint(HDC dc, const RECT& client) const = 0;

  HWND window_ = nullptr;
  HWND panel_ = nullptr;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace kq
