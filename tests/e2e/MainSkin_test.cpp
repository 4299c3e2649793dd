// The real player in its built-in skin: the skin's colours on screen in the
// caption and the control panel, the skinned play button clicked with real
// input starting a clip, and a real drag on the seek bar seeking.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/ZipBuilder_test.h"
#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr COLORREF kGround = RGB(0x1A, 0x1D, 0x23), kRim = RGB(0x34, 0x3A, 0x46), kAccent = RGB(0x3D, 0x8B, 0xFD);

class MainSkin : public PlayerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartPlayer(+[](CXMLPrefs& p) {
      p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
      p.WriteBool(L"FrontEnd.Mute", true);
    }, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n"));
    ASSERT_TRUE(BringToFront(main_));
    ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Handle != nullptr; }));
  }
  static POINT At(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
};

TEST_F(MainSkin, BuiltInSkinShowsInTheCaptionControlPanelAndBorder) {
  const HWND caption = Find(L"KQCaption").Handle, panel = Find(L"pnControl").Handle;
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(session_->Log().find(L"SkinName: <KQRurez>") != std::wstring::npos);
  // The pack is built by a builder made for it.
  const size_t built = session_->Log().find(L"Create OptiBuilder");
  EXPECT_LT(built, session_->Log().find(L"SkinName: <KQRurez>"));
  // The panels take the parts' heights.
  EXPECT_EQ(Find(L"KQCaption").Bounds.bottom - Find(L"KQCaption").Bounds.top, 27);
  EXPECT_EQ(Find(L"pnControl").Bounds.bottom - Find(L"pnControl").Bounds.top, 72);
  const POINT captionGap = At(caption, 24, 12), panelGap = At(panel, 200, 35);
  const RECT wr = WindowRect(main_);
  const POINT rim{wr.left + 1, wr.top + 200};
  EXPECT_TRUE(WaitUntil([&] {
    return ScreenPixel(captionGap) == kGround && ScreenPixel(panelGap) == kGround && ScreenPixel(rim) == kRim;
  })) << std::hex << ScreenPixel(captionGap) << " " << ScreenPixel(panelGap) << " " << ScreenPixel(rim);
  const POINT play = At(Find(L"skin.App.SuperPlay").Handle, 8, 16);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(play) == kAccent; })) << std::hex << ScreenPixel(play);
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-skinned.png"));
}

// Nothing playing: the video panel shows the skin's idle colour ("Color.OSD"
// row 4, the accent in the built-in pack) around the logo, not black.
TEST_F(MainSkin, IdleVideoPanelShowsTheSkinsIdleColour) {
  const ControlInfo video = Find(L"pnVideo");
  ASSERT_NE(video.Handle, nullptr);
  const int w = video.Bounds.right - video.Bounds.left, h = video.Bounds.bottom - video.Bounds.top;
  ASSERT_GT(w, 40);
  ASSERT_GT(h, 40);
  // The corners and the middle of the edges lie outside the centred logo.
  const POINT spots[] = {At(video.Handle, 4, 4), At(video.Handle, w - 5, 4), At(video.Handle, 4, h - 5),
                         At(video.Handle, w - 5, h - 5), At(video.Handle, w / 2, 4)};
  for (const POINT& p : spots)
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(p) == kAccent; })) << std::hex << ScreenPixel(p);
  // The caption's title is the caption bar's line: idle, the product and
  // its version (then the log file's name while logging).
  const std::wstring idleTitle = L"text= " + PlayerTitle() + L" ";
  EXPECT_TRUE(WaitUntil([&] { return Find(L"skin.text.{TITLE}").Line.find(idleTitle) != std::wstring::npos; }))
      << Narrow(Find(L"skin.text.{TITLE}").Line);
  SaveWindowPng(main_, BuildFolder() + L"kq-idle-builtin.png");
}

