/*
 * Creates a top-level window, runs it modally on request and turns window messages into the form's
 * events. Closing follows one path: Close sends WM_CLOSE, HandleMessage asks OnCloseQuery, and
 * OnClose then picks the action. ModalResult and modalLevel_ tie that path to ShowModal, whose
 * loop ends once a result is set, the handle is gone or the application terminates. The form that
 * is Application().MainForm has extra duties: closing it by Hide or Free terminates the program,
 * and it reports activation, minimizing and restoring.
 */
#include "platform/gui/Form.h"

#include <string>
#include <vector>

#include "platform/Unicode.h"
#include "platform/gui/Application.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Screen.h"

namespace kq {

TForm::~TForm() {
  Application().ForgetForm(this);
  // Cleared only when it points here, so destroying a secondary form leaves the main form in place
  // and later comparisons never meet a dangling pointer.
  if (Application().MainForm == this) Application().MainForm = nullptr;
}

bool TForm::Create(const CreateArgs& a) {
  RegisterOwnClass(a.ClassName.c_str(), CS_DBLCLKS, nullptr, a.Icon);
  DWORD style = WS_CLIPCHILDREN;
  DWORD ex = 0;
  if (a.Borderless) {
    // Borderless is tested first and so wins over Dialog and Sizeable. Without a caption the two
    // extra styles draw nothing, but they let the taskbar minimize the window.
    style |= WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
  } else if (a.Dialog) {
    TabNavigation = true;
    style |= WS_CAPTION | WS_SYSMENU;
    ex |= WS_EX_DLGMODALFRAME;
  } else {
    style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (a.Sizeable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  }
  if (a.TaskbarButton) ex |= WS_EX_APPWINDOW;
  if (a.ToolWindow) ex |= WS_EX_TOOLWINDOW;
  if (a.StayOnTop) ex |= WS_EX_TOPMOST;
  TRect r = a.Bounds;
  // Both sizes must be positive to replace the size in Bounds. The frame depends on style and ex,
  // so both must be final here. AdjustWindowRectEx grows the rectangle outwards: a 400 x 300
  // client with 8-pixel borders and a 31-pixel top becomes -8,-31,408,308, a window of 416 x 339.
  if (a.ClientWidth > 0 && a.ClientHeight > 0) {
    RECT rc{0, 0, a.ClientWidth, a.ClientHeight};
    AdjustWindowRectEx(&rc, style, FALSE, ex);
    r = Bounds(r.Left, r.Top, rc.right - rc.left, rc.bottom - rc.top);
  }
  // An owned window gets no taskbar button unless WS_EX_APPWINDOW is set, so forms that did not
  // ask for one fall back to the application window as owner.
  HWND owner = a.Owner ? a.Owner->Handle() : (a.TaskbarButton ? nullptr : Application().Handle());
  if (a.Center) {
    // Only an explicit Owner chooses the monitor; the application window does not count. Point 0,0
    // lies on the primary monitor. A 416-pixel window in a work area 1920 wide starts 752 pixels
    // from its left edge.
    const TRect work = MonitorWorkArea(owner && a.Owner ? MonitorOfWindow(owner)
                                                        : MonitorFromScreenPoint({0, 0}));
    r = Bounds(work.Left + (work.Width() - r.Width()) / 2, work.Top + (work.Height() - r.Height()) / 2,
               r.Width(), r.Height());
  }
  return CreateHandle(nullptr, owner, a.ClassName.c_str(), style, ex, r, a.Caption, true);
}

void TForm::Close() {
  // Sent, not posted, so OnCloseQuery and OnClose have run by the time this returns.
  if (Handle()) SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TForm::Release() {
  if (Handle()) ShowWindow(Handle(), SW_HIDE);
  Application().ReleaseForm(this);
}

int TForm::ShowModal() {
  // A second call while the form is modal is refused, because both loops would wait on the same
  // ModalResult.
  if (!Handle() || modalLevel_ > 0) return mrCancel;
  // A result left from an earlier showing would end the loop before its first message.
  ModalResult = mrNone;
  // Disable the thread's other visible windows; re-enable exactly those.
  struct Collect {
    HWND self;
    std::vector<HWND> list;
  } c{Handle(), {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM lp) -> BOOL {
        auto* col = reinterpret_cast<Collect*>(lp);
        // Windows already disabled are skipped. If an outer modal form disabled them, enabling
        // them here on return would break its modality.
        if (h != col->self && IsWindowVisible(h) && IsWindowEnabled(h)) col->list.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&c));
  for (HWND h : c.list) EnableWindow(h, FALSE);
  ++modalLevel_;
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  TApplication& app = Application();
  const bool quitBefore = app.Terminated();
  while (ModalResult == mrNone && Handle() && !app.Terminated()) app.HandleMessage();
  // A destroyed window or a terminating program ends the loop with no result chosen; callers then
  // get mrCancel.
  if (ModalResult == mrNone) ModalResult = mrCancel;
  // The quit message ends this loop but belongs to the program's own loop.
  if (!quitBefore) app.RepostQuit();
  // The others are enabled before this window is hidden; otherwise Windows finds no enabled window
  // here to activate and may bring another program forward. Some may have been destroyed during
  // the loop, hence IsWindow.
  for (HWND h : c.list)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  if (Handle()) ShowWindow(Handle(), SW_HIDE);
  --modalLevel_;
  return ModalResult;
}

void TForm::SetStayOnTop(bool on) {
  if (!Handle()) return;
  SetWindowPos(Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Reads the style back from the window, so the detour is taken only if the call above left it
  // topmost.
  if (!on && StayOnTop()) {
    // Wine places an owned window just above its owner instead, which keeps
    // it in the topmost band: leave the band without an owner, then take it back.
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) {
      // For a top-level window this index sets the owner, not a parent.
      SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, 0);
      SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
  }
}

bool TForm::StayOnTop() const {
  return Handle() && (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

void TForm::SetClientSize(int width, int height) {
  RECT rc{0, 0, width, height};
  AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)));
  // SWP_NOCOPYBITS discards the old client pixels, so the whole area is repainted at the new size.
  SetWindowPos(Handle(), nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_NOCOPYBITS);
}

TRect TForm::StoredBounds() const {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!Handle() || !GetWindowPlacement(Handle(), &wp)) return {};
  // Without WS_EX_TOOLWINDOW these are workspace coordinates: below a 40-pixel taskbar at the top
  // of the screen, screen row 140 reads as 100. Restore them with SetStoredBounds, not
  // SetWindowPos.
  const RECT& r = wp.rcNormalPosition;
  return {r.left, r.top, r.right, r.bottom};
}

void TForm::SetStoredBounds(const TRect& r) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!Handle() || !GetWindowPlacement(Handle(), &wp)) return;
  wp.rcNormalPosition = {r.Left, r.Top, r.Right, r.Bottom};
  // GetWindowPlacement does not report a window as hidden, so writing its showCmd back unchanged
  // would make a hidden form appear.
  if (!Visible()) wp.showCmd = SW_HIDE;
  SetWindowPlacement(Handle(), &wp);
}

