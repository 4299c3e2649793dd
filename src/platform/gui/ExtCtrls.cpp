/*
 * Implements the panel, paint box, image, splitter, scroll box and timer. The visual ones create
 * their window through CreateCustom and differ in how they paint and which messages they take
 * before passing the rest to TCustomControl. The splitter turns mouse messages into a new size for
 * a docked neighbour, and the scroll box turns bar and wheel messages into a clamped offset that
 * moves its child windows. The timer has no window: a shared map leads from the system's timer id
 * back to the object.
 */
#include "platform/gui/ExtCtrls.h"

#include <algorithm>
#include <map>

#include "platform/gui/Application.h"

namespace kq {
namespace {
constexpr wchar_t kPanelClass[] = L"KQPanel";
}

// --- TPanel -----------------------------------------------------------------

bool TPanel::Create(TControl& parent, const CreateArgs& a) {
  // Both are set before the window exists, so that its first paint already sees them.
  border_ = a.Border;
  DoubleBuffered = a.DoubleBuffered;
  // Tab moves through the controls inside it too.
  if (!CreateCustom(parent, a.Bounds, a.Caption, kPanelClass, 0, WS_EX_CONTROLPARENT)) return false;
  if (a.Align != TAlign::None) SetAlign(a.Align);
  return true;
}

void TPanel::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  canvas.Brush.Color = Color;
  canvas.FillRect(r);
  if (border_) {
    canvas.Pen.Color = clGray;
    canvas.FrameRect(r);
  }
  // The caption is the window text, read anew at each paint.
  const std::wstring caption = Text();
  if (!caption.empty()) {
    canvas.Font.Color = FontColor;
    TRect tr = r;
    canvas.DrawText(caption, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (OnPaint) OnPaint(*this, canvas);
}


// --- TPaintBox / TImage -----------------------------------------------------------

bool TPaintBox::Create(TControl& parent, const TRect& bounds) {
  DoubleBuffered = true;
  return CreateCustom(parent, bounds, L"", L"KQPaintBox");
}

bool TImage::Create(TControl& parent, const TRect& bounds) {
  DoubleBuffered = true;
  return CreateCustom(parent, bounds, L"", L"KQImage");
}

void TImage::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  canvas.Brush.Color = Color;
  canvas.FillRect(r);
  if (!Picture.Empty()) {
    if (Stretch) {
      // Stretch wins: Center and Transparent have no effect with it.
      canvas.StretchDraw(r, Picture);
    } else {
      // A picture larger than the area gets a negative offset and is cropped on both sides: an
      // area of 100 and a picture of 160 give -30.
      const int x = Center ? (r.Width() - Picture.Width()) / 2 : 0;
      const int y = Center ? (r.Height() - Picture.Height()) / 2 : 0;
      if (Transparent) canvas.DrawTransparent(x, y, Picture, Picture.TransparentColor);
      else canvas.Draw(x, y, Picture);
    }
  }
  if (OnPaint) OnPaint(*this, canvas);
}

// --- TSplitter ------------------------------------------------------------------

bool TSplitter::Create(TControl& parent, TAlign align, int thickness) {
  CreateArgs a;
  const bool vertical = align == TAlign::Left || align == TAlign::Right;
  a.Bounds = vertical ? Bounds(0, 0, thickness, 10) : Bounds(0, 0, 10, thickness);
  a.Align = align;
  if (!TPanel::Create(parent, a)) return false;
  // A press and release here is a drag, which should not count as a click.
  clickFromMouse_ = false;
  return true;
}

// Walks the parent's controls in order and keeps the last visible one with the same alignment
// before the splitter. With A, B and the splitter all docked left in that order, the answer is B.
// It is null without a parent or when no such control comes first.
TControl* TSplitter::Target() const {
  if (!Parent()) return nullptr;
  TControl* found = nullptr;
  for (TControl* c : Parent()->Controls()) {
    if (c == this) return found;
    if (c->Align() == Align() && c->Visible()) found = c;
  }
  return nullptr;
}

bool TSplitter::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  const bool vertical = Align() == TAlign::Left || Align() == TAlign::Right;
  switch (msg) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
      result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
      if (TControl* t = Target()) {
        const DWORD pos = GetMessagePos();
        // Screen coordinates stay steady while the splitter itself moves under the mouse. The
        // casts to short keep the sign, as positions are negative on a monitor left of or above
        // the primary one.
        start_ = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
        startSize_ = vertical ? t->Width() : t->Height();
        dragging_ = true;
      }
      // False leaves the message unanswered here, so the usual press handling still follows; the
      // moves and the release do the same.
      return false;
    case WM_MOUSEMOVE:
      if (dragging_ && (wp & MK_LBUTTON)) Follow();
      return false;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // A release can bring both messages. The first one clears dragging_, so OnMoved runs once
      // for a drag.
      if (dragging_) {
        Follow();  // the release may come at a place no move reported
        dragging_ = false;
        if (OnMoved) OnMoved(*this);
      }
      return false;
    default:
      return TCustomControl::HandleMessage(msg, wp, lp, result);
  }
}