TEST_F(MainSkin, ClickOnPlayStartsTheClipAndADragOnTheSeekBarSeeks) {
  const HWND play = Find(L"skin.App.SuperPlay").Handle;
  ASSERT_NE(play, nullptr);
  MoveMouse(Center(play));
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.App.SuperPlay").Has(L"hovered"); }));
  Click(Center(play));
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile")) << "the click did not open the clip";
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv"))) << Narrow(Caption(main_));
  // The caption part's title follows the caption bar's line: the file's
  // name alone (one entry: no list place), not the taskbar's title.
  const std::wstring titleText = L"text= long-a.mkv ";
  EXPECT_TRUE(
      WaitUntil([&] { return Find(L"skin.text.{TITLE}").Line.find(titleText) != std::wstring::npos; }))
      << Narrow(Find(L"skin.text.{TITLE}").Line);
  // The bar learns the clip's length (30 s) and runs with it.
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.seeker").Number(L"max") >= 29000; }, 10000))
      << Narrow(Find(L"skin.seeker").Line);
  ASSERT_LT(Find(L"skin.seeker").Number(L"pos"), 8000);

  const ControlInfo seeker = Find(L"skin.seeker");
  const int w = seeker.Bounds.right - seeker.Bounds.left;
  ASSERT_GT(w, 100);
  const long long dur = Find(L"skin.seeker").Number(L"max");
  Drag(At(seeker.Handle, 60, 12), At(seeker.Handle, w * 2 / 3, 12));
  const long long want = (w * 2 / 3 - 12) * dur / (w - 24);
  EXPECT_TRUE(WaitUntil([&] {
    const long long pos = Find(L"skin.seeker").Number(L"pos");
    return pos >= want - 300 && pos < want + 4000;
  }, 10000)) << Narrow(Find(L"skin.seeker").Line) << " want " << want;
  // The position text follows the player.
  auto posText = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"{POS}") != std::wstring::npos) return c.Line;
    return std::wstring();
  };
  EXPECT_TRUE(WaitUntil([&] {
    const std::wstring line = posText();
    return line.find(L"text= 0:00:2") != std::wstring::npos || line.find(L"text= 0:00:1") != std::wstring::npos;
  })) << Narrow(posText());
  SaveWindowPng(main_, BuildFolder() + L"kq-skinned-playing.png");
}

// A quick second press comes as a double click; the button shows it pressed
// all the same.
TEST_F(MainSkin, QuickSecondPressShowsTheButtonPressed) {
  const HWND play = Find(L"skin.App.SuperPlay").Handle;
  ASSERT_NE(play, nullptr);
  const POINT at = Center(play);
  MoveMouse(at);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.App.SuperPlay").Has(L"hovered"); }));
  ClickButton(at, Button::Left);
  ButtonDown(at, Button::Left);
  const bool pressed = WaitUntil([&] { return Find(L"skin.App.SuperPlay").Has(L"pressed"); });
  ButtonUp(at, Button::Left);
  EXPECT_TRUE(pressed) << Narrow(Find(L"skin.App.SuperPlay").Line);
  EXPECT_TRUE(WaitUntil([&] { return !Find(L"skin.App.SuperPlay").Has(L"pressed"); }))
      << Narrow(Find(L"skin.App.SuperPlay").Line);
}

// The skin's previous and next buttons keep their look at the list's ends
// (a command model is always enabled) and do nothing there: the first
// entry is not reopened by previous, the last not by next.
class SkinListButtons : public PlayerTest {};

TEST_F(SkinListButtons, PreviousAtTheFirstAndNextAtTheLastEntryDoNothing) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.CheckDFStart", false);
    p.WriteInteger(L"OnOpen.SearchForNewFiles", 0);  // else the folder's file before the first comes in
  }, kMedia + L"long-a.mkv\r\n>N Clip A\r\n" + kMedia + L"long-b.mkv\r\n>N Clip B\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  const HWND prev = Find(L"skin.PlayList.Prev").Handle, next = Find(L"skin.PlayList.Next").Handle;
  ASSERT_NE(prev, nullptr);
  ASSERT_NE(next, nullptr);
  auto opens = [&] {
    std::wstring list;
    for (const std::wstring& l : LogLines(session_->Folder().File(L"KQ.log")))
      if (l.rfind(L"+TPlayer.PlayFile(", 0) == 0) list += l.find(L"long-b") != std::wstring::npos ? L"b" : L"a";
    return list;
  };
  auto title = [&] { return Find(L"skin.text.{TITLE}").Line; };
  auto press = [&](HWND button) {
    ASSERT_TRUE(BringToFront(main_));
    Click(Center(button));
  };
  // A button's picture with the mouse away from it.
  auto face = [&](HWND button, const wchar_t* name) {
    ParkMouseOffMenus(session_->ProcessId());
    EXPECT_TRUE(WaitUntil([&] { return !Find(name).Has(L"hovered"); })) << Narrow(Find(name).Line);
    return GrabScreen(WindowRect(button)).Pixels;
  };
  const auto prevAtFirst = face(prev, L"skin.PlayList.Prev"), nextAtFirst = face(next, L"skin.PlayList.Next");
  ASSERT_FALSE(prevAtFirst.empty());
  // At the first entry: previous does nothing; next then opens the second.
  ASSERT_NO_FATAL_FAILURE(press(prev));
  ASSERT_NO_FATAL_FAILURE(press(next));
  EXPECT_TRUE(WaitUntil([&] { return title().find(L"long-b.mkv") != std::wstring::npos && PlayState() == 1; }, 20000))
      << Narrow(title());
  // At the last: next does nothing; previous then opens the first again.
  ASSERT_TRUE(WaitUntil([&] { return Count(session_->Log(), L"-TPlayList.PlayEntry") >= 2; }, 20000));
  // Each looks at its end as it looks where it can move.
  EXPECT_TRUE(WaitUntil([&] { return face(next, L"skin.PlayList.Next") == nextAtFirst; })) << "next greyed";
  EXPECT_TRUE(WaitUntil([&] { return face(prev, L"skin.PlayList.Prev") == prevAtFirst; })) << "previous changed";
  ASSERT_NO_FATAL_FAILURE(press(next));
  ASSERT_NO_FATAL_FAILURE(press(prev));
  EXPECT_TRUE(WaitUntil([&] { return title().find(L"long-a.mkv") != std::wstring::npos && PlayState() == 1; }, 20000))
      << Narrow(title());
  // Clicks reach the window in order: the idle ones came before these opens.
  EXPECT_EQ(Narrow(opens()), "aba");
  SaveWindowPng(main_, BuildFolder() + L"kq-skin-list-buttons.png");
}

