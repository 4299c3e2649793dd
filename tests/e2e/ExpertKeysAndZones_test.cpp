// The extended hot keys, the edge zones' regulator bar and the full-screen
// playlist at the monitor's edge on the real player, with real keys and
// mouse; what they set read back from the saved preferences and the screen.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/XMLTree.h"
#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kFullScreen = 204;

class ExpertKeysAndZones : public PlayerTest {
 protected:
  void Start(void (*choose)(CXMLPrefs&), const std::wstring& kqp = kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n") {
    ASSERT_NO_FATAL_FAILURE(StartPlayer(choose, kqp));
    ASSERT_TRUE(BringToFront(main_));
    ASSERT_TRUE(PlayUntilPlaying());
  }
  void TearDown() override {
    if (HasFailure() && main_) {
      for (const ControlInfo& c : DescribeForm(main_).Controls) std::wcerr << c.Line << L"\n";
      const std::wstring log = session_->Log();
      std::wcerr << L"--- KQ.log ---\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0) << L"\n";
    }
    PlayerTest::TearDown();
  }
  // Full screen with the mouse resting in the middle, the window in front.
  void GoFullScreen() {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The open's end sizes the window anew, which would take it out of full
    // screen again.
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
    MoveMouse({sw / 2, sh / 2});
    TestCommand(kFullScreen);
    ASSERT_TRUE(WaitUntil([&] {
      const RECT r = WindowRect(main_);
      return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
    }, 10000)) << "the window does not fill the monitor";
    ASSERT_TRUE(BringToFront(main_));
  }
  // The key pad's scan mode, with fast play at half the volume.
  static void ScanMode(CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
    p.WriteInteger(L"ExtHotKey.RejimNumKey", 18);
    p.WriteBool(L"Nastr.AdvSpeedVolume", true);
    p.WriteInteger(L"Nastr.ProcVolSpeed", 50);
  }
  int Volume() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L" vol=") != std::wstring::npos) return c.Number(L"vol");
    return -1;
  }
  bool Shown(const std::wstring& name) const {
    const ControlInfo c = Find(name);
    return c.Handle && !c.Has(L"hidden");
  }
  // A number of the player's state line ("zoom=", "ofsx=").
  int StateNumber(const wchar_t* key) const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(key);
    return INT_MIN;
  }
  std::wstring OsdText() const {
    const HWND osd = FindChildOfClass(main_, L"KQOsd");
    return osd && IsWindowVisible(osd) ? WindowText(osd) : L"";
  }
  // A player with a brightness zone on the left edge, its bar shown and
  // its level said; `v` is the video panel where the bar came.
  void StartWithBrightnessBar(RECT& v) {
    ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
      p.WriteString(L"OSD.WithVideo", L"0");
      p.WriteBool(L"Mouse.Reg.EnableReg", true);
      p.WriteInteger(L"Mouse.Reg.Mode1", 1);
      p.WriteInteger(L"Mouse.Reg.DeltaTime", 9);
      p.WriteInteger(L"Config.ActivePage", 3);  // the settings open on the mouse page
    }));
    ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
    ASSERT_TRUE(session_->WaitForLog(L"TfrMain.CenterForm("));  // the opening has sized the window
    v = WindowRect(Find(L"pnVideo").Handle);
    ASSERT_TRUE(BringToFront(main_));
    ASSERT_TRUE(RestUntilBarShows({v.left + 4, (v.top + v.bottom) / 2}));
    ASSERT_TRUE(WaitUntil([&] { return OsdText().find(L"Brightness: ") == 0; }, 15000)) << Narrow(OsdText());
  }
  // Rests the pointer at screen point `at` (small moves there) until the
  // regulator bar shows.
  bool RestUntilBarShows(POINT at) {
    MoveMouse({at.x + 30, at.y});
    int nudge = 0;
    return WaitUntil([&] {
      MoveMouse({at.x + (++nudge % 2) * 2, at.y});
      return Shown(L"pnReg");
    }, 10000);
  }
  // The volume the player saved when it ended.
  int SavedVolume() {
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
    CXMLPrefs prefs;
    EXPECT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    return prefs.ReadInteger(L"Sound.Volume");
  }
};

TEST_F(ExpertKeysAndZones, KeyPadDigitSetsTheVolumeInTheVolumeMode) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
    p.WriteInteger(L"ExtHotKey.RejimNumKey", 1);
    p.WriteInteger(L"Sound.Volume", 30);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"extended hot keys: mode 1"));
  PressKey(VK_NUMPAD7);
  // Top-row 3 picks slot 3, the speed mode.
  PressKey('3');
  Sleep(1000);  // input waits behind the exit message otherwise
  EXPECT_EQ(SavedVolume(), 70);
  CXMLPrefs prefs;
  EXPECT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadInteger(L"ExtHotKey.RejimNumKey"), 3);
}

