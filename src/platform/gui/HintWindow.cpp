/*
 * Shows hint text in a small pop-up that is created on the first request, then hidden and reused.
 * ActivateHint sizes it with CalcHintSize, keeps it in the work area and shows it without
 * activating it. Paint must wrap and pad as CalcHintSize does, or text is cut off.
 */
#include "platform/gui/HintWindow.h"

#include <algorithm>

#include "platform/gui/Screen.h"

namespace kq {
namespace {
constexpr int kPad = 4;
}  // namespace

void THintWindow::CreateParams(TCreateParams&) {}

bool THintWindow::EnsureHandle() {
  if (Handle()) return true;
  TCreateParams p;
  CreateParams(p);
  RegisterOwnClass(p.ClassName.c_str(), p.ClassStyle);
  return CreateHandle(nullptr, nullptr, p.ClassName.c_str(), p.Style, p.ExStyle, {0, 0, 10, 10}, L"", true);
}

SIZE THintWindow::CalcHintSize(const std::wstring& text) {
  HDC dc = GetDC(Handle());
  // A fresh DC holds the system font, so the window's own font is selected for measuring and the
  // old one put back before release.
  auto old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  RECT r{0, 0, 300, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  // Adds the padding and a one-pixel border on both sides: text of 100 x 13 gives 110 x 23.
  return {r.right + 2 * kPad + 2, r.bottom + 2 * kPad + 2};
}

void THintWindow::ActivateHint(POINT at, const std::wstring& text) {
  if (!EnsureHandle()) return;
  SetText(text);
  const SIZE sz = CalcHintSize(text);
  const TRect work = MonitorWorkArea(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST));
  // The outer max lets the left edge win when the hint is wider than the work area. With a right
  // edge of 1920, a 110-pixel hint asked for at 1900 moves to 1810.
  const int x = std::max(work.Left, std::min<int>(at.x, work.Right - sz.cx));
  const int y = std::max(work.Top, std::min<int>(at.y, work.Bottom - sz.cy));
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, sz.cx, sz.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void THintWindow::ReleaseHint() {
  if (Visible()) ShowWindow(Handle(), SW_HIDE);
}

void THintWindow::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  canvas.Brush.Color = GetSysColor(COLOR_INFOBK);
  canvas.FillRect(r);
  canvas.Font.Color = GetSysColor(COLOR_INFOTEXT);
  r = {r.Left + kPad, r.Top + kPad, r.Right - kPad, r.Bottom - kPad};
  canvas.DrawText(Text(), r, DT_WORDBREAK | DT_NOPREFIX);
}

bool THintWindow::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
  if (msg == WM_NCHITTEST) {
    // Mouse input passes through to the window of this thread below the hint.
    result = HTTRANSPARENT;
    return true;
  }
  if (msg == WM_ERASEBKGND) {
    // Paint fills the whole client area, so erasing first would only add flicker.
    result = 1;
    return true;
  }
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  {
    TCanvas canvas(dc);
    Paint(canvas);
  }
  EndPaint(Handle(), &ps);
  result = 0;
  return true;
}

}  // namespace kq
