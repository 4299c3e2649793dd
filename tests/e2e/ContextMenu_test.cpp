// The main window's context menu as a person uses it: a right click on the
// control panel or the caption bar opens the owner-drawn menu, the keyboard
// walks it, and what is chosen happens (another audio track is heard, the
// window fills the screen); opened again, the menu shows the new checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "outside/renderer/BlurayPlaylistFixture_test.h"
#include "outside/renderer/DvdTitlesFixture_test.h"
#include "support/NullSink.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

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
  void ParkMouseOffMenu() const { ParkMouseOffMenus(session_->ProcessId()); }

  // Right click in the middle of a panel; true once the menu is on screen.
  bool OpenOn(const std::wstring& panel) {
    const HWND h = Find(panel).Handle;
    if (!h || !IsWindowVisible(h)) return false;
    const RECT r = WindowRect(h);
    Click(POINT{r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2}, true);
    if (!WaitUntil([&] { return MenuOpen(); }, 10000)) return false;
    ParkMouseOffMenu();
    return true;
  }
  // Down until the item of that label is selected (owner-drawn items have no
  // accelerators); each step waits for the selection to move, so a label read
  // before the key arrived is never taken for the answer.
  bool SelectByKeys(const std::wstring& label, int maxSteps = 40) {
    return SelectWhere([&](const std::wstring& now) { return now.rfind(label, 0) == 0; }, maxSteps);
  }
  template <class Match>
  bool SelectWhere(Match match, int maxSteps = 40) {
    std::wstring now = Field(L"menusel");
    for (int i = 0; i < maxSteps && !match(now); ++i) {
      const std::wstring before = now;
      PressKey(VK_DOWN);
      WaitUntil([&] { return (now = Field(L"menusel")) != before; }, 3000);
    }
    return match(now);
  }
  // Right click in the middle of any window of the player.
  bool OpenOnWindow(HWND h) {
    if (!h || !IsWindowVisible(h)) return false;
    const RECT r = WindowRect(h);
    Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, true);
    if (!WaitUntil([&] { return MenuOpen(); }, 10000)) return false;
    ParkMouseOffMenu();
    return true;
  }
  // The item of that label chosen by keys, the menu closed.
  bool Choose(const std::wstring& label) {
    if (!SelectByKeys(label)) return false;
    PressKey(VK_RETURN);
    return WaitUntil([&] { return !MenuOpen(); }, 5000);
  }
  // The opened file sizes and centres the window after it plays: the spot
  // to click is taken once the window has kept its place a while.
  void WaitForStillWindow() {
    // An open under way sizes the window at its end, however long the
    // window stood still before on a busy machine.
    WaitUntil([&] {
      const std::wstring log = session_->Log();
      return Count(log, L"-TPlayList.PlayEntry") >= Count(log, L"+TPlayList.PlayEntry");
    }, 30000);
    RECT last = WindowRect(main_);
    DWORD since = GetTickCount();
    WaitUntil([&] {
      const RECT r = WindowRect(main_);
      if (!EqualRect(&r, &last)) {
        last = r;
        since = GetTickCount();
      }
      return GetTickCount() - since > 1500;
    }, 20000);
    BringToFront(main_);
  }
  HWND VisibleWindowOfClass(const wchar_t* cls) const {
    for (HWND w : ProcessWindows(session_->ProcessId(), cls))
      if (IsWindowVisible(w)) return w;
    return nullptr;
  }
  // A field of the window's play line ("pos", "down"): the text after "key=".
  std::wstring PlayField(const std::wstring& key) const {
    for (const ControlInfo& c : DescribeForm(main_).Controls) {
      const size_t at = c.Line.find(L" " + key + L"=");
      if (c.Line.find(L"playstate=") == std::wstring::npos || at == std::wstring::npos) continue;
      const size_t from = at + key.size() + 2;
      return c.Line.substr(from, c.Line.find(L' ', from) - from);
    }
    return {};
  }
  // A point where one of the control panels or the caption bar itself (no
  // control of its own) is under the mouse; x -1 when none shows.
  POINT PanelSpot() const {
    const FormState f = DescribeForm(main_);
    std::vector<HWND> parts;  // the skin's buttons, texts and sliders
    for (const ControlInfo& c : f.Controls)
      if (c.Name.rfind(L"skin.", 0) == 0 && c.Handle) parts.push_back(c.Handle);
    const auto onPart = [&](HWND w) {
      return std::any_of(parts.begin(), parts.end(), [&](HWND p) { return w == p || IsChild(p, w); });
    };
    for (const wchar_t* name : {L"pnControl", L"KQCaption"}) {
      const ControlInfo* panel = f.Find(name);
      if (!panel || !panel->Handle || !IsWindowVisible(panel->Handle)) continue;
      const HWND h = panel->Handle;
      const RECT r = WindowRect(h);
      // The skin's own panels let the mouse through to the control panel.
      for (int y = r.top + 2; y < r.bottom - 2; y += 3)
        for (int x = r.left + 2; x < r.right - 2; x += 3) {
          const HWND at = WindowFromPoint(POINT{x, y});
          if ((at == h || IsChild(h, at)) && !onPart(at)) return POINT{x, y};
        }
    }
    return POINT{-1, -1};
  }
  // The OSD's own window over the video (the settings draw it there).
  std::wstring OsdText() const {
    const HWND osd = FindChildOfClass(main_, L"KQOsd");
    return osd && IsWindowVisible(osd) ? WindowText(osd) : L"";
  }
  // The commands whose fallback buttons are latched, as ",100,405,".
  std::wstring Downs() const { return L"," + PlayField(L"down") + L","; }
  static std::wstring Shots() {
    const std::filesystem::path dir = std::filesystem::path(BuildFolder()) / ".." / ".." / "shots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.wstring() + L"\\";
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
  ASSERT_TRUE(WaitUntil([&] { return Field(L"menusel") != firstTrack; }, 15000));
  const std::wstring secondTrack = Field(L"menusel");
  Sleep(300);  // the last paint of the three levels before the picture
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44a-audio.png"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 5000));
  ASSERT_TRUE(session_->WaitForLog(L"__Disable3"));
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
  EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
}

void ExpertKeys(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
}

// The minimize button's list (expert key steps and the nineteen modes):
// a mode chosen there is the one the number keys serve, and the menu shows
// it checked when it opens again.
TEST_F(ContextMenu, TheMinimizeButtonsListChoosesTheExpertKeyMode) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&ExpertKeys, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n>L\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.Minimize").Handle)) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"1. Volume"), std::wstring::npos) << Narrow(State());
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44c-expert-modes.png"));
  ASSERT_TRUE(Choose(L"3. Playback speed")) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"__Disable19"));
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.Minimize").Handle)) << Narrow(State());
  const std::wstring checked = Field(L"menuchecked");
  EXPECT_NE(checked.find(L"3. Playback speed"), std::wstring::npos) << Narrow(checked);
  EXPECT_EQ(checked.find(L"1. Volume"), std::wstring::npos) << Narrow(checked);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
  // The number keys now serve the speed mode: the playing speed goes up.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_ADD);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 4; }, 10000)) << "no speed play: " << PlayState();
}

// With the expert keys off since the start the slots were never read: the
// list still names the modes and marks the current one.
TEST_F(ContextMenu, TheMinimizeButtonsListNamesTheModesWithTheExpertKeysOff) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, L""));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.Minimize").Handle)) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"1. Volume"), std::wstring::npos) << Narrow(State());
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44c-expert-off-modes.png"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
}

// The on-top button's list: "Always on top" puts the playing player on
// top at once and is kept; "As the on-top button says" takes it off again.
TEST_F(ContextMenu, TheOnTopButtonsListSetsAndKeepsTheMode) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  auto topmost = [&] { return (GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost());
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.StayOnTop").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Always on top")) << Narrow(State());
  EXPECT_TRUE(WaitUntil([&] { return topmost(); }, 15000)) << "the player stayed below other windows";
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.StayOnTop").Handle)) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"Always on top"), std::wstring::npos) << Narrow(State());
  ASSERT_TRUE(Choose(L"As the on-top button says")) << Narrow(State());
  EXPECT_TRUE(WaitUntil([&] { return !topmost(); }, 15000)) << "the player stayed on top";
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadInteger(L"Video.OnTop.Index"), 0);
}

// The options button's list ends with the expert item: it opens the
// hidden settings; closed unchanged, the player goes on without a restart.
TEST_F(ContextMenu, TheOptionsButtonsExpertItemOpensTheHiddenSettings) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, L""));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.Prefs").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Expert")) << Narrow(State());
  HWND hidden = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (hidden = VisibleWindowOfClass(L"KQHiddenSet")) != nullptr; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  Sleep(500);
  EXPECT_TRUE(SaveShot(hidden, L"menu44-hidden-settings"));
  ASSERT_TRUE(BringToFront(hidden));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(hidden) || !IsWindowVisible(hidden); }, 10000));
  ASSERT_TRUE(session_->WaitForLog(L"__Disable15"));
  Sleep(1000);
  EXPECT_TRUE(IsWindow(main_) && IsWindowVisible(main_)) << "the player ended";
}

void SpeedVolume(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteString(L"Sound.Volume", L"80");
  p.WriteBool(L"Nastr.AdvSpeedVolume", true);
  p.WriteInteger(L"Nastr.ProcVolSpeed", 50);
}

