// The main window's context menu as a person uses it: a right click on the
// control panel or the caption bar opens the owner-drawn menu, the keyboard
// walks it, and what is chosen happens (another audio track is heard, the
// window fills the screen); opened again, the menu shows the new checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/NullSink.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// The tone's frequency from the left channel's zero crossings.
double ToneHz(const std::vector<int16_t>& stereo) {
  int crossings = 0;
  for (size_t i = 2; i + 1 < stereo.size(); i += 2)
    if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++crossings;
  const double seconds = static_cast<double>(stereo.size() / 2) / 44100.0;
  return seconds > 0 ? crossings / 2.0 / seconds : 0;
}

void Quiet(CXMLPrefs& p) {
  p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
  p.WriteString(L"OSD.WithVideo", L"0");
}

class ContextMenu : public PlayerTest {
 protected:
  std::wstring State() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"menu=") != std::wstring::npos) return c.Line;
    return {};
  }
  // The text after "key=" up to the next blank (menuchecked: to the end).
  std::wstring Field(const std::wstring& key) const {
    const std::wstring line = State();
    const size_t at = line.find(L" " + key + L"=");
    if (at == std::wstring::npos) return {};
    const size_t from = at + key.size() + 2;
    if (key == L"menuchecked") return line.substr(from);
    const size_t end = line.find(L' ', from);
    return line.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from);
  }
  bool MenuOpen() const { return Field(L"menu") == L"open"; }

  // Right click in the middle of a panel; true once the menu is on screen.
  bool OpenOn(const std::wstring& panel) {
    const HWND h = Find(panel).Handle;
    if (!h || !IsWindowVisible(h)) return false;
    const RECT r = WindowRect(h);
    Click(POINT{r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2}, true);
    return WaitUntil([&] { return MenuOpen(); }, 10000);
  }
  // Down until the item of that label is selected (owner-drawn items have no accelerators).
  bool SelectByKeys(const std::wstring& label, int maxSteps = 40) {
    for (int i = 0; i < maxSteps; ++i) {
      PressKey(VK_DOWN);
      if (WaitUntil([&] { return Field(L"menusel").rfind(label, 0) == 0; }, 400)) return true;
    }
    return false;
  }
  bool Enter(const std::wstring& submenu) {
    if (!SelectByKeys(submenu)) return false;
    const std::wstring before = Field(L"menusel");
    PressKey(VK_RIGHT);
    return WaitUntil([&] { return Field(L"menusel") != before; }, 3000);
  }
};

// Off until the run under Wine ends: the test program ends without a verdict
// after about 50 s, before its first check.
TEST_F(ContextMenu, DISABLED_ChoosesTheSecondAudioTrackAndFullScreenByKeyboard) {
  // Two tracks: 440 Hz and 550 Hz.
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-a.mkv\r\n>N Clip A\r\n>L\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  session_->Post(100);
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));
  const double first = ToneHz(RecordNullSink(2));
  EXPECT_NEAR(first, 440, 30) << "the first track plays at start";

  ASSERT_TRUE(OpenOn(L"pnControl")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Sound")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Choose an audio track")) << Narrow(State());
  const std::wstring firstTrack = Field(L"menusel");
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Field(L"menusel") != firstTrack; }, 3000));
  const std::wstring secondTrack = Field(L"menusel");
  Sleep(300);  // the last paint of the three levels before the picture
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44a-audio.png"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 5000));
  ASSERT_TRUE(session_->WaitForLog(L"__Disable4"));
  Sleep(1000);  // the switch reaches the sound renderer
  EXPECT_NEAR(ToneHz(RecordNullSink(2)), 550, 30) << "the second track is heard";

  // Opened again, on the caption bar: the second track carries the check.
  ASSERT_TRUE(OpenOn(L"KQCaption")) << Narrow(State());
  const std::wstring checked = Field(L"menuchecked");
  EXPECT_NE(checked.find(secondTrack), std::wstring::npos) << Narrow(checked);
  EXPECT_EQ(checked.find(firstTrack + L"|"), std::wstring::npos) << Narrow(checked);
  ASSERT_TRUE(Enter(L"Window")) << Narrow(State());
  ASSERT_TRUE(SelectByKeys(L"Window / Full Screen")) << Narrow(State());
  PressKey(VK_RETURN);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
  }, 10000)) << WindowRect(main_).right << "x" << WindowRect(main_).bottom;

  // The caption bar comes back at the top edge; its menu shows full screen checked.
  MoveMouse({sw / 2, 1});
  MoveMouse({sw / 2, 2});
  if (WaitUntil([&] { return IsWindowVisible(Find(L"KQCaption").Handle) != FALSE; }, 5000) && OpenOn(L"KQCaption")) {
    EXPECT_NE(Field(L"menuchecked").find(L"Window / Full Screen"), std::wstring::npos) << Narrow(State());
    EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44a-fullscreen.png"));
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 5000));
  }
}

}  // namespace
}  // namespace kq::test