// The playlist in its own window: its volume bar follows the volume keys.
TEST_F(ExpertKeysAndZones, VolumeKeysMoveTheSeparatePlaylistsVolumeBar) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.External", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
    p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
    p.WriteInteger(L"ExtHotKey.RejimNumKey", 1);
    p.WriteInteger(L"Sound.Volume", 30);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"extended hot keys: mode 1"));
  PressKey('P', false, true);
  HWND list = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : ProcessWindows(session_->ProcessId(), L"TfrAdvPList"))
      if (IsWindowVisible(w)) list = w;
    return list != nullptr;
  }, 10000)) << "Alt+P showed no playlist window";
  const ControlInfo* bar = nullptr;
  const FormState form = DescribeForm(list);
  bar = form.Find(L"tbVol");
  ASSERT_NE(bar, nullptr);
  const HWND track = bar->Handle;
  auto position = [&] { return static_cast<int>(SendMessageW(track, TBM_GETPOS, 0, 0)); };
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_NUMPAD7);
  EXPECT_TRUE(WaitUntil([&] { return position() == 70; }, 15000)) << position();
  PressKey(VK_SUBTRACT);
  EXPECT_TRUE(WaitUntil([&] { return position() == 60; }, 15000)) << position();
  BringToFront(list);
  Sleep(500);
  SaveWindowPng(list, BuildFolder() + L"kq-adv-volume.png");
}

// Fast speed play takes half the volume, on the player and on the separate
// playlist's bar, and gives it back when it ends.
TEST_F(ExpertKeysAndZones, FastSpeedPlayHalvesTheVolumeOnBothBarsAndGivesItBack) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteInteger(L"Sound.Volume", 30);
    p.WriteBool(L"Nastr.AdvSpeedVolume", true);
    p.WriteInteger(L"Nastr.ProcVolSpeed", 50);
    p.WriteInteger(L"Video.SpeedPlayRate", 40);
    p.WriteBool(L"Playlist.External", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
  }));
  PressKey('P', false, true);
  HWND list = session_->Process().WaitForWindow(L"TfrAdvPList", 10000);
  ASSERT_NE(list, nullptr);
  const auto bar = DescribeForm(list).Find(L"tbVol");
  ASSERT_TRUE(bar.has_value());
  const HWND listVolume = bar->Handle;
  // An arrow key on the bar steps the volume by five.
  EXPECT_EQ(SendMessageW(listVolume, TBM_GETLINESIZE, 0, 0), 5);
  ASSERT_EQ(Volume(), 30);
  // Commands that come while the file still opens are dropped.
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.Play"));
  TestCommand(104);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 4; }, 15000)) << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return Volume() == 15; }, 15000)) << Volume();
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(listVolume, TBM_GETPOS, 0, 0) == 15; }, 15000))
      << SendMessageW(listVolume, TBM_GETPOS, 0, 0);
  TestCommand(104);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 15000)) << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return Volume() == 30; }, 15000)) << Volume();
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(listVolume, TBM_GETPOS, 0, 0) == 30; }, 15000))
      << SendMessageW(listVolume, TBM_GETPOS, 0, 0);
}

// The timed scan: key pad 1 in the scan mode runs fast for about a second,
// then plays on at the normal speed with the normal volume back.
TEST_F(ExpertKeysAndZones, TimedScanEndsAtNormalSpeedAndVolume) {
  ASSERT_NO_FATAL_FAILURE(Start(&ScanMode));
  ASSERT_TRUE(session_->WaitForLog(L"extended hot keys: mode 18"));
  const int normal = Volume();
  ASSERT_GT(normal, 10);
  PressKey(VK_NUMPAD1);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 4; }, 15000)) << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000)) << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return Volume() == normal; }, 3000)) << Volume() << " after the scan, " << normal << " before";
}