// A speed chosen from the speed button's list is speed play: the button
// latched and play released, the rate said and played; above 3x the volume
// drops to half, and ending speed play gives the user's volume back.
TEST_F(ContextMenu, ASpeedFromTheSpeedButtonsListIsSpeedPlay) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&SpeedVolume, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  ASSERT_EQ(PlayField(L"vol"), L"80");
  const HWND speedButton = Find(L"skin.Player.SpeedPlay").Handle;
  ASSERT_TRUE(OpenOnWindow(speedButton)) << Narrow(State());
  ASSERT_TRUE(Choose(L"x1.5")) << Narrow(State());
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 4; }, 10000)) << "state " << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return Downs().find(L",104,") != std::wstring::npos; }, 15000)) << Narrow(Downs());
  EXPECT_EQ(Downs().find(L",100,"), std::wstring::npos) << "play still latched: " << Narrow(Downs());
  EXPECT_TRUE(WaitUntil([&] { return OsdText() == L"Playback Speed Change: x1.5"; }, 15000)) << Narrow(OsdText());
  EXPECT_EQ(PlayField(L"vol"), L"80") << "the volume changed below 3x";
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), Shots() + L"menu-speed-chosen.png"));
  // The position runs at the rate chosen.
  const DWORD t0 = GetTickCount();
  const int p0 = _wtoi(PlayField(L"pos").c_str());
  Sleep(5000);
  const double rate = double(_wtoi(PlayField(L"pos").c_str()) - p0) / double(GetTickCount() - t0);
  EXPECT_GT(rate, 1.2);
  EXPECT_LT(rate, 1.9);
  // Opened again, the list shows the speed the engine plays.
  ASSERT_TRUE(OpenOnWindow(speedButton)) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"x1.5"), std::wstring::npos) << Narrow(State());

  ASSERT_TRUE(Choose(L"x4.0")) << Narrow(State());
  EXPECT_TRUE(WaitUntil([&] { return PlayField(L"vol") == L"40"; }, 10000)) << Narrow(PlayField(L"vol"));
  EXPECT_TRUE(WaitUntil([&] { return OsdText() == L"Playback Speed Change: x4.0"; }, 15000)) << Narrow(OsdText());
  EXPECT_EQ(PlayState(), 4);
  // The speed play command ends it: normal play at the volume set before.
  TestCommand(104);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000)) << "state " << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return PlayField(L"vol") == L"80"; }, 10000)) << Narrow(PlayField(L"vol"));
  EXPECT_NE(Downs().find(L",100,"), std::wstring::npos) << Narrow(Downs());
  EXPECT_EQ(Downs().find(L",104,"), std::wstring::npos) << Narrow(Downs());
}

void PositionSpeed(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"Nastr.PosSpeed", true);  // with "AudioSw.Enabled" on by default
}

// With the speed gesture's two switches on, a right click on the position
// text offers the gesture's speed ranges: the one chosen is checked the next
// time and kept. Elsewhere on the panel the full menu still opens.
TEST_F(ContextMenu, ThePositionTextOffersTheSpeedRangesOfTheGesture) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&PositionSpeed, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  HWND position = nullptr;
  for (const ControlInfo& c : DescribeForm(main_).Controls)
    if (c.Line.find(L"{POS}") != std::wstring::npos) position = c.Handle;
  ASSERT_NE(position, nullptr) << "no position text";
  const std::wstring speedMenu = L"TFullPopupMenu.SetFullMenu: Exit (PosDurPop)";
  ASSERT_TRUE(OpenOnWindow(position)) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(speedMenu));
  EXPECT_EQ(Field(L"menuchecked"), L"1x..32x");
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44e-speed-range.png"));
  ASSERT_TRUE(Choose(L"1x..100x")) << Narrow(State());
  ASSERT_TRUE(OpenOnWindow(position)) << Narrow(State());
  EXPECT_EQ(Field(L"menuchecked"), L"1x..100x");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
  ASSERT_TRUE(OpenOn(L"pnControl")) << Narrow(State());
  EXPECT_TRUE(SelectByKeys(L"Sound")) << "not the full menu: " << Narrow(State());
  EXPECT_EQ(Count(session_->Log(), speedMenu), 2u);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(kept.ReadInteger(L"Nastr.MaxSpeedMiddle"), 990);
}

// The seek bar's right click opens its own menu; its skip-intervals item
// opens that window over the playing file.
TEST_F(ContextMenu, TheSeekBarsMenuOpensTheSkipIntervalsWindow) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.seeker").Handle)) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"TFullPopupMenu.SetFullMenu: Exit (TimelinePop)"));
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44e-timeline.png"));
  ASSERT_TRUE(Choose(L"Autoseek options")) << Narrow(State());
  HWND dlg = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dlg = VisibleWindowOfClass(L"TfrmAutoSeek")) != nullptr; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  Sleep(500);
  EXPECT_TRUE(SaveShot(dlg, L"menu44e-skip-intervals"));
  PostMessageW(dlg, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));
}

void ThickMiniTimeLine(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"Mouse.Area.MinTLHeight", L"9");
}

// The seek bar's mini-timeline item switches the thin strip on at once, in
// the height the settings give it.
TEST_F(ContextMenu, TheSeekBarsMiniTimeLineItemBringsTheStripInItsHeight) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&ThickMiniTimeLine, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.seeker").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Mini timeline")) << Narrow(State());
  TestCommand(204);
  auto strip = [&] {
    const ControlInfo c = Find(L"pnTL");
    return c.Handle && !c.Has(L"hidden") ? WindowRect(c.Handle) : RECT{};
  };
  ASSERT_TRUE(WaitUntil([&] { return strip().right > 0 && !IsWindowVisible(Find(L"pnControl").Handle); }, 10000))
      << "no strip in full screen";
  EXPECT_EQ(strip().bottom - strip().top, 9);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44e-mini-timeline.png"));
  TestCommand(204);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Find(L"pnControl").Handle) != FALSE; }, 10000));
}

void Zones(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"Mouse.Reg.EnableReg", true);
  p.WriteInteger(L"Mouse.Reg.DeltaTime", 9);
}

// The edge zones' menu opened by a right click on the bar acts on the zone
// that opened it and on the zones as they live: the left zone's switch
// turns it off and, from the right zone, on again; a section header shows
// the menu again, that section folded. A tray menu shown before leaves
// nothing behind: the bar's menu is still the bar's.
TEST_F(ContextMenu, TheZoneBarsMenuSwitchesZonesOffAndOnAndFoldsItsSections) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Zones, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"regulators: settings read"));
  WaitForStillWindow();
  const RECT v = WindowRect(Find(L"pnVideo").Handle);
  const int midY = (v.top + v.bottom) / 2;
  auto barAt = [&](int zone) {
    const ControlInfo bar = Find(L"pnReg");
    if (!bar.Handle || bar.Has(L"hidden")) return false;
    const RECT r = WindowRect(bar.Handle);
    return r.bottom - r.top > r.right - r.left &&
           (zone == 1 ? std::abs(r.left - v.left) <= 2 : std::abs(r.right - v.right) <= 2);
  };
  // Rests the pointer in a zone (small moves there) until its bar shows.
  auto restIn = [&](int zone, DWORD ms) {
    const int x = zone == 1 ? v.left + 4 : v.right - 6;
    MoveMouse({(v.left + v.right) / 2, midY});
    int nudge = 0;
    return WaitUntil([&] {
      MoveMouse({x + (++nudge % 2) * 2, midY});
      return barAt(zone);
    }, ms);
  };
  auto openOnBar = [&] {
    const RECT r = WindowRect(Find(L"pnReg").Handle);
    Click(POINT{(r.left + r.right) / 2, midY}, true);
    return WaitUntil([&] { return MenuOpen(); }, 10000);
  };
  const std::wstring zoneMenu = L"TFullPopupMenu.SetFullMenu: Exit (RegPop)";

  // The tray icon's right click, as the shell reports it: the full menu.
  PostMessageW(main_, WM_APP, 0, WM_RBUTTONUP);
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(); }, 10000)) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"SetFullMenu START"));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 10000)) << Narrow(State());

  // From the right zone (zoom): its action is the one checked.
  ASSERT_TRUE(restIn(3, 10000));
  ASSERT_TRUE(openOnBar()) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(zoneMenu));
  EXPECT_EQ(Field(L"menuchecked").rfind(L"Zoom|", 0), 0u) << Narrow(Field(L"menuchecked"));
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44e-zone-menu.png"));
  ASSERT_TRUE(Choose(L"Left area")) << Narrow(State());
  EXPECT_FALSE(restIn(1, 3000)) << "the switched-off zone still shows its bar";

  // The action header folds its section: the menu comes back at once.
  ASSERT_TRUE(restIn(3, 10000));
  ASSERT_TRUE(openOnBar()) << Narrow(State());
  EXPECT_EQ(Field(L"menuchecked").find(L"Left area"), std::wstring::npos) << Narrow(Field(L"menuchecked"));
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44e-zone-menu-2.png"));
  ASSERT_TRUE(SelectByKeys(L"[-]  Action")) << Narrow(State());
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen() && Count(session_->Log(), zoneMenu) == 3; }, 10000))
      << "the menu did not come back";
  ASSERT_TRUE(SelectByKeys(L"[+]  Action", 4)) << Narrow(State());
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44e-zone-menu-folded.png"));
  // The left zone on again.
  ASSERT_TRUE(Choose(L"Left area")) << Narrow(State());
  EXPECT_TRUE(restIn(1, 10000)) << "the zone switched on shows no bar";
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(kept.ReadBool(L"Mouse.Reg.En1"));
  EXPECT_TRUE(kept.ReadBool(L"Mouse.Reg.GroupMode")) << "a fold is the session's";
}

namespace fs = std::filesystem;
std::wstring g_tree;

void FolderPrefs(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"PLDir.LastOpenDir", g_tree + L"A\\");
  p.WriteString(L"PLDir.Filtr", L"0");
  p.WriteString(L"OpenWin.Favorites.PathUserFavorites", g_tree + L"favs\\");
}