namespace {

// Writes one line per item, indented two spaces per level, with submenu items right below their
// parent; an item without a name is shown as a dash.
void DescribeMenu(const TMenuItem& parent, int depth, std::wstring& out) {
  for (int i = 0; i < parent.Count(); ++i) {
    const TMenuItem& it = *parent.Items(i);
    out += std::wstring(static_cast<size_t>(depth) * 2, L' ') + (it.Name.empty() ? L"-" : it.Name) +
           L" [menu] hwnd=0 bounds=0,0,0,0" + (it.Checked ? L" checked" : L" unchecked") +
           (it.Enabled ? L"" : L" disabled") + L" text=\"" + it.Caption + L"\"\n";
    DescribeMenu(it, depth + 1, out);
  }
}

}  // namespace

void TForm::WriteTestState(const COPYDATASTRUCT& cds) {
  // cbData counts bytes, so 40 bytes make a path of 20 characters, and the data needs no
  // terminating zero.
  const std::wstring path(static_cast<const wchar_t*>(cds.lpData), cds.cbData / sizeof(wchar_t));
  std::wstring text = L"live=" + std::to_wstring(LiveCount()) +
                      L" gdi=" + std::to_wstring(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) +
                      L" user=" + std::to_wstring(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) + L"\n";
  DescribeTree(text);
  if (TMenuItem* bar = TMenuItem::FromSubmenu(GetMenu(Handle()))) DescribeMenu(*bar, 1, text);
  const std::string utf8 = Utf16ToUtf8(text);
  // Share mode 0 keeps readers out until CloseHandle, so a waiting test cannot open a half-written
  // file.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(f);
}