// A scan that runs off the end of its file goes on in the next and ends at
// the normal volume, not at the halved one the next file's open set again.
// Pause and play in between keep the volume too.
TEST_F(ExpertKeysAndZones, AScanIntoTheNextFileAndAPauseKeepTheNormalVolume) {
  ASSERT_NO_FATAL_FAILURE(Start(&ScanMode, kMedia + L"long-a.mkv\r\n>N Clip A\r\n" + kMedia + L"long-b.mkv\r\n>N Clip B\r\n\r\n"));
  ASSERT_TRUE(session_->WaitForLog(L"extended hot keys: mode 18"));
  const int normal = Volume();
  ASSERT_GT(normal, 10);
  session_->Post(102);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 15000)) << PlayState();
  session_->Post(102);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 15000)) << PlayState();
  EXPECT_EQ(Volume(), normal) << "after pause and play";
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Number(L"max") >= 29000; }, 10000));
  const ControlInfo seeker = Find(L"skin.seeker");
  const int w = seeker.Bounds.right - seeker.Bounds.left;
  POINT from{60, 12}, to{w * 4 / 5, 12};
  ClientToScreen(seeker.Handle, &from);
  ClientToScreen(seeker.Handle, &to);
  Drag(from, to);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Number(L"pos") >= 20000; }, 10000))
      << Narrow(Find(L"skin.seeker").Line);
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_NUMPAD1);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.text.{TITLE}").Line.find(L"long-b.mkv") != std::wstring::npos; }, 10000))
      << Narrow(Find(L"skin.text.{TITLE}").Line);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1 && Volume() == normal; }, 15000))
      << Volume() << " after the scan, " << normal << " before; state " << PlayState();
}

TEST_F(ExpertKeysAndZones, LeftZoneShowsTheVolumeBarAndAClickSetsTheVolume) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Sound.Volume", 90);
    p.WriteBool(L"Playlist.External", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  // The separate playlist window, aside, shows the volume on its own bar.
  ASSERT_TRUE(BringToFront(main_));
  PressKey('P', false, true);
  HWND list = session_->Process().WaitForWindow(L"TfrAdvPList", 10000);
  ASSERT_NE(list, nullptr);
  SetWindowPos(list, nullptr, GetSystemMetrics(SM_CXSCREEN) - 330, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const FormState listForm = DescribeForm(list);
  const ControlInfo* volumeBar = listForm.Find(L"tbVol");
  ASSERT_NE(volumeBar, nullptr);
  const HWND listVolume = volumeBar->Handle;
  ASSERT_NE(listVolume, nullptr);
  EXPECT_EQ(SendMessageW(listVolume, TBM_GETPOS, 0, 0), 90);
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  const int midY = (v.top + v.bottom) / 2;
  // Resting in the zone: small moves there until the bar comes (a move during
  // the opening finds the playlist busy and is not tracked).
  ASSERT_TRUE(BringToFront(main_));
  MoveMouse({v.left + 30, midY});
  int nudge = 0;
  ASSERT_TRUE(WaitUntil([&] {
    MoveMouse({v.left + 4 + (++nudge % 2) * 2, midY});
    return Shown(L"pnReg");
  }, 10000));
  const RECT bar = WindowRect(Find(L"pnReg").Handle);
  EXPECT_EQ(bar.right - bar.left, 20) << "the windowed thickness";
  // The bar's range is the player's ceiling: 200 by default, the boost being
  // on. The filled part is blue up to 90 of it, the rest gray.
  const int fill90 = bar.bottom - (bar.bottom - bar.top) * 90 / 200;
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel({bar.left + 10, fill90 + 6}) == RGB(0, 0, 255); }, 15000))
      << std::hex << ScreenPixel({bar.left + 10, fill90 + 6});
  EXPECT_EQ(ScreenPixel({bar.left + 10, fill90 - 6}), RGB(128, 128, 128));
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-bar.png");
  // The middle: half the ceiling, filled from 45 % up to 50 %.
  Click({bar.left + 10, (bar.top + bar.bottom) / 2});
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel({bar.left + 10, fill90 - 6}) == RGB(0, 0, 255); }, 15000))
      << std::hex << ScreenPixel({bar.left + 10, fill90 - 6});
  EXPECT_EQ(ScreenPixel({bar.left + 10, bar.top + (bar.bottom - bar.top) / 4}), RGB(128, 128, 128));
  // The bar follows before the player ends for the saved value.
  EXPECT_TRUE(WaitUntil([&] { return std::abs(SendMessageW(listVolume, TBM_GETPOS, 0, 0) - 100) <= 2; }, 5000))
      << "the playlist window's bar stayed at " << SendMessageW(listVolume, TBM_GETPOS, 0, 0);
  EXPECT_EQ(SendMessageW(listVolume, TBM_GETRANGEMAX, 0, 0), 200);
  const int volume = SavedVolume();
  EXPECT_GE(volume, 98);
  EXPECT_LE(volume, 102);
}