// In folder mode a right click on the file list opens the folder-mode menu:
// its add item queues the selected file for the playlist the mode gives
// back, its favourites item shows the favourite folders, whose Go button's
// right press offers the favourites files: the one chosen is read at once
// and Go moves the file list to its first folder.
TEST_F(ContextMenu, FolderModeMenuQueuesAFileAndItsFavouritesTakeAnotherFile) {
  const fs::path base = fs::temp_directory_path() / (L"kq_menu_" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(base);
  for (const wchar_t* d : {L"A", L"B", L"favs"}) fs::create_directories(base / d);
  for (const wchar_t* f : {L"A\\a1.wav", L"A\\a2.wav", L"B\\b1.wav"}) fs::copy_file(kMedia + L"tone770.wav", base / f);
  g_tree = base.wstring() + L"\\";
  {
    std::ofstream fav(base / L"favs" / L"Music.fav", std::ios::binary);
    std::string line = "[Favorites]\r\nPath0=";
    for (wchar_t c : g_tree + L"B\\") line += static_cast<char>(c);
    fav << line << "\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_tree + L"A\\a1.wav\r\n\r\n"));
  WaitForStillWindow();
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Handle && Find(L"File1").Number(L"count") == 2; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  const HWND files = Find(L"File1").Handle;
  ClickWindow(files);
  PressKey(VK_HOME);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"index") == 1; }, 15000));

  ASSERT_TRUE(OpenOnWindow(files)) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"TFullPopupMenu.SetFullMenu: Exit (AdvDirPop)"));
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44d-folder-mode.png"));
  ASSERT_TRUE(Choose(L"Add the file")) << Narrow(State());

  ASSERT_TRUE(OpenOnWindow(files)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Favourites")) << Narrow(State());
  HWND fav = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (fav = VisibleWindowOfClass(L"KQFavoriteFolders")) != nullptr; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  const FormState favForm = DescribeForm(fav);
  const ControlInfo* go = favForm.Find(L"pnlOk");
  const ControlInfo* list = favForm.Find(L"lbDirectory");
  ASSERT_TRUE(go && list) << "no Go button or list";
  const RECT g = WindowRect(go->Handle);
  Click(POINT{(g.left + g.right) / 2, (g.top + g.bottom) / 2}, true);
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(); }, 10000)) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"TFullPopupMenu.SetFullMenu: Exit (flFavoritePopup)"));
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44e-favourites-files.png"));
  ASSERT_TRUE(Choose(g_tree + L"favs\\Music.fav")) << Narrow(State());
  // Go on the first slot: the file list shows folder B.
  const RECT l = WindowRect(list->Handle);
  Click(POINT{l.left + 40, l.top + 8});
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 1; }, 10000)) << Narrow(Find(L"File1").Line);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(fav) || !IsWindowVisible(fav); }, 10000));

  // F11 again: the playlist comes back with the queued file after its own.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return !Find(L"File1").Handle || !IsWindowVisible(Find(L"File1").Handle); }, 10000));
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")),
            (std::vector<std::wstring>{g_tree + L"A\\a1.wav", g_tree + L"A\\a2.wav"}));
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(kept.ReadString(L"OpenWin.Favorites.FavoriteName"), g_tree + L"favs\\Music.fav");
  fs::remove_all(base);
}

void FolderPrefsWithFavourites(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteString(L"OpenWin.Favorites.FavoriteName", g_tree + L"favs\\Music.fav");
}

// Choosing the favourites file already shown reads it again: the list comes
// back as the file has it, at the slot of the folder shown.
TEST_F(ContextMenu, TheFavouritesFileShownIsReadAgainWhenChosen) {
  const fs::path base = fs::temp_directory_path() / (L"kq_menu_fv_" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(base);
  for (const wchar_t* d : {L"A", L"B", L"favs"}) fs::create_directories(base / d);
  fs::copy_file(kMedia + L"tone770.wav", base / L"A" / L"a1.wav");
  g_tree = base.wstring() + L"\\";
  {
    std::ofstream fav(base / L"favs" / L"Music.fav", std::ios::binary);
    fav << "[Favorites]\r\nPath0=" << Narrow(g_tree + L"B\\") << "\r\nPath2=" << Narrow(g_tree + L"A\\") << "\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefsWithFavourites, g_tree + L"A\\a1.wav\r\n\r\n"));
  WaitForStillWindow();
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Handle && Find(L"File1").Number(L"count") == 1; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  ASSERT_TRUE(OpenOnWindow(Find(L"File1").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Favourites")) << Narrow(State());
  HWND fav = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (fav = VisibleWindowOfClass(L"KQFavoriteFolders")) != nullptr; }, 15000));
  const FormState favForm = DescribeForm(fav);
  const ControlInfo* go = favForm.Find(L"pnlOk");
  const ControlInfo* list = favForm.Find(L"lbDirectory");
  ASSERT_TRUE(go && list) << "no Go button or list";
  const auto slot = [&] {
    const auto l = DescribeForm(fav).Find(L"lbDirectory");
    return l ? l->Number(L"index") : -1;
  };
  EXPECT_TRUE(WaitUntil([&] { return slot() == 2; }, 15000)) << "the folder shown is in slot 3: " << slot();
  const RECT l = WindowRect(list->Handle);
  Click(POINT{l.left + 40, l.top + 8});
  ASSERT_TRUE(WaitUntil([&] { return slot() == 0; }, 15000)) << slot();
  const RECT g = WindowRect(go->Handle);
  Click(POINT{(g.left + g.right) / 2, (g.top + g.bottom) / 2}, true);
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(); }, 10000)) << Narrow(State());
  ParkMouseOffMenu();
  ASSERT_TRUE(Choose(g_tree + L"favs\\Music.fav")) << Narrow(State());
  EXPECT_TRUE(WaitUntil([&] { return slot() == 2; }, 15000)) << "the file was not read again: " << slot();
  const auto closeButton = DescribeForm(fav).Find(L"pnlClose");
  ASSERT_TRUE(closeButton.has_value());
  ClickWindow(closeButton->Handle);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(fav) || !IsWindowVisible(fav); }, 10000));
  fs::remove_all(base);
}

void FolderPrefsHideOnRightClick(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteBool(L"Playlist.ShowOnMouseRClick", true);
}

// With "show the playlist by a right click" on, a right click on the folder
// mode's drive list opens no menu and hides the docked playlist.
TEST_F(ContextMenu, FolderModesDriveListHidesThePlaylistWhenRightClicksShowIt) {
  const fs::path base = fs::temp_directory_path() / (L"kq_menu_rc_" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(base);
  fs::create_directories(base / L"A");
  fs::copy_file(kMedia + L"tone770.wav", base / L"A" / L"a1.wav");
  g_tree = base.wstring() + L"\\";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefsHideOnRightClick, g_tree + L"A\\a1.wav\r\n\r\n"));
  WaitForStillWindow();
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Handle && Find(L"File1").Number(L"count") == 1; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  const HWND drive = Find(L"Drive1").Handle;
  ASSERT_TRUE(drive && IsWindowVisible(drive));
  const RECT r = WindowRect(drive);
  Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, true);
  ASSERT_TRUE(session_->WaitForLog(L"flagMenu=0")) << "the right click reached no menu";
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(drive); }, 10000)) << "the playlist stayed";
  Sleep(500);
  EXPECT_FALSE(MenuOpen()) << Narrow(State());
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44c-folder-rclick.png"));
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

std::string Ansi(const std::wstring& w) { return std::string(w.begin(), w.end()); }

void RecentOn(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"MediaHistory.Enabled", true);
}

// The play button's list reads the recent files from their file each time
// it opens: a file another instance (or the user) added there is offered,
// and choosing it plays that file.
TEST_F(ContextMenu, ThePlayButtonsRecentFilesAreReadAgainFromTheirFile) {
  const std::wstring first = kMedia + L"tone770.wav", added = kMedia + L"long-a.mkv";
  MakeSession(&RecentOn);
  session_->Folder().WriteFile(L"MH.txt", Ansi(first) + "\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(L""));
  ASSERT_TRUE(BringToFront(main_));
  session_->Folder().WriteFile(L"MH.txt", Ansi(first) + "\r\n" + Ansi(added) + "\r\n");
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.SuperPlay").Handle)) << Narrow(State());
  ASSERT_TRUE(SelectByKeys(added, 8)) << Narrow(State());
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44f-recent-files.png"));
  ASSERT_EQ(Field(L"menusel").rfind(added, 0), 0u) << "the selection moved before Enter: " << Narrow(State());
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 30000))
      << "nothing plays: " << PlayState() << "\n"
      << Narrow(session_->Log().substr(session_->Log().size() > 3000 ? session_->Log().size() - 3000 : 0));
  // The caption follows on the window's next tick.
  EXPECT_TRUE(WaitUntil([&] { return Caption(main_).find(L"long-a") != std::wstring::npos; }, 10000))
      << Narrow(Caption(main_));
}

void FolderRecent(CXMLPrefs& p) {
  RecentOn(p);
  p.WriteString(L"PLDir.LastOpenDir", g_tree + L"A\\");
  p.WriteString(L"PLDir.Filtr", L"0");
  p.WriteString(L"History.PlayTimeHistory", L"600");  // no new records while the test plays
  p.WriteBool(L"History.AskSort", false);
  p.WriteInteger(L"History.Columns.ColRazdel", 100);
  p.WriteInteger(L"History.Columns.ColFName", 120);
  p.WriteInteger(L"History.HLeft", 10);
  p.WriteInteger(L"History.HTop", 10);
}

