// The extended hot keys, the edge zones' regulator bar and the full-screen
// playlist at the monitor's edge on the real player, with real keys and
// mouse; what they set read back from the saved preferences and the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kFullScreen = 204;

class ExpertKeysAndZones : public PlayerTest {
 protected:
  void Start(void (*choose)(CXMLPrefs&)) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer(choose, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n"));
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
  bool Shown(const std::wstring& name) const {
    const ControlInfo c = Find(name);
    return c.Handle && !c.Has(L"hidden");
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

TEST_F(ExpertKeysAndZones, LeftZoneShowsTheVolumeBarAndAClickSetsTheVolume) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Mouse.Reg.EnableReg", true);
    p.WriteInteger(L"Sound.Volume", 90);
  }));
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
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
  // The filled part is blue up to 90 %, the rest gray.
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel({bar.left + 10, bar.bottom - 10}) == RGB(0, 0, 255); }, 5000))
      << std::hex << ScreenPixel({bar.left + 10, bar.bottom - 10});
  EXPECT_EQ(ScreenPixel({bar.left + 10, bar.top + 3}), RGB(128, 128, 128));
  SaveWindowPng(main_, BuildFolder() + L"kq-zone-bar.png");
  Click({bar.left + 10, (bar.top + bar.bottom) / 2});
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel({bar.left + 10, bar.top + (bar.bottom - bar.top) / 4}) != RGB(0, 0, 255); }, 5000));
  const int volume = SavedVolume();
  EXPECT_GE(volume, 48);
  EXPECT_LE(volume, 52);
}

TEST_F(ExpertKeysAndZones, FullScreenPlaylistComesAtTheMonitorsRightEdge) {
  ASSERT_NO_FATAL_FAILURE(Start(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.ShowOnMouseEnter", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);
  }));
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  MoveMouse({sw / 2, sh / 2});
  TestCommand(kFullScreen);
  ASSERT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
  }, 10000));
  ASSERT_TRUE(BringToFront(main_));
  Sleep(600);
  EXPECT_FALSE(Shown(L"pnPlayList"));
  MoveMouse({sw - 2, sh / 2});
  EXPECT_TRUE(WaitUntil([&] { return Shown(L"pnPlayList"); }, 10000));
  SaveWindowPng(main_, BuildFolder() + L"kq-fs-playlist.png");
  // Back left of it: it goes again.
  MoveMouse({sw / 4, sh / 2});
  EXPECT_TRUE(WaitUntil([&] { return !Shown(L"pnPlayList"); }, 10000));
}

}  // namespace
}  // namespace kq::test
