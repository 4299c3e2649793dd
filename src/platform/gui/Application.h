#pragma once
// The application object: the message loop with its pre-dispatch hook, the
// hidden window that can own the taskbar button, hints, the exception hook
// and the deferred freeing of forms that release themselves.
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kq {

class TControl;
class TForm;
class THintWindow;

// What the hint about to show belongs to; OnShowHint may change it.
struct THintInfo {
  TControl* HintControl = nullptr;
  POINT HintPos{};      // screen point of the hint window's corner
  int HideTimeout = 0;  // ms
};

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Hidden; owner of forms without a taskbar button. Made at the first need:
  // a start that needs none saves a top-level window.
  HWND Handle() const;
  const std::wstring& Title() const { return title_; }
  void SetTitle(const std::wstring& title);
  TForm* MainForm = nullptr;  // closing it ends Run

  // Runs until Terminate (or WM_QUIT); returns the exit code.
  int Run();
  void Terminate(int exitCode = 0);
  bool Terminated() const { return terminated_; }
  // A nested loop that took the quit message gives it back, so the loop
  // beneath it (ours or a plain GetMessage loop) ends too.
  void RepostQuit();
  // Handles every waiting message, then returns; may be called from handlers.
  void ProcessMessages();
  // Handles one message, waiting for one when none is there.
  void HandleMessage();
  // The steps of this loop for one message already taken from the queue:
  // the pre-dispatch hook, hints, key preview, then translation and
  // dispatch. Every other loop of the program hands its messages here (it is
  // installed as the process's message step), so a form sees its controls'
  // keys once whichever loop runs.
  void DispatchOne(MSG& msg);
  // Called for an exception a handler let escape; logs it through OnException.
  void HandleException(std::exception_ptr e);
  void Minimize();
  void Restore();

  // Pre-dispatch hook: sees every message of the loop; set handled to drop it.
  std::function<void(MSG& msg, bool& handled)> OnMessage;
  std::function<void(std::exception_ptr)> OnException;
  std::function<void()> OnMinimize, OnRestore, OnActivate, OnDeactivate, OnHint;

  // Hints: the text under the mouse appears after HintPause and goes after HintHidePause.
  bool ShowHint = true;
  int HintPause = 500;
  int HintHidePause = 2500;
  std::wstring Hint;  // hint of the control under the mouse (read in OnHint)
  // Makes the hint window; replace it for a window of your own.
  std::function<std::unique_ptr<THintWindow>()> HintWindowClass;
  // Called just before a hint shows: may change its text or cancel it.
  std::function<void(std::wstring& hintStr, bool& canShow, THintInfo& info)> OnShowHint;
  THintWindow* HintWindow() const { return hintWindow_.get(); }
  // Drops the current hint window; the next hint makes one with HintWindowClass.
  void ResetHintWindow();
  void CancelHint();
  // Shows the control's hint at once, as it reads now, while the mouse is
  // over it (a hint that follows a value being changed).
  void ActivateHint(TControl& control);
  // A message loop of the program's own feeds each message here before
  // dispatching it, so hints follow the mouse as in Run.
  void TrackHint(const MSG& msg);

  // Forms call these; not for general use.
  void ReleaseForm(TForm* form);
  void ForgetForm(TForm* form);
  void NotifyActiveApp(bool active);
  bool TestHooks() const { return testHooks_; }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool ProcessMessage(MSG& msg);
  bool PreviewKey(MSG& msg);
  bool TabKey(const MSG& msg);
  void ShowHintNow();
  void CheckHintLeft();
  void FreeReleased();

  mutable HWND hwnd_ = nullptr;
  std::wstring title_;
  bool terminated_ = false;
  int exitCode_ = 0;
  bool testHooks_ = false;
  HWND hintHwnd_ = nullptr;  // the control whose hint is pending or shown
  std::unique_ptr<THintWindow> hintWindow_;
  std::vector<TForm*> released_;
};

TApplication& Application();

}  // namespace kq