TEST_F(ExpertKeysAndZones, FullScreenPlaylistComesAtTheMonitorsRightEdge) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.ShowOnMouseEnter", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
  }));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_NO_FATAL_FAILURE(GoFullScreen());
  Sleep(600);
  EXPECT_FALSE(Shown(L"pnPlayList"));
  MoveMouse({sw - 2, sh / 2});
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 10000));
  SaveWindowPng(main_, BuildFolder() + L"kq-fs-playlist.png");
  // Back left of it: it goes again.
  MoveMouse({sw / 4, sh / 2});
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnPlayList"); }, 10000));
}

// A brightness zone says its level when its bar comes; the bar follows the
// video panel when the control panel goes.
TEST_F(ExpertKeysAndZones, BrightnessZoneSaysItsLevelAndFollowsTheLayout) {
  RECT v{};
  ASSERT_NO_FATAL_FAILURE(StartWithBrightnessBar(v));
  EXPECT_EQ(OsdText().back(), L'%') << Narrow(OsdText());
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-brightness.png");
  // The window grows by 120 pixels: the video panel and the bar with it.
  const RECT w = WindowRect(main_);
  ASSERT_TRUE(SetWindowPos(main_, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + 120,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = WindowRect(Find(L"pnVideo").Handle), bar = WindowRect(Find(L"pnReg").Handle);
    return now.bottom > v.bottom && Shown(L"pnReg") && bar.bottom == now.bottom && bar.top == now.top;
  }, 10000)) << "bar " << WindowRect(Find(L"pnReg").Handle).bottom << " panel "
             << WindowRect(Find(L"pnVideo").Handle).bottom;
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-after-layout.png");
}

// In full screen the playlist lies over the picture, which keeps its size:
// the key pad widening the playlist lays the shown bar out again, and that
// starts its time again, as any layout change does. The bar stays past the
// time it had left before.
TEST_F(ExpertKeysAndZones, PlaylistWidenedStartsTheShownBarsTimeAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OSD.WithVideo", L"0");
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
    p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
    p.WriteInteger(L"ExtHotKey.RejimNumKey", 19);  // the key pad sizes the playlist
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Mouse.Reg.DeltaTime", 3);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  ASSERT_NO_FATAL_FAILURE(GoFullScreen());
  TestCommand(206);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 5000));
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(RestUntilBarShows({2, sh / 2}));
  Sleep(2000);  // the pointer rests: a third of the bar's time is left
  ASSERT_TRUE(Shown(L"pnReg"));
  const RECT list = WindowRect(Find(L"pnPlayList").Handle);
  PressKey(VK_ADD);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(Find(L"pnPlayList").Handle).left < list.left; }, 5000))
      << "the key pad did not widen the playlist";
  const DWORD widened = GetTickCount();
  ASSERT_TRUE(Shown(L"pnReg"));
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-fs-playlist.png");
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"pnReg"); }, 10000)) << "the bar stayed under a resting pointer";
  // The full 3 s from the new layout, not the second or so it had left.
  EXPECT_GE(GetTickCount() - widened, 2600u) << "the bar kept the time it had before the playlist grew";
}

// Another window taking the keyboard ends the zone's bar and its text at
// once, though the pointer still rests over the zone (the bar alone would
// stay its nine seconds).
TEST_F(ExpertKeysAndZones, AnotherWindowInFrontEndsTheZoneBar) {
  RECT v{};
  ASSERT_NO_FATAL_FAILURE(StartWithBrightnessBar(v));
  // A window of the test's own, away from the player, comes to the front.
  const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 120, 60,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(BringToFront(other));
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnReg") && OsdText().empty(); }, 4000))
      << "bar " << Shown(L"pnReg") << " text " << Narrow(OsdText());
  Sleep(1500);
  EXPECT_FALSE(Shown(L"pnReg")) << "the bar came back while the player was behind";
  DestroyWindow(other);
}

