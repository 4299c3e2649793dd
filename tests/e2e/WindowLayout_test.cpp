// The window's size and place in KQ.exe: a clip opened with "OnOpen.FullScreen"
// fills its monitor, the original-size command takes a maximized window out
// of its maximized state, the window comes back where it was left after a
// restart, and a focus request keeps a window kept on top in the topmost band.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

RECT Place(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

MONITORINFO MonitorOf(HWND w) {
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  return mi;
}

class WindowLayout : public PlayerTest {};

// The start takes the stored video rectangle as it stands.
void StoredPlace(CXMLPrefs& p, int l, int t, int r, int b) {
  p.WriteBool(L"OnStart.Center", false);
  p.WriteString(L"OnStart.Resize", L"0");
  p.WriteInteger(L"FrontEnd.Pos.Left", l);
  p.WriteInteger(L"FrontEnd.Pos.Top", t);
  p.WriteInteger(L"FrontEnd.Pos.Right", r);
  p.WriteInteger(L"FrontEnd.Pos.Bottom", b);
}

TEST_F(WindowLayout, OnOpenFullScreenFillsTheMonitor) {
  StartPlayer([](CXMLPrefs& p) { p.WriteBool(L"OnOpen.FullScreen", true); }, kMedia + L"clip.mp4\r\n\r\n");
  if (HasFatalFailure()) return;
  const RECT monitor = MonitorOf(main_).rcMonitor;
  ASSERT_FALSE(Same(Place(main_), monitor)) << "full screen before the open";
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_TRUE(WaitUntil([&] { return Same(Place(main_), monitor); }, 15000))
      << Text(Place(main_)) << " on " << Text(monitor);
}

TEST_F(WindowLayout, OriginalSizeFromAMaximizedWindowLeavesTheMaximizedState) {
  StartPlayer([](CXMLPrefs&) {}, L"");
  if (HasFatalFailure()) return;
  const RECT work = MonitorOf(main_).rcWork;
  auto maximized = [&] { return Same(Place(main_), work); };
  TestCommand(KQC_WINDOW_MAXIMIZE);
  ASSERT_TRUE(WaitUntil(maximized, 10000)) << Text(Place(main_)) << " in " << Text(work);
  TestCommand(KQC_WINDOW_ORIGINAL);
  ASSERT_TRUE(WaitUntil([&] { return !maximized(); }, 10000)) << Text(Place(main_));
  // The window knows it is no longer maximized: maximizing again fills the
  // work area instead of going back to the size before the first maximize.
  TestCommand(KQC_WINDOW_MAXIMIZE);
  EXPECT_TRUE(WaitUntil(maximized, 10000)) << Text(Place(main_)) << " in " << Text(work);
}

// With an audio pack the original-size command takes a maximized window back
// to the size it had before.
TEST_F(WindowLayout, OriginalSizeWithAnAudioPackRestoresTheSizeBeforeMaximizing) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"FrontEnd.Skin", L"Rurez Audio.kqs"); });
  CreateDirectoryW(session_->Folder().File(L"Skins").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        session_->Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  Launch(L"");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(session_->WaitForLog(L"IsAudioSkin: True"));
  const RECT work = MonitorOf(main_).rcWork, before = Place(main_);
  TestCommand(KQC_WINDOW_MAXIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return Same(Place(main_), work); }, 10000)) << Text(Place(main_)) << " in " << Text(work);
  TestCommand(KQC_WINDOW_ORIGINAL);
  EXPECT_TRUE(session_->WaitForLog(L"TfrMain.RestorePreviousWindowSize", 10000));
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = Place(main_);
    return r.right - r.left == before.right - before.left && r.bottom - r.top == before.bottom - before.top;
  }, 10000)) << Text(Place(main_)) << " was " << Text(before);
}

