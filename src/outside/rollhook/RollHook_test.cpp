#include "outside/rollhook/RollHook.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr UINT kSentinel = WM_APP + 2;  // posted after the input: all the hook posted came before
constexpr UINT kRemove = WM_APP + 3;    // the hook thread removes its hook

// A taskbar with a notification area where the test puts it (the tests'
// Wine has no visible one), and a window the hook reports to, all on a
// thread that pumps its messages as the hook needs.
class HookThread {
 public:
  RECT area{400, 500, 500, 540};
  std::vector<WPARAM> turns;
  bool hookSet = false;

  HookThread() {
    ready_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    sentinel_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    thread_ = std::thread([this] { Run(); });
    WaitForSingleObject(ready_, 5000);
  }
  ~HookThread() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
    CloseHandle(sentinel_);
  }
  HWND Target() const { return target_; }
  // Waits until every message posted before now has been handled.
  bool Settle() {
    PostMessageW(target_, kSentinel, 0, 0);
    return WaitForSingleObject(sentinel_, 5000) == WAIT_OBJECT_0;
  }
  void Remove() {
    PostMessageW(target_, kRemove, 0, 0);
    Settle();
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<HookThread*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && msg == kTrayWheelMessage) self->turns.push_back(wp);
    if (self && msg == kRemove) RemoveHook();
    if (self && msg == kSentinel) SetEvent(self->sentinel_);
    return DefWindowProcW(h, msg, wp, lp);
  }
  static HWND Make(const wchar_t* cls, DWORD style, DWORD exStyle, const RECT& r, HWND parent) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowExW(exStyle, cls, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           nullptr, wc.hInstance, nullptr);
  }
  void Run() {
    threadId_ = GetCurrentThreadId();
    const RECT bar{area.left - 300, area.top, area.right, area.bottom};
    const HWND taskbar = Make(L"Shell_TrayWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, bar, nullptr);
    const RECT inBar{area.left - bar.left, 0, area.right - bar.left, area.bottom - area.top};
    Make(L"TrayNotifyWnd", WS_CHILD | WS_VISIBLE, 0, inBar, taskbar);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RollHookTestTarget";
    RegisterClassW(&wc);
    target_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                              nullptr);
    SetWindowLongPtrW(target_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    hookSet = SetHook(target_) != FALSE;
    SetEvent(ready_);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    RemoveHook();
    DestroyWindow(target_);
    DestroyWindow(taskbar);
  }

  HANDLE ready_, sentinel_;
  DWORD threadId_ = 0;
  HWND target_ = nullptr;
  std::thread thread_;
};

void MoveCursor(int x, int y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof(in));
}

void TurnWheel(int delta) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.mouseData = static_cast<DWORD>(delta);
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  SendInput(1, &in, sizeof(in));
}

TEST(RollHook, WheelOverTheNotificationAreaReachesTheWindow) {
  HookThread t;
  ASSERT_TRUE(t.hookSet);
  MoveCursor(450, 520);
  TurnWheel(120);
  TurnWheel(-120);
  ASSERT_TRUE(t.Settle());
  ASSERT_EQ(t.turns.size(), 2u);
  EXPECT_EQ(t.turns[0], 120u);
  EXPECT_EQ(static_cast<LONG_PTR>(t.turns[1]), -120);
  // Elsewhere on the screen, or on the taskbar beside the area: nothing.
  t.turns.clear();
  MoveCursor(50, 50);
  TurnWheel(120);
  MoveCursor(200, 520);
  TurnWheel(120);
  ASSERT_TRUE(t.Settle());
  EXPECT_TRUE(t.turns.empty());
  // Removed: over the area again, nothing.
  t.Remove();
  MoveCursor(450, 520);
  TurnWheel(120);
  ASSERT_TRUE(t.Settle());
  EXPECT_TRUE(t.turns.empty());
}

TEST(RollHook, NoWindowNoHook) {
  EXPECT_FALSE(SetHook(nullptr));
  EXPECT_FALSE(SetHook(reinterpret_cast<HWND>(0x1234)));
  RemoveHook();  // harmless without a hook
}

}  // namespace
