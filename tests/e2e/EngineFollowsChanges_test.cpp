// What changes while a clip plays reaches the playing clip, not only the next
// one: the seek bar's middle click in preview mode 3 reopens the clip with the
// renderer's configuration written anew, the VSync command reaches the
// renderer at once, the seek text takes the total time switched on in the
// settings window at once, and the rotate command turns the picture from
// the angle it shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "e2e/PlayerSession.h"
#include "support/PlayerWindows.h"
#include "support/SettingsWindow.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

constexpr int kPlay = 100, kSeekForward = 152;

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// A System value of the renderer's configuration: from "KQ-Renderer.ini"
// beside KQ.xml when the player wrote one, else the registry.
std::wstring RendererSystemValue(const std::wstring& folder, const wchar_t* name) {
  const std::wstring ini = folder + L"KQ-Renderer.ini";
  if (GetFileAttributesW(ini.c_str()) != INVALID_FILE_ATTRIBUTES) {
    wchar_t buf[64]{};
    GetPrivateProfileStringW(L"System", name, L"<none>", buf, 64, ini.c_str());
    return buf;
  }
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\KQ-Renderer\\System", name, RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS)
    return L"<none>";
  return std::to_wstring(value);
}

// The renderer's shown text over the picture that holds `part`; empty when none.
std::wstring TextOverPicture(HWND main, const std::wstring& part) {
  struct Search {
    const std::wstring* part;
    std::wstring found;
  } search{&part, {}};
  EnumChildWindows(
      main,
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        if (WindowClass(h) != L"KQRendererText" || !IsWindowVisible(h)) return TRUE;
        const std::wstring text = WindowText(h);
        if (text.find(*s->part) == std::wstring::npos) return TRUE;
        s->found = text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The renderer's picture window inside the video panel (not its text or battery boxes); null when none.
HWND PictureWindow(HWND main) {
  const FormState form = DescribeForm(main);
  const ControlInfo* panel = form.Find(L"pnVideo");
  return panel ? RendererPictureWindow(panel->Handle) : nullptr;
}

// A quarter turn fits the 4:3 picture upright into its frame, black beside
// it: the picture's left edge is black only while it lies on its side.
bool OnItsSide(HWND main) {
  HWND picture = PictureWindow(main);
  if (!picture) return false;
  const RECT r = WindowRect(picture);
  return ScreenPixel({r.left + (r.right - r.left) / 20, (r.top + r.bottom) / 2}) == RGB(0, 0, 0);
}

// How many times the player opened a file so far.
size_t Opened(Session& s) { return Count(s.Log(), L"-TPlayer.PlayFile"); }

// The player started on long-a.mkv and playing it: its window, or null.
HWND StartPlayingTheLongClip(Session& s) {
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-a.mkv\r\n\r\n");
  HWND main = s.Start();
  if (!main) return nullptr;
  s.Post(kPlay);
  return WaitUntil([&] { return Opened(s) == 1u; }, 30000) ? main : nullptr;
}

class EngineFollowsChanges : public SettingsWindowTest {};

// Each rotate step turns the picture a quarter from where it is now: after a
// turned file another file starts upright and one step lays it on its side
// (not upside down); a settings pass does not send the next step back to
// the first quarter.
TEST_F(EngineFollowsChanges, RotateStepsFromThePicturesAngleAfterAnotherFileAndASettingsPass) {
  constexpr int kStop = 103, kNext = 254, kRotate = 346;
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"OSD.Enabled", true);
    p.WriteBool(L"OSD.WithVideo", true);
  });
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-a.mkv\r\n" + KQ_TEST_MEDIA_DIR + L"long-b.mkv\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  s.Post(kPlay);
  ASSERT_TRUE(WaitUntil([&] { return Opened(s) == 1u && PictureWindow(main); }, 30000));
  ASSERT_TRUE(BringToFront(main));
  auto rotate = [&](const std::wstring& shown) {
    ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kRotate, 0));
    std::wstring seen;
    EXPECT_TRUE(WaitUntil([&] {
      const std::wstring text = TextOverPicture(main, L"Z=");
      if (!text.empty()) seen = text;
      return text == shown;
    }, 15000)) << Narrow(seen) << " instead of " << Narrow(shown);
  };
  rotate(L"X=0 Y=0 Z=-90");
  EXPECT_TRUE(WaitUntil([&] { return OnItsSide(main); }, 10000)) << "the first clip was not turned";

  const size_t stops = Count(s.Log(), L"-TfrMain.Stop");
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kStop, 0));
  ASSERT_TRUE(WaitUntil([&] { return Count(s.Log(), L"-TfrMain.Stop") > stops; })) << "not stopped";
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kNext, 0));
  ASSERT_TRUE(WaitUntil([&] { return Opened(s) == 2u && PictureWindow(main); }, 30000)) << "no second clip";
  ASSERT_TRUE(BringToFront(main));
  EXPECT_TRUE(WaitUntil([&] { return !OnItsSide(main); }, 10000)) << "the second clip did not start upright";
  rotate(L"X=0 Y=0 Z=-90");
  EXPECT_TRUE(WaitUntil([&] { return OnItsSide(main); }, 10000)) << "one step did not lay the clip on its side";
  Shot(main, L"engine-follows-rotated-second-clip.png");

  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(BringToFront(main));
  rotate(L"X=0 Y=0 Z=-180");
  EXPECT_TRUE(WaitUntil([&] { return !OnItsSide(main); }, 10000)) << "upside down fills the frame again";
  EXPECT_EQ(Opened(s), 2u) << "a clip was opened again";
  ASSERT_TRUE(s.Exit());
}

