#include "platform/gui/HintWindow.h"

#include <algorithm>

#include "platform/gui/Screen.h"

namespace kq {
namespace {
constexpr wchar_t kHintClass[] = L"KQHintWindow";
constexpr int kPad = 4;
}  // namespace

THintWindow::THintWindow() {
  RegisterOwnClass(kHintClass, CS_SAVEBITS | CS_DROPSHADOW);
  CreateHandle(nullptr, nullptr, kHintClass, WS_POPUP | WS_BORDER,
               WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, {0, 0, 10, 10}, L"", true);
}

SIZE THintWindow::CalcHintSize(const std::wstring& text) {
  HDC dc = GetDC(Handle());
  auto old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  RECT r{0, 0, 300, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  return {r.right + 2 * kPad + 2, r.bottom + 2 * kPad + 2};
}

void THintWindow::ActivateHint(POINT at, const std::wstring& text) {
  SetText(text);
  const SIZE sz = CalcHintSize(text);
  const TRect work = MonitorWorkArea(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST));
  const int x = std::max(work.Left, std::min<int>(at.x, work.Right - sz.cx));
  const int y = std::max(work.Top, std::min<int>(at.y, work.Bottom - sz.cy));
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, sz.cx, sz.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void THintWindow::ReleaseHint() {
  if (Visible()) ShowWindow(Handle(), SW_HIDE);
}

bool THintWindow::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
  if (msg == WM_NCHITTEST) {
    result = HTTRANSPARENT;
    return true;
  }
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT r;
  GetClientRect(Handle(), &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  auto old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  InflateRect(&r, -kPad, -kPad);
  const std::wstring t = Text();
  DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(Handle(), &ps);
  result = 0;
  return true;
}

}  // namespace kq
