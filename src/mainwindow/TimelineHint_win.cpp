/*
 * Shows a small time label that follows the pointer. The constructor creates the window without
 * showing it; ShowAt takes on the skin's colours when it was hidden, then moves it and repaints
 * the text, and CloseHint hides it for reuse. The shown flag ties these together.
 */
#include "mainwindow/TimelineHint_win.h"

#include "platform/gui/Screen.h"
#include "skin/SkinControls_win.h"
#include "skin/SkinGeometry.h"

namespace kq {

TfrTimeline_Hint::TfrTimeline_Hint() {
  CreateArgs a;
  a.ClassName = L"KQTimelineHint";
  a.Borderless = true;
  a.Sizeable = false;
  a.StayOnTop = true;
  a.ClientWidth = 151;
  a.ClientHeight = 24;
  a.Bounds = Bounds(0, 0, 151, 24);
  if (!Create(a)) return;
  Name = L"TfrTimeline_Hint";
  Color = MakeColor(255, 255, 215);
  font_.Name = L"Tahoma";
  font_.Height = 21;
  TLabel::CreateArgs l;
  l.Bounds = Bounds(0, 0, 151, 24);
  l.Caption = L"00:00:00";
  lblPos.Create(*this, l);
  lblPos.Name = L"lblPos";
  lblPos.SetFont(font_.Handle());
  lblPos.Color = Color;
}

// The skin's hint colours; the first showing since start narrows it.
void TfrTimeline_Hint::FormActivate() {
  const TSkinGlobals& g = SkinGlobals();
  Color = g.stHintBg;
  lblPos.Color = g.stHintBg;
  lblPos.FontColor = g.stHintFontClr;
  if (firstActivation_) {
    firstActivation_ = false;
    SetBounds(Left(), Top(), 90, Height());
    lblPos.SetBounds(0, 0, 90, Height());
  }
  shown_ = true;
}

void TfrTimeline_Hint::ShowAt(int cursorX, int top, const std::wstring& text, HWND mainWindow) {
  if (!Handle()) return;
  // This must precede Width() below: the first activation narrows the window from 151 to 90.
  if (!shown_) FormActivate();
  const TRect m = MonitorBounds(MonitorOfWindow(mainWindow));
  const int left = TimelineHintLeft(cursorX, Width(), m.Left, m.Width());
  // The zero size is ignored because of SWP_NOSIZE, and SWP_NOACTIVATE leaves the focus where it
  // is.
  SetWindowPos(Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  lblPos.SetText(text);
  lblPos.Invalidate();
  // Paints at once, so the time keeps up while mouse messages are streaming in.
  UpdateWindow(lblPos.Handle());
}

void TfrTimeline_Hint::CloseHint() {
  if (!shown_) return;
  shown_ = false;
  if (Handle()) ShowWindow(Handle(), SW_HIDE);
}

}  // namespace kq
