/*
 * Creates a child window of the program's own class and turns its paint message into a call to the
 * virtual Paint. The message handler chooses between the window's own device context and an
 * off-screen bitmap, so a derived control just draws on the canvas it is given. A true return
 * means the message was answered through result.
 */
#include "platform/gui/CustomControl.h"

namespace kq {

TCustomControl::TCustomControl() {
  autoCapture_ = true;
  clickFromMouse_ = true;
}

bool TCustomControl::CreateCustom(TControl& parent, const TRect& bounds, const std::wstring& text,
                                  const wchar_t* className, DWORD style, DWORD exStyle) {
  RegisterOwnClass(className);
  return CreateHandle(&parent, nullptr, className, WS_VISIBLE | WS_CLIPCHILDREN | style, exStyle, bounds, text,
                      true);
}

void TCustomControl::Paint(TCanvas& canvas) {
  canvas.Brush.Color = Color;
  canvas.FillRect(ClientRect());
  if (OnPaint) OnPaint(*this, canvas);
}

bool TCustomControl::HandleMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    result = ColorChild(wp, Color);
    return true;
  }
  if (msg == WM_ERASEBKGND) {
    result = 1;  // all painting happens in WM_PAINT
    return true;
  }
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps;
  // BeginPaint validates the update region; without it WM_PAINT would keep coming back.
  HDC dc = BeginPaint(Handle(), &ps);
  const TRect r = ClientRect();
  if (DoubleBuffered && r.Width() > 0 && r.Height() > 0) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, r.Width(), r.Height());
    // The context's first bitmap is put back before the cleanup, as GDI does not delete a bitmap
    // that is still selected.
    HGDIOBJ old = SelectObject(mem, bmp);
    {
      TCanvas canvas(mem);
      Paint(canvas);
    }
    BitBlt(dc, 0, 0, r.Width(), r.Height(), mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  } else {
    TCanvas canvas(dc);
    Paint(canvas);
  }
  EndPaint(Handle(), &ps);
  result = 0;
  return true;
}

}  // namespace kq
