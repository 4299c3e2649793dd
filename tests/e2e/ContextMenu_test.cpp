// The main window's context menu as a person uses it: a right click on the
// control panel or the caption bar opens the owner-drawn menu, the keyboard
// walks it, and what is chosen happens (another audio track is heard, the
// window fills the screen); opened again, the menu shows the new checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/NullSink.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// The tone's frequency from the median time between rising edges of the left
// channel: gaps and clicks of a recording on a busy machine move the mean,
// not the median. An edge must cross from below -1000 to above +1000, so the
// noise of a silent stretch makes none.
double ToneHz(const std::vector<int16_t>& stereo) {
  std::vector<size_t> periods;
  bool low = false;
  size_t last = 0;
  for (size_t i = 0; i < stereo.size(); i += 2) {
    if (stereo[i] < -1000) low = true;
    if (low && stereo[i] > 1000) {
      low = false;
      if (last) periods.push_back((i - last) / 2);
      last = i;
    }
  }
  if (periods.size() < 50) return 0;
  std::nth_element(periods.begin(), periods.begin() + static_cast<ptrdiff_t>(periods.size() / 2), periods.end());
  return 44100.0 / static_cast<double>(periods[periods.size() / 2]);
}

void Quiet(CXMLPrefs& p) {
  p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
  p.WriteString(L"OSD.WithVideo", L"0");
  p.WriteString(L"Mouse.Right", L"1");  // a right click on the video opens the menu
}

class ContextMenu : public PlayerTest {
 protected:
  std::wstring State() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"menu=") != std::wstring::npos) return c.Line;
    return {};
  }
  // The text after "key=" up to the next " name=" (menu labels hold blanks;
  // menuchecked runs to the end).
  std::wstring Field(const std::wstring& key) const {
    const std::wstring line = State();
    const size_t at = line.find(L" " + key + L"=");
    if (at == std::wstring::npos) return {};
    const size_t from = at + key.size() + 2;
    if (key == L"menuchecked") return line.substr(from);
    for (size_t end = line.find(L' ', from); end != std::wstring::npos; end = line.find(L' ', end + 1)) {
      size_t p = end + 1;
      while (p < line.size() && iswlower(line[p])) ++p;
      if (p > end + 1 && p < line.size() && line[p] == L'=') return line.substr(from, end - from);
    }
    return line.substr(from);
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
  // Down until the item of that label is selected (owner-drawn items have no
  // accelerators); each step waits for the selection to move, so a label read
  // before the key arrived is never taken for the answer.
  bool SelectByKeys(const std::wstring& label, int maxSteps = 40) {
    std::wstring now = Field(L"menusel");
    for (int i = 0; i < maxSteps && now.rfind(label, 0) != 0; ++i) {
      const std::wstring before = now;
      PressKey(VK_DOWN);
      WaitUntil([&] { return (now = Field(L"menusel")) != before; }, 3000);
    }
    return now.rfind(label, 0) == 0;
  }
  bool Enter(const std::wstring& submenu) {
    if (!SelectByKeys(submenu)) return false;
    const std::wstring before = Field(L"menusel");
    PressKey(VK_RIGHT);
    return WaitUntil([&] { return Field(L"menusel") != before; }, 3000);
  }
};

TEST_F(ContextMenu, ChoosesTheSecondAudioTrackAndFullScreenByKeyboard) {
  // Two tracks: 440 Hz and 550 Hz, five minutes long.
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n>L\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  session_->Post(100);
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));
  // The renderer stand-in lists the tracks in the order its splitter makes
  // its pins, which under Wine need not be the file's: the second item is
  // whichever track does not play at start.
  const double first = ToneHz(RecordNullSink(2));
  ASSERT_TRUE(std::abs(first - 440) < 30 || std::abs(first - 550) < 30) << first;
  const double other = std::abs(first - 440) < 30 ? 550 : 440;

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
  EXPECT_NEAR(ToneHz(RecordNullSink(2)), other, 30) << "the other track is heard";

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

  // A right click on the video (now the whole screen) opens the menu too;
  // it shows full screen checked.
  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"Window / Full Screen"), std::wstring::npos) << Narrow(State());
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44a-fullscreen.png"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 5000));
}

}  // namespace
}  // namespace kq::test
