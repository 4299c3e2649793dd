// The main window's own keys as real input: the Windows key with the arrows
// places the window, bookmark digits seek in the playing clip, and keys typed
// into the playlist grid reach the window's key handling before the grid.
// Effects are read from the window, the player's state and the saved
// preferences.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "PlayerSession.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// Key strokes as one batch of real input: (key, released).
void Strokes(std::initializer_list<std::pair<WORD, bool>> strokes) {
  std::vector<INPUT> in;
  for (const auto& [vk, up] : strokes) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (vk == VK_LWIN || (vk >= VK_LEFT && vk <= VK_DOWN) ? KEYEVENTF_EXTENDEDKEY : 0);
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// The grid window inside the main window's playlist panel.
HWND FindGrid(HWND main) { return FindChildOfClass(main, L"TPlayGrid"); }

int RowHeight() {
  HDC dc = GetDC(nullptr);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return 11 * ppi / 72 + 5;
}

HWND FindOsd(HWND main) { return FindChildOfClass(main, L"KQOsd"); }

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

class KeyInput : public PlayerTest {
 protected:
  int Pos() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"pos=") != std::wstring::npos) return c.Number(L"pos");
    return -1;
  }
  // On a failure: the log's commands, skin loads and plays, and its end.
  void TearDown() override {
    if (HasFailure() && session_) {
      const std::vector<std::wstring> lines = LogLines(session_->Folder().File(L"KQ.log"));
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& l = lines[i];
        if (i + 40 > lines.size() || l.find(L"OnKQCommand") != std::wstring::npos ||
            l.find(L"LoadSkin") != std::wstring::npos || l.find(L"PlayEntry") != std::wstring::npos)
          std::cout << Narrow(l) << "\n";
      }
      std::cout << std::endl;
    }
    PlayerTest::TearDown();
  }
  // Ends the player here, so the test can read what it saved.
  void ExitNow() {
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
  }
};

TEST_F(KeyInput, WindowsKeyWithArrowsPutsTheWindowOnAHalfOfTheWorkArea) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer([](CXMLPrefs& p) { p.WriteBool(L"Playlist.CheckDFStart", false); }, L""));
  ASSERT_TRUE(BringToFront(main_));
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &mi));
  const RECT wa = mi.rcWork;
  const LONG half = (wa.right - wa.left) / 2;
  const RECT left{wa.left, wa.top, wa.left + half, wa.bottom}, right{wa.left + half, wa.top, wa.left + 2 * half, wa.bottom};
  auto at = [&](const RECT& want) {
    return WaitUntil([&] { return Same(want, WindowRect(main_)); }, 10000);
  };

  // Bringing the window to the front makes Wine take the modifiers' state
  // from the display once more; keys sent before that settles may be lost.
  Sleep(1000);

  // The release of the arrow while the Windows key is held places the window.
  Strokes({{VK_LWIN, false}, {VK_LEFT, false}, {VK_LEFT, true}});
  EXPECT_TRUE(at(left)) << "Win+Left: " << Text(WindowRect(main_)) << ", wanted " << Text(left);
  Strokes({{VK_RIGHT, false}, {VK_RIGHT, true}});
  EXPECT_TRUE(at(right)) << "Win+Right: " << Text(WindowRect(main_)) << ", wanted " << Text(right);

  // Snapped: the first Win+Down gives the window its own size back (nothing
  // plays, so it stays as it is) and clears the snap, so the second one
  // minimizes it. The Windows key is pressed anew for it: the command's
  // window changes may make Wine forget a key the display never saw.
  auto minimizeAsked = [&] {
    return IsIconic(main_) || session_->Log().find(L"TfrMain.ToggleMinimize") != std::wstring::npos;
  };
  // The snap itself is such a window change: the key is pressed anew for
  // the first Win+Down too.
  Strokes({{VK_LWIN, true}});
  Sleep(500);
  Strokes({{VK_LWIN, false}, {VK_DOWN, false}, {VK_DOWN, true}});
  Sleep(1500);
  EXPECT_FALSE(minimizeAsked()) << "the first Win+Down minimized a snapped window";
  Strokes({{VK_LWIN, true}});
  Sleep(500);
  Strokes({{VK_LWIN, false}, {VK_DOWN, false}, {VK_DOWN, true}});
  EXPECT_TRUE(WaitUntil(minimizeAsked, 10000)) << "the second Win+Down did not minimize";
  Strokes({{VK_LWIN, true}});
}

