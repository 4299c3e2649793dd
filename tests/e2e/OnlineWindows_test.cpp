// The About box of the running player against the local HTTPS test server,
// driven by real keys and clicks: its version, its check button (a newer
// version opens the update alert, the latest one and a failed check each
// say so) and its feedback form (the answer's text; a hanging service
// leaves the box painting and taking Esc).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/TestServer.h"
#include "support/UserDataFolder.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

std::wstring g_site, g_update;
void OnlineSettings(CXMLPrefs& p) {
  p.WriteString(L"Core.SiteURL", g_site);
  p.WriteString(L"Core.UpdateURL", g_update);
  p.WriteString(L"Core.CABundle", TestServer::Get().CaBundle());
  p.WriteString(L"Core.UpdateNotifySkipped", L"1");  // the start itself asks nothing
}

std::string Answer(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}
std::string CheckAnswer(const std::string& version, int changes = 2) {
  std::string log = R"("a","b")";
  for (int i = 2; i < changes; ++i) log += ",\"change " + std::to_string(i) + "\"";
  return Answer("200 OK", R"({"version":")" + version + R"(","offer":false,"English":{"title":"Fresh","change_log":[)" +
                              log + "]}}");
}

// The logo: mostly blue, its play mark white in the middle.
void ExpectLogo(HWND image) {
  ASSERT_NE(image, nullptr);
  const RECT r = WindowRect(image);
  int blue = 0, samples = 0;
  for (int y = r.top; y < r.bottom; y += 4)
    for (int x = r.left; x < r.right; x += 4, ++samples) {
      const COLORREF c = ScreenPixel({x, y});
      if (GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 30) ++blue;
    }
  EXPECT_GT(blue, samples / 2) << blue << " of " << samples;
  const COLORREF mark = ScreenPixel({r.left + (r.right - r.left) * 55 / 100, (r.top + r.bottom) / 2});
  EXPECT_TRUE(GetRValue(mark) > 230 && GetGValue(mark) > 230 && GetBValue(mark) > 230) << std::hex << mark;
}

bool HasVerticalBar(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VSCROLL) != 0; }

class AboutTest : public PlayerTest {
 protected:
  void Start(const std::string& prefix) {
    g_site = TestServer::Get().Https(prefix + "/site");
    g_update = TestServer::Get().Https(prefix + "/upd");
    ASSERT_NO_FATAL_FAILURE(StartPlayer(&OnlineSettings, L""));
  }
  // Ctrl+F1 over the main window; the box once it shows.
  HWND OpenAbout() {
    EXPECT_TRUE(BringToFront(main_));
    // A box just closed hands the foreground back first.
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main_ && IsWindowEnabled(main_); }, 10000));
    PressKey(VK_F1, true);
    HWND box = session_->Process().WaitForWindow(L"KQAbout", 15000);
    EXPECT_NE(box, nullptr) << "no About box\n" << Narrow(LogEnd());
    if (box) {
      EXPECT_TRUE(WaitUntil([&] { return DescribeForm(box).Ok(); }, 10000));
    }
    return box;
  }
  std::wstring LogEnd() const {
    const std::wstring log = session_->Log();
    return log.substr(log.size() > 2500 ? log.size() - 2500 : 0);
  }
  static HWND Control(HWND form, const std::wstring& name) {
    const FormState s = DescribeForm(form);
    const ControlInfo* c = s.Find(name);
    return c ? c->Handle : nullptr;
  }
  // A click on the check button of a freshly opened box.
  void CheckFromAbout() {
    HWND box = OpenAbout();
    ASSERT_NE(box, nullptr);
    HWND check = Control(box, L"btnCheckUpdates");
    ASSERT_NE(check, nullptr);
    ClickWindow(check);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }, 10000)) << "the box stays after the check";
  }
};