// "FrontEnd.Skin" names a pack in "Skins": the shipped audio skin loads;
// a damaged pack, a missing one and a name leaving the folder fall back to
// the built-in skin, which the name with blanks around it also means. A pack
// that exists but fails keeps its name; the built-in parts stand in for it.
TEST(MainSkinPacks, NamedPackLoadsAndUnusableOnesFallBackToTheBuiltInSkin) {
  EnableTestHooks();
  static std::wstring name;
  const struct {
    const wchar_t* skin;
    const wchar_t* logLine;  // what the loader says about it
    const wchar_t* skinName;
    COLORREF playFace;
  } cases[] = {
      {L"Rurez Audio.kqs", nullptr, L"SkinName: Rurez Audio.kqs", RGB(0x1F, 0xB8, 0xA6)},
      {L"Broken.kqs", L"Failed on loading skin, using DEFNEWSKIN", L"SkinName: Broken.kqs", kAccent},
      {L"Missing.kqs", L"Skin NOT exists", L"SkinName: <KQRurez>", kAccent},
      {L"..\\KQ.exe", nullptr, L"SkinName: <KQRurez>", kAccent},
      // The defaults' spelling, blanks around the name.
      {L" <KQRurez> ", L"+LoadSkin: <KQRurez>", L"SkinName: <KQRurez>", kAccent},
      // A folder pack without the playlist part.
      {L"NoList", L"Failed on loading skin (cannot build PListPanel control), using DEFNEWSKIN",
       L"SkinName: NoList", kAccent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.skin));
    name = c.skin;
    Session s(+[](CXMLPrefs& p) { p.WriteString(L"FrontEnd.Skin", name); });
    CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                          s.Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
    s.Folder().WriteFile(L"Skins\\Broken.kqs", std::string("PK\x03\x04 damaged", 12));
    CreateDirectoryW(s.Folder().File(L"Skins\\NoList").c_str(), nullptr);
    s.Folder().WriteFile(L"Skins\\NoList\\interface.xml",
                         "<SKIN><CTLDEF id=\"WndBorder\" type=\"Panel\"/><CTLDEF id=\"Caption\" type=\"Panel\" "
                         "size=\"400,20\"/><CTLDEF id=\"CtlPanel\" type=\"Panel\" size=\"400,50\"/></SKIN>");
    const HWND main = s.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
    const std::wstring log = s.Log();
    EXPECT_NE(log.find(c.skinName), std::wstring::npos);
    if (c.logLine) {
      EXPECT_NE(log.find(c.logLine), std::wstring::npos) << Narrow(c.logLine);
    }
    ASSERT_TRUE(BringToFront(main));
    HWND play = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      const FormState f = DescribeForm(main);
      const ControlInfo* b = f.Find(L"skin.App.SuperPlay");
      return (play = b ? b->Handle : nullptr) != nullptr;
    }));
    POINT at{8, 16};
    ClientToScreen(play, &at);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(at) == c.playFace; })) << std::hex << ScreenPixel(at);
    // The caption is dressed too.
    const FormState f = DescribeForm(main);
    ASSERT_NE(f.Find(L"KQCaption"), nullptr);
    POINT gap{24, 12};
    ClientToScreen(f.Find(L"KQCaption")->Handle, &gap);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(gap) == kGround; })) << std::hex << ScreenPixel(gap);
    if (c.playFace != kAccent) SaveWindowPng(main, BuildFolder() + L"kq-skinned-audio.png");
    EXPECT_TRUE(s.Exit());
  }
}