// Sizes the target from the size at the press plus the whole distance since then, not step by
// step, so movement past a limit leaves no error behind. A right dock 200 wide with the mouse
// going from x 500 to 460 has a delta of -40, turned to 40, and becomes 240 wide.
void TSplitter::Follow() {
  TControl* t = Target();
  if (!t) return;
  const bool vertical = Align() == TAlign::Left || Align() == TAlign::Right;
  // Where the mouse was for the message being handled, not where it is now.
  const DWORD pos = GetMessagePos();
  const POINT p{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  int delta = vertical ? p.x - start_.x : p.y - start_.y;
  // A right or bottom dock grows when the splitter moves towards the centre.
  if (Align() == TAlign::Right || Align() == TAlign::Bottom) delta = -delta;
  const TRect pc = Parent()->ClientRect();
  const int limit = (vertical ? pc.Width() : pc.Height()) - (vertical ? Width() : Height());
  // The inner max keeps the upper bound from falling below MinSize in a small parent; std::clamp
  // needs its bounds in order.
  const int size = std::clamp(startSize_ + delta, MinSize, std::max(MinSize, limit));
  const TRect b = t->BoundsRect();
  // An unchanged size stops here and spares a new layout and repaint.
  if ((vertical ? b.Width() : b.Height()) == size) return;
  if (vertical) t->SetBounds(b.Left, b.Top, size, b.Height());
  else t->SetBounds(b.Left, b.Top, b.Width(), size);
  // Paints the parent now; WM_PAINT would otherwise wait until the queue has no other messages,
  // and lag behind the drag.
  UpdateWindow(Parent()->Handle());
}

// --- TScrollBox -----------------------------------------------------------------

bool TScrollBox::Create(TControl& parent, const CreateArgs& a) {
  if (!TPanel::Create(parent, a)) return false;
  SetWindowLongW(Handle(), GWL_STYLE, GetWindowLongW(Handle(), GWL_STYLE) | WS_HSCROLL | WS_VSCROLL);
  // Windows caches the frame, so the new scroll bar styles need SWP_FRAMECHANGED to take effect.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  autoCapture_ = false;
  UpdateScrollRange();
  return true;
}

void TScrollBox::UpdateScrollRange() {
  extent_ = {0, 0};
  for (TControl* c : Controls()) {
    if (!c->Visible()) continue;
    const TRect b = c->BoundsRect();
    // Scrolling moves the child windows themselves, so the offset is added back to get the
    // unscrolled place: a right edge at 150 after scrolling by 50 counts as 200.
    extent_.cx = std::max<LONG>(extent_.cx, b.Right + pos_.x);
    extent_.cy = std::max<LONG>(extent_.cy, b.Bottom + pos_.y);
  }
  const TRect r = ClientRect();
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // The range includes its last value. An extent of 500 with a page of 200 gives a maximum of 499
  // and a furthest position of 300, the same limit that ScrollTo uses.
  si.nMax = extent_.cx - 1;
  si.nPage = static_cast<UINT>(r.Width());
  si.nPos = pos_.x;
  SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
  si.nMax = extent_.cy - 1;
  si.nPage = static_cast<UINT>(r.Height());
  si.nPos = pos_.y;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void TScrollBox::ScrollTo(int x, int y) {
  const TRect r = ClientRect();
  // Content smaller than the client area gives a limit of 0, so that axis stays at the start. The
  // limit rests on extent_, hence on the last UpdateScrollRange.
  x = std::clamp(x, 0, std::max(0, static_cast<int>(extent_.cx) - r.Width()));
  y = std::clamp(y, 0, std::max(0, static_cast<int>(extent_.cy) - r.Height()));
  // Old minus new, as the content moves against the offset: going from 0 to 48 shifts the children
  // by -48, which is up.
  const int dx = pos_.x - x, dy = pos_.y - y;
  if (dx == 0 && dy == 0) return;
  pos_ = {x, y};
  ScrollWindowEx(Handle(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  SetScrollPos(Handle(), SB_HORZ, x, TRUE);
  SetScrollPos(Handle(), SB_VERT, y, TRUE);
}

// Works out the wanted position without checking its range, since ScrollTo clamps it. The line,
// page and end codes have the same values for both bars, so the vertical names serve the
// horizontal one too.
void TScrollBox::Scroll(int bar, WPARAM wp) {
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), bar, &si);
  int pos = si.nPos;
  switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= 16; break;
    case SB_LINEDOWN: pos += 16; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    // nTrackPos has the full 32 bits, while the position packed in wp has only 16.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // nMax lies beyond the furthest position, and ScrollTo brings it back.
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  if (bar == SB_HORZ) ScrollTo(pos, pos_.y);
  else ScrollTo(pos_.x, pos);
}

bool TScrollBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_HSCROLL:
      if (lp) return false;  // from a child track bar, not our bar
      Scroll(SB_HORZ, wp);
      result = 0;
      return true;
    case WM_VSCROLL:
      if (lp) return false;
      Scroll(SB_VERT, wp);
      result = 0;
      return true;
    case WM_MOUSEWHEEL:
      // One notch is 120 and moves 48 pixels, three line steps; turning the wheel away from the
      // user is positive and scrolls up.
      ScrollTo(pos_.x, pos_.y - GET_WHEEL_DELTA_WPARAM(wp) / 120 * 48);
      result = 0;
      return true;
    case WM_SIZE:
      // The page size follows the client area, so the bars are set again at each new size.
      UpdateScrollRange();
      return false;
    default:
      return TCustomControl::HandleMessage(msg, wp, lp, result);
  }
}