// The zones switched off in the settings (F10, the mouse page's regulators
// tab, OK) take a bar that was up with them; a pointer back in the zone
// brings none.
TEST_F(ExpertKeysAndZones, ZonesSwitchedOffInTheSettingsTakeTheirBarAway) {
  RECT v{};
  ASSERT_NO_FATAL_FAILURE(StartWithBrightnessBar(v));
  const RECT bar = WindowRect(Find(L"pnReg").Handle);
  const POINT inBar{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  PressKey(VK_F10);
  HWND config = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<HWND> found = ProcessWindows(session_->ProcessId(), L"KQConfig");
    config = found.empty() ? nullptr : found.front();
    return config && IsWindowVisible(config);
  }, 20000)) << "F10 opened no settings";
  auto item = [&](const wchar_t* name) -> HWND {
    const FormState form = DescribeForm(config);
    const ControlInfo* c = form.Find(name);
    return c ? c->Handle : nullptr;
  };
  auto visible = [&](const wchar_t* name) {
    HWND h = nullptr;
    return WaitUntil([&] { return (h = item(name)) && IsWindowVisible(h); }, 5000) ? h : nullptr;
  };
  // The page's fourth tab: its first header clicked, then the arrow key on.
  const HWND first = visible(L"cbMouseLeft");
  ASSERT_NE(first, nullptr);
  const RECT tabs = WindowRect(GetParent(GetParent(first)));
  Click({tabs.left + 20, tabs.top + 10});
  for (int i = 0; i < 3; ++i) PressKey(VK_RIGHT);
  const HWND enable = visible(L"cbEnableReg");
  ASSERT_NE(enable, nullptr);
  ASSERT_EQ(SendMessageW(enable, BM_GETCHECK, 0, 0), BST_CHECKED);
  ClickWindow(enable);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(enable, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 5000));
  ClickWindow(item(L"btOK"));
  ASSERT_TRUE(WaitUntil([&] { return ProcessWindows(session_->ProcessId(), L"KQConfig").empty(); }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnReg"); }, 3000)) << "the bar stayed with the zones off";
  ASSERT_TRUE(BringToFront(main_));
  // Where the bar was, the picture: neither its blue nor its gray.
  EXPECT_TRUE(WaitUntil([&] {
    const COLORREF c = ScreenPixel(inBar);
    return c != RGB(0, 0, 255) && c != RGB(128, 128, 128);
  }, 3000)) << std::hex << ScreenPixel(inBar);
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-switched-off.png");
  for (int i = 0; i < 15; ++i) {
    MoveMouse({v.left + 4 + (i % 2) * 4, (v.top + v.bottom) / 2});
    Sleep(100);
  }
  EXPECT_FALSE(Shown(L"pnReg")) << "a zone switched off brought its bar";
}

// The folder mode's lists take the pointer from the zone: its bar goes at
// once (alone it would stay its nine seconds).
TEST_F(ExpertKeysAndZones, PointerOverTheFolderListsEndsTheZoneBar) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OSD.WithVideo", L"0");
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Mouse.Reg.Mode1", 1);
    p.WriteInteger(L"Mouse.Reg.DeltaTime", 9);
    p.WriteString(L"PLDir.LastOpenDir", kMedia);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile"));  // the mode is not switched while a file opens
  TestCommand(208);
  ASSERT_TRUE(WaitUntil([&] { return Shown(L"File1") && Find(L"File1").Number(L"count") > 0; }, 15000));
  Sleep(1000);  // the layout settles beside the panel
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(RestUntilBarShows({v.left + 4, (v.top + v.bottom) / 2}));
  MoveMouse(Center(Find(L"File1").Handle));
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnReg"); }, 15000)) << "the bar stayed over the folder lists";
}

// The bar goes once its time ran out under a pointer at rest and stays gone
// for a move of a single pixel; a real move brings it back. A drag with the
// left button into a zone brings none.
TEST_F(ExpertKeysAndZones, ZoneBarComesBackOnlyForARealMove) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OSD.WithVideo", L"0");
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Mouse.Reg.DeltaTime", 1);
    p.WriteInteger(L"Mouse.Left", 9);  // a left press in the picture does nothing
  }));
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  ASSERT_TRUE(session_->WaitForLog(L"TfrMain.CenterForm("));  // the opening has sized the window
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  const int midY = (v.top + v.bottom) / 2;
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(RestUntilBarShows({v.left + 6, midY}));
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnReg"); }, 10000)) << "the bar stayed under a resting pointer";
  POINT c{};
  GetCursorPos(&c);
  const auto moveTo = [](POINT to) {
    MoveMouse(to);
    return WaitUntil([&] {
      POINT now{};
      return GetCursorPos(&now) && now.x == to.x && now.y == to.y;
    }, 5000);
  };
  // Two single-pixel steps, each after the tick noted the pointer.
  for (const POINT step : {POINT{c.x + 1, c.y}, POINT{c.x + 1, c.y + 1}}) {
    ASSERT_TRUE(moveTo(step));
    Sleep(1000);  // the bar would come within 200 ms
    EXPECT_FALSE(Shown(L"pnReg")) << "a one-pixel move to " << step.x << "," << step.y << " brought the bar back";
  }
  ASSERT_TRUE(moveTo({c.x + 4, c.y + 1}));
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnReg"); }, 10000)) << "a real move did not bring the bar back";
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"pnReg"); }, 10000));
  // From the middle of the picture into the left zone with the button held.
  const POINT middle{(v.left + v.right) / 2, midY};
  MoveMouse(middle);
  ButtonDown(middle, Button::Left);
  for (int x = middle.x; x > v.left + 6; x -= 20) MoveMouse({x, midY});
  for (int i = 0; i < 10; ++i) {
    MoveMouse({v.left + 6 + (i % 2) * 4, midY});
    Sleep(100);
  }
  EXPECT_FALSE(Shown(L"pnReg")) << "the bar came during a drag";
  ButtonUp({v.left + 6, midY}, Button::Left);
}