// In folder mode a recent file from the play button's list, and a history
// row played with Enter, play from the folder view: it opens the file's
// folder with the file selected. The user's list stays parked meanwhile.
TEST_F(ContextMenu, RecentFilesAndHistoryRowsPlayFromTheFolderView) {
  const fs::path base = fs::temp_directory_path() / (L"kq_menu_mh_" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(base);
  for (const wchar_t* d : {L"A", L"B", L"C"}) fs::create_directories(base / d);
  for (const wchar_t* f : {L"A\\a1.wav", L"A\\a2.wav", L"B\\b1.wav", L"B\\b2.wav", L"B\\b3.wav",
                           L"C\\c1.wav", L"C\\c2.wav", L"C\\c3.wav", L"C\\c4.wav"})
    fs::copy_file(kMedia + L"tone770.wav", base / f);
  g_tree = base.wstring() + L"\\";
  MakeSession(&FolderRecent);
  session_->Folder().WriteFile(L"MH.txt", Ansi(g_tree + L"B\\b2.wav") + "\r\n");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char today[32];
  snprintf(today, sizeof today, "%02u.%02u.%04u 12:00:00", now.wDay, now.wMonth, now.wYear);
  session_->Folder().WriteFile(L"History.ini", "\xEF\xBB\xBF[5eed0001]\r\nfpatch=" + Ansi(g_tree + L"C\\c3.wav") +
                                                   "\r\nEndPlay=" + today + "\r\nCount=1\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(g_tree + L"A\\a1.wav\r\n\r\n"));
  WaitForStillWindow();
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Handle && Find(L"File1").Number(L"count") == 2; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));

  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.SuperPlay").Handle)) << Narrow(State());
  ASSERT_TRUE(SelectByKeys(g_tree + L"B\\b2.wav", 8)) << Narrow(State());
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return Caption(main_).find(L"b2.wav") != std::wstring::npos; }, 30000))
      << Narrow(Caption(main_));
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 3 && Find(L"File1").Number(L"index") == 1; }, 10000))
      << Narrow(Find(L"File1").Line);
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu55-recent-in-folder-view.png"));

  // The history's row, its name cell chosen, Enter: the folder view follows.
  PressKey('H', true);
  HWND h = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (h = VisibleWindowOfClass(L"TfrmHistory")) != nullptr; }, 10000))
      << "Ctrl+H showed no history";
  const FormState form = DescribeForm(h);
  const ControlInfo* sg = form.Find(L"SG");
  ASSERT_NE(sg, nullptr);
  POINT cell{sg->Bounds.left + 200, sg->Bounds.top + 26};
  ClientToScreen(h, &cell);
  Click(cell);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Caption(main_).find(L"c3.wav") != std::wstring::npos; }, 30000))
      << Narrow(Caption(main_));
  EXPECT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 4 && Find(L"File1").Number(L"index") == 2; }, 10000))
      << Narrow(Find(L"File1").Line);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu55-history-in-folder-view.png"));
  ASSERT_TRUE(BringToFront(h));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(h) || !IsWindowVisible(h); }, 10000));

  // F11: the parked list comes back as it was.
  ASSERT_TRUE(WaitUntil([&] { return BringToFront(main_); }, 10000));
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(Find(L"File1").Handle); }, 10000));
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")), (std::vector<std::wstring>{g_tree + L"A\\a1.wav"}));
  fs::remove_all(base);
}

void ExtensionColumn(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"Nastr.Pl.EnableExt", true);
}

// A right click on the caption bar that switched the playlist's extension
// column has done its job: no menu follows it. The next right click
// elsewhere opens the menu as always.
TEST_F(ContextMenu, ARightClickThatSwitchedTheExtensionColumnOpensNoMenu) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&ExtensionColumn, kMedia + L"tone770.wav\r\n>N Tone\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  WaitForStillWindow();
  // A bare spot of the caption bar, clear of the texts and buttons drawn on
  // it: there only the skin's background (a child the size of the bar that
  // lets the mouse through) is hit.
  const HWND caption = Find(L"KQCaption").Handle;
  ASSERT_TRUE(caption && IsWindowVisible(caption));
  const RECT r = WindowRect(caption);
  auto bareBar = [&](HWND w) {
    if (w == caption) return true;
    const RECT b = WindowRect(w);
    return GetParent(w) == caption && EqualRect(&b, &r);
  };
  POINT bare{-1, -1};
  for (int y = r.top + 2; y < r.bottom - 2 && bare.x < 0; y += 3)
    for (int x = r.left + 2; x < r.right - 2 && bare.x < 0; x += 3)
      if (bareBar(WindowFromPoint(POINT{x, y}))) bare = {x, y};
  ASSERT_GE(bare.x, 0) << "no bare spot on the caption bar";
  Click(bare, true);
  ASSERT_TRUE(session_->WaitForLog(L"flagMenu=0")) << "the right click reached no menu";
  Sleep(800);
  EXPECT_FALSE(MenuOpen()) << Narrow(State());
  EXPECT_EQ(session_->Log().find(L"SetFullMenu START"), std::wstring::npos) << "the full menu was built";
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44g-ext-column.png"));
  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
}

// The playlist menu's saved playlists: the one chosen replaces the list,
// after the list in use was saved to its own file.
TEST_F(ContextMenu, ASavedPlaylistChosenFromThePlaylistMenuReplacesTheList) {
  MakeSession(&Quiet);
  const std::wstring a = kMedia + L"tone770.wav", b = kMedia + L"long-a.mkv", c = kMedia + L"long-5min.mkv";
  session_->Folder().WriteFile(L"Other.kqp", Utf16FileBytes(b + L"\r\n>N B\r\n" + c + L"\r\n>N C\r\n\r\n"));
  ASSERT_NO_FATAL_FAILURE(Launch(a + L"\r\n>N A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  WaitForStillWindow();
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) && IsWindowVisible(grid); },
                        20000));
  ASSERT_TRUE(OpenOnWindow(grid)) << Narrow(State());
  ASSERT_TRUE(Enter(L"Saved playlists")) << Narrow(State());
  // Numbered in the order the folder lists them.
  const std::wstring other = L". Other.kqp";
  ASSERT_TRUE(SelectWhere([&](const std::wstring& now) {
    return now.size() > other.size() && now.compare(now.size() - other.size(), other.size(), other) == 0;
  }, 4)) << Narrow(State());
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44h-saved-playlists.png"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
  ASSERT_TRUE(session_->WaitForLog(L"__Disable"));
  // The list in use went to its file before the other one came in.
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")), std::vector<std::wstring>{a});
  Sleep(500);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44h-saved-playlist-loaded.png"));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  // The list the player ended with is the chosen one, kept in its own file.
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"Other.kqp")), (std::vector<std::wstring>{b, c}));
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")), std::vector<std::wstring>{a});
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(kept.ReadString(L"Playlist.LatestActivePlaylist"), session_->Folder().File(L"Other.kqp"));
}

// A right click on the grid with the left button held switches the hints and
// leaves the menu as it was last built: the full menu opened before shows
// again. A plain right click on the grid builds the playlist menu.
TEST_F(ContextMenu, ARightClickOnTheGridWithTheLeftHeldShowsTheMenuBuiltBefore) {
  MakeSession(&Quiet);
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"tone770.wav\r\n>N A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  WaitForStillWindow();
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) && IsWindowVisible(grid); },
                        20000));
  // The first item's label, the menu closed again.
  auto firstLabel = [&] {
    std::wstring label;
    PressKey(VK_DOWN);
    WaitUntil([&] { return !(label = Field(L"menusel")).empty(); }, 5000);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000)) << Narrow(State());
    return label;
  };
  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  const std::wstring full = firstLabel();
  ASSERT_FALSE(full.empty()) << Narrow(State());

  const POINT at = Center(grid);
  ASSERT_TRUE(BringToFront(main_));
  ButtonDown(at, Button::Left);
  ClickButton(at, Button::Right);
  ButtonUp(at, Button::Left);
  ASSERT_TRUE(WaitUntil([&] { return MenuOpen(); }, 10000)) << "no menu after the held right click\n" << Narrow(State());
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), Shots() + L"menu-grid-left-held.png"));
  EXPECT_EQ(firstLabel(), full);

  ASSERT_TRUE(OpenOnWindow(grid)) << Narrow(State());
  const std::wstring playlist = firstLabel();
  EXPECT_FALSE(playlist.empty());
  EXPECT_NE(playlist, full) << "the plain right click did not build the playlist menu";
}

// The picture button's hardware colour item: the file opens again with the
// renderer's set-up read anew, not the one kept from the first opening.
TEST_F(ContextMenu, ThePictureButtonsHardwareColourItemRewritesTheRendererSetUp) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  const std::wstring readSetUp = L"+CKQPLayerVideo.InitSetupParams";
  ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), readSetUp) == 1; }, 10000));
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.Window.VideoProps").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Brightness/contrast with DXVA")) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"__Disable V"));
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), readSetUp) > 1; }, 30000))
      << "the reopening took the kept set-up";
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 20000)) << PlayState();
}

// The preferences button's fast-opening item: the file opens again at its
// place, with the renderer's set-up read anew, and the switch is kept.
TEST_F(ContextMenu, ThePreferencesButtonsFastOpeningItemReopensWithTheSetUpReadAnew) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  const std::wstring readSetUp = L"+CKQPLayerVideo.InitSetupParams";
  ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), readSetUp) == 1; }, 10000));
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.Prefs").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Fast file opening")) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"__Disable15"));
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), readSetUp) > 1; }, 30000))
      << "the reopening took the kept set-up";
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 20000)) << PlayState();
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(kept.ReadBool(L"Codecs.UseFastOpen"));
}

void AudioPair(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"PlayList.OpenState.wasClosed", false);
  p.WriteInteger(L"Nastr.Size.WidthPLOkno", 300);
  p.WriteString(L"Nastr.Skin.MinAudioList", L"0");
}

