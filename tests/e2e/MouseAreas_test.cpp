// The mouse on the window's edges: presses on the caption bar and the control
// panel drag the window and toggle full screen or the playlist; with the hot
// areas on, a middle press in the bottom area runs the position faster than
// real time until its release. Real input, effects read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

struct PlayerReport {
  int state = -1;
  long long pos = -1;
};
PlayerReport ReadReport(HWND main) {
  for (const ControlInfo& c : DescribeForm(main).Controls)
    if (c.Line.find(L"playstate=") != std::wstring::npos) return {c.Number(L"playstate"), c.Number(L"pos")};
  return {};
}

class MouseAreas : public PlayerTest {
 protected:
  void TearDown() override {
    if (HasFailure() && main_) {
      for (const ControlInfo& c : DescribeForm(main_).Controls) std::wcerr << c.Line << L"\n";
      const std::wstring log = session_->Log();
      std::wcerr << L"--- KQ.log ---\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0) << L"\n";
    }
    PlayerTest::TearDown();
  }
  bool Shown(const std::wstring& name) {
    const ControlInfo c = Find(name);
    return c.Handle && !c.Has(L"hidden");
  }
  bool FullScreen() {
    const RECT r = WindowRect(main_);
    return r.left == 0 && r.top == 0 && r.right == GetSystemMetrics(SM_CXSCREEN) &&
           r.bottom == GetSystemMetrics(SM_CYSCREEN);
  }
  // A point of a panel's own surface: the panel or the skin's background
  // that covers it whole (its presses fall through to the panel), not a
  // skinned button or text, which take the middle button themselves.
  bool PanelPoint(const std::wstring& name, POINT& out) {
    const HWND panel = Find(name).Handle;
    const RECT r = WindowRect(panel);
    for (int y = r.top + 2; y < r.bottom - 2; y += 3)
      for (int x = r.left + 4; x < r.right - 4; x += 3) {
        const HWND at = WindowFromPoint({x, y});
        const RECT a = WindowRect(at);
        if (at == panel || (GetParent(at) == panel && EqualRect(&a, &r))) return out = {x, y}, true;
      }
    return false;
  }
  // How far the cached position moves in `ms` of wall time.
  long long Advance(DWORD ms) {
    const long long a = ReadReport(main_).pos;
    const DWORD t0 = GetTickCount();
    Sleep(ms);
    const long long b = ReadReport(main_).pos;
    return (b - a) * static_cast<long long>(ms) / std::max<DWORD>(GetTickCount() - t0, 1);
  }
};

void Plain(CXMLPrefs& p) {
  p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"FrontEnd.Sticky", false);
}

TEST_F(MouseAreas, CaptionDragMovesTheWindowAndMiddleClicksToggleThePlaylistAndFullScreen) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Plain, L""));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"KQCaption") && Shown(L"pnControl"); }, 10000));
  const HWND caption = Find(L"KQCaption").Handle;
  const RECT before = WindowRect(main_);
  const POINT grip = Center(caption);
  Drag(grip, {grip.x + 60, grip.y + 40});
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == before.left + 60 && r.top == before.top + 40;
  })) << WindowRect(main_).left << "," << WindowRect(main_).top << " from " << before.left << "," << before.top;
  EXPECT_EQ(WindowRect(main_).right - WindowRect(main_).left, before.right - before.left);

  // The middle button on the caption bar's own surface toggles the playlist
  // (shown at the start by default), a second click brings it back.
  POINT onCaption{};
  ASSERT_TRUE(PanelPoint(L"KQCaption", onCaption)) << "no free spot on KQCaption";
  const bool listAtStart = Shown(L"pnPlayList");
  ClickButton(onCaption, Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList") != listAtStart; }, 10000));
  ClickButton(onCaption, Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList") == listAtStart; }, 10000));

  // On the control panel itself it switches to full screen.
  POINT onPanel{};
  ASSERT_TRUE(PanelPoint(L"pnControl", onPanel)) << "no free spot on pnControl";
  ClickButton(onPanel, Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return FullScreen(); }, 10000));
  EXPECT_TRUE(session_->WaitForLog(L"pnControl"));
  session_->Post(KQC_WINDOW_FULLSCREEN);
  EXPECT_TRUE(WaitUntil([&] { return !FullScreen(); }, 10000));
}

TEST_F(MouseAreas, MiddlePressInTheBottomAreaRunsFasterUntilTheRelease) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      +[](CXMLPrefs& p) {
        Plain(p);
        p.WriteString(L"Mouse.Area.Global", L"1");
      },
      kMedia + L"long-a.mkv\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  session_->Post(KQC_WINDOW_FULLSCREEN);
  ASSERT_TRUE(WaitUntil([&] { return FullScreen(); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return Advance(500) > 0; }, 10000)) << "not playing";
  EXPECT_LT(Advance(1000), 1600) << "faster than real time before the press";

  // The bottom band is the panel's lowest 15 %; the press is in its right
  // half, above the strip whose hover brings the control panel up.
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  const POINT at{v.left + (v.right - v.left) * 3 / 4, v.bottom - (v.bottom - v.top) * 14 / 100};
  ButtonDown(at, Button::Middle);
  const long long held = Advance(1500);
  ButtonUp(at, Button::Middle);
  EXPECT_GT(held, 3000) << "the position ran " << held << " ms in 1.5 s while the button was held";
  ASSERT_TRUE(WaitUntil([&] { return ReadReport(main_).state == 1; }, 10000)) << ReadReport(main_).state;
  EXPECT_LT(Advance(1000), 1600) << "still faster than real time after the release";
  session_->Post(KQC_WINDOW_FULLSCREEN);
  EXPECT_TRUE(WaitUntil([&] { return !FullScreen(); }, 10000));
}