// A top volume zone repeats the text a volume key showed a moment before:
// the text moves down out of the bar's way.
TEST_F(ExpertKeysAndZones, TopZoneBarMovesARepeatedTextBelowIt) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    // Unmuted: the key says the same text the bar will.
    p.WriteBool(L"FrontEnd.Mute", false);
    p.WriteString(L"OSD.WithVideo", L"0");
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Mouse.Reg.Mode2", 0);
    p.WriteInteger(L"Mouse.Reg.DeltaTime", 9);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  ASSERT_TRUE(session_->WaitForLog(L"TfrMain.CenterForm("));
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  ASSERT_TRUE(BringToFront(main_));
  MoveMouse({(v.left + v.right) / 2, (v.top + v.bottom) / 2});
  TestCommand(403);
  std::wstring said;
  ASSERT_TRUE(WaitUntil([&] {
    said = OsdText();
    return said.find(L"Volume: ") == 0;
  }, 10000)) << Narrow(OsdText());
  ASSERT_TRUE(RestUntilBarShows({(v.left + v.right) / 2, v.top + 4}));
  const RECT bar = WindowRect(Find(L"pnReg").Handle);
  const HWND osd = FindChildOfClass(main_, L"KQOsd");
  // The text's place keeps its 2 pixels over the panel's top, now under the bar.
  EXPECT_TRUE(WaitUntil([&] { return OsdText() == said && WindowRect(osd).top == bar.bottom - 2; }, 10000))
      << Narrow(OsdText()) << " after " << Narrow(said) << " top " << WindowRect(osd).top << " bar bottom " << bar.bottom;
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-top-text.png");
}

// A jump zone: a click a quarter above the middle jumps 30 s of the +-60 s
// scale and says where it went and how far.
TEST_F(ExpertKeysAndZones, JumpZoneSaysTheNewPositionAndTheJump) {
  StartPlayer(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OSD.WithVideo", L"0");
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Mouse.Reg.Mode1", 7);
    p.WriteInteger(L"Mouse.Reg.JumpScale", 4);
    p.WriteInteger(L"Mouse.Reg.DeltaTime", 9);
  }, kMedia + L"long-5min.mkv\r\n>N Long\r\n\r\n");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  ASSERT_TRUE(RestUntilBarShows({v.left + 4, (v.top + v.bottom) / 2}));
  const RECT bar = WindowRect(Find(L"pnReg").Handle);
  Click({bar.left + 10, bar.bottom - (bar.bottom - bar.top) * 3 / 4});
  std::wstring text;
  ASSERT_TRUE(WaitUntil([&] {
    text = OsdText();
    return text.find(L"Seek: ") == 0 && text.find(L"s)") != std::wstring::npos;
  }, 10000)) << Narrow(text);
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-jump.png");
  // "Seek: 0:00:31 (10%)    (30s)"
  const size_t open = text.rfind(L'(');
  const int jumped = _wtoi(text.c_str() + open + 1);
  EXPECT_GE(jumped, 28) << Narrow(text);
  EXPECT_LE(jumped, 31) << Narrow(text);
  EXPECT_NE(text.find(L"%)    ("), std::wstring::npos) << Narrow(text);
  // The text shows as the jump is asked for; the position follows once the seek lands.
  EXPECT_TRUE(WaitUntil([&] { return StateNumber(L"pos") >= 28000; }, 10000)) << StateNumber(L"pos");
}