// The playlist button's compact-audio switch while a sound file plays takes
// the audio skin, whose playlist fills the window.
TEST_F(ContextMenu, TheCompactAudioSwitchTakesTheSkinAndThePlaylistWidthAlong) {
  MakeSession(&AudioPair);
  CreateDirectoryW(session_->Folder().File(L"Skins").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        session_->Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"tone.mp3\r\n>N Tone\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  const auto width = [&] {
    const RECT b = Find(L"pnPlayList").Bounds;
    return int(b.right - b.left);
  };
  const auto windowWidth = [&] {
    const RECT w = WindowRect(main_);
    return int(w.right - w.left);
  };
  WaitForStillWindow();
  ASSERT_LT(width(), windowWidth() - 13) << "the video skin's playlist fills the window";

  const size_t mark = session_->Log().size();
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.Window.PlayList").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Minimal audio playlist")) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"__Disable12"));
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"SkinName: Rurez Audio.kqs", mark) != std::wstring::npos; },
                        30000))
      << "no audio skin";
  EXPECT_TRUE(WaitUntil([&] { return width() == windowWidth() - 10; }, 10000)) << width() << " in " << windowWidth();
  WaitForStillWindow();
  EXPECT_TRUE(SaveWindowPng(main_, L"Z:\\tmp\\menu44-compact-on.png"));

  // Off again from the audio skin's own playlist button: the video skin
  // comes back and the playlist gives the picture its room.
  const size_t off = session_->Log().size();
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.Window.PlayList").Handle)) << Narrow(State());
  EXPECT_NE((L"|" + Field(L"menuchecked") + L"|").find(L"|Minimal audio playlist|"), std::wstring::npos)
      << Narrow(State());
  ASSERT_TRUE(Choose(L"Minimal audio playlist")) << Narrow(State());
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"__Disable12", off) != std::wstring::npos; }, 10000))
      << Narrow(session_->Log().substr(off));
  EXPECT_TRUE(WaitUntil([&] { return session_->Log().find(L"SkinName: <KQRurez>", off) != std::wstring::npos; },
                        30000))
      << "the video skin did not come back: " << Narrow(session_->Log().substr(off));
  EXPECT_TRUE(WaitUntil([&] { return width() < windowWidth() - 13; }, 10000)) << width() << " in " << windowWidth();
  WaitForStillWindow();
  EXPECT_TRUE(SaveWindowPng(main_, L"Z:\\tmp\\menu44-compact-off.png"));
}

// The playlist menu's skip item carries the skip mark of the entry chosen in
// the grid; choosing it marks that entry, and the menu shows it next time.
TEST_F(ContextMenu, TheSkipItemShowsTheMarkOfTheEntryChosenInTheGrid) {
  const std::wstring a = kMedia + L"tone770.wav", b = kMedia + L"long-a.mkv";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, a + L"\r\n>N A\r\n" + b + L"\r\n>N B\r\n>S\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  WaitForStillWindow();
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) && IsWindowVisible(grid); },
                        20000));
  HDC dc = GetDC(nullptr);
  const int rowHeight = 11 * GetDeviceCaps(dc, LOGPIXELSY) / 72 + 5;  // the grid's 11 point rows
  ReleaseDC(nullptr, dc);
  // The row chosen with the left button, then the menu opened over it.
  const auto menuOnRow = [&](int row) {
    POINT p{60, row * rowHeight + rowHeight / 2};
    ClientToScreen(grid, &p);
    Click(p);
    Sleep(600);  // apart from the next press: no double click
    Click(p, true);
    return WaitUntil([&] { return MenuOpen(); }, 10000);
  };
  const auto skipChecked = [&] {
    return (L"|" + Field(L"menuchecked") + L"|").find(L"|Skip this file|") != std::wstring::npos;
  };
  const auto close = [&] {  // one Esc: a second one would reach the window, and Esc ends the player
    PressKey(VK_ESCAPE);
    return WaitUntil([&] { return !MenuOpen(); }, 5000);
  };
  ASSERT_TRUE(menuOnRow(1)) << Narrow(State());
  EXPECT_TRUE(skipChecked()) << "B is marked in its list: " << Narrow(State());
  ASSERT_TRUE(close());
  ASSERT_TRUE(menuOnRow(0)) << Narrow(State());
  EXPECT_FALSE(skipChecked()) << Narrow(State());
  ASSERT_TRUE(Enter(L"Other")) << Narrow(State());
  ASSERT_TRUE(Choose(L"Skip this file")) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"__Disable7"));
  ASSERT_TRUE(menuOnRow(0)) << Narrow(State());
  EXPECT_TRUE(skipChecked()) << "A was marked: " << Narrow(State());
  ASSERT_TRUE(close());
}

// A DVD folder of two titles: title 1 (set 1) filmed from two angles, its
// angle block's cells a clip each (blue-grey, then red) in the set's two
// VOB files; title 2 (set 2) the red clip, shorter by its own information,
// so the disc opens with title 1.
class DvdMenu : public ContextMenu {
 protected:
  void SetUp() override {
    ContextMenu::SetUp();
    auto sectors = [](std::string bytes) {
      bytes.resize((bytes.size() + 2047) / 2048 * 2048, '\0');
      return bytes;
    };
    const std::string blue = sectors(ReadBytes(kMedia + L"long-a.mkv"));
    const std::string red = sectors(ReadBytes(kMedia + L"angle-red.mkv"));
    ASSERT_GT(blue.size(), 4096u);
    ASSERT_GT(red.size(), 4096u);
    const uint32_t n1 = uint32_t(blue.size() / 2048), n2 = uint32_t(red.size() / 2048);
    ASSERT_TRUE(CreateDirectoryW(disc_.File(L"VIDEO_TS").c_str(), nullptr));
    disc_.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", VideoManagerIfo({{1, 1, 2, 1}, {2, 1, 1, 1}}));
    disc_.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                    TitleSetIfo({{{30000, 30000}, {1}}}, {{0x50, 0xD0}}, {}, {{{0, n1 - 1}, {n1, n1 + n2 - 1}}}));
    const std::vector<std::string> parts = VobParts(blue + red, 2);
    ASSERT_EQ(parts.size(), 2u);
    disc_.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", parts[0]);
    disc_.WriteFile(L"VIDEO_TS\\VTS_01_2.VOB", parts[1]);
    disc_.WriteFile(L"VIDEO_TS\\VTS_02_0.IFO", TitleSetIfo({{{20000}, {1}}}));
    disc_.WriteFile(L"VIDEO_TS\\VTS_02_1.VOB", ReadBytes(kMedia + L"angle-red.mkv"));
  }
  void StartDisc() {
    ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, disc_.File(L"VIDEO_TS\\VIDEO_TS.IFO") + L"\r\n\r\n"));
    ASSERT_TRUE(BringToFront(main_));
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
    WaitForStillWindow();
  }
  // The picture's colour in the middle of the video panel: 'b' blue-grey
  // (#3366CC), 'r' red (#CC3333), '?' anything else.
  char Picture() const {
    const ScreenImage img = GrabWindow(Find(L"pnVideo").Handle);
    if (img.Width <= 0 || img.Height <= 0) return '?';
    const COLORREF c = img.At(img.Width / 2, img.Height / 2);
    auto like = [&](int r, int g, int b) {
      return std::abs(GetRValue(c) - r) < 30 && std::abs(GetGValue(c) - g) < 30 && std::abs(GetBValue(c) - b) < 30;
    };
    return like(0x33, 0x66, 0xCC) ? 'b' : like(0xCC, 0x33, 0x33) ? 'r' : '?';
  }
  std::string PictureText() const {
    const ScreenImage img = GrabWindow(Find(L"pnVideo").Handle);
    if (img.Width <= 0 || img.Height <= 0) return "no picture";
    const COLORREF c = img.At(img.Width / 2, img.Height / 2);
    return "rgb " + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c));
  }
  int Pos() const { return _wtoi(PlayField(L"pos").c_str()); }
  TestFolder disc_;
};

// Navigation / Angle / Angle 2 plays the title's other angle from the same
// time; the menu then shows that angle checked.
TEST_F(DvdMenu, TheAngleItemPlaysTheOtherAngle) {
  ASSERT_NO_FATAL_FAILURE(StartDisc());
  ASSERT_TRUE(WaitUntil([&] { return Picture() == 'b' && Pos() >= 3000; }, 20000)) << PictureText() << " pos=" << Pos();
  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Navigation")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Angle")) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"Angle 1"), std::wstring::npos) << Narrow(State());
  const size_t mark = session_->Log().size();
  ASSERT_TRUE(Choose(L"Angle 2")) << Narrow(State());
  const int before = Pos();
  EXPECT_TRUE(WaitUntil([&] { return Picture() == 'r'; }, 15000)) << PictureText();
  // The engine's angle switch closes the menu without a closing line of its own.
  EXPECT_TRUE(WaitUntil([&] { return Field(L"menuhold") == L"0"; }, 15000)) << Narrow(State());
  EXPECT_EQ(Count(session_->Log().substr(mark), L"__Disable"), 0u) << Narrow(session_->Log().substr(mark));
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1 && Pos() > before; }, 10000))
      << "state " << PlayState() << " pos " << Pos() << " from " << before;
  EXPECT_GE(Pos(), 3000) << "on from the same time";
  SaveShot(main_, L"dvd-menu-angle-2.png");

  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Navigation")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Angle")) << Narrow(State());
  const std::wstring checked = Field(L"menuchecked");
  EXPECT_NE(checked.find(L"Angle 2"), std::wstring::npos) << Narrow(checked);
  EXPECT_EQ(checked.find(L"Angle 1"), std::wstring::npos) << Narrow(checked);
  // Closed by choosing the angle playing: Esc closes one level at a time,
  // and one too many would reach the window.
  EXPECT_TRUE(Choose(L"Angle 2")) << Narrow(State());
}

