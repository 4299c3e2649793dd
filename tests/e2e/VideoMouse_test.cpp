// The mouse on the playing picture, as real input: a click pauses, a drag
// moves the window, a double click fills the monitor and a second restores
// the window, the wheel sets the volume and with Alt moves the position, the
// right button toggles the control panel, and after a right-button wheel
// zoom a right drag pans the picture without toggling anything. A double
// click on the control panel is noted until its release.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kPause = 101;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The renderer's picture window inside the video panel; null when none.
HWND PictureWindow(HWND panel) {
  HWND found = nullptr;
  EnumChildWindows(
      panel,
      [](HWND h, LPARAM data) {
        if (!IsWindowVisible(h)) return TRUE;
        *reinterpret_cast<HWND*>(data) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

class VideoMouse : public PlayerTest {
 protected:
  void StartPlaying(void (*choose)(CXMLPrefs&) = nullptr) {
    MakeSession(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
      p.WriteInteger(L"Sound.Volume", 50);
    });
    if (choose) {
      CXMLPrefs p;
      ASSERT_TRUE(p.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
      choose(p);
      ASSERT_TRUE(p.SavePrefs(session_->Folder().File(L"KQ.xml")));
    }
    Launch(kMedia + L"long-5min.mkv\r\n\r\n");
    ASSERT_TRUE(PlayUntilPlaying());
    // The opening plays before it ends, and its end sizes the window anew:
    // the gestures start after it.
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
    panel_ = Find(L"pnVideo").Handle;
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return PictureWindow(panel_) != nullptr; }, 20000));
    ASSERT_TRUE(BringToFront(main_));
  }
  POINT Middle() const { return Center(panel_); }
  int StateNumber(const wchar_t* key) const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(key);
    return -1;
  }
  long long Pos() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"pos");
    return -1;
  }
  long long SettledPos() {
    long long a = Pos();
    WaitUntil([&] {
      Sleep(300);
      const long long b = Pos();
      return std::exchange(a, b) == b;
    }, 10000);
    return a;
  }
  bool ControlPanelShown() const { return !Find(L"pnControl").Has(L"hidden"); }
  // Clicks apart by more than the double-click time.
  static void Apart() { Sleep(GetDoubleClickTime() + 100); }
  int SavedVolume() {
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
    CXMLPrefs p;
    EXPECT_TRUE(p.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    return p.ReadInteger(L"Sound.Volume");
  }

  HWND panel_ = nullptr;
};

TEST_F(VideoMouse, ClickPausesAndResumesWhileADragMovesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  ClickButton(Middle(), Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 10000)) << "a click pauses";
  Apart();
  // Five pixels is still a click.
  DragButton(Middle(), {Middle().x + 5, Middle().y - 5}, Button::Left, 5);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000)) << "a 5-pixel drag is a click";
  Apart();
  const RECT before = WindowRect(main_);
  const POINT from = Middle();
  // The press reaches the panel through the picture's own window, which
  // passes it on later; a hand moves after the press is taken, as here.
  ButtonDown(from, Button::Left);
  ASSERT_TRUE(WaitUntil([&] { return StateNumber(L"held") == 1; }, 10000)) << "the press is not taken";
  for (int i = 1; i <= 12; ++i) MoveMouse({from.x + 60 * i / 12, from.y + 40 * i / 12});
  ButtonUp({from.x + 60, from.y + 40}, Button::Left);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == before.left + 60 && r.top == before.top + 40;
  }, 10000)) << Text(WindowRect(main_)) << " from " << Text(before);
  const RECT after = WindowRect(main_);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "the size stays";
  Sleep(1000);
  EXPECT_EQ(PlayState(), 1) << "a drag does not pause";
}

TEST_F(VideoMouse, DoubleClickFillsTheMonitorAndASecondRestoresTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  const RECT windowed = WindowRect(main_);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &mi));
  DoubleClick(Middle());
  EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main_), mi.rcMonitor); }, 10000))
      << Text(WindowRect(main_));
  Apart();
  ASSERT_TRUE(WaitUntil([&] { return PictureWindow(panel_) != nullptr; }, 10000));
  DoubleClick(Middle());
  EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(main_), windowed); }, 10000))
      << Text(WindowRect(main_)) << " wanted " << Text(windowed) << " panel " << ControlPanelShown()
      << " state " << PlayState();

}

// A double click on the control panel is noted with its second press and
// forgotten with the release after it; a single click notes nothing.
TEST_F(VideoMouse, ControlPanelDoubleClickIsHeldUntilTheRelease) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  const HWND control = Find(L"pnControl").Handle;
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return ControlPanelShown(); }, 10000));
  auto noted = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"ctldbl");
    return -1;
  };
  // Between the seek bar and the buttons of the built-in skin: the panel itself.
  const RECT r = WindowRect(control);
  const POINT p{r.left + 194, r.top + 33};
  ClickButton(p, Button::Left);
  Sleep(300);
  EXPECT_EQ(noted(), 0) << "a single click";
  Apart();
  ClickButton(p, Button::Left);
  ButtonDown(p, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return noted() == 1; }, 5000)) << noted();
  ButtonUp(p, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return noted() == 0; }, 5000)) << noted();
}

