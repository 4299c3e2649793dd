// The seek preview window and the main window's side of it: hovering the
// seek bar asks for the frame at the pointer, the follower timer keeps it
// fresh and closes the window once nothing asks for it any more.
#include "mainwindow/SeekPreview_win.h"

#include <algorithm>
#include <cstdlib>

#include "core/Core.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SeekPreview.h"
#include "mainwindow/SettingsCache.h"
#include "menu/FullPopupMenu_win.h"
#include "platform/gui/Bitmap.h"
#include "playback/PlayerVideo.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {

constexpr wchar_t kFrameClass[] = L"KQPreview";
constexpr wchar_t kPanelClass[] = L"KQPreviewPanel";

TfrPreview* Owner(HWND h) { return reinterpret_cast<TfrPreview*>(GetWindowLongPtrW(h, GWLP_USERDATA)); }

void RegisterClasses(HINSTANCE inst) {
  static const bool done = [inst] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); };
    wc.hbrBackground = CreateSolidBrush(RGB(128, 128, 128));
    wc.lpszClassName = kFrameClass;
    RegisterClassExW(&wc);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kPanelClass;
    RegisterClassExW(&wc);
    return true;
  }();
  (void)done;
}

}  // namespace

TfrPreview::TfrPreview(HWND owner) {
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  RegisterClasses(inst);
  const TSettingsCache& st = MainSettings();
  window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kFrameClass, L"Preview",
                            WS_POPUP | WS_CLIPCHILDREN, 0, 0, std::max(st.stMousePreviewWinW, 50),
                            std::max(st.stMousePreviewWinH, 40), owner, nullptr, inst, nullptr);
  if (!window_) return;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TfrPreview::FrameProc));
  panel_ = CreateWindowExW(0, kPanelClass, L"pnPreview", WS_CHILD | WS_VISIBLE, kFrame, kFrame, 1, 1, window_,
                           nullptr, inst, nullptr);
  if (panel_) {
    SetWindowLongPtrW(panel_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(panel_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TfrPreview::PanelProc));
  }
  SetSize(Width(), Height());
}

TfrPreview::~TfrPreview() {
  if (window_) DestroyWindow(window_);
}

int TfrPreview::Width() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r.right - r.left;
}

int TfrPreview::Height() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r.bottom - r.top;
}

