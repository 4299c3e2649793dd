// The picture dialogs in the running player, as a user drives them: Shift+V
// opens the video properties, whose brightness bar brightens the picture
// (kept for the clip and applied again when it is reopened) and whose zoom
// bar enlarges it until "100%" restores it; Shift+6 opens the custom ratio,
// where 2:1 puts bars in the picture and is kept in the settings. The
// hardware colour switch and the shaders reach the next opening.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/PlayerWindows.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kPlay = 102, kStop = 103;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
int Lightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

std::filesystem::path Shots() {
  const std::filesystem::path shots = std::filesystem::path(BuildFolder()) / ".." / ".." / "shots";
  std::filesystem::create_directories(shots);
  return shots;
}

class PictureDialogs : public PlayerTest {
 protected:
  void StartPlaying() {
    MakeSession(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
      p.WriteBool(L"OnOpen.ApplySettings", true);
      p.WriteBool(L"Playlist.Repeat", false);
    });
    Launch(kMedia + L"long-5min.mkv\r\n\r\n");
    ASSERT_TRUE(PlayUntilPlaying());
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
    panel_ = Find(L"pnVideo").Handle;
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return RendererPictureWindow(panel_) != nullptr; }, 20000));
    ASSERT_TRUE(BringToFront(main_));
  }
  DWORD ProcessId() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(main_, &pid);
    return pid;
  }
  HWND Dialog(const wchar_t* cls) {
    HWND w = nullptr;
    WaitUntil([&] {
      const auto all = ProcessWindows(ProcessId(), cls);
      for (HWND h : all)
        if (IsWindowVisible(h)) w = h;
      return w != nullptr;
    }, 20000);
    return w;
  }
  HWND Control(HWND form, const wchar_t* name) {
    const FormState s = DescribeForm(form);
    const ControlInfo* c = s.Find(name);
    return c ? c->Handle : nullptr;
  }
  COLORREF PictureMiddle() const { return ScreenPixel(Center(RendererPictureWindow(panel_))); }
  RECT Picture() const { return WindowRect(RendererPictureWindow(panel_)); }
  void Shot(HWND w, const char* name) {
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(200);
    EXPECT_TRUE(SaveWindowPng(w, (Shots() / name).wstring()));
  }
  // A track bar focused by a click, sent to its lowest position with Home,
  // then moved by pages with Page Down.
  void MoveBar(HWND bar, int pages) {
    ASSERT_NE(bar, nullptr);
    Click(Center(bar));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(bar) == bar; }, 15000));
    PressKey(VK_HOME);
    for (int i = 0; i < pages; ++i) PressKey(VK_NEXT);
  }

  HWND panel_ = nullptr;
};

TEST_F(PictureDialogs, VideoPropertiesBrightenAndZoomThePictureAndKeepTheBrightnessForTheClip) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  const COLORREF plain = PictureMiddle();
  const RECT unzoomed = Picture();

  PressKey('V', false, false, true);
  HWND props = Dialog(L"TfrVideoProps");
  ASSERT_NE(props, nullptr) << "Shift+V showed no video properties";
  EXPECT_EQ(WindowText(props), L"Picture options");
  {
    const FormState s = DescribeForm(props);
    const ControlInfo* br = s.Find(L"tbBr");
    ASSERT_NE(br, nullptr);
    EXPECT_EQ(br->Number(L"pos"), 0) << "brightness starts neutral";
    EXPECT_EQ(WindowText(Control(props, L"gbBr")), L" Brightness: 50% ");
  }
  Shot(props, "kq-video-props.png");

  // Brightness from the lowest (-100) up by fifteen pages of 10 to 50: the
  // picture's pixels brighten.
  MoveBar(Control(props, L"tbBr"), 15);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(Control(props, L"tbBr"), TBM_GETPOS, 0, 0) == 50; }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return Lightness(PictureMiddle()) > Lightness(plain) + 120; }, 10000))
      << std::hex << plain << " -> " << PictureMiddle();
  EXPECT_EQ(WindowText(Control(props, L"gbBr")), L" Brightness: 75% ");

  // Zoom to 200 % (50 and three pages of 50): the picture grows past the
  // panel; "100%" restores it.
  MoveBar(Control(props, L"tbZx"), 3);
  EXPECT_TRUE(WaitUntil([&] { return Width(Picture()) >= Width(unzoomed) * 19 / 10; }, 10000))
      << Width(unzoomed) << " -> " << Width(Picture());
  EXPECT_EQ(int(SendMessageW(Control(props, L"tbZy"), TBM_GETPOS, 0, 0)), 150) << "the vertical bar follows";
  Shot(props, "kq-video-props-zoomed.png");
  ClickWindow(Control(props, L"btResetZoom"));
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = Picture();
    return EqualRect(&unzoomed, &now) != FALSE;
  }, 10000));

  // Closed with Esc; a stop keeps the brightness for the clip.
  ASSERT_TRUE(BringToFront(props));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(props); }, 10000));
  const size_t stops = Count(session_->Log(), L"-TfrMain.Stop");
  TestCommand(kStop);
  ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"-TfrMain.Stop") > stops; }, 30000));
  EXPECT_TRUE(WaitUntil([&] {
    return ReadBytes(session_->Folder().File(L"ms.xml")).find("BCS=\"50,100,150\"") != std::string::npos;
  }, 10000)) << ReadBytes(session_->Folder().File(L"ms.xml"));

  // Reopened: the clip's brightness is applied again.
  const size_t opens = Count(session_->Log(), L"CKQPlayerVideo.SetVideoBCS(Bri: 50");
  TestCommand(kPlay);
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"CKQPlayerVideo.SetVideoBCS(Bri: 50") > opens; }, 30000));
  ASSERT_TRUE(WaitUntil([&] { return RendererPictureWindow(panel_) != nullptr && PlayState() == 1; }, 20000));
  EXPECT_TRUE(WaitUntil([&] { return Lightness(PictureMiddle()) > Lightness(plain) + 120; }, 10000))
      << std::hex << plain << " -> " << PictureMiddle();
}

