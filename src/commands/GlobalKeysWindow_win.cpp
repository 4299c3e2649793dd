#include "commands/GlobalKeysWindow_win.h"

#include <windows.h>

namespace kq {
namespace {

constexpr const wchar_t* kClassName = L"KQGlobalKeys";

// Owns the hidden window; the hot keys registered for it go with it.
class THotKeyWindow : public IHotKeyRegistrar {
 public:
  THotKeyWindow() {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &THotKeyWindow::WndProc;
    wc.hInstance = inst;
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    // Message-only: hot keys reach it all the same, and no top-level window
    // is made for it (several trips to the window server at every start).
    hwnd_ = CreateWindowExW(0, kClassName, nullptr, WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst,
                            nullptr);
  }
  ~THotKeyWindow() override {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  THotKeyWindow(const THotKeyWindow&) = delete;
  THotKeyWindow& operator=(const THotKeyWindow&) = delete;

  void Bind(TGlobalKeys* keys) {
    if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(keys));
  }

  std::uint16_t NewAtom(const std::wstring& text) override { return GlobalAddAtomW(text.c_str()); }
  void FreeAtom(std::uint16_t atom) override { GlobalDeleteAtom(atom); }
  bool Register(std::uint16_t id, unsigned modifiers, unsigned key) override {
    return hwnd_ && RegisterHotKey(hwnd_, id, modifiers, key);
  }
  void Unregister(std::uint16_t id) override {
    if (hwnd_) UnregisterHotKey(hwnd_, id);
  }

 private:
  // Application commands are left to the main window, which maps them by name.
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HOTKEY) {
      if (auto* keys = reinterpret_cast<TGlobalKeys*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        keys->OnHotKey(static_cast<unsigned>(wp), static_cast<unsigned>((lp >> 16) & 0xFFF));
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  HWND hwnd_ = nullptr;
};

}  // namespace

std::unique_ptr<TGlobalKeys> CreateGlobalKeys(ICommandPrefs& prefs) {
  auto window = std::make_unique<THotKeyWindow>();
  THotKeyWindow* raw = window.get();
  auto keys = std::make_unique<TGlobalKeys>(prefs, std::move(window));
  raw->Bind(keys.get());
  return keys;
}

}  // namespace kq
