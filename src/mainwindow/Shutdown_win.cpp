/*
 * Shows a modal countdown and runs a callback when it reaches zero. ShowModal builds the form and
 * starts a one-second timer; each tick either lowers Countdown and redraws the texts or, at zero,
 * runs the callback and closes the form. The buttons act through the same state: one sets
 * Countdown to 0, the other stops the timer and cancels. ShowShutdownCountdown supplies the
 * callback that stops the player, powers off and closes the owner window.
 */
#include "mainwindow/Shutdown_win.h"

#include <cstdio>

#include "commands/AppActions.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperDesktop.h"
#include "platform/gui/Canvas.h"

namespace kq {

TfrShutdown::TfrShutdown(std::function<void()> powerOff) : powerOff_(std::move(powerOff)) {}

// The order matters: a tick uses form_, so the timer stops first, and the controls go before the
// fonts they were given.
TfrShutdown::~TfrShutdown() {
  Timer.SetEnabled(false);
  form_.reset();
  if (labelFont_) DeleteObject(labelFont_);
  if (boldFont_) DeleteObject(boldFont_);
}

void TfrShutdown::SetTexts() {
  form_->SetText(LangStr(L"Scheduler.PowerOff.Mode.0"));
  bbShutdown->SetText(LangStr(L"Shutdown.Shutdown"));
  btCancel->SetText(LangStr(L"Common.Cancel"));
  // The language text holds one %d; anything else in it is shown as it is.
  std::wstring warning = LangStr(L"Shutdown.Warning");
  const size_t at = warning.find(L"%d");
  if (at != std::wstring::npos) warning.replace(at, 2, std::to_wstring(Countdown));
  lbShutdown->SetText(warning);
}

// The tick that brings the count from 1 to 0 still only updates the text; the one after it powers
// off. A press of the shut-down button therefore takes effect at the next tick, within about a
// second.
void TfrShutdown::TimerTimer() {
  if (Countdown > 0) {
    --Countdown;
    SetTexts();
    const HWND h = form_->Handle();
    SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BringWindowToTop(h);
    SetForegroundWindow(h);
    return;
  }
  // Stopped before the callback, so no further tick can run it a second time.
  Timer.SetEnabled(false);
  if (powerOff_) powerOff_();
  form_->ModalResult = mrOk;
}

void TfrShutdown::ShowModal(HWND owner) {
  form_ = std::make_unique<TForm>();
  TForm& form = *form_;
  TForm::CreateArgs a;
  a.ClassName = L"TfrShutdown";
  a.ClientWidth = 435;
  a.ClientHeight = 114;
  a.Dialog = true;
  a.StayOnTop = true;
  a.Center = true;
  // Without a window the countdown does not start and the callback is not run.
  if (!form.Create(a)) return;
  if (owner) SetWindowLongPtrW(form.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  auto* image = form.Own(new TPaintBox());
  image->Create(form, Bounds(16, 18, 40, 40));
  image->OnPaint = [](TControl&, TCanvas& c) {
    DrawIconEx(c.Handle(), 0, 0, LoadIconW(nullptr, IDI_WARNING), 32, 32, 0, nullptr, DI_NORMAL);
  };
  lbShutdown = form.Own(new TLabel());
  lbShutdown->Create(form, {Bounds(68, 20, 356, 40), L"", TLabel::TAlignment::Left, true});
  labelFont_ = CreatePointFont(L"Tahoma", 11);
  lbShutdown->SetFont(labelFont_);
  bbShutdown = form.Own(new TButton());
  bbShutdown->Create(form, {Bounds(196, 74, 120, 28), L"", true, 0});
  btCancel = form.Own(new TButton());
  btCancel->Create(form, {Bounds(324, 74, 100, 28), L"", false, mrCancel});
  boldFont_ = CreatePointFont(L"Tahoma", 8, fsBold);
  btCancel->SetFont(boldFont_);
  bbShutdown->OnClick = [this](TControl&) { Countdown = 0; };
  btCancel->OnClick = [this](TControl&) {
    Timer.SetEnabled(false);
    Countdown = 30;
    form_->ModalResult = mrCancel;
  };
  Countdown = 30;
  SetTexts();
  Timer.SetInterval(1000);
  Timer.OnTimer = [this](TTimer&) { TimerTimer(); };
  Timer.SetEnabled(true);
  form.ShowModal();
  // Covers a form closed in some other way than by the cancel button or the last tick.
  Timer.SetEnabled(false);
}

void ShowShutdownCountdown(HWND owner) {
  LogWrite(L"TfrShutdown: countdown");
  TfrShutdown dlg([owner] {
    LogWrite(L"TfrShutdown: power off");
    if (Core && Core->Executor) Core->Executor->Actions().StopActivity();
    TPowerHelper().PowerOff();
    // Posted, not sent, so the callback returns without waiting for the owner to close.
    if (owner) PostMessageW(owner, WM_CLOSE, 0, 0);
  });
  dlg.ShowModal(owner);
}

}  // namespace kq