TEST_F(PictureDialogs, CustomRatioTwoToOnePutsBarsInThePictureAndIsKept) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  PressKey('6', false, false, true);
  HWND ratio = Dialog(L"TfrmCustomAR");
  ASSERT_NE(ratio, nullptr) << "Shift+6 showed no custom ratio";
  EXPECT_EQ(WindowText(ratio), L"Custom aspect ratio");
  HWND horiz = Control(ratio, L"edtHoriz"), vert = Control(ratio, L"edtVert");
  ASSERT_TRUE(horiz && vert);
  EXPECT_EQ(WindowText(horiz), L"4") << "the 160 x 120 clip's own ratio";
  EXPECT_EQ(WindowText(vert), L"3");
  Shot(ratio, "kq-custom-ratio.png");

  // Letters are dropped; digits typed over the numbers replace them.
  ASSERT_TRUE(ClickIntoField(horiz));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(L"2x");
  ASSERT_TRUE(ClickIntoField(vert));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(L"1");
  EXPECT_TRUE(WaitUntil([&] { return WindowText(horiz) == L"2" && WindowText(vert) == L"1"; }, 15000))
      << Narrow(WindowText(horiz)) << ":" << Narrow(WindowText(vert));
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = Picture();
    return Height(r) > 0 && std::abs(Width(r) - 2 * Height(r)) <= 2;
  }, 10000)) << Width(Picture()) << " x " << Height(Picture());
  Shot(ratio, "kq-custom-ratio-2-1.png");
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(ratio) || !IsWindowVisible(ratio); }, 10000));
  Shot(main_, "kq-custom-ratio-picture.png");
  // Bars above and below the picture inside the panel.
  const RECT panel = WindowRect(panel_), picture = Picture();
  EXPECT_TRUE(picture.top > panel.top || picture.left > panel.left) << "no bars";

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs p;
  ASSERT_TRUE(p.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(p.ReadString(L"Video.AspectRatioCustom"), L"2:1");
}

// The hardware colour switch reaches the renderer: the reopening it makes
// writes the renderer's set-up again instead of taking the kept one. The
// shaders switched on with F3 are used by the next opening as well, not
// only by the playing one.
TEST_F(PictureDialogs, HardwareSwitchAndShadersReachTheNextOpening) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  const std::wstring readSetUp = L"+CKQPLayerVideo.InitSetupParams", shaders = L"UpdateActiveShaders(";
  // The last shader call's line of the log.
  auto lastShaders = [&] {
    const std::wstring log = session_->Log();
    const size_t at = log.rfind(shaders);
    return at == std::wstring::npos ? std::wstring() : log.substr(at, log.find(L'\n', at) - at);
  };
  const size_t reads = Count(session_->Log(), readSetUp);
  ASSERT_EQ(reads, 1u) << "the first opening reads the set-up";

  PressKey('V', false, false, true);
  HWND props = Dialog(L"TfrVideoProps");
  ASSERT_NE(props, nullptr) << "Shift+V showed no video properties";
  ClickWindow(Control(props, L"cbEnableHardwarePreProcessor"));
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), readSetUp) > reads; }, 30000))
      << "the reopening took the kept set-up";
  ASSERT_TRUE(WaitUntil([&] { return RendererPictureWindow(panel_) != nullptr && PlayState() == 1; }, 20000));

  ASSERT_TRUE(BringToFront(props));
  PressKey(VK_F3);
  EXPECT_TRUE(WaitUntil([&] { return lastShaders().find(L", True)") != std::wstring::npos; }, 10000))
      << Narrow(lastShaders());
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(props); }, 10000));

  const size_t calls = Count(session_->Log(), shaders), stops = Count(session_->Log(), L"-TfrMain.Stop");
  TestCommand(kStop);
  ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"-TfrMain.Stop") > stops; }, 30000));
  TestCommand(kPlay);
  EXPECT_TRUE(WaitUntil([&] { return Count(session_->Log(), shaders) > calls; }, 30000))
      << "the next opening left the shaders off";
  EXPECT_NE(lastShaders().find(L", True)"), std::wstring::npos) << Narrow(lastShaders());
}

