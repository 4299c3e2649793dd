#include "platform/gui/Application.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "platform/MessageStep.h"
#include "platform/gui/Control.h"
#include "platform/gui/Form.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/Menus.h"

namespace kq {
namespace {

constexpr UINT_PTR kHintShowTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;
// While a hint shows: has the mouse left its control? A move onto a window
// that is not ours sends us nothing, so it is looked for.
constexpr UINT_PTR kHintLeaveTimer = 3;
constexpr UINT kHintLeaveCheckMs = 200;
constexpr wchar_t kAppClass[] = L"KQApplication";

}  // namespace

TApplication& Application() {
  static TApplication app;
  return app;
}

TApplication::TApplication() {
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &TApplication::WndProc;
  wc.hInstance = inst;
  wc.lpszClassName = kAppClass;
  RegisterClassExW(&wc);
  wchar_t flag[8] = L"";
  testHooks_ = GetEnvironmentVariableW(L"KQ_TEST_HOOKS", flag, 8) > 0 && flag[0] == L'1';
  HintWindowClass = [] { return std::make_unique<THintWindow>(); };
  SetMessageStep([](MSG& msg) { Application().DispatchOne(msg); });
}

TApplication::~TApplication() {
  SetMessageStep(nullptr);
  hintWindow_.reset();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

HWND TApplication::Handle() const {
  if (!hwnd_) {
    hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kAppClass, title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(const_cast<TApplication*>(this)));
  }
  return hwnd_;
}

void TApplication::SetTitle(const std::wstring& title) {
  title_ = title;
  if (hwnd_) SetWindowTextW(hwnd_, title.c_str());
}

LRESULT CALLBACK TApplication::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TApplication*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg == WM_TIMER) {
    KillTimer(hwnd, wp);
    if (wp == kHintShowTimer) self->ShowHintNow();
    else if (wp == kHintHideTimer && self->hintWindow_) self->hintWindow_->ReleaseHint();
    else if (wp == kHintLeaveTimer) self->CheckHintLeft();
    return 0;
  }
  // Popup menus shown without a form of ours belong to this window.
  if (msg == WM_MEASUREITEM && reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->CtlType == ODT_MENU)
    return HandleMenuMeasure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
  if (msg == WM_DRAWITEM && reinterpret_cast<DRAWITEMSTRUCT*>(lp)->CtlType == ODT_MENU)
    return HandleMenuDraw(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
  if (msg == WM_INITMENUPOPUP) HandleMenuInitPopup(reinterpret_cast<HMENU>(wp));
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int TApplication::Run() {
  if (MainForm && !MainForm->Visible()) MainForm->Show();
  while (!terminated_) HandleMessage();
  CancelHint();
  return exitCode_;
}

void TApplication::Terminate(int exitCode) {
  if (terminated_) return;
  exitCode_ = exitCode;
  PostQuitMessage(exitCode);
}

void TApplication::RepostQuit() {
  if (!terminated_) return;
  terminated_ = false;
  PostQuitMessage(exitCode_);
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) {
    FreeReleased();
    if (!terminated_) WaitMessage();
  }
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

bool TApplication::ProcessMessage(MSG& msg) {
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    exitCode_ = static_cast<int>(msg.wParam);
    return true;
  }
  DispatchOne(msg);
  return true;
}