TEST_F(EngineFollowsChanges, AMiddleClickOnTheSeekBarReopensWithThePreviewSwitchWritten) {
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"Mouse.Preview.Enabled", L"3");
    p.WriteBool(L"Mouse.Preview.OnOff", false);
  });
  HWND main = StartPlayingTheLongClip(s);
  ASSERT_NE(main, nullptr);
  auto opened = [&] { return Opened(s); };
  const std::wstring folder = s.Folder().File(L"");
  EXPECT_EQ(RendererSystemValue(folder, L"AllowPreview"), L"0") << "written for the first opening";
  const size_t mark = s.Log().size();
  const FormState form = DescribeForm(main);
  const ControlInfo* seeker = form.Find(L"skin.seeker");
  ASSERT_NE(seeker, nullptr);
  ASSERT_TRUE(BringToFront(main));
  const RECT bar = WindowRect(seeker->Handle);
  const POINT at{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
  MoveMouse(at);
  ClickButton(at, Button::Middle);
  ASSERT_TRUE(WaitUntil([&] { return opened() == 2u; }, 30000)) << "the clip was not reopened";
  const std::wstring reopen = s.Log().substr(mark);
  EXPECT_EQ(Count(reopen, L"+CKQPLayerVideo.InitSetupParams"), 1u) << "the reopen did not write the configuration";
  EXPECT_EQ(Count(reopen, L"Use Cache for InitSetupParams"), 0u);
  EXPECT_EQ(RendererSystemValue(folder, L"AllowPreview"), L"1");
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Mouse.Preview.OnOff"), L"1");
}

// With the seek preview off the renderer still gets the preview's panel at
// an opening: the window is made, and stays hidden.
TEST_F(EngineFollowsChanges, AnOpeningMakesTheHiddenPreviewWindowWithThePreviewOff) {
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteString(L"Mouse.Preview.Enabled", L"0");
  });
  HWND main = StartPlayingTheLongClip(s);
  ASSERT_NE(main, nullptr);
  HWND preview = FindWindowW(L"KQPreview", nullptr);
  ASSERT_NE(preview, nullptr) << "no preview window";
  DWORD owner = 0;
  GetWindowThreadProcessId(preview, &owner);
  EXPECT_EQ(owner, s.ProcessId());
  EXPECT_FALSE(IsWindowVisible(preview));
  ASSERT_TRUE(s.Exit());
}

