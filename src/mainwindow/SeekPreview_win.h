#pragma once
// The seek preview window: a small top-most frame without activation that
// floats above the seek bar, holding the black panel the renderer draws the
// frame of the hovered position into.
#include <windows.h>

#include <functional>

namespace kq {

class TfrPreview {
 public:
  explicit TfrPreview(HWND owner);
  ~TfrPreview();
  TfrPreview(const TfrPreview&) = delete;
  TfrPreview& operator=(const TfrPreview&) = delete;

  HWND Handle() const { return window_; }
  HWND Panel() const { return panel_; }  // pnPreview
  bool Visible() const { return window_ && IsWindowVisible(window_); }
  int Width() const;
  int Height() const;
  // The window's size; the panel fills it inside the frame.
  void SetSize(int w, int h);
  // Shown in front of every window, without taking the focus.
  void ShowAt(int left, int top);
  void Hide();

  std::function<void()> OnPanelPaint;      // the renderer redraws its frame
  std::function<void()> OnPanelMouseMove;  // the pointer is on the preview
  std::function<void()> OnHide;
  // A wheel turn over the preview; false passes it to the owner window.
  std::function<bool(int delta)> OnWheel;

  static constexpr int kFrame = 4;

 private:
  static LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static bool Wheel(HWND h, WPARAM wp, LPARAM lp);
  HWND window_ = nullptr;
  HWND panel_ = nullptr;
};

}  // namespace kq