void TApplication::DispatchOne(MSG& msg) {
  bool handled = false;
  if (OnMessage) {
    try {
      OnMessage(msg, handled);
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
  if (!handled) {
    TrackHint(msg);
    if (!PreviewKey(msg) && !TabKey(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  FreeReleased();
}

// Tab and Shift+Tab in a dialog form: the focus goes to the next control
// that takes it, also inside panels.
bool TApplication::TabKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  auto* form = dynamic_cast<TForm*>(TControl::FromHandle(root));
  if (!form || !form->TabNavigation || root == msg.hwnd) return false;
  // A drop-down list open takes its own keys.
  wchar_t cls[16] = L"";
  GetClassNameW(msg.hwnd, cls, 16);
  if (lstrcmpiW(cls, L"ComboLBox") == 0) return false;
  HWND from = msg.hwnd;
  // An edit inside a combo box: the box is the control.
  if (HWND parent = GetParent(from); parent && parent != root) {
    GetClassNameW(parent, cls, 16);
    if (lstrcmpiW(cls, L"ComboBox") == 0) from = parent;
  }
  const HWND next = GetNextDlgTabItem(root, from, GetKeyState(VK_SHIFT) < 0);
  if (next && next != from) ::SetFocus(next);
  return true;
}

// Key preview: a form with KeyPreview sees its controls' keys first and can
// take them by setting the key to 0.
bool TApplication::PreviewKey(MSG& msg) {
  const UINT m = msg.message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP && m != WM_CHAR)
    return false;
  auto* form = dynamic_cast<TForm*>(TControl::FromHandle(GetAncestor(msg.hwnd, GA_ROOT)));
  if (!form || !form->KeyPreview || form->Handle() == msg.hwnd) return false;
  try {
    if (m == WM_CHAR) {
      if (!form->OnKeyPress) return false;
      wchar_t ch = static_cast<wchar_t>(msg.wParam);
      form->OnKeyPress(*form, ch);
      msg.wParam = ch;
      return ch == 0;
    }
    TKeyEvent& ev = (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) ? form->OnKeyDown : form->OnKeyUp;
    if (!ev) return false;
    WORD key = static_cast<WORD>(msg.wParam);
    ev(*form, key, KeyboardShiftState());
    msg.wParam = key;
    return key == 0;
  } catch (...) {
    HandleException(std::current_exception());
    return true;
  }
}

void TApplication::TrackHint(const MSG& msg) {
  switch (msg.message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_KEYDOWN:
    case WM_SYSKEYDOWN: case WM_MOUSEWHEEL:
      CancelHint();
      return;
    case WM_MOUSEMOVE:
      break;
    default:
      return;
  }
  // A window of no control of ours takes the hint of the control around it.
  HWND w = msg.hwnd;
  TControl* c = TControl::FromHandle(w);
  while (!c && w && (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) c = TControl::FromHandle(w = GetParent(w));
  while (c && (c->Hint.empty() || !c->ShowHint)) c = c->Parent();
  const HWND h = c ? c->Handle() : nullptr;
  if (h == hintHwnd_) return;
  CancelHint();
  hintHwnd_ = h;
  Hint = c ? c->Hint : std::wstring();
  if (OnHint) OnHint();
  if (h && ShowHint) SetTimer(Handle(), kHintShowTimer, static_cast<UINT>(HintPause), nullptr);
}

void TApplication::ShowHintNow() {
  TControl* c = TControl::FromHandle(hintHwnd_);
  if (!c || c->Hint.empty()) return;
  POINT pt;
  GetCursorPos(&pt);
  // Only while the mouse is still over the control (or one of its children).
  const HWND under = WindowFromPoint(pt);
  if (under != hintHwnd_ && !IsChild(hintHwnd_, under)) return;
  std::wstring text = c->Hint;
  bool canShow = true;
  THintInfo info;
  info.HintControl = c;
  info.HintPos = {pt.x, pt.y + 20};
  info.HideTimeout = HintHidePause;
  if (OnShowHint) OnShowHint(text, canShow, info);
  if (!canShow || text.empty()) return;
  if (!hintWindow_ && HintWindowClass) hintWindow_ = HintWindowClass();
  if (!hintWindow_) return;
  hintWindow_->ActivateHint(info.HintPos, text);
  // No hide pause (the shipped default) keeps the hint until the mouse
  // leaves or a click cancels it; a zero timer would take it away at once.
  if (info.HideTimeout > 0)
    SetTimer(Handle(), kHintHideTimer, static_cast<UINT>(info.HideTimeout), nullptr);
  else
    KillTimer(Handle(), kHintHideTimer);
  SetTimer(Handle(), kHintLeaveTimer, kHintLeaveCheckMs, nullptr);
}

void TApplication::CheckHintLeft() {
  if (!hintHwnd_ || !hintWindow_ || !hintWindow_->Showing()) return;
  POINT pt;
  GetCursorPos(&pt);
  const HWND under = WindowFromPoint(pt);
  // A hint pushed back onto the screen may lie under the mouse itself.
  if (under != hintHwnd_ && !IsChild(hintHwnd_, under) && under != hintWindow_->Handle()) {
    CancelHint();
    return;
  }
  SetTimer(Handle(), kHintLeaveTimer, kHintLeaveCheckMs, nullptr);
}

void TApplication::CancelHint() {
  if (hwnd_) {
    KillTimer(hwnd_, kHintShowTimer);
    KillTimer(hwnd_, kHintHideTimer);
    KillTimer(hwnd_, kHintLeaveTimer);
  }
  if (hintWindow_) hintWindow_->ReleaseHint();
  hintHwnd_ = nullptr;
}

void TApplication::ActivateHint(TControl& control) {
  CancelHint();
  if (!ShowHint || !control.ShowHint || !control.Handle()) return;
  hintHwnd_ = control.Handle();
  Hint = control.Hint;
  ShowHintNow();
}

void TApplication::ResetHintWindow() {
  CancelHint();
  hintWindow_.reset();
}

void TApplication::HandleException(std::exception_ptr e) {
  if (OnException) {
    try {
      OnException(e);
      return;
    } catch (...) {
    }
  }
  std::string what = "unknown error";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  OutputDebugStringA(("unhandled exception in a window handler: " + what + "\n").c_str());
}

void TApplication::Minimize() {
  if (MainForm && MainForm->Handle()) ShowWindow(MainForm->Handle(), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (MainForm && MainForm->Handle()) ShowWindow(MainForm->Handle(), SW_RESTORE);
}

void TApplication::NotifyActiveApp(bool active) {
  if (active && OnActivate) OnActivate();
  if (!active) {
    CancelHint();
    if (OnDeactivate) OnDeactivate();
  }
}

void TApplication::ReleaseForm(TForm* form) {
  if (std::find(released_.begin(), released_.end(), form) == released_.end())
    released_.push_back(form);
  PostMessageW(Handle(), WM_NULL, 0, 0);  // wake the loop
}

void TApplication::ForgetForm(TForm* form) {
  released_.erase(std::remove(released_.begin(), released_.end(), form), released_.end());
  if (MainForm == form) MainForm = nullptr;
}

// A released form is freed once none of its window procedures runs and its
// modal loop (if any) has ended, so it can release itself from its own
// handlers, also inside nested loops.
void TApplication::FreeReleased() {
  for (size_t i = 0; i < released_.size();) {
    TForm* f = released_[i];
    if (f->InModalLoop() || f->BusyTree()) {
      ++i;
      continue;
    }
    released_.erase(released_.begin() + static_cast<std::ptrdiff_t>(i));
    delete f;
  }
}

}  // namespace kq
