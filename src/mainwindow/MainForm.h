#pragma once
// The player's main window. For now a plain window that runs commands,
// receives the single-instance hand-over and drives the core timer.
#include <windows.h>

#include <string>

#include "core/CoreNeighbours.h"

namespace kq {

class TfrMain : public IMainWindow {
 public:
  // Window class other programs find the player by.
  static constexpr const wchar_t* kClassName = L"CorvalynFront";

  TfrMain();
  ~TfrMain() override;
  TfrMain(const TfrMain&) = delete;
  TfrMain& operator=(const TfrMain&) = delete;

  HWND Handle() const override { return hwnd_; }
  void Show() const { ShowWindow(hwnd_, SW_SHOW); }

  void PosingWindow(bool flag) override;
  void ShowMain() override { Show(); }
  void HideMain() override { ShowWindow(hwnd_, SW_HIDE); }
  void Initialize() override {}
  void Finalize() override {}
  std::wstring LoadedFileName() const override { return {}; }
  void StopCoreTimer() override;
  void ResetCaption() override { SetWindowTextW(hwnd_, L"Corvalyn"); }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnKQCommand(int id);
  void OnWMCopyData(const COPYDATASTRUCT* cds);

  HWND hwnd_ = nullptr;
  bool timerRunning_ = false;
};

extern TfrMain* frMain;

}  // namespace kq