// Hovering a hot area frames it: a window shaped to the frame's lines and
// the divider mark over the playing picture, the picture showing inside;
// the pointer leaving the area takes the frame away.
TEST_F(MouseAreas, HoveringAnAreaFramesItOverThePictureUntilThePointerLeaves) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      +[](CXMLPrefs& p) {
        Plain(p);
        p.WriteString(L"OSD.WithVideo", L"0");
        p.WriteString(L"Mouse.Area.Global", L"1");  // "AllRejim" 0: in the window too
        p.WriteString(L"Mouse.Area.ShowFrame", L"1");
        p.WriteInteger(L"Mouse.Area.DeltaShow", 30);  // the frame stays while the test looks
        p.WriteInteger(L"Mouse.AreaStyle.StyleArea", 2);  // solid lines
        p.WriteInteger(L"Mouse.AreaStyle.StyleZonaArea", 2);
      },
      kMedia + L"long-a.mkv\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  const POINT middle{(v.left + v.right) / 2, (v.top + v.bottom) / 2};
  const COLORREF clip = RGB(0x33, 0x66, 0xCC), frameColour = RGB(255, 255, 0), markColour = RGB(0, 255, 255);
  auto like = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 24 && std::abs(GetGValue(a) - GetGValue(b)) <= 24 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 24;
  };
  ASSERT_TRUE(WaitUntil([&] { return like(ScreenPixel(middle), clip); }, 15000)) << "no picture";
  MoveMouse(middle);
  const ScreenImage before = GrabScreen(v);
  // The left area: the panel's left tenth, its function marked at half height.
  MoveMouse({v.left + (v.right - v.left) / 20, middle.y});
  HWND frame = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    frame = FindChildOfClass(main_, L"KQZoneFrame");
    return frame && IsWindowVisible(frame);
  }, 10000)) << "no frame";
  const RECT r = WindowRect(frame);
  EXPECT_TRUE(r.left >= v.left && r.top >= v.top && r.right <= v.right && r.bottom <= v.bottom)
      << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  EXPECT_LT(r.right - r.left, (v.right - v.left) / 4) << "the frame is the area's, not the panel's";
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-area-frame.png"));
  // Lines on the screen: the frame's edges, the mark across it, and between
  // them what was there before.
  int edge = 0, mark = 0, inside = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const ScreenImage img = GrabScreen(r);
    edge = mark = inside = 0;
    for (int y = 0; y < img.Height; ++y) {
      edge += like(img.At(1, y), frameColour) ? 1 : 0;
      edge += like(img.At(img.Width - 2, y), frameColour) ? 1 : 0;
    }
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        mark += like(img.At(x, y), markColour) ? 1 : 0;
        inside += img.At(x, y) == before.At(r.left - v.left + x, r.top - v.top + y) ? 1 : 0;
      }
    return edge > img.Height && mark > img.Width / 2 && inside > img.Width * img.Height / 2;
  }, 10000)) << "edge " << edge << " mark " << mark << " picture " << inside;
  MoveMouse(middle);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(frame); }, 10000)) << "the frame stays";
}

// A right-top corner set to the mouse settings opens the settings window at
// its Mouse page with the areas in front, whichever page and tab it was left on.
TEST_F(MouseAreas, RightTopCornerOpensTheSettingsAtTheMousePage) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      +[](CXMLPrefs& p) {
        Plain(p);
        p.WriteString(L"Mouse.Area.Global", L"1");
        p.WriteInteger(L"Mouse.Area.AreaRightTopN", 2);
        p.WriteInteger(L"Config.ActivePage", 0);
        p.WriteInteger(L"Config.ActiveTabMouse", 3);
      },
      kMedia + L"long-a.mkv\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  session_->Post(KQC_WINDOW_FULLSCREEN);
  ASSERT_TRUE(WaitUntil([&] { return FullScreen(); }, 10000));
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  const POINT corner{v.right - (v.right - v.left) * 3 / 100, v.top + (v.bottom - v.top) * 5 / 100};
  ClickButton(corner, Button::Left);

  const DWORD pid = WindowProcess(main_);
  HWND settings = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    for (HWND w : ProcessWindows(pid)) {
      if (w == main_) continue;
      const FormState f = DescribeForm(w);
      const ControlInfo* page = f.Find(L"CPMouse");
      const ControlInfo* areas = f.Find(L"tsArea");
      if (page && !page->Has(L"hidden") && areas && !areas->Has(L"hidden")) return (settings = w) != nullptr;
    }
    return false;
  }, 20000)) << "no settings window at the Mouse page";
  if (settings) PostMessageW(settings, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !settings || !IsWindowVisible(settings); }, 10000));
}

}  // namespace
}  // namespace kq::test
