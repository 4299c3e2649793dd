#pragma once
// A top-level window: normal or borderless, with key preview, modal showing
// in a nested loop, and freeing itself later (Release) from its own handlers.
#include <string>

#include "platform/gui/Color.h"
#include "platform/gui/Control.h"

namespace kq {

enum class TCloseAction { None, Hide, Free, Minimize };

enum TModalResult : int {
  mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
  mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO
};

class TForm : public TControl {
 public:
  struct CreateArgs {
    std::wstring ClassName = L"KQForm";  // other programs may find the window by it
    std::wstring Caption;
    TRect Bounds = kq::Bounds(100, 100, 400, 300);  // the window; see ClientWidth
    int ClientWidth = 0, ClientHeight = 0;      // when set, the client size wins
    bool Borderless = false;
    bool Sizeable = true;
    bool StayOnTop = false;
    bool TaskbarButton = false;  // otherwise owned by the application window
    bool ToolWindow = false;
    bool Dialog = false;         // a dialog frame: fixed size, no minimize box
    bool Center = false;         // centred on the monitor of the owner (or the primary)
    TForm* Owner = nullptr;
    HICON Icon = nullptr;
  };

  TForm() = default;
  ~TForm() override;
  bool Create(const CreateArgs& args);

  bool KeyPreview = false;  // the form's key events see its controls' keys first
  bool TabNavigation = false;  // Tab and Shift+Tab move the focus (dialogs)
  TColor Color = FaceColor();
  int ModalResult = mrNone;  // setting it ends ShowModal

  std::function<void(TForm& sender, bool& canClose)> OnCloseQuery;
  std::function<void(TForm& sender, TCloseAction& action)> OnClose;
  std::function<void(TForm& sender, int& width, int& height, bool& resize)> OnCanResize;
  TNotifyEvent OnActivate, OnDeactivate, OnShow, OnHide;
  TPaintEvent OnPaint;

  // Shows the form in a loop of its own, the other windows disabled, until
  // ModalResult is set or the form closes; returns ModalResult.
  int ShowModal();
  bool InModalLoop() const { return modalLevel_ > 0; }
  // Asks the form to close (OnCloseQuery, then OnClose's action).
  void Close();
  // Hides the form now and frees it once no handler is running.
  void Release();
  void SetStayOnTop(bool on);
  bool StayOnTop() const;
  void SetClientSize(int width, int height);
  // The window's place in the normal state, also while minimized or maximized.
  TRect StoredBounds() const;
  void SetStoredBounds(const TRect& r);
  bool Minimized() const { return Handle() && IsIconic(Handle()); }

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void WriteTestState(const COPYDATASTRUCT& cds);
  int modalLevel_ = 0;
  bool wasMinimized_ = false;
};

// The WM_COPYDATA code with which tests ask a form (started with
// KQ_TEST_HOOKS=1) to write its control tree into the file named by the data.
constexpr ULONG_PTR kTestStateRequest = 0x4B515453;

}  // namespace kq