// Shaders on in the settings, with a name whose file is gone: opening the
// picture options hands the renderer the chain as the window lists it, and
// the settings keep only the shader that exists.
TEST_F(PictureDialogs, OpeningWithShadersOnHandsTheListedChainToTheRenderer) {
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"Shaders.PreResizeEnabled", true);
    p.WriteString(L"Shaders.PreResize.Active", L"gone.psh|sharpen.psh");
  });
  const PortablePlayerFolder& folder = session_->Folder();
  ASSERT_TRUE(CreateDirectoryW(folder.File(L"Shaders").c_str(), nullptr));
  folder.WriteFile(L"Shaders\\sharpen.psh", "// sharpen\r\n");
  folder.WriteFile(L"Shaders\\blur.psh", "// blur\r\n");
  Launch(kMedia + L"long-5min.mkv\r\n\r\n");
  ASSERT_TRUE(PlayUntilPlaying());
  const std::wstring opened = L"UpdateActiveShaders(gone.psh|sharpen.psh, True)";
  ASSERT_TRUE(session_->WaitForLog(opened)) << "the opening sends the stored chain";

  PressKey('V', false, false, true);
  HWND props = Dialog(L"TfrVideoProps");
  ASSERT_NE(props, nullptr) << "Shift+V showed no video properties";
  HWND selected = Control(props, L"lbSelected"), available = Control(props, L"lbAvailable");
  ASSERT_TRUE(selected && available);
  EXPECT_EQ(SendMessageW(selected, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(available, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Control(props, L"cbShaders"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(session_->WaitForLog(L"UpdateActiveShaders(sharpen.psh, True)", 10000))
      << "the window's chain did not reach the renderer";
  Shot(props, "kq-video-props-shaders.png");
  ASSERT_TRUE(BringToFront(props));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(props); }, 10000));

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs p;
  ASSERT_TRUE(p.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(p.ReadString(L"Shaders.PreResize.Active"), L"sharpen.psh");
  EXPECT_TRUE(p.ReadBool(L"Shaders.PreResizeEnabled"));
}

// A laptop on battery at 20 %: the renderer draws the gauge in the corner
// the settings name, in their colours (opaque at 100), the bar in the low
// colour; nothing else of the picture is covered.
TEST_F(PictureDialogs, BatteryGaugeShowsTheChargeInTheChosenCorner) {
  SetEnvironmentVariableW(L"KQ_TEST_BATTERY", L"20");
  MakeSession(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.Repeat", false);
    p.WriteBool(L"Core.Battery.Enabled", true);
    p.WriteInteger(L"Core.Battery.Pos", 1);  // top right
    p.WriteInteger(L"Core.Battery.Trans", 100);
    p.WriteInteger(L"Core.Battery.Colors.Border", 0x00A000);
    p.WriteInteger(L"Core.Battery.Colors.Back", 0x202020);
    p.WriteInteger(L"Core.Battery.Colors.Low", 0x1020F0);
  });
  Launch(kMedia + L"long-5min.mkv\r\n\r\n");
  SetEnvironmentVariableW(L"KQ_TEST_BATTERY", nullptr);
  ASSERT_TRUE(PlayUntilPlaying());
  panel_ = Find(L"pnVideo").Handle;
  ASSERT_NE(panel_, nullptr);
  ASSERT_TRUE(BringToFront(main_));
  // The battery timer looks every 10 s.
  HWND gauge = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    EnumChildWindows(
        panel_,
        [](HWND h, LPARAM data) {
          if (IsWindowVisible(h) && WindowClass(h) == L"KQRendererBattery") *reinterpret_cast<HWND*>(data) = h;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&gauge));
    return gauge != nullptr;
  }, 30000)) << "no battery gauge over the picture";
  const RECT g = WindowRect(gauge), p = WindowRect(panel_);
  EXPECT_EQ(p.right - g.right, 10);
  EXPECT_EQ(g.top - p.top, 10);
  EXPECT_LT(Width(g), Width(p) / 4);
  ASSERT_TRUE(BringToFront(main_));
  // Border at the edge, the ground inside, the low-colour bar a fifth long.
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel({g.left + 1, g.top + Height(g) / 2}) == RGB(0x00, 0xA0, 0x00); }))
      << std::hex << ScreenPixel({g.left + 1, g.top + Height(g) / 2});
  EXPECT_EQ(ScreenPixel({g.left + 5, g.top + Height(g) / 2}), RGB(0xF0, 0x20, 0x10));
  EXPECT_EQ(ScreenPixel({g.left + Width(g) / 2, g.top + Height(g) / 2}), RGB(0x20, 0x20, 0x20))
      << "a bar longer than 20 %";
  Shot(main_, "kq-battery-gauge.png");
}

}  // namespace
}  // namespace kq::test