// Alt goes down on the player and up on another window: the player never
// sees the key-up, and the wheel must still take the keys as they are.
void AltReleasedElsewhere(HWND player) {
  std::vector<INPUT> in(1);
  in[0].type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_MENU;
  SendInput(1, in.data(), sizeof(INPUT));
  Sleep(300);
  HWND other = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 80, 60, nullptr,
                               nullptr, nullptr, nullptr);
  BringToFront(other);
  in[0].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, in.data(), sizeof(INPUT));
  Sleep(300);
  DestroyWindow(other);
  BringToFront(player);
}

// Without the caption bar, the video panel's timer tells a click that only
// brings the window back from one that plays: the first click on the
// inactive player only activates it, the next one plays. (On the idle panel:
// a click on the picture reaches the panel through the renderer's window,
// later than the activation.)
TEST_F(VideoMouse, WithoutTheCaptionBarAClickOnTheInactivePlayerOnlyActivatesIt) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Mouse.PauseNotActive", false);  // else every click plays or pauses
  });
  Launch(kMedia + L"long-5min.mkv\r\n\r\n");
  panel_ = Find(L"pnVideo").Handle;
  ASSERT_NE(panel_, nullptr);
  ASSERT_TRUE(BringToFront(main_));
  TestCommand(200);
  ASSERT_TRUE(WaitUntil([&] { return !ControlPanelShown() && Find(L"KQCaption").Has(L"hidden"); }, 10000))
      << Narrow(Find(L"KQCaption").Line) << "\n" << Narrow(Find(L"pnControl").Line);
  // A window of the test's own, away from the panel's middle, takes the front.
  const RECT w = WindowRect(main_);
  const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE | WS_CAPTION, w.left, w.top, 120, 60,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(BringToFront(other));
  EXPECT_TRUE(WaitUntil([&] { return StateNumber(L"wasinact") == 2; }, 5000)) << "the player is not seen inactive";
  ClickButton(Middle(), Button::Left);
  // Active again, the timer counts on to its end: the click has been taken.
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main_ && StateNumber(L"inacttime") == 4; }, 10000))
      << "count " << StateNumber(L"inacttime");
  EXPECT_EQ(PlayState(), 0) << "the click that brought the window back played";
  DestroyWindow(other);
  Apart();
  ClickButton(Middle(), Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 20000)) << "the next click does not play";
}

TEST_F(VideoMouse, WheelSetsTheVolumeAndWithAltMovesThePosition) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  session_->Post(kPause);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 10000));
  AltReleasedElsewhere(main_);
  const long long at = SettledPos();
  Wheel(Middle(), -2);
  Sleep(500);
  EXPECT_EQ(SettledPos(), at) << "the plain wheel does not seek, whatever key-up the window missed";
  Wheel(Middle(), 1, Held{.alt = true});
  EXPECT_TRUE(WaitUntil([&] { return Pos() > at + 1000; }, 10000)) << at << " -> " << Pos();
  EXPECT_LT(SavedVolume(), 50);
}

TEST_F(VideoMouse, RightClickTogglesTheControlPanelAndAfterAWheelZoomARightDragPans) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  ASSERT_TRUE(ControlPanelShown());
  ClickButton(Middle(), Button::Right);
  EXPECT_TRUE(WaitUntil([&] { return !ControlPanelShown(); }, 10000)) << "a right click hides the panel";
  Apart();
  ClickButton(Middle(), Button::Right);
  EXPECT_TRUE(WaitUntil([&] { return ControlPanelShown(); }, 10000)) << "a second one shows it";
  Apart();

  const HWND picture = PictureWindow(panel_);
  ASSERT_NE(picture, nullptr);
  const RECT plain = WindowRect(picture);
  const POINT c = Middle();
  ButtonDown(c, Button::Right);
  Wheel(c, 2);
  ButtonUp(c, Button::Right);
  ASSERT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(picture);
    return r.right - r.left > plain.right - plain.left;
  }, 10000)) << "the wheel zooms: " << Text(WindowRect(picture)) << " from " << Text(plain);
  Sleep(500);
  EXPECT_TRUE(ControlPanelShown()) << "the zoom's release toggles nothing";
  Apart();

  const RECT zoomed = WindowRect(picture);
  DragButton(c, {c.x + 40, c.y + 30}, Button::Right, 8);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(picture);
    return r.left == zoomed.left + 40 && r.top == zoomed.top + 30;
  }, 10000)) << "the drag pans: " << Text(WindowRect(picture)) << " from " << Text(zoomed);
  Sleep(500);
  EXPECT_TRUE(ControlPanelShown()) << "the pan's release toggles nothing";
}

}  // namespace
}  // namespace kq::test
