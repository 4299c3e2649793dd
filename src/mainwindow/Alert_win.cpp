/*
 * Shows a message in a small modal form with an icon, a label and an OK button. The constructor
 * builds the controls once; each new text then resizes the label and the form around it and
 * centres the form again. Callers get it through an interface whose wrapper owns the form and
 * passes calls on.
 */
#include "mainwindow/Alert_win.h"

#include <algorithm>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "mainwindow/MainForm.h"
#include "platform/gui/Screen.h"

namespace kq {

namespace {

constexpr int kClientWidth = 269, kClientHeight = 112;
constexpr int kTextLeft = 56, kTextTop = 20;
constexpr int kExtraWidth = 80, kExtraHeight = 120;

// The size the label needs for the text, lines as given, in the label's font.
SIZE TextExtent(HFONT font, const std::wstring& text) {
  // An empty text is measured as one space, so the label keeps the height of a line.
  const std::wstring measured = text.empty() ? std::wstring(L" ") : text;
  RECT r{0, 0, 0, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // DT_CALCRECT only measures. Without word breaking, a long line widens the window instead of
  // wrapping, and DT_NOPREFIX counts an ampersand as an ordinary character.
  DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &r,
            DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {r.right - r.left, r.bottom - r.top};
}

class TAlertWindow : public IAlertWindow {
 public:
  HWND Window() const override { return form_.Handle(); }
  void SetText(const std::wstring& text) override { form_.SetText(text); }
  void ShowModal() override { form_.ShowModal(); }

 private:
  TfrAlert form_;
};

}  // namespace

TfrAlert::TfrAlert() {
  CreateArgs args;
  args.ClassName = kClassName;
  args.Caption = L"Corvalyn message";
  args.ClientWidth = kClientWidth;
  args.ClientHeight = kClientHeight;
  args.Dialog = true;
  args.StayOnTop = true;
  // If creation fails, the constructor leaves here with no controls or handlers set up.
  if (!Create(args)) return;
  Name = L"frAlert";
  font_.Name = L"Tahoma";
  font_.Size = 8;

  imSign.Create(*this, Bounds(12, 12, 37, 37));
  imSign.Name = L"imSign";
  imSign.OnPaint = [](TControl&, TCanvas& canvas) {
    // The stock icon is shared by the system, so it must not be destroyed after drawing.
    DrawIconEx(canvas.Handle(), 2, 2, LoadIconW(nullptr, IDI_INFORMATION), 32, 32, 0, nullptr, DI_NORMAL);
  };

  TLabel::CreateArgs text;
  text.Bounds = Bounds(kTextLeft, kTextTop, 41, 13);
  text.Caption = L"Message";
  lbText.Create(*this, text);
  lbText.Name = L"lbText";
  lbText.SetFont(font_.Handle());

  TButton::CreateArgs ok;
  ok.Bounds = Bounds(94, 76, 75, 25);
  ok.Caption = L"OK";
  ok.Default = true;
  ok.ModalResult = mrOk;
  bbOk.Create(*this, ok);
  bbOk.Name = L"bbOk";
  bbOk.SetFont(font_.Handle());
  bbOk.SetAnchors(akBottom);  // stays at the bottom, centred across
  // The result is already OK when this runs; the quit it posts waits for the
  // program's own loop.
  bbOk.OnClick = [](TControl&) {
    if (RestartRequested && Core) Core->OnAppExit();
  };
  bbOk.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key != VK_ESCAPE) return;
    // Clearing the key marks it as handled before the form closes.
    key = 0;
    Close();
  };

  OnActivate = [this](TControl&) {
    // The qualified call sets the window title; the class's own SetText would replace the message
    // instead.
    TForm::SetText(L"Corvalyn " + LangStr(L"Core.Alert.Title"));
    bbOk.SetFocus();
  };
}

void TfrAlert::SetText(const std::wstring& txt) {
  lbText.SetText(txt);
  const SIZE size = TextExtent(font_.Handle(), txt);
  lbText.SetBounds(kTextLeft, kTextTop, size.cx, size.cy);
  const TRect r = BoundsRect();
  // A text of 200 by 26 gives bounds of 280 by 146: 56 of the extra width lies left of the text,
  // 24 right of it.
  SetBounds(r.Left, r.Top, size.cx + kExtraWidth, size.cy + kExtraHeight);
  CentreOnMainWindow();
}

void TfrAlert::CentreOnMainWindow() {
  TRect area;
  RECT main{};
  if (frMain && frMain->Handle() && IsWindowVisible(frMain->Handle()) && GetWindowRect(frMain->Handle(), &main))
    area = {main.left, main.top, main.right, main.bottom};
  else
    area = MonitorWorkArea(MonitorFromScreenPoint({0, 0}));
  const TRect r = BoundsRect();
  // An area from 100 to 900 and a form 300 wide give a left edge of 100 + (800 - 300) / 2 = 350.
  SetBounds(area.Left + (area.Width() - r.Width()) / 2, area.Top + (area.Height() - r.Height()) / 2, r.Width(),
            r.Height());
}

std::unique_ptr<IAlertWindow> CreateAlertWindow() { return std::make_unique<TAlertWindow>(); }

}  // namespace kq