void TfrPreview::SetSize(int w, int h) {
  if (!window_) return;
  SetWindowPos(window_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Inside the skin's border when the skin has a border picture.
  const TSkinGlobals& g = SkinGlobals();
  const TRect in = g.BorderPicture ? g.BorderInset : TRect{kFrame, kFrame, kFrame, kFrame};
  if (panel_)
    SetWindowPos(panel_, nullptr, in.Left, in.Top, std::max(w - in.Left - in.Right, 1),
                 std::max(h - in.Top - in.Bottom, 1), SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
}

void TfrPreview::ShowAt(int left, int top) {
  if (!window_) return;
  SetWindowPos(window_, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TfrPreview::Hide() {
  if (!Visible()) return;
  if (OnHide) OnHide();
  ShowWindow(window_, SW_HIDE);
}

// The wheel resizes the preview or goes on to the main window unchanged.
bool TfrPreview::Wheel(HWND h, WPARAM wp, LPARAM lp) {
  TfrPreview* self = Owner(h);
  if (self && self->OnWheel && self->OnWheel(GET_WHEEL_DELTA_WPARAM(wp))) return true;
  if (const HWND owner = GetWindow(self ? self->window_ : h, GW_OWNER)) SendMessageW(owner, WM_MOUSEWHEEL, wp, lp);
  return true;
}

LRESULT CALLBACK TfrPreview::FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (msg == WM_MOUSEWHEEL && Wheel(h, wp, lp)) return 0;
  // The frame is the skin's border picture, cut as the main window's is.
  const TSkinGlobals& g = SkinGlobals();
  if (msg == WM_PAINT && g.BorderPicture && !g.BorderPicture->Empty()) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(h, &ps);
    RECT rc{};
    GetClientRect(h, &rc);
    const TBitmap& bmp = *g.BorderPicture;
    SetStretchBltMode(dc, COLORONCOLOR);
    for (const TCellCopy& c : BorderCells(bmp.Width(), bmp.Height(), rc.right, rc.bottom, g.BorderLT, g.BorderRB)) {
      if (c.Src.Width() <= 0 || c.Src.Height() <= 0 || c.Dst.Width() <= 0 || c.Dst.Height() <= 0) continue;
      StretchBlt(dc, c.Dst.Left, c.Dst.Top, c.Dst.Width(), c.Dst.Height(), bmp.DC(), c.Src.Left, c.Src.Top,
                 c.Src.Width(), c.Src.Height(), SRCCOPY);
    }
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// The panel is black until the renderer paints the frame over it.
LRESULT CALLBACK TfrPreview::PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  TfrPreview* self = Owner(h);
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    if (self && self->OnPanelPaint) self->OnPanelPaint();
    return 0;
  }
  if (msg == WM_MOUSEMOVE && self && self->OnPanelMouseMove) self->OnPanelMouseMove();
  if (msg == WM_MOUSEWHEEL && Wheel(h, wp, lp)) return 0;
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(h, msg, wp, lp);
}

// --- the main window's side ---

HWND TfrMain::PreviewPanelHandle() {
  // Made whatever the preview setting: the renderer is given its panel at
  // every opening, and the window stays hidden until a hover shows it.
  if (!preview_ && Handle()) {
    LogWrite(L"Create Preview window");
    preview_ = std::make_unique<TfrPreview>(Handle());
    preview_->OnPanelPaint = [this] {
      if (!video_ || LoadedFileName().empty()) return;
      video_->PreviewUpdateVideo(MainSettings().stMouseAllowPreview);
      video_->UpdateMessagePreview();
    };
    preview_->OnPanelMouseMove = [this] { State.StatusPreview = 0; };
    preview_->OnWheel = [this](int delta) { return PreviewWheel(delta); };
    preview_->OnHide = [this] {
      previewLastX_ = 10000;
      if (MainSettings().stMouseAllowPreview > 0 && video_ && !LoadedFileName().empty()) video_->PreviewFormHide();
    };
    // Timer1 follows the window from now on; before it there was nothing to follow.
    if (TTimer* follower = FindTimer(L"Timer1"); follower && !follower->OnTimer) {
      follower->OnTimer = [this](TTimer&) { Timer1Timer(); };
      follower->SetEnabled(follower->Enabled());
    }
  }
  return preview_ ? preview_->Panel() : nullptr;
}

// With the right button held, the wheel makes the preview wider or narrower
// (the height follows the picture) and keeps the size for the next time.
bool TfrMain::PreviewWheel(int delta) {
  if (!preview_ || !preview_->Visible() || GetKeyState(VK_RBUTTON) >= 0 || !SkinGlobals().SeekBarPressed) return false;
  // A wheel turned while the bar is held: its release opens no time-line menu.
  PopupFlags.NotTimelineWheel = false;
  TMonitorInfo m;
  const int monitorW = GetNearestMonitorM(m) ? m.Bounds.Width() : 0;
  TVideoFormat fmt{};
  if (video_) video_->GetVideoImageInfo(fmt);
  const TPreviewSize now{preview_->Width(), preview_->Height()};
  TPreviewSize s = PreviewWheelSize(now, delta, monitorW, fmt.width, fmt.height);
  if (fmt.width <= 0 || fmt.height <= 0) s.H = now.H;
  preview_->SetSize(s.W, s.H);
  TSettingsCache& st = MainSettings();
  st.stMousePreviewWinW = s.W;
  st.stMousePreviewWinH = s.H;
  if (Core && Core->Prefs) {
    Core->Prefs->Write(L"Mouse.Preview.WinW", s.W, false);
    Core->Prefs->Write(L"Mouse.Preview.WinH", s.H, false);
  }
  POINT cur{};
  GetCursorPos(&cur);
  PlacePreviewWindow(cur.x);
  if (video_ && !LoadedFileName().empty()) video_->PreviewUpdateVideo(st.stMouseAllowPreview);
  InvalidateRect(preview_->Panel(), nullptr, FALSE);
  return true;
}

void TfrMain::SetSeekPreview(bool allowed, int64_t duration) {
  previewAvailable_ = allowed;
  previewDuration_ = duration;
  previewShownPos_ = -1;
}

void TfrMain::ClosePreview() {
  if (preview_) preview_->Hide();
}

// The frame at `pos` into the panel; the window goes when the renderer has
// none and the follower does not keep it.
void TfrMain::PreviewSeekTo(int64_t pos, bool update) {
  const TSettingsCache& st = MainSettings();
  if (!preview_ || !previewAvailable_ || st.stMouseAllowPreview < 1 || !video_ || LoadedFileName().empty() ||
      !preview_->Visible())
    return;
  int32_t shown = 0;
  const DWORD t0 = GetTickCount();
  video_->PreviewSetPosition(pos, st.stPreview_timeEnabled, st.stPreviewFontSize, st.stPreview_timeTxtClr,
                             st.stPreview_timeTxtBold ? -1 : 0, st.stPreview_timeTxtBrdClr, st.stPreview_timeBgClr,
                             !st.stPreview_timeBgTrans, st.stPreview_timeTxtBrdClrUse, shown, true,
                             st.varPreview_KeyFrame);
  LogWrite(L"Seek preview " + std::to_wstring(pos) + L" ms: " + std::to_wstring(GetTickCount() - t0) + L" ms" +
           (shown ? L"" : L", no frame"));
  previewShownPos_ = pos;
  if (!shown && st.Algoritm_Preview == 0) {
    preview_->Hide();
    return;
  }
  if (update) {
    video_->PreviewUpdateVideo(st.stMouseAllowPreview);
    video_->UpdateMessagePreview();
  }
}

// Above the control panel, centred on the cursor as far as the monitor and
// the window's edges allow.
void TfrMain::PlacePreviewWindow(int x, std::optional<int> cursorY) {
  if (!preview_) return;
  TMonitorInfo m;
  const RECT w = [this] {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r;
  }();
  const int left = GetNearestMonitorM(m)
                       ? PreviewLeft(x, preview_->Width(), m.Bounds.Left, m.Bounds.Width(), w.left, w.right - w.left)
                       : 0;
  RECT cp = w;
  if (pnControl) GetWindowRect(pnControl->Handle(), &cp);
  const int top = cursorY ? *cursorY - preview_->Height() - 5 : cp.top - preview_->Height() + (IsFullScreen() ? 0 : 4);
  preview_->ShowAt(left, top);
}

void TfrMain::SizeHiddenPreview() {
  if (!preview_ || preview_->Visible() || !video_) return;
  const TSettingsCache& st = MainSettings();
  const int w = std::max(st.stMousePreviewWinW, 50);
  TVideoFormat fmt{};
  video_->GetVideoImageInfo(fmt);
  preview_->SetSize(w, PreviewHeightFor(w, fmt.width, fmt.height, std::max(st.stMousePreviewWinH, 40)));
}

// The pointer over the seek bar at client x of a bar `barWidth` wide.
void TfrMain::SeekBarHover(int x, int barWidth, bool middleHeld, int64_t durationMs) {
  const TSettingsCache& st = MainSettings();
  previewDuration_ = durationMs;
  if (State.ShiftKeyDown || State.AltKeyDown || State.CtrlKeyDown || GetForegroundWindow() != Handle()) return;
  if (st.Algoritm_Preview == 0) {
    const TDirectHover h =
        DirectPreviewHover(st.stMouseAllowPreview, State.StatusPreview, middleHeld, st.stMousePreviewOnOff);
    if (!h.render || !player_ || LoadedFileName().empty() || !previewAvailable_ || !PreviewPanelHandle()) return;
    if (h.want) State.StatusPreview = 1;
    previewPos_ = PreviewPositionAt(x, barWidth, previewDuration_);
    MainSettings().varPreview_KeyFrame = st.stPreview_KeyFrame;
    PreviewSeekTo(previewPos_, true);
    // A width change and back makes the window lay the new frame out.
    preview_->SetSize(preview_->Width() + 1, preview_->Height());
    preview_->SetSize(preview_->Width() - 1, preview_->Height());
    return;
  }
  if (st.stPreview_DFPM && std::abs(x - previewLastX_) <= st.stPreview_DFPM_Step) return;
  previewLastX_ = x;
  if (!PreviewModeAllows(st.stMouseAllowPreview, middleHeld, st.stMousePreviewOnOff) || !player_ ||
      LoadedFileName().empty() || !previewAvailable_ || !PreviewPanelHandle())
    return;
  State.StatusPreview = 1;
  previewPos_ = PreviewPositionAt(x, barWidth, previewDuration_);
  const bool wasShown = preview_->Visible();
  SizeHiddenPreview();
  POINT cur{};
  GetCursorPos(&cur);
  PlacePreviewWindow(cur.x);
  if (previewPos_ != previewShownPos_ || !wasShown) PreviewSeekTo(previewPos_, true);
}

void TfrMain::SeekBarLeave() { State.StatusPreview = 0; }

// Timer1: renders what the last hover asked for, or closes the window once
// nothing asks any more.
void TfrMain::Timer1Timer() {
  if (MainSettings().Algoritm_Preview == 0) {
    Timer1DirectTick();
    return;
  }
  if (!preview_) return;
  TPreviewFollowState s;
  s.wanted = State.StatusPreview == 1;
  s.idle = previewIdle_;
  s.visible = preview_->Visible();
  s.wantedPos = previewPos_;
  s.shownPos = previewShownPos_;
  switch (PreviewFollowStep(s)) {
    case TPreviewFollow::kRender:
      previewIdle_ = false;
      PreviewSeekTo(previewPos_, false);
      break;
    case TPreviewFollow::kRefresh:
      previewIdle_ = false;
      if (video_) video_->PreviewUpdateVideo(MainSettings().stMouseAllowPreview);
      InvalidateRect(preview_->Panel(), nullptr, FALSE);
      break;
    case TPreviewFollow::kClose:
      State.StatusPreview = 0;
      preview_->Hide();
      break;
    case TPreviewFollow::kNothing:
      if (!s.wanted) State.StatusPreview = 0;
      break;
  }
  previewIdle_ = true;
}

// The direct algorithm's tick: the hover has rendered; the window comes up
// above the control panel where the cursor went, or goes.
void TfrMain::Timer1DirectTick() {
  const TSettingsCache& st = MainSettings();
  POINT cur{};
  GetCursorPos(&cur);
  if (st.stPreview_DFPM && std::abs(cur.x - previewLastX_) <= st.stPreview_DFPM_Step) return;
  switch (DirectPreviewTick(State.StatusPreview == 1, preview_ != nullptr, previewAvailable_, cur.x, previewLastX_)) {
    case TDirectTick::kNothing:
      return;
    case TDirectTick::kShow: {
      const bool wasShown = preview_->Visible();
      previewLastX_ = cur.x;
      SizeHiddenPreview();
      PlacePreviewWindow(cur.x);
      // Hidden, the window could not take the hover's frame: it takes it now.
      if (!wasShown || previewShownPos_ != previewPos_) PreviewSeekTo(previewPos_, true);
      if (st.stMouseAllowPreview >= 1 && st.stMouseAllowPreview <= 3) State.StatusPreview = 0;
      // A window shown under a resting pointer makes the system report the
      // pointer again; not every system does, so the seek bar is told here:
      // its hover asks again and the preview stays while the pointer rests.
      if (TControl* bar = FindControl(L"skin.seeker"); bar && bar->Handle() && WindowFromPoint(cur) == bar->Handle()) {
        POINT c = cur;
        ::ScreenToClient(bar->Handle(), &c);
        const WPARAM keys = (GetKeyState(VK_MBUTTON) < 0 ? MK_MBUTTON : 0) | (GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0) |
                            (GetKeyState(VK_RBUTTON) < 0 ? MK_RBUTTON : 0);
        PostMessageW(bar->Handle(), WM_MOUSEMOVE, keys, MAKELPARAM(c.x, c.y));
      }
      return;
    }
    case TDirectTick::kClose:
      if (preview_ && preview_->Visible()) preview_->Hide();
      return;
  }
}

}  // namespace kq
