#pragma once
// The player's main window.
#include <windows.h>

namespace kq {

class TfrMain {
 public:
  // Window class other programs find the player by.
  static constexpr const wchar_t* kClassName = L"CorvalynFront";

  TfrMain();
  ~TfrMain();
  TfrMain(const TfrMain&) = delete;
  TfrMain& operator=(const TfrMain&) = delete;

  HWND Handle() const { return hwnd_; }
  void Show() const { ShowWindow(hwnd_, SW_SHOW); }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnKQCommand(int id);

  HWND hwnd_ = nullptr;
};

extern TfrMain* frMain;

}  // namespace kq
