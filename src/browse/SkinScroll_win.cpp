#include "browse/SkinScroll_win.h"

#include <windowsx.h>

#include <algorithm>
#include <string_view>

#include "platform/Resource.h"

namespace kq {

TSkinScroll::TSkinScroll() { Color = clBlack; }

bool TSkinScroll::Create(TControl& parent, int left, int top, int height) {
  if (!CreateCustom(parent, Bounds(left, top, skinWidth_, height), L"", L"KQSkinScroll")) return false;
  SetSkinFromResource(nullptr, L"SCROLL_SKIN");
  return true;
}

bool TSkinScroll::SetSkinBitmapEx(const TBitmap& skin, int width, int height) {
  if (&skin != &skinBMP_ && !skinBMP_.CopyFrom(skin, 0, 0, skin.Width(), skin.Height())) return false;
  const int w = width < 0 ? skinBMP_.Width() / 5 : width;
  const int h = height < 0 ? skinBMP_.Height() / 2 : height;
  if (w < 1 || h < 1 || 5 * w > skinBMP_.Width() || 2 * h > skinBMP_.Height()) return false;
  skinWidth_ = w;
  skinHeight_ = h;
  if (Handle()) {
    SetBounds(Left(), Top(), skinWidth_, Height());
    Invalidate();
    if (Parent()) Parent()->Invalidate();
  }
  Change();
  return true;
}

bool TSkinScroll::SetSkinFromResourceEx(HMODULE module, const wchar_t* name, int height, int width) {
  std::string_view bytes;
  TBitmap b;
  if (!FindRcData(name, bytes, module) || !b.LoadFromMemory(bytes.data(), bytes.size())) return false;
  return SetSkinBitmapEx(b, width, height);
}

void TSkinScroll::SetSkinWidth(int w) { SetSkinBitmapEx(skinBMP_, w, skinHeight_); }
void TSkinScroll::SetSkinHeight(int h) { SetSkinBitmapEx(skinBMP_, skinWidth_, h); }

void TSkinScroll::SetLength(int length) {
  length_ = std::max(length, 0);
  if (position_ > length_) position_ = length_;
  Invalidate();
  Change();
}

int TSkinScroll::Position() const { return std::clamp(position_, 0, length_); }

void TSkinScroll::SetPosition(int position) {
  position_ = std::clamp(position, 0, length_);
  Invalidate();
  Change();
}

void TSkinScroll::Change() {
  if (OnChenge) OnChenge(*this);
}

int TSkinScroll::SlideHeight() const { return ThumbHeight(ClientRect().Height(), skinHeight_, length_); }

int TSkinScroll::SlideTop() const {
  return ThumbTop(ClientRect().Height(), skinHeight_, length_, Position(), SlideHeight());
}

std::wstring TSkinScroll::DescribeState() const {
  std::wstring s = L"pos=" + std::to_wstring(Position()) + L" length=" + std::to_wstring(length_) +
                   L" cell=" + std::to_wstring(skinWidth_) + L"x" + std::to_wstring(skinHeight_);
  if (BarArrowsShown(ClientRect().Height(), skinHeight_))
    s += L" thumb=" + std::to_wstring(SlideTop()) + L" thumbheight=" + std::to_wstring(SlideHeight());
  if (upBtnMDown_ || downBtnMDown_ || slideMDown_ || leftMBDown_) s += L" held";
  return s;
}

// The track stretched over the bar; with room for them, the arrows (pressed
// while held) and the thumb: its body stretched, its 3-pixel ends and the
// grip in its middle, all from the second row while it is dragged.
void TSkinScroll::Paint(TCanvas& canvas) {
  const int w = skinWidth_, sh = skinHeight_, h = ClientRect().Height();
  canvas.Brush.Color = clBlack;
  canvas.FillRect(ClientRect());
  if (skinBMP_.Empty()) return;
  const HDC dc = canvas.Handle(), src = skinBMP_.DC();
  SetStretchBltMode(dc, COLORONCOLOR);
  auto cell = [&](int col, int row, int sy, int sHeight, int top, int bottom) {
    StretchBlt(dc, 0, top, w, bottom - top, src, col * w, row * sh + sy, w, sHeight, SRCCOPY);
  };
  cell(4, 0, 0, sh, 0, h);
  if (!BarArrowsShown(h, sh)) return;
  cell(upBtnMDown_ ? 1 : 0, 0, 0, sh, 0, sh);
  cell(downBtnMDown_ ? 1 : 0, 1, 0, sh, h - sh, h);
  const int thumb = SlideHeight(), top = SlideTop(), row = slideMDown_ ? 1 : 0;
  if (thumb > 6 || sh <= 6) {
    if (sh > 6) cell(3, row, 3, sh - 6, top, top + thumb);
    else cell(3, row, 0, sh, top, top + thumb);
  }
  if (thumb >= sh + 6) {
    const int gy = top + (thumb - sh) / 2;
    cell(2, row, 0, sh, gy, gy + sh);
  }
  if (sh > 6) {
    cell(3, row, 0, 3, top, top + 3);
    cell(3, row, sh - 3, 3, top + thumb - 3, top + thumb);
  }
}

bool TSkinScroll::Step(int position) {
  position = std::clamp(position, 0, length_);
  if (position == Position()) return false;
  position_ = position;
  Invalidate();
  Change();
  return true;
}

// A press marks the part it holds; an arrow or the track takes its first
// step at once (a short click moves too), the timer repeats it.
void TSkinScroll::Press(int y, bool left) {
  SetFocus();
  mbDownY_ = y;
  const int h = ClientRect().Height(), sh = skinHeight_;
  const int thumb = SlideHeight(), top = SlideTop();
  switch (BarPartAt(h, sh, top, thumb, y)) {
    case TBarPart::UpArrow:
      upBtnMDown_ = true;
      Step(Position() - smallChange_);
      break;
    case TBarPart::DownArrow:
      downBtnMDown_ = true;
      Step(Position() + smallChange_);
      break;
    case TBarPart::Thumb:
      slideMDown_ = true;
      mbSlideDownY_ = y - top;
      break;
    case TBarPart::PageUp:
    case TBarPart::PageDown:
      if (left) {
        leftMBDown_ = true;
        Step(PageStep(h, sh, length_, Position(), largeChange_, y));
      } else {
        Step(PositionAtY(h, sh, length_, thumb, y));
      }
      break;
    case TBarPart::None: break;
  }
  SetCapture(Handle());
  SetTimerEnabled(true);
  Invalidate();
}

void TSkinScroll::Release() {
  const bool held = upBtnMDown_ || downBtnMDown_ || slideMDown_ || leftMBDown_;
  upBtnMDown_ = downBtnMDown_ = slideMDown_ = leftMBDown_ = false;
  SetTimerEnabled(false);
  if (GetCapture() == Handle()) ReleaseCapture();
  if (held) Invalidate();
}

// Each tick steps the held part while the cursor stays on it; paging goes
// towards the cursor and stops once the thumb is under it. The cursor is
// where the press and the captured moves put it: the system's position may
// still be an earlier one on a busy machine.
void TSkinScroll::Timer() {
  const POINT p = lastCursorPos_;
  const TRect r = ClientRect();
  const int h = r.Height(), sh = skinHeight_;
  if (p.x >= 0 && p.x < r.Width()) {
    const TBarPart part = BarPartAt(h, sh, SlideTop(), SlideHeight(), p.y);
    if (upBtnMDown_ && part == TBarPart::UpArrow) Step(Position() - smallChange_);
    else if (downBtnMDown_ && part == TBarPart::DownArrow) Step(Position() + smallChange_);
    else if (leftMBDown_ && (part == TBarPart::PageUp || part == TBarPart::PageDown))
      Step(PageStep(h, sh, length_, Position(), largeChange_, p.y));
  }
  TCustomTimerControl::Timer();
}

bool TSkinScroll::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_WINDOWPOSCHANGING: {
      // Always one cell wide, whatever the layout asks.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!(pos->flags & SWP_NOSIZE)) pos->cx = skinWidth_;
      return false;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
      lastCursorPos_ = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      Press(GET_Y_LPARAM(lp), msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK);
      result = 0;
      return true;
    case WM_MOUSEMOVE: {
      const int y = GET_Y_LPARAM(lp);
      lastCursorPos_ = POINT{GET_X_LPARAM(lp), y};
      // Back at the press the thumb is where it was (the conversion rounds).
      if (slideMDown_ && y != mbDownY_) {
        const int h = ClientRect().Height(), thumb = SlideHeight();
        Step(PositionAtY(h, skinHeight_, length_, thumb, y - mbSlideDownY_ + thumb / 2));
      }
      return false;
    }
    case WM_LBUTTONUP: case WM_MBUTTONUP:
      Release();
      return false;
    // No context menu over the bar.
    case WM_RBUTTONUP:
      Release();
      result = 0;
      return true;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) != Handle()) Release();
      return false;
    default: break;
  }
  return TCustomTimerControl::HandleMessage(msg, wp, lp, result);
}

}  // namespace kq