// Original size with nothing playing takes a wide window back to the skin's
// first size; a playlist wider than that window is cut so that it and its
// splitter lie inside it.
TEST_F(WindowLayout, OriginalSizeWithoutVideoFitsAWidePlaylistIntoTheWindow) {
  StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
        p.WriteBool(L"OnStart.Center", false);
        p.WriteString(L"OnStart.Resize", L"0");
        p.WriteInteger(L"FrontEnd.Pos.Left", 20);
        p.WriteInteger(L"FrontEnd.Pos.Top", 60);
        p.WriteInteger(L"FrontEnd.Pos.Right", 1220);
        p.WriteInteger(L"FrontEnd.Pos.Bottom", 560);
        p.WriteBool(L"PlayList.OpenState.wasClosed", false);
        p.WriteInteger(L"Nastr.Size.WidthPLOkno", 760);
      },
      L"");
  if (HasFatalFailure()) return;
  auto rectOf = [&](const wchar_t* name) { return WindowRect(Find(name).Handle); };
  const RECT wide = Place(main_);
  ASSERT_GE(wide.right - wide.left, 1100) << Text(wide);
  ASSERT_TRUE(WaitUntil([&] {
    const RECT pl = rectOf(L"pnPlayList");
    return pl.right - pl.left == 760;
  }, 10000)) << Text(rectOf(L"pnPlayList"));

  TestCommand(KQC_WINDOW_ORIGINAL);
  ASSERT_TRUE(WaitUntil([&] { return Place(main_).right - Place(main_).left < 760; }, 10000)) << Text(Place(main_));
  // The panels lie inside the bitmap border, in its holder: the playlist at
  // its right edge, the splitter just left of it and still inside.
  std::string seen;
  const bool fitted = WaitUntil([&] {
    const RECT h = WindowRect(GetParent(Find(L"pnPlayList").Handle));
    const RECT pl = rectOf(L"pnPlayList"), sp = rectOf(L"spPlayList");
    seen = "holder " + Text(h) + ", playlist " + Text(pl) + ", splitter " + Text(sp);
    return pl.right == h.right && sp.right == pl.left && sp.left >= h.left;
  }, 10000);
  SaveShot(main_, L"original-size-wide-playlist");
  EXPECT_TRUE(fitted) << seen;
  EXPECT_EQ(Narrow(FirstOutOfOrder(LogLines(session_->Folder().File(L"KQ.log")),
                                   {L"TfrMain.ResizeCenter", L"Correct playlist width"})),
            "");
}

// The maximize command brings back a player its hide command took away, as
// the hide command itself would, and keeps its layout: afterwards the
// minimize command works again.
TEST_F(WindowLayout, MaximizeBringsBackAHiddenPlayerWhole) {
  StartPlayer([](CXMLPrefs&) {}, L"");
  if (HasFatalFailure()) return;
  const RECT before = Place(main_);
  auto shown = [&] { return IsWindowVisible(main_) && !IsIconic(main_); };
  TestCommand(KQC_WINDOW_HIDE_PLAYER);
  ASSERT_TRUE(WaitUntil([&] { return !shown(); }, 10000)) << "the hide command left the window shown";
  TestCommand(KQC_WINDOW_MAXIMIZE);
  ASSERT_TRUE(WaitUntil(shown, 10000)) << "the maximize command left the player hidden";
  ASSERT_TRUE(session_->WaitForLog(L"TfrMain.Restore", 10000));
  // The restore leaves the minimized state before it moves the window back.
  EXPECT_TRUE(WaitUntil([&] { return Same(Place(main_), before); }, 10000)) << Text(Place(main_)) << " was " << Text(before);
  TestCommand(KQC_WINDOW_MINIMIZE);
  EXPECT_TRUE(WaitUntil([&] { return !shown(); }, 10000)) << "the minimize command did nothing after the restore";
}