TEST_F(KeyInput, DigitsSeekToThePlayingEntrysBookmarks) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer([](CXMLPrefs& p) { p.WriteBool(L"Playlist.CheckDFStart", false); },
                                      kMedia + L"long-a.mkv\r\n>L\r\n>B 00:00:05.000 [ 00:00:05 ] one\r\n"
                                               L">B 00:00:20.000 [ 00:00:20 ] two\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(BringToFront(main_));
  const int before = Pos();
  ASSERT_LT(before, 12000) << "the clip should have only begun";

  // Far ahead of where playing alone would be by then.
  PressKey('2');
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 19500 && Pos() < 29000; }, 8000)) << "pos=" << Pos();
  // And back: a seek, not the clock.
  PressKey('1');
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= 4500 && Pos() < 15000; }, 8000)) << "pos=" << Pos();
  // No third bookmark: the position runs on from where it was.
  const int third = Pos();
  PressKey('3');
  Sleep(1500);
  EXPECT_GE(Pos(), third);
  EXPECT_LT(Pos(), 19000);
}

TEST_F(KeyInput, KeysTypedIntoThePlaylistGridReachTheWindowFirst) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteBool(L"PlayList.FocusPL", true);
        p.WriteBool(L"Nastr.SkinHotKeyEnable", true);  // F5, bound to a command as well
        p.WriteString(L"OSD.WithVideo", L"0");          // the display is a window of its own
      },
      kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"long-b.mkv\r\n\r\n" + kMedia + L"clip.mp4\r\n\r\n"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main_)) != nullptr && IsWindowVisible(grid); }, 20000));
  // The row's place on the screen now: the window moves when a clip opens.
  auto clickRow0 = [&] {
    grid = FindGrid(main_);
    POINT p{60, RowHeight() / 2};
    ClientToScreen(grid, &p);
    Sleep(700);  // never a double click, which plays the row
    Click(p);
    return WaitUntil([&] { return FocusOf(main_) == grid && GetForegroundWindow() == main_; });
  };
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(clickRow0()) << "the grid did not take the focus";

  // Down moves the selection one row (the window decides, the grid moves);
  // Enter plays it.
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-b.mkv"))) << Narrow(Caption(main_));
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));

  // The skin hot key reloads the skin instead of running F5's command.
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(clickRow0());
  const size_t loads = Count(session_->Log(), L"+LoadSkin:");
  PressKey(VK_F5);
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"-LoadSkin") > loads; }, 20000));
  // Ctrl+Shift+U has no command; the window turns URL monitoring on.
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(clickRow0());
  PressKey('U', true, false, true);
  HWND osd = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    osd = FindOsd(main_);
    return osd && WindowText(osd).find(L"URL monitoring: on") != std::wstring::npos;
  }, 10000)) << (osd ? Narrow(WindowText(osd)) : "no display");
  const std::wstring log = session_->Log();
  ExitNow();
  EXPECT_EQ(log.find(L"OnKQCommand(501)"), std::wstring::npos) << "F5's command ran";
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(prefs.ReadBool(L"Nastr.MonitoringUrls"));
}

// The playlist search box under the grid, typed into for real: the first
// entry whose name begins with the text is selected (nothing else plays),
// Ctrl+Enter plays it, and after the idle time the box shows its hint again.
TEST_F(KeyInput, SearchBoxSelectsTheTypedEntryAndGoesBackToItsHint) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.CheckDFStart", false);
        p.WriteBool(L"Playlist.SearchBoxVisible", true);
        p.WriteInteger(L"Playlist.SearchTimeOut", 2);
      },
      kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"long-b.mkv\r\n\r\n" + kMedia + L"clip.mp4\r\n\r\n"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main_)) != nullptr && IsWindowVisible(grid); }, 20000));
  const HWND box = FindChildOfClass(GetParent(grid), L"Edit");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !WindowText(box).empty(); }, 10000)) << "no hint at start";
  const std::wstring hint = WindowText(box);

  ASSERT_TRUE(BringToFront(main_));
  RECT r{};
  GetWindowRect(box, &r);
  Click({r.left + 20, (r.top + r.bottom) / 2});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(main_) == box && WindowText(box).empty(); }, 15000))
      << "the box did not take the focus and clear its hint: " << Narrow(WindowText(box));
  TypeText(L"cli");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(box) == L"cli"; }, 15000)) << Narrow(WindowText(box));
  Sleep(500);
  SaveWindowPng(main_, BuildFolder() + L"kq-search-box.png");
  EXPECT_EQ(session_->Log().find(L"-TPlayList.PlayEntry"), std::wstring::npos) << "typing played an entry";
  PressKey(VK_RETURN, true);
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"clip.mp4"))) << Narrow(Caption(main_));

  // Idle for more than the limit: the hint comes back and the grid has the keys.
  SetCursorPos(r.left + 20, r.top - 200);  // over the box, a move gives it the focus again
  EXPECT_TRUE(WaitUntil([&] { return WindowText(box) == hint; }, 8000)) << Narrow(WindowText(box));
  EXPECT_EQ(FocusOf(main_), grid) << "the grid did not take the keys back";
}

}  // namespace
}  // namespace kq::test