// --- TTimer -------------------------------------------------------------------------

namespace {
// The map does not own the timers. Each one leaves it in Arm(false), which the destructor reaches
// through SetEnabled(false), so no entry outlives its object.
std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}
}  // namespace

TTimer::~TTimer() { SetEnabled(false); }

void TTimer::SetInterval(unsigned ms) {
  interval_ = ms;
  if (interval_ == 0) enabled_ = false;
  // Arm does nothing when the state already fits, so a running timer is stopped first to be
  // started with the new interval. An interval of 0 switches the timer off, and a later nonzero
  // one does not switch it on again.
  if (id_) Arm(false);
  Arm(enabled_);
}

void TTimer::SetEnabled(bool on) {
  enabled_ = on && interval_ != 0;
  Arm(enabled_);
}

// Brings the system timer in line with the wanted state; id_ is nonzero just while one runs.
// Setting OnTimer later does not start anything by itself: SetEnabled or SetInterval must be
// called again.
void TTimer::Arm(bool on) {
  on = on && OnTimer;
  if (on == (id_ != 0)) return;
  if (on) {
    // Without a window Windows ignores the id passed in and returns a new one, which becomes the
    // map's key.
    id_ = SetTimer(nullptr, 0, interval_, &TTimer::Proc);
    if (id_) Timers()[id_] = this;
  } else {
    KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
  }
}

void CALLBACK TTimer::Proc(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = Timers().find(id);
  // A tick whose id is no longer in the map, or whose handler has been cleared, is dropped.
  if (it == Timers().end() || !it->second->OnTimer) return;
  try {
    it->second->OnTimer(*it->second);
  } catch (...) {
    // An exception must not pass through the system code that called this function, so it goes to
    // the application's handler.
    Application().HandleException(std::current_exception());
  }
}

}  // namespace kq