bool TForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_CLOSE: {
      bool canClose = true;
      if (OnCloseQuery) OnCloseQuery(*this, canClose);
      // Each way out of WM_CLOSE returns true, since the default handling would destroy the
      // window.
      if (!canClose) return true;
      // The program owns its main form and frees it after Run; others hide.
      TCloseAction action = TCloseAction::Hide;
      if (OnClose) OnClose(*this, action);
      switch (action) {
        case TCloseAction::None:
          return true;
        case TCloseAction::Minimize:
          ShowWindow(Handle(), SW_MINIMIZE);
          return true;
        case TCloseAction::Hide:
          // In a modal loop setting the result is enough: ShowModal enables the other windows
          // first and then hides this one.
          if (modalLevel_ > 0 && ModalResult == mrNone) ModalResult = mrCancel;
          else ShowWindow(Handle(), SW_HIDE);
          if (Application().MainForm == this) Application().Terminate();
          return true;
        case TCloseAction::Free:
          // Release hides the window at once, but that alone does not meet the loop's end
          // condition, so the result is set as well.
          if (modalLevel_ > 0 && ModalResult == mrNone) ModalResult = mrCancel;
          if (Application().MainForm == this) Application().Terminate();
          Release();
          return true;
      }
      return true;
    }
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(Handle(), &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, CachedBrush(Color));
      result = 1;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      result = ColorChild(wp, Color);
      return true;
    case WM_PAINT: {
      // The default handling must validate the area when nobody paints, or WM_PAINT would keep
      // coming.
      if (!OnPaint) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      {
        // The inner block destroys the canvas before EndPaint gives back its DC.
        TCanvas canvas(dc);
        OnPaint(*this, canvas);
      }
      EndPaint(Handle(), &ps);
      return true;
    }
    case WM_DESTROY:
      // The menu bar belongs to its TMainMenu, not to the window.
      if (GetMenu(Handle())) SetMenu(Handle(), nullptr);
      return false;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        if (OnDeactivate) OnDeactivate(*this);
      } else if (OnActivate) {
        OnActivate(*this);
      }
      return false;
    case WM_ACTIVATEAPP:
      // Windows sends this to each top-level window of the program, so only the main form passes
      // it on.
      if (Application().MainForm == this) Application().NotifyActiveApp(wp != FALSE);
      return false;
    case WM_SHOWWINDOW:
      if (wp && OnShow) OnShow(*this);
      if (!wp && OnHide) OnHide(*this);
      return false;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // With SWP_NOSIZE the size fields are ignored, so there is nothing to ask. The handler sees
      // the window size, frame included, and its changes reach Windows through this structure.
      if (OnCanResize && !(pos->flags & SWP_NOSIZE)) {
        int w = pos->cx, h = pos->cy;
        bool resize = true;
        OnCanResize(*this, w, h, resize);
        if (!resize) pos->flags |= SWP_NOSIZE;
        else { pos->cx = w; pos->cy = h; }
      }
      return false;
    }
    case WM_SIZE:
      if (Application().MainForm == this) {
        // The flag lets only changes of state through: minimizing calls OnMinimize once, the next
        // other size calls OnRestore, and further resizing calls neither.
        if (wp == SIZE_MINIMIZED && !wasMinimized_) {
          wasMinimized_ = true;
          if (Application().OnMinimize) Application().OnMinimize();
        } else if (wp != SIZE_MINIMIZED && wasMinimized_) {
          wasMinimized_ = false;
          if (Application().OnRestore) Application().OnRestore();
        }
      }
      return false;
    case WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (!Application().TestHooks() || cds->dwData != kTestStateRequest) return false;
      // The sender's data is valid only while this message is handled, so the file is written
      // before returning.
      WriteTestState(*cds);
      result = 1;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kq
