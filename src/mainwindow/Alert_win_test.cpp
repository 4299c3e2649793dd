// The message window in-process: its size follows the text, OK sits at the
// bottom in the middle, Escape closes it without ending the program even
// when a restart is pending.
#include "mainwindow/Alert_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/Core.h"
#include "platform/gui/Application.h"

namespace kq {
namespace {

struct Measured {
  TRect window, label, ok, client;
  std::wstring text;
};

Measured Show(const std::wstring& text) {
  TfrAlert alert;
  EXPECT_NE(alert.Handle(), nullptr);
  alert.SetText(text);
  TControl* label = alert.FindControl(L"lbText");
  TControl* ok = alert.FindControl(L"bbOk");
  EXPECT_NE(label, nullptr);
  EXPECT_NE(ok, nullptr);
  if (!label || !ok) return {};
  return {alert.BoundsRect(), label->BoundsRect(), ok->BoundsRect(), alert.ClientRect(), label->Text()};
}

TEST(Alert, TheWindowFollowsTheTextAndKeepsOkAtTheBottomCentre) {
  const std::wstring shortText = L"Done.";
  const std::wstring longLine(40, L'W');
  const std::wstring lines = L"one\r\ntwo\r\n" + longLine;
  const Measured s = Show(shortText), l = Show(longLine), m = Show(lines);
  for (const Measured* x : {&s, &l, &m}) {
    SCOPED_TRACE(std::string(x->text.begin(), x->text.end()));
    // The system keeps a captioned window at least this wide.
    EXPECT_EQ(x->window.Width(), std::max(x->label.Width() + 80, GetSystemMetrics(SM_CXMINTRACK)));
    EXPECT_EQ(x->window.Height(), x->label.Height() + 120);
    EXPECT_EQ(x->label.Left, 56);
    EXPECT_EQ(x->label.Top, 20);
    // The button keeps its distance to the bottom and its place in the middle.
    EXPECT_EQ(x->client.Height() - x->ok.Bottom, 112 - 101);
    EXPECT_LE(std::abs((x->ok.Left + x->ok.Right) - x->client.Width()), 8);
  }
  EXPECT_EQ(s.text, shortText);
  EXPECT_EQ(m.text, lines);
  // A long line widens the window; more lines make it taller, not wider.
  EXPECT_GT(l.label.Width(), 4 * s.label.Width());
  EXPECT_EQ(l.label.Height(), s.label.Height());
  EXPECT_EQ(m.label.Width(), l.label.Width());
  EXPECT_GE(m.label.Height(), 3 * s.label.Height() - 2);
}

// OK with a pending restart is driven through the real program (tests/e2e).
TEST(Alert, EscapeClosesWithoutEndingTheProgramEvenWithARestartPending) {
  struct Case {
    bool restart;
    UINT msg;
    WPARAM wp;
    int result;
  };
  for (const Case c : {Case{true, WM_KEYDOWN, VK_ESCAPE, mrCancel}, Case{false, BM_CLICK, 0, mrOk}}) {
    RestartRequested = c.restart;
    TfrAlert alert;
    alert.SetText(L"The changes take effect after the player is restarted.\r\nRestart the player now?");
    EXPECT_TRUE(GetWindowLongW(alert.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    const HWND ok = alert.FindControl(L"bbOk")->Handle();
    TTimer press;
    press.SetInterval(50);
    press.OnTimer = [&](TTimer& t) {
      t.SetEnabled(false);
      PostMessageW(ok, c.msg, c.wp, 0);
    };
    press.SetEnabled(true);
    EXPECT_EQ(alert.ShowModal(), c.result);
    EXPECT_EQ(alert.Text(), L"Corvalyn {Core.Alert.Title}");  // no language loaded here
    EXPECT_EQ(RestartRequested, c.restart);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_FALSE(Application().Terminated());
  }
  RestartRequested = false;
}

}  // namespace
}  // namespace kq