TEST_F(WindowLayout, ThePlaceIsKeptAcrossARestart) {
  StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"OnStart.Center", false);
        p.WriteString(L"OnStart.Resize", L"0");
      },
      L"");
  if (HasFatalFailure()) return;
  const RECT before = Place(main_);
  const RECT work = MonitorOf(main_).rcWork;
  const int x = work.left + 37, y = work.top + 29;
  ASSERT_TRUE(SetWindowPos(main_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(WaitUntil([&] { return Place(main_).left == x && Place(main_).top == y; }, 15000));
  const RECT left = Place(main_);
  ASSERT_TRUE(session_->Exit());
  main_ = session_->Start();
  ASSERT_NE(main_, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
  EXPECT_TRUE(WaitUntil([&] { return Same(Place(main_), left); }, 10000))
      << Text(Place(main_)) << ", left at " << Text(left) << ", first at " << Text(before);
  // Each step of the placement is in the log, the kept place at the end.
  const std::wstring kept = L" L=" + std::to_wstring(x) + L" T=*";
  EXPECT_EQ(Narrow(FirstOutOfOrder(LogLines(session_->Folder().File(L"KQ.log")),
                                   {L"+TfrMain.PosingWindow", L"PosingWindow1 L=*", L"->Selected Mon: 1 (*",
                                    L"PosingWindow5a L=*", L"PosingWindow5b L=*", L"PosingWindow7 L=*",
                                    L"PosingWindow8 L=*", L"PosingWindow10 L=*", L"screen L=*",
                                    L"PosingWindow12a L=*", L"PosingWindowFinal" + kept, L"TfrMain.SetVideoRect: *",
                                    L"-TfrMain.PosingWindow"})),
            "");
}

// Full screen and back: the window takes its rectangle again, and the log
// has the steps of leaving in their order.
TEST_F(WindowLayout, LeavingFullScreenGivesBackTheWindowsPlace) {
  StartPlayer([](CXMLPrefs&) {}, L"");
  if (HasFatalFailure()) return;
  const RECT before = Place(main_);
  TestCommand(KQC_WINDOW_FULLSCREEN);
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.ResizeFullScreen"));
  TestCommand(KQC_WINDOW_FULLSCREEN);
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.ResizeUser"));
  EXPECT_TRUE(WaitUntil([&] { return Same(Place(main_), before); }, 10000)) << Text(Place(main_)) << " was " << Text(before);
  EXPECT_EQ(Narrow(FirstOutOfOrder(LogLines(session_->Folder().File(L"KQ.log")),
                                   {L"+TfrMain.ResizeUser", L"Correct panel sizes", L"SetBorder", L"Misc",
                                    L"-TfrMain.ResizeUser"})),
            "");
}

// Every size the program gives the window keeps the skin's minimum (the
// built-in one's is 600 x 350) and the monitor: a stored place too small or
// too large for either is taken at that size.
TEST_F(WindowLayout, AStoredPlaceKeepsTheSkinsMinimumAndTheMonitor) {
  struct Case {
    const char* name;
    void (*choose)(CXMLPrefs&);
  };
  const Case cases[] = {
      {"40 x 20", [](CXMLPrefs& p) { StoredPlace(p, 20, 60, 60, 80); }},
      {"larger than the monitor", [](CXMLPrefs& p) { StoredPlace(p, 0, 40, 6000, 5000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartPlayer(c.choose, L"");
    if (HasFatalFailure()) return;
    const RECT monitor = MonitorOf(main_).rcMonitor;
    const RECT r = Place(main_);
    EXPECT_GE(r.right - r.left, 600) << Text(r);
    EXPECT_GE(r.bottom - r.top, 350) << Text(r);
    EXPECT_LE(r.right - r.left, monitor.right - monitor.left) << Text(r) << " on " << Text(monitor);
    EXPECT_LE(r.bottom - r.top, monitor.bottom - monitor.top) << Text(r) << " on " << Text(monitor);
    const POINT mid = Center(Find(L"pnVideo").Handle);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(mid) != RGB(0, 0, 0); }, 10000)) << "the picture area paints";
    // The large window reaches past the screen's foot: the screen is shot.
    const bool small = c.name[0] == '4';
    SaveShot(small ? main_ : GetDesktopWindow(), small ? L"stored-place-small" : L"stored-place-large");
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
  }
}

// A second copy's focus request brings a window kept on top back into the
// topmost band, through the stay-on-top switch (off, then on).
TEST_F(WindowLayout, TheFocusRequestPutsAWindowKeptOnTopBackOnTop) {
  StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"FrontEnd.StayOnTop", true);
        p.WriteInteger(L"Video.OnTop.Index", 0);
      },
      L"");
  if (HasFatalFailure()) return;
  auto topmost = [&] { return (GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_TRUE(WaitUntil(topmost)) << "the kept choice did not put the window on top";
  // Another program takes the window out of the topmost band.
  ASSERT_TRUE(SetWindowPos(main_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  ASSERT_TRUE(WaitUntil([&] { return !topmost(); }));
  SendMessageW(main_, WM_KQCOMMAND, KQC5_SYSTEM_SET_FOCUS, 0);
  EXPECT_TRUE(WaitUntil(topmost)) << "the focus request left the window below other topmost windows";
  EXPECT_EQ(Narrow(FirstOutOfOrder(LogLines(session_->Folder().File(L"KQ.log")),
                                   {L"KQC5_SYSTEM_SET_FOCUS", L"TfrMain.SetStayOnTop(False)",
                                    L"TfrMain.SetStayOnTop(True)"})),
            "");
}

}  // namespace
}  // namespace kq::test