// The window's border is the pack's picture; a pack whose border part has
// none leaves the margin in the window's own colour rather than keeping the
// last pack's picture.
TEST(MainSkinPacks, APackWithoutABorderPictureKeepsNoneOfTheLastOnes) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) { p.WriteString(L"FrontEnd.Skin", L"<KQRurez>"); });
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  s.Folder().WriteFile(
      L"Skins\\Bare.kqs",
      StoredZip()
          .Add("interface.xml",
               "<SKIN><CTLDEF id=\"WndBorder\" type=\"Panel\" border_size=\"5,3,5,5\"/><CTLDEF id=\"Caption\" "
               "type=\"Panel\" size=\"400,20\"/><CTLDEF id=\"CtlPanel\" type=\"Panel\" size=\"400,50\"/><CTLDEF "
               "id=\"PListPanel\" type=\"Panel\" size=\"300,30\"/></SKIN>")
          .Bytes());
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));
  const RECT wr = WindowRect(main);
  const POINT rim{wr.left + 1, wr.top + 200};
  ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(rim) == kRim; })) << std::hex << ScreenPixel(rim);
  const std::wstring cmd = L"/SKIN=Bare.kqs";
  COPYDATASTRUCT cds{0, static_cast<DWORD>((cmd.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
  SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Bare.kqs"));
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(rim) == RGB(51, 102, 153); })) << std::hex << ScreenPixel(rim);
  EXPECT_TRUE(s.Exit());
}

// A border picture's lime is the clear colour: where the picture is lime the
// margin shows black, elsewhere the picture's own colour.
TEST(MainSkinPacks, LimeInTheBorderPictureShowsAsBlack) {
  constexpr COLORREF kFace = RGB(200, 40, 120);
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) { p.WriteString(L"FrontEnd.Skin", L"Limed.kqs"); });
  // 30 x 120, 24 bits, bottom-up: the left five columns lime, the rest the face.
  const int w = 30, h = 120, stride = (w * 3 + 3) & ~3;
  std::string px(size_t(stride) * h, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = x < 5 ? RGB(0, 255, 0) : kFace;
      char* p = &px[size_t(y) * stride + size_t(x) * 3];
      p[0] = char(GetBValue(c));
      p[1] = char(GetGValue(c));
      p[2] = char(GetRValue(c));
    }
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(ih);
  fh.bfSize = fh.bfOffBits + DWORD(px.size());
  ih.biSize = sizeof(ih);
  ih.biWidth = w;
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  ih.biSizeImage = DWORD(px.size());
  const std::string bmp = std::string(reinterpret_cast<const char*>(&fh), sizeof(fh)) +
                          std::string(reinterpret_cast<const char*>(&ih), sizeof(ih)) + px;
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  s.Folder().WriteFile(
      L"Skins\\Limed.kqs",
      StoredZip()
          .Add("interface.xml",
               "<SKIN><IMAGE id=\"B\" file=\"b.bmp\"><AREA id=\"brd\" pos=\"0,0\" size=\"30,120\"/></IMAGE>"
               "<CTLDEF id=\"WndBorder\" type=\"Panel\" bg=\"B.brd\" border_size=\"5,3,5,5\" bgsplit_lt=\"5,5\" "
               "bgsplit_rb=\"5,5\"/><CTLDEF id=\"Caption\" type=\"Panel\" size=\"400,20\"/><CTLDEF id=\"CtlPanel\" "
               "type=\"Panel\" size=\"400,50\"/><CTLDEF id=\"PListPanel\" type=\"Panel\" size=\"300,30\"/></SKIN>")
          .Add("b.bmp", bmp)
          .Bytes());
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Limed.kqs"));
  ASSERT_TRUE(BringToFront(main));
  const RECT wr = WindowRect(main);
  const POINT left{wr.left + 1, wr.top + 200}, top{wr.left + 200, wr.top + 1};
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(top) == kFace; })) << std::hex << ScreenPixel(top);
  EXPECT_EQ(ScreenPixel(left), RGB(0, 0, 0)) << std::hex << ScreenPixel(left);
  SaveWindowPng(main, BuildFolder() + L"kq-border-lime.png");
  EXPECT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