// Zoom mode: key pad 5 zooms to 300 %, Alt with the key pad moves the
// picture 100 pixels a key, key pad 5 with Alt centres it again.
TEST_F(ExpertKeysAndZones, AltKeyPadPansTheZoomedPicture) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
    p.WriteInteger(L"ExtHotKey.RejimNumKey", 6);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"extended hot keys: mode 6"));
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_NUMPAD5);
  ASSERT_TRUE(WaitUntil([&] { return StateNumber(L"zoom") == 300; }, 10000)) << StateNumber(L"zoom");
  PressKey(VK_NUMPAD4, false, true);
  PressKey(VK_NUMPAD8, false, true);
  PressKey(VK_NUMPAD8, false, true);
  EXPECT_TRUE(WaitUntil([&] { return StateNumber(L"ofsx") == 100 && StateNumber(L"ofsy") == 200; }, 10000))
      << StateNumber(L"ofsx") << "," << StateNumber(L"ofsy");
  SaveWindowPng(main_, BuildFolder() + L"kq-pan.png");
  PressKey(VK_NUMPAD5, false, true);
  EXPECT_TRUE(WaitUntil([&] { return StateNumber(L"ofsx") == 0 && StateNumber(L"ofsy") == 0; }, 10000));
  EXPECT_EQ(StateNumber(L"zoom"), 300);
}

// F6 while a 4:3 clip plays: the control panel toggles, then the window is
// "Nastr.Size.F6Width" wide, as high as the picture needs under the panels
// left, in the work area's top-left corner. The width is above the skin's
// minimum (600), which holds every size the program gives the window.
TEST_F(ExpertKeysAndZones, F6FitsTheWindowToThePictureAtItsWidth) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
    p.WriteInteger(L"Nastr.Size.F6Width", 680);
    p.WriteInteger(L"ExtHotKey.GoWindow", 2);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"extended hot keys: mode"));
  ASSERT_TRUE(session_->WaitForLog(L"TfrMain.CenterForm("));  // the opening has sized the window
  ASSERT_TRUE(BringToFront(main_));
  const bool panelBefore = Shown(L"pnControl");
  PressKey(VK_F6);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(WaitUntil([&] {
    const RECT w = WindowRect(main_);
    return w.left == work.left && w.top == work.top && w.right - w.left == 680;
  }, 10000)) << WindowRect(main_).left << "," << WindowRect(main_).top << " "
             << WindowRect(main_).right - WindowRect(main_).left;
  Sleep(500);  // the panels settle in the new size
  EXPECT_NE(Shown(L"pnControl"), panelBefore) << "command 200 ran first";
  const RECT video = WindowRect(Find(L"pnVideo").Handle);
  const int panels = (Shown(L"KQCaption") ? WindowRect(Find(L"KQCaption").Handle).bottom -
                                                WindowRect(Find(L"KQCaption").Handle).top
                                          : 0) +
                     (Shown(L"pnControl") ? WindowRect(Find(L"pnControl").Handle).bottom -
                                                WindowRect(Find(L"pnControl").Handle).top
                                          : 0);
  const int want = panels + static_cast<int>(std::lround((video.right - video.left) * 120.0 / 160.0)) + 8;
  const RECT w = WindowRect(main_);
  EXPECT_EQ(w.bottom - w.top, want) << "video panel " << video.right - video.left;
  SaveWindowPng(GetDesktopWindow(), BuildFolder() + L"kq-f6-fit.png");
}

// Full screen: the pointer at the monitor's top row, over the player, brings
// the caption bar (and the control panel) up; back in the middle they go.
TEST_F(ExpertKeysAndZones, FullScreenCaptionComesAtTheMonitorsTopEdge) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Mouse.HoverCPanel", true);
    p.WriteBool(L"Mouse.HoverCCaption", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
  }));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_NO_FATAL_FAILURE(GoFullScreen());
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"KQCaption"); }, 10000)) << "the caption stays in full screen";
  MoveMouse({sw / 2, 0});
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"KQCaption"); }, 10000));
  SaveWindowPng(main_, BuildFolder() + L"kq-fs-caption.png");
  MoveMouse({sw / 2, sh / 2});
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"KQCaption"); }, 10000));
}