// Navigation / Jump to lists the disc's titles, the playing one checked;
// Title 2 plays the other title from its start, and the caption names it.
TEST_F(DvdMenu, AJumpToTitleItemPlaysThatTitle) {
  ASSERT_NO_FATAL_FAILURE(StartDisc());
  ASSERT_TRUE(WaitUntil([&] { return Picture() == 'b' && Pos() >= 5000; }, 20000)) << PictureText() << " pos=" << Pos();
  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Navigation")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Jump to")) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"Title 1"), std::wstring::npos) << Narrow(State());
  ASSERT_TRUE(SelectByKeys(L"Title 2")) << Narrow(State());
  Sleep(300);  // the last paint of the levels before the picture
  SaveShot(GetDesktopWindow(), L"dvd-menu-titles.png");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return Picture() == 'r'; }, 15000)) << PictureText();
  EXPECT_TRUE(session_->WaitForLog(L"DvdGotoChapter(0, 1)")) << "the second title's first chapter";
  // The step names the title; the volume, applied again to the new title,
  // puts no text of its own over that.
  EXPECT_TRUE(WaitUntil([&] { return OsdText().rfind(L"Title 2", 0) == 0; }, 10000)) << Narrow(OsdText());
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1 && Pos() > 0; }, 10000)) << "state " << PlayState();
  // The tick may still hold the old title's place for a moment.
  EXPECT_TRUE(WaitUntil([&] { return Pos() < 5000; }, 5000)) << "not from the title's start: " << Pos();
  EXPECT_FALSE(WaitUntil([&] { return OsdText().rfind(L"Volume", 0) == 0; }, 2000)) << Narrow(OsdText());
  EXPECT_TRUE(WaitUntil([&] { return WindowText(main_).find(L"Title 2") != std::wstring::npos; }, 10000))
      << Narrow(WindowText(main_));
  SaveShot(main_, L"dvd-title-2.png");

  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Navigation")) << Narrow(State());
  ASSERT_TRUE(Enter(L"Jump to")) << Narrow(State());
  const std::wstring checked = Field(L"menuchecked");
  EXPECT_NE(checked.find(L"Title 2"), std::wstring::npos) << Narrow(checked);
  EXPECT_EQ(checked.find(L"Title 1"), std::wstring::npos) << Narrow(checked);
  EXPECT_TRUE(Choose(L"Title 2")) << Narrow(State());
}

void BlurayPrefs(CXMLPrefs& p) {
  Quiet(p);
  p.WriteInteger(L"OnOpen.Center", 1);
  p.WriteBool(L"OnOpen.FullScreen", false);
}

// A Blu-ray folder of two movie playlists: 00000.mpls plays the blue-grey
// clip (the longer, so the disc opens with it), 00001.mpls the red one, each
// with two chapter marks.
class BlurayMenu : public DvdMenu {
 protected:
  void SetUp() override {
    ContextMenu::SetUp();
    for (const wchar_t* f : {L"BDMV", L"BDMV\\PLAYLIST", L"BDMV\\STREAM"})
      ASSERT_TRUE(CreateDirectoryW(disc_.File(f).c_str(), nullptr));
    disc_.WriteFile(L"BDMV\\index.bdmv", "INDX0200" + std::string(32, '\0'));
    disc_.WriteFile(L"BDMV\\PLAYLIST\\00000.mpls", MplsFile({{"00001", 0, 40000}}, {{1, 0, 0}, {1, 0, 10000}}));
    disc_.WriteFile(L"BDMV\\PLAYLIST\\00001.mpls", MplsFile({{"00002", 0, 20000}}, {{1, 0, 0}, {1, 0, 5000}}));
    disc_.WriteFile(L"BDMV\\STREAM\\00001.m2ts", ReadBytes(kMedia + L"long-a.mkv"));
    disc_.WriteFile(L"BDMV\\STREAM\\00002.m2ts", ReadBytes(kMedia + L"angle-red.mkv"));
  }
  void StartBluray() {
    ASSERT_NO_FATAL_FAILURE(StartPlayer(&BlurayPrefs, disc_.File(L"BDMV\\index.bdmv") + L"\r\n\r\n"));
    ASSERT_TRUE(BringToFront(main_));
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
    WaitForStillWindow();
  }
};

// The next button's list offers the disc's playlists, the playing one
// checked; the other chosen by keys plays from its start, is found to have
// video and the window is placed as an opening places it, and the list then
// shows it checked.
TEST_F(BlurayMenu, ChoosingAPlaylistPlaysItAndChecksIt) {
  ASSERT_NO_FATAL_FAILURE(StartBluray());
  ASSERT_TRUE(WaitUntil([&] { return Picture() == 'b' && Pos() >= 3000; }, 20000)) << PictureText() << " pos=" << Pos();
  const HWND next = Find(L"skin.PlayList.Next").Handle;
  ASSERT_TRUE(OpenOnWindow(next)) << Narrow(State());
  const std::wstring items = Field(L"menuitems");
  EXPECT_NE(items.find(L"00000.mpls|00001.mpls"), std::wstring::npos) << Narrow(items);
  EXPECT_NE(Field(L"menuchecked").find(L"00000.mpls"), std::wstring::npos) << Narrow(State());
  ASSERT_TRUE(SelectByKeys(L"00001.mpls")) << Narrow(State());
  Sleep(300);  // the last paint of the menu before the picture
  SaveShot(GetDesktopWindow(), L"bd-menu-playlists.png");
  const size_t mark = session_->Log().size();
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return Picture() == 'r'; }, 15000)) << PictureText();
  EXPECT_TRUE(session_->WaitForLog(L"DvdGotoChapter(0, 1)")) << "the second playlist's first chapter";
  EXPECT_TRUE(WaitUntil([&] {
    const std::wstring since = session_->Log().substr(mark);
    return since.find(L"CheckForAV: V: True") != std::wstring::npos &&
           since.find(L"TPlayer.PlayFile: OnOpen.Center") != std::wstring::npos;
  }, 10000)) << Narrow(session_->Log().substr(mark));
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1 && Pos() > 0; }, 10000)) << "state " << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return Pos() < 5000; }, 5000)) << "not from the playlist's start: " << Pos();

  ASSERT_TRUE(OpenOnWindow(next)) << Narrow(State());
  const std::wstring checked = Field(L"menuchecked");
  EXPECT_NE(checked.find(L"00001.mpls"), std::wstring::npos) << Narrow(checked);
  EXPECT_EQ(checked.find(L"00000.mpls"), std::wstring::npos) << Narrow(checked);
  EXPECT_TRUE(Choose(L"00001.mpls")) << Narrow(State());
}

void SoundSwitchOnPrefs(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"Popup.KQC_APPLICATION_PREFERENCES.Items", L"3000");
  p.WriteString(L"Popup.KQC_APPLICATION_PREFERENCES.Enabl", L"1");
}

// The sound-processing switch opens the file again: a file that was paused
// comes back paused at its place and is shown paused (the pause button down,
// play up), not playing.
TEST_F(ContextMenu, TheSoundProcessingSwitchReopensAPausedFilePausedAtItsPlace) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&SoundSwitchOnPrefs, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  const auto pos = [&] { return _wtoi(PlayField(L"pos").c_str()); };
  ASSERT_TRUE(WaitUntil([&] { return pos() > 3000; }, 20000)) << pos();
  TestCommand(KQC_PLAYBACK_STOP);  // the pause
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 10000));
  Sleep(500);
  const int paused = pos();
  const size_t mark = session_->Log().size();
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.Prefs").Handle)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Enable built-in audio processing")) << Narrow(State());
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"Disable 3000", mark) != std::wstring::npos; }, 30000));
  EXPECT_NE(session_->Log().find(L"TAppLogic.ReloadMedia!", mark), std::wstring::npos) << "not opened again";
  Sleep(2000);  // the file would have moved on by now
  EXPECT_EQ(PlayState(), 3);
  EXPECT_NEAR(pos(), paused, 1500);
  const std::wstring down = L"," + PlayField(L"down") + L",";
  EXPECT_NE(down.find(L",101,"), std::wstring::npos) << Narrow(down);
  EXPECT_EQ(down.find(L",100,"), std::wstring::npos) << Narrow(down);
}

// The folder mode's shuffle item turns the playlist's own switch over: the
// menu shows it checked the next time and the player keeps it on.
TEST_F(ContextMenu, FolderModesShuffleItemTurnsThePlaylistsShuffleOn) {
  const fs::path base = fs::temp_directory_path() / (L"kq_menu_sh_" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(base);
  fs::create_directories(base / L"A");
  for (const wchar_t* f : {L"a1.wav", L"a2.wav"}) fs::copy_file(kMedia + L"tone770.wav", base / L"A" / f);
  g_tree = base.wstring() + L"\\";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, g_tree + L"A\\a1.wav\r\n\r\n"));
  WaitForStillWindow();
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Handle && Find(L"File1").Number(L"count") == 2; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  const HWND files = Find(L"File1").Handle;
  ASSERT_TRUE(OpenOnWindow(files)) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"TFullPopupMenu.SetFullMenu: Exit (AdvDirPop)"));
  auto shuffleChecked = [&] {
    const std::wstring checked = L"|" + Field(L"menuchecked") + L"|";
    return checked.find(L"|Shuffle|") != std::wstring::npos;
  };
  EXPECT_FALSE(shuffleChecked()) << Narrow(State());
  ASSERT_TRUE(Choose(L"Shuffle")) << Narrow(State());
  ASSERT_TRUE(OpenOnWindow(files)) << Narrow(State());
  EXPECT_TRUE(shuffleChecked()) << Narrow(State());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(kept.ReadBool(L"PlayList.ShuffleOn")) << "the switch the player keeps was left off";
  fs::remove_all(base);
}