TEST_F(AboutTest, TheCheckButtonOpensTheAlertOrSaysLatestOrFailed) {
  ASSERT_NO_FATAL_FAILURE(Start("/about-check"));
  const TestServer& server = TestServer::Get();
  HWND box = OpenAbout();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(WindowText(Control(box, L"mName")), L"Corvalyn v4.10.3");
  EXPECT_EQ(WindowText(Control(box, L"buName")), L"build 3320");
  EXPECT_EQ(WindowText(Control(box, L"lblFFAVC")).rfind(L"FFMpeg: ", 0), 0u);
  ExpectLogo(Control(box, L"imLogo"));
  EXPECT_TRUE(SaveWindowPng(box, BuildFolder() + L"kq-about.png"));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }, 10000)) << "Esc leaves the box";

  server.Script("/about-check/upd/check.json", CheckAnswer("4.10.4.1", 40));
  ASSERT_NO_FATAL_FAILURE(CheckFromAbout());
  HWND alert = session_->Process().WaitForWindow(L"KQUpdateAlert", 30000);
  ASSERT_NE(alert, nullptr) << "no update alert for 4.10.4.1\n" << Narrow(session_->Log());
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(alert) != FALSE && DescribeForm(alert).Ok(); }));
  ExpectLogo(Control(alert, L"imLogo"));
  // The long change list shows its scroll bar only once the mouse points at it.
  HWND changes = Control(alert, L"auMemo");
  ASSERT_NE(changes, nullptr);
  EXPECT_FALSE(HasVerticalBar(changes));
  EXPECT_TRUE(SaveWindowPng(alert, BuildFolder() + L"kq-update-alert.png"));
  MoveMouse(Center(changes));
  EXPECT_TRUE(WaitUntil([&] { return HasVerticalBar(changes); }, 10000)) << "no scroll bar under the mouse";
  // and it is drawn: the list's right edge is no longer the white page.
  const RECT cr = WindowRect(changes);
  const POINT edge{cr.right - 10, (cr.top + cr.bottom) / 2};
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(edge) != RGB(255, 255, 255); }, 10000)) << "the bar is not drawn";
  // The bold title still shows beside it.
  auto titleInk = [&] {
    for (int y = cr.top + 3; y < cr.top + 18; ++y)
      for (int x = cr.left + 5; x < cr.left + 40; ++x)
        if (GetRValue(ScreenPixel({x, y})) < 100) return true;
    return false;
  };
  EXPECT_TRUE(WaitUntil(titleInk, 10000)) << "the list lost its text";
  EXPECT_TRUE(SaveWindowPng(alert, BuildFolder() + L"kq-update-alert-pointed.png"));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(alert) || !IsWindowVisible(alert); }, 10000));

  server.Script("/about-check/upd/check.json", CheckAnswer("4.9.9.9999"));
  ASSERT_NO_FATAL_FAILURE(CheckFromAbout());
  EXPECT_EQ(TakeMessageBox(session_->Process().Id(), 30000), L"You have the latest version.");

  server.Script("/about-check/upd/check.json", Answer("500 Internal Server Error", "no"));
  ASSERT_NO_FATAL_FAILURE(CheckFromAbout());
  EXPECT_EQ(TakeMessageBox(session_->Process().Id(), 30000), L"The check for updates failed. Please try again later.");
  EXPECT_EQ(Count(session_->Log(), L"TKQUpdate.Execute: Call CheckUpdate"), 4u) << "the start and three checks";
}

// The feedback page: the e-mail and the message typed, Send clicked.
void FillFeedback(HWND box, const std::wstring& mail, const std::wstring& text) {
  const FormState s = DescribeForm(box);
  const ControlInfo* tabs = s.Find(L"TabSetEx1");
  ASSERT_NE(tabs, nullptr);
  RECT r = WindowRect(tabs->Handle);
  // The first tab takes the focus; the arrow keys go on to the third.
  Click({r.left + 15, r.top + 10});
  PressKey(VK_RIGHT);
  PressKey(VK_RIGHT);
  const ControlInfo* mailBox = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const FormState now = DescribeForm(box);
    mailBox = now.Find(L"msgMail");
    return mailBox && IsWindowVisible(mailBox->Handle);
  }, 10000)) << "the feedback page does not show";
  HWND mailField = DescribeForm(box).Find(L"msgMail")->Handle;
  HWND memo = DescribeForm(box).Find(L"msgMemo")->Handle;
  ASSERT_TRUE(ClickIntoField(mailField));
  TypeText(mail);
  ASSERT_TRUE(ClickIntoField(memo));
  TypeText(text);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(memo) == text; }));
  HWND send = DescribeForm(box).Find(L"SendLab")->Handle;
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(send) != FALSE; })) << "Send stays disabled";
  ClickWindow(send);
}

TEST_F(AboutTest, FeedbackSentShowsTheAnswersText) {
  TestServer::Get().Script("/about-fb/site/sendmail.php", Answer("200 OK", "AboutBox.Cmt.Status.Success"));
  ASSERT_NO_FATAL_FAILURE(Start("/about-fb"));
  HWND box = OpenAbout();
  ASSERT_NE(box, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillFeedback(box, L"me@mail.test", L"Tom & Jerry = 2"));
  HWND answer = Control(box, L"AnsLab");
  EXPECT_TRUE(WaitUntil([&] { return WindowText(answer) == L"Thank you! Your message has been sent."; }, 20000))
      << Narrow(WindowText(answer));
  EXPECT_EQ(WindowText(Control(box, L"msgMemo")), L"");
  EXPECT_TRUE(SaveWindowPng(box, BuildFolder() + L"kq-about-feedback.png"));
  // One POST whose body carries each value encoded.
  const std::string log = TestServer::Get().Log("/about-fb/site/sendmail.php");
  EXPECT_NE(log.find("== POST /about-fb/site/sendmail.php"), std::string::npos) << log;
  EXPECT_NE(log.find("umail=me%40mail.test"), std::string::npos) << log;
  EXPECT_NE(log.find("ubody=Tom+%26+Jerry+%3D+2"), std::string::npos) << log;
  EXPECT_NE(log.find("usubject=Corvalyn+FEEDBACK"), std::string::npos) << log;
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }, 10000));
}