// A session end that is called off stops the engine directly and quits:
// the clip is stopped once, as nothing is loaded after that stop.
TEST_F(EngineFollowsChanges, AnEngineStopLeavesNothingLoadedForTheExitToStopAgain) {
  Session s([](CXMLPrefs& p) { p.WriteBool(L"FrontEnd.Mute", true); });
  HWND main = StartPlayingTheLongClip(s);
  ASSERT_NE(main, nullptr);
  const size_t mark = s.Log().size();
  ASSERT_TRUE(PostMessageW(main, WM_ENDSESSION, FALSE, 0));
  ASSERT_TRUE(s.WaitForExit());
  const std::wstring log = s.Log();
  ASSERT_GE(log.size(), mark);
  const std::wstring tail = log.substr(mark);
  EXPECT_EQ(Count(tail, L"+CKQPlayerVideo.StopMedia"), 1u) << Narrow(tail);
  EXPECT_NE(tail.find(L"=== Application gonna to shutdown"), std::wstring::npos);
}

TEST_F(EngineFollowsChanges, TheSeekTextShowsTheTotalTimeAsSoonAsTheSettingsSayItWithoutAReopen) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 9);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"OSD.Enabled", true);
    p.WriteBool(L"OSD.WithVideo", true);
    p.WriteBool(L"OSD.ShowTotalTime", false);
  });
  HWND main = StartPlayingTheLongClip(s);
  ASSERT_NE(main, nullptr);
  auto opened = [&] { return Opened(s); };
  s.Post(kSeekForward);
  std::wstring text;
  ASSERT_TRUE(WaitUntil([&] { return !(text = TextOverPicture(main, L"Seek: ")).empty(); }, 15000));
  EXPECT_EQ(text.find(L" / "), std::wstring::npos) << Narrow(text);
  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  HWND total = Item(config, L"cbShowTotalTime");
  ASSERT_NE(total, nullptr);
  ASSERT_TRUE(IsWindowVisible(total)) << Narrow(Line(config, L"cbShowTotalTime"));
  ClickWindow(total);
  ASSERT_TRUE(WaitUntil([&] { return Checked(total); }, 15000)) << Shot(config, L"engine-follows-osd-page.png");
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  s.Post(kSeekForward);
  EXPECT_TRUE(WaitUntil([&] { return TextOverPicture(main, L"Seek: ").find(L" / ") != std::wstring::npos; }, 15000))
      << Narrow(TextOverPicture(main, L"Seek: "));
  EXPECT_EQ(opened(), 1u) << "the clip was opened again";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"OSD.ShowTotalTime"), L"1");
}


TEST_F(EngineFollowsChanges, TheVSyncCommandReachesThePlayingClipsRenderer) {
  constexpr int kStats = 333, kVSync = 334;
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Video.Renderer.VSync.Enabled", false);
  });
  HWND main = StartPlayingTheLongClip(s);
  ASSERT_NE(main, nullptr);
  auto opened = [&] { return Opened(s); };
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kStats, 0));
  EXPECT_TRUE(WaitUntil([&] { return !TextOverPicture(main, L"VSync off").empty(); }, 15000))
      << Narrow(TextOverPicture(main, L"Renderer"));
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, kVSync, 0));
  EXPECT_TRUE(WaitUntil([&] { return !TextOverPicture(main, L"VSync on").empty(); }, 15000))
      << Narrow(TextOverPicture(main, L"Renderer"));
  EXPECT_EQ(opened(), 1u) << "the clip was opened again";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Video.Renderer.VSync.Enabled"), L"1");
}

}  // namespace
}  // namespace kq::test