// The frame-step button's list: a step chosen there is the arrow key's step
// at once, for the playing file.
TEST_F(ContextMenu, AnArrowStepChosenFromTheFrameStepListActsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.Player.FrameStep").Handle)) << Narrow(State());
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), L"Z:\\tmp\\menu44-frame-steps.png"));
  ASSERT_TRUE(Choose(L"Step by 30 seconds")) << Narrow(State());
  ASSERT_TRUE(session_->WaitForLog(L"__Disable13"));
  const auto pos = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"pos");
    return -1;
  };
  session_->Post(101);  // paused: the position moves only by the step
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 10000)) << PlayState();
  Sleep(500);
  const int before = pos();
  PressKey(VK_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return pos() > before + 1000; }, 10000)) << pos() << " from " << before;
  Sleep(500);
  // The stored step was 5 s; key frames may move the landing a little.
  EXPECT_NEAR(pos() - before, 30000, 3000) << pos() << " from " << before;
}

// A menu opened over the playing video stays in front of everything the
// player keeps drawing beneath it: the video, the OSD and the playlist.
TEST_F(ContextMenu, AMenuOverThePlayingVideoStaysInFront) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&Quiet, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  const RECT video = WindowRect(Find(L"pnVideo").Handle);
  COLORREF picture = 0;  // the clip is blue
  ASSERT_TRUE(WaitUntil([&] {
    picture = ScreenPixel(POINT{(video.left + video.right) / 2, video.top + 20});
    return GetBValue(picture) > 120 && GetRValue(picture) < 120;
  }, 10000)) << std::hex << picture;
  ASSERT_TRUE(OpenOn(L"pnVideo")) << Narrow(State());
  HWND menu = VisibleWindowOfClass(L"#32768");
  ASSERT_NE(menu, nullptr);
  MoveMouse(POINT{2, 2});  // away from the items: nothing is selected
  // The menu has drawn itself once two looks in a row agree.
  ScreenImage shown = GrabWindow(menu);
  ASSERT_TRUE(WaitUntil([&] {
    Sleep(300);
    const ScreenImage again = GrabWindow(menu);
    return std::exchange(shown, again).Pixels == again.Pixels;
  }, 10000));
  // The OSD draws over the video while the menu is open, and the video runs on.
  session_->Post(61);
  const auto pos = [&] { return std::wcstoll(PlayField(L"pos").c_str(), nullptr, 10); };
  const long long from = pos();
  ASSERT_TRUE(WaitUntil([&] { return pos() > from + 2000; }, 20000)) << pos() << " from " << from;
  EXPECT_TRUE(MenuOpen()) << Narrow(State());
  const ScreenImage later = GrabWindow(menu);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), Shots() + L"menu-over-playing-video.png"));
  ASSERT_EQ(later.Pixels.size(), shown.Pixels.size());
  size_t changed = 0, pictureLike = 0;
  for (size_t i = 0; i < later.Pixels.size(); ++i) changed += later.Pixels[i] != shown.Pixels[i];
  for (int y = 0; y < later.Height; ++y)
    for (int x = 0; x < later.Width; ++x) pictureLike += later.At(x, y) == picture;
  EXPECT_EQ(changed, 0u) << "pixels of the open menu changed beneath it";
  EXPECT_EQ(pictureLike, 0u) << "the video's colour " << std::hex << picture << " shows inside the menu";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
}

void StreamsAndSpeeds(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"MediaHistory.Enabled", true);
  p.WriteBool(L"OnDone.SwitchToNextBDPL", true);
  // The play button's list.
  p.WriteString(L"Popup.KQC_PLAYBACK_STOP_PLAY.Items", L"3050;3110;3205;3280");
}

// An item whose handler belongs to the engine or the player is closed by
// that handler alone: its own closing line once (none for a recent file),
// and the menu's hold on the cursor lifted, as for every other item.
TEST_F(ContextMenu, AnEngineOrPlayerItemClosesTheMenuWithItsHandlersOwnLine) {
  const std::wstring recent = kMedia + L"tone770.wav";
  MakeSession(&StreamsAndSpeeds);
  session_->Folder().WriteFile(L"MH.txt", Ansi(recent) + "\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  const struct {
    std::wstring item;
    const wchar_t* line;  // nullptr: the handler writes none
  } picks[] = {{L"Stream 02", L"__Disable3"},
               {L"x1.5", L"__Disable2"},
               {L"Go on to the next Blu-ray playlist", L"__DisableSwitchBDPL"},
               {recent, nullptr}};  // last: it plays another file
  for (const auto& pick : picks) {
    SCOPED_TRACE(Narrow(pick.item));
    const size_t mark = session_->Log().size();
    ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.SuperPlay").Handle)) << Narrow(State());
    EXPECT_EQ(Field(L"menuhold"), L"1") << Narrow(State());
    ASSERT_TRUE(Choose(pick.item)) << Narrow(State());
    if (pick.line) {
      ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(pick.line, mark) != std::wstring::npos; }, 15000))
          << Narrow(session_->Log().substr(mark));
    } else {
      ASSERT_TRUE(WaitUntil([&] { return Caption(main_).find(L"tone770") != std::wstring::npos; }, 30000))
          << Narrow(Caption(main_)) << "\n" << Narrow(session_->Log().substr(mark));
    }
    // The window answers the hooks only between messages, so once it shows
    // the hold lifted the click's handler has ended, with all its lines.
    EXPECT_TRUE(WaitUntil([&] { return Field(L"menuhold") == L"0"; }, 15000)) << Narrow(State());
    const std::wstring since = session_->Log().substr(mark);
    EXPECT_EQ(Count(since, L"__Disable"), pick.line ? 1u : 0u) << Narrow(since);
  }
  // The switch was on: the item stood for off, and off it stays.
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_FALSE(kept.ReadBool(L"OnDone.SwitchToNextBDPL"));
}

void FolderSettingsPrefs(CXMLPrefs& p) {
  FolderPrefs(p);
  p.WriteBool(L"PLDir.AdvDirDaysColor", false);
  p.WriteInteger(L"PLDir.LastDays1", 1);
  p.WriteInteger(L"PLDir.Color1", 0x0000FF);  // red for files of today
  p.WriteInteger(L"PLDir.MinCountItemDir", 1);
  p.WriteBool(L"PLDir.UserAdvDirColor", false);
  for (int i = 1; i <= 9; ++i) p.WriteInteger(L"PLDir.UserColor.Color" + std::to_wstring(i), i == 5 ? 0x008000 : i);
  p.WriteString(L"PLDir.MyPath", L"");
}

// The folder-mode menu's settings: the switches enable their controls and
// act on the open panel at once, the grid's colours replace the own ones,
// and closing with Esc stores the clamped numbers and the nine colours but
// not a typed favourite folder.
TEST_F(ContextMenu, FolderModeSettingsActOnThePanelAndAreStoredOnClosing) {
  const fs::path base = fs::temp_directory_path() / (L"kq_menu_set_" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(base);
  fs::create_directories(base / L"A");
  for (const wchar_t* f : {L"a1.wav", L"a2.wav"}) fs::copy_file(kMedia + L"tone770.wav", base / L"A" / f);
  g_tree = base.wstring() + L"\\";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderSettingsPrefs, g_tree + L"A\\a1.wav\r\n\r\n"));
  WaitForStillWindow();
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Handle && Find(L"File1").Number(L"count") == 2; }, 15000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  const HWND files = Find(L"File1").Handle;
  auto count = [&](COLORREF want) {
    const ScreenImage img = GrabWindow(files);
    int n = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) n += img.At(x, y) == want;
    return n;
  };
  EXPECT_EQ(count(RGB(255, 0, 0)), 0) << "age colours while they are off";
  ASSERT_TRUE(Find(L"Katalog2").Handle && IsWindowVisible(Find(L"Katalog2").Handle));

  ASSERT_TRUE(OpenOnWindow(files)) << Narrow(State());
  ASSERT_TRUE(Choose(L"Settings")) << Narrow(State());
  HWND dlg = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (dlg = VisibleWindowOfClass(L"TfrmAdvDirSetings")) != nullptr; }, 10000))
      << Narrow(session_->Log().substr(session_->Log().size() - 3000));
  auto ctl = [&](const wchar_t* name) {
    const FormState f = DescribeForm(dlg);
    const ControlInfo* c = f.Find(name);
    return c ? *c : ControlInfo{};
  };
  EXPECT_EQ(WindowText(dlg), L"Settings");
  EXPECT_TRUE(ctl(L"edtLastDays1").Has(L"disabled"));
  EXPECT_TRUE(ctl(L"shColor1").Has(L"disabled"));
  EXPECT_TRUE(ctl(L"btnInSkin").Has(L"disabled"));
  EXPECT_EQ(ctl(L"edtLastDays1").Text, L"1");
  EXPECT_EQ(ctl(L"lblColorAD5").Text, L"File list");
  // The dialog stands over the main window's middle.
  const RECT m = WindowRect(main_), d = WindowRect(dlg);
  EXPECT_NEAR((d.left + d.right) / 2, (m.left + m.right) / 2, 2);

  // A point of the file list the dialog does not cover.
  const RECT fr = WindowRect(files);
  POINT spot{fr.right - 3, fr.bottom - 3};
  if (PtInRect(&d, spot)) spot = POINT{fr.left + 3, fr.bottom - 3};
  ASSERT_FALSE(PtInRect(&d, spot)) << "the dialog covers the file list";

  ClickWindow(ctl(L"cbAdvDirDaysColor").Handle);
  EXPECT_TRUE(WaitUntil([&] { return !ctl(L"edtLastDays1").Has(L"disabled"); }, 15000));
  ClickWindow(ctl(L"cbUserAdvDirColor").Handle);
  EXPECT_TRUE(WaitUntil([&] { return !ctl(L"btnInSkin").Has(L"disabled"); }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(spot) == RGB(0, 128, 0); }, 15000))
      << "the file list did not take its own colour: " << std::hex << ScreenPixel(spot);
  SaveShot(dlg, L"folder-mode-settings");
  ClickWindow(ctl(L"btnInSkin").Handle);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(spot) != RGB(0, 128, 0); }, 15000)) << "the grid's colours not taken";
  EXPECT_EQ(ctl(L"shColorAD1").Number(L"color"), ctl(L"shColorAD5").Number(L"color"));

  auto type = [&](const wchar_t* name, const std::wstring& text) {
    ASSERT_TRUE(ClickIntoField(ctl(name).Handle)) << Narrow(name);
    PressKey(VK_END);
    PressKey(VK_HOME, false, false, true);
    TypeText(text);
    ASSERT_TRUE(WaitUntil([&] { return ctl(name).Text == text; }, 15000)) << Narrow(ctl(name).Text);
  };
  // The drive column comes at once, left of the folders.
  ClickWindow(ctl(L"cbDriveLeft").Handle);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Find(L"pnLeftDrive").Handle); }, 15000));
  EXPECT_LT(WindowRect(Find(L"pnLeftDrive").Handle).right, WindowRect(Find(L"pnLeft").Handle).left + 1);
  EXPECT_GT(Find(L"Drive2").Number(L"count"), 0);
  type(L"edtLastDays2", L"99999");
  type(L"edtMinCountItemDir", L"0");
  type(L"edtMyPath", L"typed-folder");
  Sleep(300);
  SaveShot(dlg, L"folder-mode-settings-changed");
  BringToFront(dlg);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dlg); }, 10000));

  // Closed: no folder rows above the files, today's files in the age colour.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(Find(L"Katalog2").Handle); }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return count(RGB(255, 0, 0)) > 10; }, 15000)) << "no age colour";
  SaveShot(main_, L"folder-mode-settings-closed");
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(kept.ReadInteger(L"PLDir.LastDays1"), 1);
  EXPECT_EQ(kept.ReadInteger(L"PLDir.LastDays2"), 3660);
  EXPECT_EQ(kept.ReadInteger(L"PLDir.MinCountItemDir"), 0);
  EXPECT_TRUE(kept.ReadBool(L"PLDir.AdvDirDaysColor"));
  EXPECT_TRUE(kept.ReadBool(L"PLDir.UserAdvDirColor"));
  EXPECT_EQ(kept.ReadString(L"PLDir.MyPath"), L"") << "Esc stored the typed folder";
  auto colour = [&](int i) { return kept.ReadInteger(L"PLDir.UserColor.Color" + std::to_wstring(i)); };
  for (int i : {3, 5, 6, 7, 9}) EXPECT_EQ(colour(i), colour(1)) << i;
  for (int i : {4, 8}) EXPECT_EQ(colour(i), colour(2)) << i;
  EXPECT_NE(colour(5), 0x008000);
  fs::remove_all(base);
}