TEST_F(AboutTest, AHangingFeedbackServiceLeavesTheBoxPaintingAndTakingEsc) {
  ASSERT_NO_FATAL_FAILURE(Start("/delay/60000/about-hang"));
  HWND box = OpenAbout();
  ASSERT_NE(box, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillFeedback(box, L"me@mail.test", L"Hello"));
  HWND answer = Control(box, L"AnsLab");
  EXPECT_TRUE(WaitUntil([&] { return WindowText(answer) == L"Please wait..."; }, 10000)) << Narrow(WindowText(answer));
  Sleep(1500);
  // The box answers at once while the request waits.
  for (int i = 0; i < 5; ++i) {
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result), 0) << "the box is held";
    Sleep(200);
  }
  EXPECT_TRUE(SaveWindowPng(box, BuildFolder() + L"kq-about-waiting.png"));
  EXPECT_TRUE(BringToFront(box));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }, 10000)) << "Esc does not close the waiting box";
}

// Install in the alert: the wait box comes up over the player, its bar
// follows the download, and a drag on its message moves it by the drag.
TEST_F(AboutTest, TheWaitBoxFollowsTheDownloadAndMovesWithItsMessage) {
  UserDataFolder user;  // the download goes to the per-user folder
  const TestServer& server = TestServer::Get();
  server.Script("/about-wait/upd/check.json", CheckAnswer("4.10.4.1"));
  // About 13 s of download, 16 KB each 100 ms.
  server.Script("/about-wait/upd/DIduduvuz.zip",
                "HTTP/1.1 302 Found\r\nLocation: " + Narrow(server.Https("/slow/2000000?ms=100")) +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  ASSERT_NO_FATAL_FAILURE(Start("/about-wait"));
  ASSERT_NO_FATAL_FAILURE(CheckFromAbout());
  HWND alert = session_->Process().WaitForWindow(L"KQUpdateAlert", 30000);
  ASSERT_NE(alert, nullptr);
  HWND install = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (install = Control(alert, L"btnInstall")) != nullptr; }, 10000));
  ClickWindow(install);
  HWND box = session_->Process().WaitForWindow(L"KQWait", 30000);
  ASSERT_NE(box, nullptr) << "no wait box\n" << Narrow(LogEnd());
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) && DescribeForm(box).Ok(); }, 10000));
  const FormState form = DescribeForm(box);
  ASSERT_NE(form.Find(L"Label1"), nullptr);
  ASSERT_NE(form.Find(L"Progress"), nullptr);
  HWND label = form.Find(L"Label1")->Handle, bar = form.Find(L"Progress")->Handle;
  EXPECT_EQ(WindowText(label), L"Please wait...");
  const RECT r = WindowRect(box), m = WindowRect(main_);
  EXPECT_EQ(r.right - r.left, 324);
  EXPECT_EQ(r.bottom - r.top, 82);
  EXPECT_LE(std::abs((r.left + r.right) - (m.left + m.right)), 2) << "not centred on the player";
  EXPECT_LE(std::abs((r.top + r.bottom) - (m.top + m.bottom)), 2) << "not centred on the player";
  const auto position = [&] { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); };
  const int early = position();
  EXPECT_TRUE(WaitUntil([&] { return position() > early; }, 10000)) << "the bar stands still";
  ExpectLogo(form.Find(L"Image1") ? form.Find(L"Image1")->Handle : nullptr);
  EXPECT_TRUE(SaveWindowPng(box, BuildFolder() + L"kq-update-wait.png"));

  const POINT from = Center(label), to{from.x - 60, from.y + 40};
  DragButton(from, to, Button::Left);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = WindowRect(box);
    return now.left == r.left - 60 && now.top == r.top + 40;
  }, 10000)) << "moved to " << WindowRect(box).left << "," << WindowRect(box).top << " from " << r.left << "," << r.top;
  // The answer named no hash: the archive is refused once it is in.
  EXPECT_NE(TakeMessageBox(session_->Process().Id(), 60000), L"");
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000));
}

}  // namespace
}  // namespace kq::test