// With the regulators on, the top edge belongs to its zone: the pointer
// there brings the zone's bar, not the caption bar or the control panel.
TEST_F(ExpertKeysAndZones, FullScreenTopZoneKeepsTheCaptionDown) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Mouse.HoverCPanel", true);
    p.WriteBool(L"Mouse.HoverCCaption", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Mouse.Reg.DeltaTime", 9);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  ASSERT_NO_FATAL_FAILURE(GoFullScreen());
  ASSERT_TRUE(WaitUntil([&] { return !Shown(L"KQCaption") && !Shown(L"pnControl"); }, 10000))
      << "the panels stay in full screen";
  ASSERT_TRUE(RestUntilBarShows({sw / 2, 1}));
  SaveWindowPng(main_, BuildFolder() + L"kq-fs-topzone.png");
  EXPECT_FALSE(Shown(L"KQCaption")) << "the caption came over the top zone";
  EXPECT_FALSE(Shown(L"pnControl")) << "the control panel came over the top zone";
  EXPECT_FALSE(session_->Log().find(L"TfrMain.HoverCPanelShow(True") != std::wstring::npos);
}

// A zoom zone: the wheel over its bar zooms as the wheel over the picture
// does (by "Mouse.WheelChange.DeltaZoom"), a click at the bar's middle sets
// the middle of the zoom range, the middle button gives 100 % back. The
// settings file has no "Mouse.Reg.WheelChange": its default (on) holds, or
// the wheel would change the volume as over the picture.
TEST_F(ExpertKeysAndZones, ZoomZoneTakesTheWheelsStepAClickAndTheMiddleButton) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteString(L"OSD.WithVideo", L"0");
    p.WriteInteger(L"Mouse.Reg.Mode1", 5);
    p.WriteInteger(L"Mouse.Reg.DeltaTime", 9);
    p.WriteInteger(L"Mouse.WheelChange.MaxZoom", 500);
    p.WriteInteger(L"Mouse.WheelChange.MinZoom", 50);
    p.WriteInteger(L"Mouse.WheelChange.DeltaZoom", 10);
    if (TXMLNode* reg = p.NDoc.FindNodeQuiet(L"/APP/Mouse/Reg"))
      std::erase_if(reg->Attrs, [](const TXMLAttr& a) { return a.Name.view() == L"WheelChange"; });
    EXPECT_FALSE(p.ExistAttr(L"Mouse.Reg.WheelChange"));
  }));
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  ASSERT_TRUE(session_->WaitForLog(L"TfrMain.CenterForm("));
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(RestUntilBarShows({v.left + 4, (v.top + v.bottom) / 2}));
  ASSERT_EQ(StateNumber(L"zoom"), 100);
  const RECT bar = WindowRect(Find(L"pnReg").Handle);
  const POINT mid{bar.left + 10, (bar.top + bar.bottom) / 2};
  Wheel(mid, 1);
  EXPECT_TRUE(WaitUntil([&] { return StateNumber(L"zoom") == 110; }, 15000)) << StateNumber(L"zoom");
  Click(mid);
  EXPECT_TRUE(WaitUntil([&] { return std::abs(StateNumber(L"zoom") - 275) <= 3; }, 15000)) << StateNumber(L"zoom");
  EXPECT_TRUE(WaitUntil([&] { return OsdText().find(L"Zoom: 27") == 0; }, 15000)) << Narrow(OsdText());
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-zoom.png");
  ClickButton(mid, Button::Middle);
  EXPECT_TRUE(WaitUntil([&] { return StateNumber(L"zoom") == 100; }, 15000)) << StateNumber(L"zoom");
  EXPECT_EQ(StateNumber(L"ofsx"), 0);
  EXPECT_EQ(StateNumber(L"ofsy"), 0);
}

// The zoom commands step both axes by "Mouse.WheelChange.DeltaZoom" up to
// the bound and say both zooms over the video.
TEST_F(ExpertKeysAndZones, ZoomCommandsSayBothAxes) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"OSD.WithVideo", L"0");
    p.WriteInteger(L"Mouse.WheelChange.MaxZoom", 115);
    p.WriteInteger(L"Mouse.WheelChange.DeltaZoom", 10);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"TfrMain.CenterForm("));
  const struct {
    int command, zoom;
    const wchar_t* said;
  } steps[] = {{319, 110, L"110% x 110%"}, {319, 115, L"115% x 115%"}, {320, 105, L"105% x 105%"}};
  for (const auto& step : steps) {
    TestCommand(step.command);
    EXPECT_TRUE(WaitUntil([&] { return StateNumber(L"zoom") == step.zoom; }, 15000))
        << step.command << ": zoom " << StateNumber(L"zoom");
    EXPECT_TRUE(WaitUntil([&] { return OsdText() == step.said; }, 15000))
        << step.command << ": " << Narrow(OsdText());
  }
  SaveWindowPng(main_, BuildFolder() + L"kq-zoom-command.png");
}

}  // namespace
}  // namespace kq::test