void OnTopWhilePlaying(CXMLPrefs& p) {
  Quiet(p);
  p.WriteInteger(L"Video.OnTop.Index", 2);  // on top while a video plays
}

// A menu closed without a choice still counts as open: the playing player
// does not come on top (the tick says why) until a release on the control
// panel clears the menu's mark; then it comes on top.
TEST_F(ContextMenu, AMenuClosedWithoutAChoiceKeepsThePlayerOffTopUntilAReleaseOnTheControlPanel) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&OnTopWhilePlaying, kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  auto topmost = [&] { return (GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost());
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(OpenOnWindow(Find(L"pnVideo").Handle)) << Narrow(State());
  ASSERT_TRUE(WaitUntil([&] { return Field(L"menuflag") == L"1"; }, 15000)) << Narrow(State());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000)) << Narrow(State());
  EXPECT_EQ(Field(L"menuflag"), L"1") << "closing without a choice cleared the mark";
  ASSERT_TRUE(PlayUntilPlaying());
  // Every fiftieth tick names what keeps the player below.
  EXPECT_TRUE(session_->WaitForLog(L"not SetStayOnTop :pmFull", 30000));
  EXPECT_FALSE(topmost()) << "the player came on top over a menu it counts as open";
  WaitForStillWindow();
  const POINT spot = PanelSpot();
  ASSERT_GE(spot.x, 0) << "no free spot on the control panels";
  ClickButton(spot, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return Field(L"menuflag") == L"0"; }, 15000)) << Narrow(State());
  EXPECT_TRUE(WaitUntil(topmost, 15000)) << "the release did not let the player come on top";
}

void SoundSwitchOn(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"AudioSw.Enabled", true);  // the slider's right button switches the boost
}

// The volume slider's right press asks that the menu its release brings stay
// empty. When that release never reaches the player (the system took the
// mouse while the button was held, and it came up over another window), a
// release on the control panel ends the request: the panel's next right
// click opens the menu.
TEST_F(ContextMenu, AReleaseOnTheControlPanelEndsTheVolumeSlidersNoMenuRequest) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&SoundSwitchOn, L""));
  ASSERT_TRUE(BringToFront(main_));
  const HWND slider = Find(L"skin.slider").Handle;
  ASSERT_NE(slider, nullptr);
  const POINT spot = PanelSpot();
  ASSERT_GE(spot.x, 0) << "no free spot on the control panels";
  // A window of the test's own, beside the player, where the button comes up.
  const RECT wr = WindowRect(main_);
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int otherX = wr.right + 20 + 120 < screenW ? wr.right + 20 : std::max<int>(0, wr.left - 140);
  const HWND other = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"",
                                     WS_POPUP | WS_VISIBLE | SS_NOTIFY, otherX, wr.top + 20, 120, 120, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_FALSE(wr.left < otherX + 120 && otherX < wr.right) << "no room beside the player";
  // The player's window thread holds the mouse for the pressed slider.
  const DWORD thread = GetWindowThreadProcessId(main_, nullptr);
  auto captured = [&] {
    GUITHREADINFO gi{};
    gi.cbSize = sizeof(gi);
    return GetGUIThreadInfo(thread, &gi) ? gi.hwndCapture : nullptr;
  };
  ButtonDown(Center(slider), Button::Right);
  ASSERT_TRUE(WaitUntil([&] { return captured() == slider; }, 15000)) << "the slider did not take the press";
  SendMessageW(slider, WM_CANCELMODE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return captured() == nullptr; }, 15000)) << "the slider kept the mouse";
  ButtonUp(POINT{otherX + 60, wr.top + 80}, Button::Right);
  bool upThere = false;
  WaitUntil([&] {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      upThere = upThere || (m.message == WM_RBUTTONUP && m.hwnd == other);
      DispatchMessageW(&m);
    }
    return upThere;
  }, 5000);
  DestroyWindow(other);
  ASSERT_TRUE(upThere) << "the button did not come up over the other window";
  ASSERT_TRUE(BringToFront(main_));
  ClickButton(spot, Button::Left);
  ClickButton(spot, Button::Right);
  EXPECT_TRUE(WaitUntil([&] { return MenuOpen(); }, 10000)) << "the panel's right click opened no menu: "
                                                              << Narrow(State());
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
}

// A skin whose check mark lies outside its picture: the menus open all the
// same, with their checked items, their choices work, and the log names the
// pictures that failed.
TEST_F(ContextMenu, ACheckMarkTheSkinCannotGiveLeavesTheMenusWorking) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
    Quiet(p);
    p.WriteString(L"FrontEnd.Skin", L"BrokenCheck");
    p.WriteString(L"Nastr.Skin.SkinV", L"BrokenCheck");  // and while a video plays
  }));
  namespace fs = std::filesystem;
  const fs::path skin = fs::path(session_->Folder().File(L"Skins\\BrokenCheck"));
  fs::create_directories(skin);
  for (const auto& f : fs::directory_iterator(fs::path(KQ_SKIN_ART_DIR) / "rurez"))
    fs::copy_file(f.path(), skin / f.path().filename(), fs::copy_options::overwrite_existing);
  std::string xml = ReadBytes((skin / "interface.xml").wstring());
  const std::string mark = R"(<AREA id="Checked" pos="0,22" size="16,16"/>)";
  const size_t at = xml.find(mark);
  ASSERT_NE(at, std::string::npos) << "the built-in skin's check mark moved";
  xml.replace(at, mark.size(), R"(<AREA id="Checked" pos="900,900" size="16,16"/>)");
  std::ofstream(skin / "interface.xml", std::ios::binary) << xml;
  ASSERT_NO_FATAL_FAILURE(Launch(kMedia + L"long-5min.mkv\r\n>N Clip A\r\n\r\n"));
  ASSERT_TRUE(session_->WaitForLog(L"SkinName: BrokenCheck"));
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(PlayUntilPlaying());
  WaitForStillWindow();
  auto topmost = [&] { return (GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost());
  // The on-top button's list: command items, the current mode checked.
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.StayOnTop").Handle)) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"As the on-top button says"), std::wstring::npos) << Narrow(State());
  EXPECT_TRUE(session_->WaitForLog(L"TFullPopupMenu.AddItem: Failed BMP Get", 10000))
      << Narrow(session_->Log().substr(session_->Log().size() > 6000 ? session_->Log().size() - 6000 : 0));
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), Shots() + L"menu-broken-check-ontop.png"));
  ASSERT_TRUE(Choose(L"Always on top")) << Narrow(State());
  EXPECT_TRUE(WaitUntil(topmost, 15000)) << "the choice did not act";
  // The checked item's picture failed once, not at every repaint.
  EXPECT_EQ(Count(session_->Log(), L"TFullPopupMenu.AddItem: Failed BMP Get"), 1u);
  // The minimize button's list: items of a special menu (the window in
  // front again once the first menu has gone).
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(OpenOnWindow(Find(L"skin.App.Minimize").Handle)) << Narrow(State());
  EXPECT_NE(Field(L"menuchecked").find(L"1. Volume"), std::wstring::npos) << Narrow(State());
  EXPECT_TRUE(session_->WaitForLog(L"TFullPopupMenu.AddItemAll: Failed at BMP Get", 10000));
  Sleep(300);
  EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), Shots() + L"menu-broken-check-modes.png"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }, 15000));
}

}  // namespace
}  // namespace kq::test
