// Skins put on the running player: the caption text and the hint window
// take the pack's colours at start and again after a switch by command, and
// a pack that lies only in the folder "Skins.lnk" points at is loaded.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ZipBuilder_test.h"
#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/HintDriver.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kArt = KQ_SKIN_ART_DIR;
// The tinted pack's colour maps; the shipped packs have a light caption
// text on dark hints.
constexpr COLORREF kTintCaption = RGB(255, 160, 0), kTintCaptionInactive = RGB(0, 190, 255);
constexpr COLORREF kTintHintBg = RGB(200, 40, 120), kTintHintLine = RGB(40, 220, 60), kTintHintText = RGB(250, 250, 110);
constexpr COLORREF kShippedCaption = RGB(0xE9, 0xEC, 0xF0), kShippedHintBg = RGB(0x22, 0x26, 0x2E),
                   kShippedHintLine = RGB(0x3A, 0x40, 0x4C);
constexpr COLORREF kAudioPlayFace = RGB(0x1F, 0xB8, 0xA6);
// The tinted pack's playlist map ("Color.PL", 12 rows from 1,18): ground,
// text, playing text, selection, ... last played (row 6), splitter (row 9).
constexpr COLORREF kPlGround = RGB(30, 60, 20), kPlText = RGB(250, 230, 40), kPlPlaying = RGB(255, 0, 255),
                   kPlSelection = RGB(40, 40, 200), kPlLastPlayed = RGB(0, 250, 250), kPlSplitter = RGB(200, 90, 0);
// and its playlist font: 16 points, 10 pixels between the lines.
constexpr int kPlFontSize = 16, kPlLineSpacing = 10;

bool Near(COLORREF a, COLORREF b, int tol) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

// How many of the screen's pixels inside `r` are near `c` (one copy of the
// screen, not a read per pixel).
int CountOnScreen(const RECT& r, COLORREF c, int tol = 8) {
  const ScreenImage img = GrabScreen(r);
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) n += Near(img.At(x, y), c, tol) ? 1 : 0;
  return n;
}

// A 24-bit bottom-up bitmap of w x h in `ground` with single pixels set.
struct Dot {
  int x, y;
  COLORREF c;
};
std::string Bitmap24(int w, int h, COLORREF ground, const std::vector<Dot>& dots) {
  const int stride = (w * 3 + 3) & ~3;
  std::string px(size_t(stride) * h, '\0');
  auto put = [&](int x, int y, COLORREF c) {
    char* p = &px[size_t(h - 1 - y) * stride + size_t(x) * 3];
    p[0] = char(GetBValue(c));
    p[1] = char(GetGValue(c));
    p[2] = char(GetRValue(c));
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(x, y, ground);
  for (const Dot& d : dots) put(d.x, d.y, d.c);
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
  return std::string(reinterpret_cast<const char*>(&fh), sizeof(fh)) +
         std::string(reinterpret_cast<const char*>(&ih), sizeof(ih)) + px;
}

// The built-in pack's loose files as the folder pack "Skins\Tinted", its
// colour maps swapped for a bitmap of the tinted colours.
void MakeTintedPack(PortablePlayerFolder& f) {
  CreateDirectoryW(f.File(L"Skins").c_str(), nullptr);
  CreateDirectoryW(f.File(L"Skins\\Tinted").c_str(), nullptr);
  for (const wchar_t* name : {L"interface.xml", L"logo.png", L"menu.png", L"hint.png", L"Header.png", L"Footer.png",
                              L"Playlist.png"})
    ASSERT_TRUE(CopyFileW((kArt + L"rurez\\" + name).c_str(), f.File(L"Skins\\Tinted\\" + std::wstring(name)).c_str(),
                          FALSE))
        << Narrow(name);
  // A folder pack is offered in the lists only with its info file.
  f.WriteFile(L"Skins\\Tinted\\SkinInfo.txt", std::string("SkinTitle=Tinted\r\nSkinAuthor=Tests\r\nSkinAudio=0\r\n"));
  std::string xml = ReadBytes(f.File(L"Skins\\Tinted\\interface.xml"));
  const std::string from = "file=\"Color.png\"";
  const size_t at = xml.find(from);
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, from.size(), "file=\"Tint.bmp\"");
  const std::string font = "font=\"Segoe UI\" fontsz=\"10\" linespacing=\"6\"";
  const size_t fontAt = xml.find(font);
  ASSERT_NE(fontAt, std::string::npos);
  xml.replace(fontAt, font.size(), "font=\"Tahoma\" fontsz=\"" + std::to_string(kPlFontSize) + "\" linespacing=\"" +
                                       std::to_string(kPlLineSpacing) + "\"");
  f.WriteFile(L"Skins\\Tinted\\interface.xml", xml);
  // The areas as the pack names them: KQCaption at 1,1 and Hint at 141,83.
  f.WriteFile(L"Skins\\Tinted\\Tint.bmp", Bitmap24(160, 110, RGB(0x20, 0x20, 0x20),
                                                   {{1, 1, kTintCaption},
                                                    {1, 2, kTintCaptionInactive},
                                                    {141, 83, kTintHintBg},
                                                    {141, 84, kTintHintLine},
                                                    {141, 85, kTintHintText},
                                                    {1, 18, kPlGround},
                                                    {1, 19, kPlText},
                                                    {1, 20, kPlPlaying},
                                                    {1, 21, kPlSelection},
                                                    {1, 24, kPlLastPlayed},
                                                    {1, 27, kPlSplitter}}));
}

ControlInfo Find(HWND main, const std::wstring& name) {
  const FormState s = DescribeForm(main);
  const ControlInfo* c = s.Find(name);
  return c ? *c : ControlInfo{};
}

// Rests the mouse on the control until its hint shows; null when none came.
HWND HintOver(HWND control) {
  const RECT r = WindowRect(control);
  MoveMouse({r.left - 40, r.top - 40});
  MoveMouse({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  HWND hint = nullptr;
  WaitUntil([&] { return (hint = ShownHint()) != nullptr; }, 10000);
  return hint;
}

void SendCommandLine(HWND main, const std::wstring& cmd) {
  COPYDATASTRUCT cds{0, static_cast<DWORD>((cmd.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
  SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

TEST(SkinSwitch, CaptionAndHintColoursComeFromThePackAndFollowASwitch) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"Tinted");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteString(L"FrontEnd.Hints.Time", L"30");
  });
  MakeTintedPack(s.Folder());
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        s.Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Tinted")) << "the folder pack did not load";
  EXPECT_NE(s.Log().find(L" - Image: Color.Hint found"), std::wstring::npos);
  ASSERT_TRUE(BringToFront(main));

  // The title in the caption is drawn in the pack's active caption colour.
  HWND title = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (title = Find(main, L"skin.text.{TITLE}").Handle) != nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return CountOnScreen(WindowRect(title), kTintCaption) > 15; }))
      << CountOnScreen(WindowRect(title), kTintCaption);
  EXPECT_EQ(CountOnScreen(WindowRect(title), kShippedCaption), 0);

  // A skinned button's hint: the pack's ground, frame line and text.
  const HWND play = Find(main, L"skin.App.SuperPlay").Handle;
  ASSERT_NE(play, nullptr);
  HWND hint = HintOver(play);
  ASSERT_NE(hint, nullptr) << "no hint over the play button";
  RECT hr = WindowRect(hint);
  EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel({hr.left + 2, hr.top + 2}), kTintHintBg, 4); }))
      << std::hex << ScreenPixel({hr.left + 2, hr.top + 2});
  EXPECT_TRUE(Near(ScreenPixel({hr.left, hr.top}), kTintHintLine, 4)) << std::hex << ScreenPixel({hr.left, hr.top});
  EXPECT_TRUE(Near(ScreenPixel({hr.right - 1, hr.bottom - 1}), kTintHintLine, 4));
  EXPECT_GT(CountOnScreen(hr, kTintHintText, 40), 5) << "no text in the hint's text colour";
  // The command's words and its key, not the language key; placed below and
  // right of the cursor.
  EXPECT_EQ(WindowText(hint), L"Play / Pause (Space)");
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(hr.left, cursor.x + 10);
  EXPECT_EQ(hr.top, cursor.y + 20);
  // Wide enough for the words, not the system's wrapped box.
  EXPECT_LT(hr.bottom - hr.top, 30);
  SaveWindowPng(hint, BuildFolder() + L"kq-hint-tinted.png");
  SaveWindowPng(main, BuildFolder() + L"kq-caption-tinted.png");

  // Switched by command to the audio pack: its colours, not the tinted ones.
  // (The video panel has no hint: the mouse there takes the hint away.)
  const HWND video = Find(main, L"pnVideo").Handle;
  MoveMouse(Center(video));
  EXPECT_TRUE(WaitUntil([] { return ShownHint() == nullptr; }, 10000));
  SendCommandLine(main, L"/SKIN=Rurez Audio.kqs");
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Rurez Audio.kqs"));
  ASSERT_TRUE(WaitUntil([&] { return (title = Find(main, L"skin.text.{TITLE}").Handle) != nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return CountOnScreen(WindowRect(title), kShippedCaption) > 15; }))
      << CountOnScreen(WindowRect(title), kShippedCaption);
  EXPECT_EQ(CountOnScreen(WindowRect(title), kTintCaption), 0);
  HWND playNow = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (playNow = Find(main, L"skin.App.SuperPlay").Handle) != nullptr; }));
  POINT face{8, 16};
  ClientToScreen(playNow, &face);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(face) == kAudioPlayFace; })) << std::hex << ScreenPixel(face);
  hint = HintOver(playNow);
  ASSERT_NE(hint, nullptr) << "no hint over the play button after the switch";
  hr = WindowRect(hint);
  EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel({hr.left + 2, hr.top + 2}), kShippedHintBg, 4); }))
      << std::hex << ScreenPixel({hr.left + 2, hr.top + 2});
  EXPECT_TRUE(Near(ScreenPixel({hr.left, hr.top}), kShippedHintLine, 4)) << std::hex << ScreenPixel({hr.left, hr.top});
  EXPECT_GT(CountOnScreen(hr, RGB(255, 255, 255), 40), 5);
  SaveWindowPng(hint, BuildFolder() + L"kq-hint-switched.png");
  MoveMouse(Center(video));
  EXPECT_TRUE(s.Exit());
}

// The grid window inside the main window's playlist panel.
HWND FindGrid(HWND main) { return FindChildOfClass(main, L"TPlayGrid"); }

// A muted player whose docked playlist is open 300 pixels wide.
void DockedPlaylist(CXMLPrefs& p) {
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"Playlist.CheckDFStart", false);
  p.WriteBool(L"PlayList.OpenState.wasClosed", false);
  p.WriteInteger(L"Nastr.Size.WidthPLOkno", 300);
}

// A button whose hint carries a mouse picture: the playlist manager's, in a
// folder pack whose save button is made the manager's. The pack's own
// pictures have a blue lit button; a pack without them gets the program's
// pair, lit orange.
void ExpectManagerHintWithClickPicture(bool packPictures) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    DockedPlaylist(p);
    p.WriteString(L"FrontEnd.Skin", L"Tinted");
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteString(L"FrontEnd.Hints.Time", L"30");
  });
  MakeTintedPack(s.Folder());
  const std::wstring xmlPath = s.Folder().File(L"Skins\\Tinted\\interface.xml");
  std::string xml = ReadBytes(xmlPath);
  const std::string save = "link=\"PList.Save\"";
  const size_t at = xml.find(save);
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, save.size(), "link=\"PList.Manager\"");
  if (!packPictures) {
    const size_t from = xml.find("<IMAGE id=\"Hint\"");
    ASSERT_NE(from, std::string::npos);
    const size_t to = xml.find("</IMAGE>", from);
    ASSERT_NE(to, std::string::npos);
    xml.erase(from, to + 8 - from);
  }
  s.Folder().WriteFile(L"Skins\\Tinted\\interface.xml", xml);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(s.WaitForLog(packPictures ? L"Hint.Lclick AND Hint.Rclick are found" : L"Hint.Lclick or Hint.Rclick NOT found"));
  ASSERT_TRUE(BringToFront(main));
  HWND manager = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    manager = Find(main, L"skin.PList.Manager").Handle;
    return manager && IsWindowVisible(manager);
  }, 20000)) << "no visible playlist-manager button";
  HWND hint = HintOver(manager);
  ASSERT_NE(hint, nullptr) << "no hint over the playlist-manager button";
  // The picture and the command's words as the builder took them, no key.
  EXPECT_EQ(WindowText(hint), L"<img>0</img>Playlist manager") << Narrow(WindowText(hint));
  // The left-click picture (its lit left button) before the words, at the
  // hint's top left; that colour nowhere else, and no green key left showing.
  const RECT hr = WindowRect(hint);
  constexpr COLORREF kPackBlue = RGB(61, 139, 253), kOwnOrange = RGB(242, 122, 24);
  const COLORREF lit = packPictures ? kPackBlue : kOwnOrange;
  const RECT icon{hr.left + 4, hr.top + 2, hr.left + 32, hr.top + 30};
  EXPECT_TRUE(WaitUntil([&] { return CountOnScreen(icon, lit, 6) >= 15; })) << CountOnScreen(icon, lit, 6);
  EXPECT_EQ(CountOnScreen(icon, packPictures ? kOwnOrange : kPackBlue, 6), 0);
  EXPECT_EQ(CountOnScreen(hr, RGB(0, 255, 0), 6), 0);
  // Only the left button is lit: the picture's right half has none of it.
  const RECT rightHalf{hr.left + 4 + 2 + 12, hr.top + 2, hr.left + 32, hr.top + 30};
  EXPECT_EQ(CountOnScreen(rightHalf, lit, 6), 0);
  const RECT words{hr.left + 34, hr.top, hr.right, hr.bottom};
  EXPECT_EQ(CountOnScreen(words, lit, 6), 0);
  SaveWindowPng(hint, BuildFolder() + (packPictures ? L"kq-hint-click-picture.png" : L"kq-hint-own-click-picture.png"));
}

TEST(SkinSwitch, ThePlaylistManagersHintShowsTheClickPicture) { ExpectManagerHintWithClickPicture(true); }

TEST(SkinSwitch, APackWithoutMousePicturesGetsTheProgramsOwn) { ExpectManagerHintWithClickPicture(false); }

// A pack written to break the builder: nesting far past what a part may
// hold, more controls than a part may have, places, sizes, margins and
// font sizes at the ends of the integers, unknown types and areas. The
// player builds what it may, shows its window, answers and closes cleanly.
TEST(SkinSwitch, AHostilePackLeavesThePlayerRunning) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"Tinted");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  MakeTintedPack(s.Folder());
  const std::wstring xmlPath = s.Folder().File(L"Skins\\Tinted\\interface.xml");
  std::string xml = ReadBytes(xmlPath);
  // One element a line: the program's XML reader takes a line as one tag.
  std::string hostile =
      R"(
         <CONTROL type="Text" pos="2147483647,2147483647" size="2147483647,2147483647" text="{TITLE}" fontsz="2147483647" margins_lr="-2147483647,-2147483647" top_delta="x"/>
         <CONTROL type="Text" pos="-2147483647,1" size="-2147483647,20" text="{POS}" fontsz="999999" bg="Ft.bg" bgsplit="-99999,99999"/>
         <CONTROL type="Text" pos="200,1" size="150,20" text="{TITLE} {TITLE} {TITLE}" fontsz="300" align="center" margins_lr="0,0"/>
         <CONTROL type="Text" pos="10,1" size="40,12" text="{TITLE}" font="No.Such.Font" fontsz="x" align="custom"/>
         <CONTROL type="GfxBtn" pos="-99999,-99999" size="99999,99999" img="No.Such" link="No.Such" align="custom"/>
         <CONTROL type="Panel" pos="5,5" size="0,0" bg="Ft.bg" bgsplit="2147483647,-2147483648"/>
         <CONTROL type="Seeker" pos="3,3" size="-99999,2"/>
         <CONTROL type="Slider" pos="3,3" size="1,1"/>
         <CONTROL type="Nothing" id="&lt;odd&gt;" pos="x,y" size=","/>
)";
  for (int i = 0; i < 40; ++i) hostile += "<CONTROL type=\"Panel\" pos=\"0,0\" size=\"-1,2\">\n";
  for (int i = 0; i < 40; ++i) hostile += "</CONTROL>\n";
  for (int i = 0; i < 700; ++i)
    hostile += "<CONTROL type=\"GfxBtn\" pos=\"-3,-3\" size=\"2,2\" img=\"FT.btPlay\" link=\"App.SuperPlay\"/>\n";
  const std::string anchor = "link=\"App.SuperPlay\"/>";
  const size_t at = xml.find(anchor);
  ASSERT_NE(at, std::string::npos);
  xml.insert(at + anchor.size(), hostile);
  s.Folder().WriteFile(L"Skins\\Tinted\\interface.xml", xml);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible", 60000)) << "the start did not finish";
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Tinted")) << "the pack was not the one loaded";
  ASSERT_TRUE(BringToFront(main));
  // Painted and answering for a while: the texts repaint on every core tick.
  const DWORD until = GetTickCount() + 3000;
  while (GetTickCount() < until) {
    DWORD_PTR r = 0;
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &r))
        << "the window stopped answering";
    ASSERT_TRUE(s.Process().Running()) << "the player ended, code " << s.Process().ExitCode();
    Sleep(250);
  }
  const HWND panel = Find(main, L"pnControl").Handle;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(IsWindowVisible(panel));
  SaveWindowPng(main, BuildFolder() + L"kq-hostile-pack.png");
  EXPECT_TRUE(s.Exit()) << "no clean exit, code " << s.Process().ExitCode();
}

// The playlist of a folder pack: the grid's ground, selection and texts in
// the pack's colours, its rows as high as the pack's font and line spacing
// make them; the search box and the bar around it follow.
TEST(SkinSwitch, PlaylistGridWearsTheFolderPacksColoursAndFont) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    DockedPlaylist(p);
    p.WriteString(L"FrontEnd.Skin", L"Tinted");
    p.WriteBool(L"Playlist.SearchBoxVisible", true);
  });
  MakeTintedPack(s.Folder());
  s.WritePlayList(L"C:\\nowhere\\first.mkv\r\n>L\r\n\r\nC:\\nowhere\\second.mkv\r\n\r\nC:\\nowhere\\third.mkv\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Tinted"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main)) != nullptr && IsWindowVisible(grid); }, 20000));
  ASSERT_TRUE(BringToFront(main));
  const RECT g = WindowRect(grid);
  ASSERT_GT(g.bottom - g.top, 150);
  // Below the three rows: the pack's ground.
  EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel({g.left + 40, g.bottom - 10}), kPlGround, 4); }))
      << std::hex << ScreenPixel({g.left + 40, g.bottom - 10});
  // The first row is selected: a band of the selection colour as high as a row.
  HDC dc = GetDC(nullptr);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  const int rowH = kPlFontSize * ppi / 72 + kPlLineSpacing;
  int band = 0;
  ASSERT_TRUE(WaitUntil([&] {
    band = 0;
    while (band < 100 && Near(ScreenPixel({g.left + 2, g.top + 1 + band}), kPlSelection, 4)) ++band;
    return band > 0;
  })) << std::hex << ScreenPixel({g.left + 2, g.top + 1});
  EXPECT_NEAR(band, rowH, 2) << "the row height of the pack's font and line spacing";
  // The first entry is the list's current one (its own colour); the others in the text colour.
  const RECT row0{g.left, g.top, g.right - 20, g.top + rowH}, row1{g.left, g.top + rowH, g.right - 20, g.top + 2 * rowH};
  EXPECT_GT(CountOnScreen(row0, kPlLastPlayed, 40), 10);
  EXPECT_GT(CountOnScreen(row1, kPlText, 40), 10);
  EXPECT_EQ(CountOnScreen(row1, kPlLastPlayed, 4), 0);
  // The search bar: the splitter's colour around a box on the list's ground.
  const HWND search = Find(main, L"edtSearch").Handle, bar = Find(main, L"pnPlayListBottom2").Handle;
  ASSERT_NE(search, nullptr);
  ASSERT_NE(bar, nullptr);
  const RECT br = WindowRect(bar), sr = WindowRect(search);
  EXPECT_TRUE(Near(ScreenPixel({br.left, br.top}), kPlSplitter, 4)) << std::hex << ScreenPixel({br.left, br.top});
  EXPECT_TRUE(Near(ScreenPixel({sr.left + 20, (sr.top + sr.bottom) / 2}), kPlGround, 4))
      << std::hex << ScreenPixel({sr.left + 20, (sr.top + sr.bottom) / 2});
  // The rest of the window is the pack's too: the caption line in its colour.
  const HWND caption = Find(main, L"KQCaption").Handle;
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return CountOnScreen(WindowRect(caption), kTintCaption, 40) > 5; }, 10000));
  SaveWindowPng(main, BuildFolder() + L"kq-grid-folder-pack.png");
  EXPECT_TRUE(s.Exit());
}

// With the skin's colours off, the grid takes the settings' ground and the
// search box still the pack's playlist colour.
TEST(SkinSwitch, TheSearchBoxKeepsThePacksPlaylistColourUnderTheSettingsGround) {
  constexpr COLORREF kSettingsGround = RGB(90, 20, 120);
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    DockedPlaylist(p);
    p.WriteString(L"FrontEnd.Skin", L"Tinted");
    p.WriteBool(L"Playlist.SearchBoxVisible", true);
    p.WriteBool(L"PlayList.UseSkinColor", false);
    p.WriteString(L"Playlist.BackgroundColor", std::to_wstring(kSettingsGround));
  });
  MakeTintedPack(s.Folder());
  s.WritePlayList(L"C:\\nowhere\\first.mkv\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Tinted"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindGrid(main)) != nullptr && IsWindowVisible(grid); }, 20000));
  ASSERT_TRUE(BringToFront(main));
  const RECT g = WindowRect(grid);
  EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel({g.left + 40, g.bottom - 10}), kSettingsGround, 4); }))
      << std::hex << ScreenPixel({g.left + 40, g.bottom - 10});
  const HWND search = Find(main, L"edtSearch").Handle;
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(IsWindowVisible(search));
  RECT sr = WindowRect(search);
  InflateRect(&sr, -3, -3);
  const int area = (sr.right - sr.left) * (sr.bottom - sr.top);
  // Mostly ground: the grey hint's letters take the rest.
  EXPECT_TRUE(WaitUntil([&] { return CountOnScreen(sr, kPlGround, 4) > area / 2; }))
      << CountOnScreen(sr, kPlGround, 4) << " of " << area << ", settings' ground "
      << CountOnScreen(sr, kSettingsGround, 4);
  SaveWindowPng(main, BuildFolder() + L"kq-search-box-pack-colour.png");
  EXPECT_TRUE(s.Exit());
}

// The footer's add button waits in its dialog while a second start hands
// over another skin: the button's old part goes from under its own click,
// and the player must still be there, answering, when the dialog closes.
TEST(SkinSwitch, ASwitchWhileTheAddButtonsDialogIsOpenLeavesThePlayerRunning) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        s.Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));
  HWND add = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (add = Find(main, L"skin.PList.AddFiles").Handle) != nullptr; }));
  Click(Center(add));
  const HWND dialog = WaitForDialog(WindowProcess(main));
  ASSERT_NE(dialog, nullptr) << "the add button opened no dialog";

  const std::wstring cmd = L"/SKIN=Rurez Audio.kqs";
  COPYDATASTRUCT cds{0, static_cast<DWORD>((cmd.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 20000, &answer));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Rurez Audio.kqs"));
  EXPECT_TRUE(IsWindow(dialog)) << "the dialog is still open over the new skin";
  EXPECT_TRUE(AnswerDialog(dialog, IDCANCEL));

  // The old part is freed once its click has returned; the player goes on.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(add); }));
  Sleep(1000);
  ASSERT_TRUE(IsWindow(main)) << "the main window is gone";
  EXPECT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer)) << "the player does not answer";
  const HWND addNow = Find(main, L"skin.PList.AddFiles").Handle;
  EXPECT_NE(addNow, nullptr);
  EXPECT_TRUE(s.Exit());
}

// "/SKIN=" is outside input: a name that climbs out of "Skins" is no skin,
// even when the file it names exists; the skin in use stays.
TEST(SkinSwitch, ASkinNameFromTheCommandLineStaysInsideTheSkinsFolder) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"Rurez Audio.kqs");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  for (const wchar_t* to : {L"Skins\\Rurez Audio.kqs", L"Outside.kqs"})
    ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(), s.Folder().File(to).c_str(), FALSE));
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Rurez Audio.kqs"));
  for (const std::wstring value : {L"../Outside.kqs", L"./../Outside.kqs"}) {
    SendCommandLine(main, L"\"" + s.Folder().Exe() + L"\" /SKIN=" + value);
    ASSERT_TRUE(IsWindow(main));
  }
  const std::wstring log = s.Log();
  const size_t start = log.find(L"=== Application is responsible");
  EXPECT_EQ(log.find(L"External skin detected", start), std::wstring::npos);
  EXPECT_EQ(log.find(L"+LoadSkin", start), std::wstring::npos) << "the skin was loaded again";
  EXPECT_EQ(Count(log, L"CmdLine = ", start), 2u);
  EXPECT_TRUE(s.Exit());
}

// A shortcut made with the shell's own link object.
bool MakeShortcut(const std::wstring& lnk, const std::wstring& target) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool ok = false;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      ok = SUCCEEDED(file->Save(lnk.c_str(), TRUE));
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return ok;
}

TEST(SkinSwitch, APackOnlyInTheFolderOfTheSkinsShortcutLoads) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"Rurez Audio.kqs");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  // The pack lies in a folder of its own, away from "Skins".
  const std::wstring packs = s.Folder().File(L"More skins");
  CreateDirectoryW(packs.c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(), (packs + L"\\Rurez Audio.kqs").c_str(),
                        FALSE));
  ASSERT_EQ(GetFileAttributesW(s.Folder().File(L"Skins\\Rurez Audio.kqs").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(MakeShortcut(s.Folder().File(L"Skins.lnk"), packs));
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  const std::wstring log = s.Log();
  EXPECT_NE(log.find(L"Using Skins.LNK"), std::wstring::npos);
  EXPECT_NE(log.find(L"+LoadKQS(" + packs + L"\\Rurez Audio.kqs)"), std::wstring::npos)
      << Narrow(log.substr(log.find(L"+LoadSkin"), 600));
  EXPECT_NE(log.find(L"SkinName: Rurez Audio.kqs"), std::wstring::npos);
  ASSERT_TRUE(BringToFront(main));
  // The audio pack's play button is on screen.
  HWND play = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (play = Find(main, L"skin.App.SuperPlay").Handle) != nullptr; }));
  POINT at{8, 16};
  ClientToScreen(play, &at);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(at) == kAudioPlayFace; })) << std::hex << ScreenPixel(at);
  // The caption is dressed too (its ground between the buttons).
  POINT gap{24, 12};
  ClientToScreen(Find(main, L"KQCaption").Handle, &gap);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(gap) == RGB(0x1A, 0x1D, 0x23); })) << std::hex << ScreenPixel(gap);
  SaveWindowPng(main, BuildFolder() + L"kq-skin-via-lnk.png");
  EXPECT_TRUE(s.Exit());
}

// A right click on the caption's skin button lists the packs with the one in
// use checked; choosing the folder pack puts it on.
TEST(SkinSwitch, TheSkinButtonsMenuListsThePacksAndChoosingOneSwitches) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  MakeTintedPack(s.Folder());
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));
  HWND title = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (title = Find(main, L"skin.text.{TITLE}").Handle) != nullptr; }));
  EXPECT_EQ(CountOnScreen(WindowRect(title), kTintCaption), 0);

  const HWND button = Find(main, L"skin.App.About").Handle;
  ASSERT_NE(button, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  ClickWindow(button, true);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto w = ProcessWindows(pid, L"#32768");
    return !w.empty() && IsWindowVisible(menu = w.front());
  }, 10000)) << "no menu";
  Sleep(300);  // the menu has drawn itself
  SaveWindowPng(menu, BuildFolder() + L"kq-skin-popup.png");
  // The pack in use is the checked one.
  std::wstring checked;
  for (const ControlInfo& c : DescribeForm(main).Controls)
    if (const size_t at = c.Line.find(L"menuchecked="); at != std::wstring::npos) checked = c.Line.substr(at + 12);
  EXPECT_NE(checked.find(L"<KQRurez>"), std::wstring::npos) << Narrow(checked);
  EXPECT_EQ(checked.find(L"Tinted"), std::wstring::npos) << Narrow(checked);
  // Two rows of one height: the built-in pack and the folder pack.
  const RECT r = WindowRect(menu);
  const int row = (r.bottom - r.top - 6) / 2;
  EXPECT_GT(row, 12);
  EXPECT_LT(row, 30) << "more than two rows";
  Click(POINT{(r.left + r.right) / 2, r.top + 3 + row + row / 2});
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Tinted")) << "the chosen pack did not load";
  EXPECT_TRUE(s.WaitForLog(L"__Disable14"));
  ASSERT_TRUE(WaitUntil([&] { return (title = Find(main, L"skin.text.{TITLE}").Handle) != nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return CountOnScreen(WindowRect(title), kTintCaption) > 15; }))
      << CountOnScreen(WindowRect(title), kTintCaption);
  SaveWindowPng(main, BuildFolder() + L"kq-after-skin-popup.png");
  EXPECT_TRUE(s.Exit());
}

// The menu line of the test hooks: the text after "key=" up to the next field.
std::wstring MenuField(HWND main, const std::wstring& key) {
  for (const ControlInfo& c : DescribeForm(main).Controls) {
    const size_t at = c.Line.find(L" " + key + L"=");
    if (c.Line.find(L" menu=") == std::wstring::npos || at == std::wstring::npos) continue;
    const size_t from = at + key.size() + 2;
    if (key == L"menuchecked") return c.Line.substr(from);
    for (const wchar_t* next : {L" menuflag=", L" menusel=", L" menubuildus=", L" menuitems=", L" menuchecked="})
      if (const size_t end = c.Line.find(next, from); end != std::wstring::npos) return c.Line.substr(from, end - from);
    return c.Line.substr(from);
  }
  return {};
}

// Down the open skin menu by keys to `name`, each step waiting for the
// selection to move; Enter on it. False when the walk never reaches it.
bool ChooseFromOpenMenu(HWND main, const std::wstring& name) {
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  ParkMouseOffMenus(pid);
  std::wstring now = MenuField(main, L"menusel");
  for (int i = 0; i < 12 && now != name; ++i) {
    const std::wstring was = now;
    PressKey(VK_DOWN);
    WaitUntil([&] { return (now = MenuField(main, L"menusel")) != was; }, 3000);
  }
  if (now != name) return false;
  PressKey(VK_RETURN);
  return true;
}

// The skin button's menu offers the skins folder in the system's listing
// order: folder packs as they are (one made for audio too), an empty archive
// and a pack of an unknown audio kind; archives made for the audio mode only
// are left out and unreadable ones too, with a log line. The audio pack in
// use is checked nowhere; the folder pack chosen after left-out entries is
// the one that loads.
TEST(SkinSwitch, TheSkinButtonsMenuOffersTheFolderInItsOrderLeavingOutAudioAndBrokenArchives) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"Rurez Audio.kqs");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  PortablePlayerFolder& f = s.Folder();
  MakeTintedPack(f);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(), f.File(L"Skins\\Rurez Audio.kqs").c_str(),
                        FALSE));
  CreateDirectoryW(f.File(L"Skins\\Radio Folder").c_str(), nullptr);
  CreateDirectoryW(f.File(L"Skins\\Half").c_str(), nullptr);
  f.WriteFile(L"Skins\\Radio Folder\\interface.xml", ReadBytes(f.File(L"Skins\\Tinted\\interface.xml")));
  f.WriteFile(L"Skins\\Radio Folder\\SkinInfo.txt", "SkinTitle=Radio\r\nSkinAudio=1\r\n");
  f.WriteFile(L"Skins\\Half\\interface.xml", "<SKIN/>");
  f.WriteFile(L"Skins\\Empty.kqs", StoredZip().Bytes());
  f.WriteFile(L"Skins\\Odd.kqs", StoredZip().Add("SkinInfo.txt", "SkinTitle=Odd\r\nSkinAudio=2\r\n").Bytes());
  f.WriteFile(L"Skins\\Broken.zip", "PK this is no archive");
  f.WriteFile(L"Skins\\readme.txt", "skins go here");
  // What the menu must show, in the order the system lists the folder.
  const std::vector<std::wstring> offered{L"Tinted", L"Radio Folder", L"Empty.kqs", L"Odd.kqs"};
  std::wstring expected = L"<KQRurez>";
  WIN32_FIND_DATAW fd;
  const HANDLE find = FindFirstFileW(f.File(L"Skins\\*.*").c_str(), &fd);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do {
    if (std::find(offered.begin(), offered.end(), fd.cFileName) != offered.end()) expected += L"|" + std::wstring(fd.cFileName);
  } while (FindNextFileW(find, &fd));
  FindClose(find);

  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Rurez Audio.kqs"));
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));
  HWND button = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (button = Find(main, L"skin.App.About").Handle) != nullptr; }, 20000));
  const size_t before = s.Log().size();
  ClickWindow(button, true);
  ASSERT_TRUE(WaitUntil([&] { return MenuField(main, L"menu") == L"open"; }, 10000)) << "no menu";
  EXPECT_EQ(Narrow(MenuField(main, L"menuitems")), Narrow(expected));
  EXPECT_EQ(MenuField(main, L"menuchecked"), L"") << "the audio pack in use is not in the menu";
  EXPECT_TRUE(WaitUntil([&] { return s.Log().find(L"TFullPopupMenu.SetQuickSkin: exception", before) != std::wstring::npos; },
                        10000))
      << "the unreadable archive was not logged";
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto w = ProcessWindows(pid, L"#32768");
    return !w.empty() && IsWindowVisible(menu = w.front());
  }, 10000));
  Sleep(300);  // the menu has drawn itself
  SaveWindowPng(menu, BuildFolder() + L"kq-skin-popup-folder.png");

  ASSERT_TRUE(ChooseFromOpenMenu(main, L"Tinted")) << Narrow(MenuField(main, L"menusel"));
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: Tinted", before) != std::wstring::npos; }, 30000))
      << "the chosen pack did not load";
  ASSERT_TRUE(WaitUntil([&] { return (button = Find(main, L"skin.App.About").Handle) != nullptr; }, 20000));
  ASSERT_TRUE(BringToFront(main));
  ClickWindow(button, true);
  ASSERT_TRUE(WaitUntil([&] { return MenuField(main, L"menu") == L"open"; }, 10000)) << "no menu after the switch";
  EXPECT_EQ(Narrow(MenuField(main, L"menuchecked")), "Tinted");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(s.Exit());
}

// The skin hot key with Ctrl steps to the next installed pack and keeps it;
// with Alt it steps back.
TEST(SkinSwitch, TheSkinHotKeyStepsThroughTheInstalledPacks) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Nastr.SkinHotKeyEnable", true);  // F5
  });
  MakeTintedPack(s.Folder());
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));
  PressKey(VK_F5, true);
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Tinted")) << "Ctrl+F5 did not step to the next pack";
  HWND title = nullptr;
  EXPECT_TRUE(WaitUntil([&] {
    title = Find(main, L"skin.text.{TITLE}").Handle;
    return title && CountOnScreen(WindowRect(title), kTintCaption) > 15;
  }));
  ASSERT_TRUE(BringToFront(main));
  const size_t before = s.Log().size();
  PressKey(VK_F5, false, true);
  EXPECT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: <KQRurez>", before) != std::wstring::npos; }, 20000))
      << "Alt+F5 did not step back";
  EXPECT_TRUE(s.Exit());
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadString(L"FrontEnd.Skin"), L"<KQRurez>");
}

// The double skin: a right press on the caption bar's own ground puts the
// second pack on and the next one the first back; the docked playlist keeps
// its width through both reloads.
TEST(SkinSwitch, ARightPressOnTheCaptionBarSwitchesTheDoubleSkinKeepingThePlaylistWidth) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    DockedPlaylist(p);
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteString(L"Nastr.Skin.SkinV", L"<KQRurez>");
    p.WriteString(L"Nastr.Skin.SkinDouble", L"Tinted");
    p.WriteInteger(L"Nastr.Skin.NumActiveSkin", 1);
  });
  MakeTintedPack(s.Folder());
  s.WritePlayList(L"C:\\nowhere\\first.mkv\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  int width = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const ControlInfo pl = Find(main, L"pnPlayList");
    width = pl.Bounds.right - pl.Bounds.left;
    return pl.Handle && IsWindowVisible(pl.Handle) && width > 250;
  }, 20000)) << "playlist width " << width;
  // Below the caption's buttons (24 high in a 27-pixel bar), left of the title.
  auto pressCaption = [&] {
    const HWND caption = Find(main, L"KQCaption").Handle;
    EXPECT_NE(caption, nullptr);
    const RECT c = WindowRect(caption);
    ASSERT_TRUE(BringToFront(main));
    ClickButton({c.left + 10, c.bottom - 2}, Button::Right);
  };
  auto widthNow = [&] {
    const ControlInfo pl = Find(main, L"pnPlayList");
    return static_cast<int>(pl.Bounds.right - pl.Bounds.left);
  };
  size_t from = s.Log().size();
  pressCaption();
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: Tinted", from) != std::wstring::npos; }, 20000))
      << "the right press did not put the second pack on";
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"-TCore.ReloadSkin", from) != std::wstring::npos; }, 20000))
      << "the reload did not end";
  EXPECT_TRUE(WaitUntil([&] { return widthNow() == width; }, 10000)) << widthNow() << " instead of " << width;
  // The window shows the second pack: its title in the pack's caption colour.
  ASSERT_TRUE(BringToFront(main));
  EXPECT_TRUE(WaitUntil([&] {
    const HWND title = Find(main, L"skin.text.{TITLE}").Handle;
    return title && CountOnScreen(WindowRect(title), kTintCaption) > 15;
  }, 10000)) << "the second pack's caption is not on screen";
  SaveWindowPng(main, BuildFolder() + L"kq-double-skin.png");
  from = s.Log().size();
  pressCaption();
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: <KQRurez>", from) != std::wstring::npos; }, 20000))
      << "the next right press did not bring the first pack back";
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"-TCore.ReloadSkin", from) != std::wstring::npos; }, 20000))
      << "the reload did not end";
  EXPECT_TRUE(WaitUntil([&] { return widthNow() == width; }, 10000)) << widthNow() << " instead of " << width;
  EXPECT_TRUE(s.Exit());
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadString(L"FrontEnd.Skin"), L"<KQRurez>");
  EXPECT_EQ(saved.ReadInteger(L"Nastr.Skin.NumActiveSkin"), 1);
}

// A pack chosen from the skin buttons' menu reloads through the core, as
// the skin hot key does: the docked playlist keeps its width.
TEST(SkinSwitch, APackChosenFromTheSkinMenuKeepsThePlaylistWidth) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    DockedPlaylist(p);
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteString(L"Nastr.Skin.SkinV", L"<KQRurez>");
  });
  MakeTintedPack(s.Folder());
  s.WritePlayList(L"C:\\nowhere\\first.mkv\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  auto widthNow = [&] {
    const ControlInfo pl = Find(main, L"pnPlayList");
    return pl.Handle && IsWindowVisible(pl.Handle) ? static_cast<int>(pl.Bounds.right - pl.Bounds.left) : 0;
  };
  int width = 0;
  ASSERT_TRUE(WaitUntil([&] { return (width = widthNow()) > 250; }, 20000)) << "playlist width " << width;
  ASSERT_TRUE(BringToFront(main));
  HWND button = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (button = Find(main, L"skin.App.About").Handle) != nullptr; }, 20000));
  const size_t before = s.Log().size();
  ClickWindow(button, true);
  ASSERT_TRUE(WaitUntil([&] { return MenuField(main, L"menu") == L"open"; }, 10000)) << "no menu";
  ASSERT_TRUE(ChooseFromOpenMenu(main, L"Tinted")) << Narrow(MenuField(main, L"menusel"));
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: Tinted", before) != std::wstring::npos; }, 30000))
      << "the chosen pack did not load";
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"-TCore.ReloadSkin", before) != std::wstring::npos; }, 20000))
      << "the choice did not reload through the core";
  EXPECT_TRUE(WaitUntil([&] { return widthNow() == width; }, 10000)) << widthNow() << " instead of " << width;
  SaveWindowPng(main, BuildFolder() + L"kq-skin-menu-choice.png");
  EXPECT_TRUE(s.Exit());
}

// The separate playlist window's list wears the pack's playlist colours when
// it opens, and the skin hot keys recolour it while it stays open.
TEST(SkinSwitch, TheSeparatePlaylistFollowsTheSkinsColours) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteString(L"FrontEnd.Skin", L"Tinted");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Playlist.CheckDFStart", false);
    p.WriteBool(L"Playlist.External", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", true);  // opened by the test's key, not at start
    p.WriteBool(L"Nastr.SkinHotKeyEnable", true);  // F5
  });
  MakeTintedPack(s.Folder());
  s.WritePlayList(L"C:\\nowhere\\first.mkv\r\n\r\nC:\\nowhere\\second.mkv\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Tinted"));
  ASSERT_TRUE(BringToFront(main));
  PressKey('P', false, true);
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto w = ProcessWindows(s.ProcessId(), L"TfrAdvPList");
    return !w.empty() && IsWindowVisible(window = w.front());
  }, 20000)) << "Alt+P showed no playlist window";
  const HWND list = FindChildOfClass(window, L"SysListView32");
  ASSERT_NE(list, nullptr);
  // Below the two rows: the list's ground.
  const auto ground = [&] {
    const RECT l = WindowRect(list);
    return ScreenPixel({l.left + 40, l.bottom - 10});
  };
  EXPECT_TRUE(WaitUntil([&] { return Near(ground(), kPlGround, 4); })) << std::hex << ground();
  SaveWindowPng(window, BuildFolder() + L"kq-adv-playlist-tinted.png");

  // Alt+F5 steps back to the built-in skin, Ctrl+F5 on to the pack again.
  ASSERT_TRUE(BringToFront(main));
  size_t before = s.Log().size();
  PressKey(VK_F5, false, true);
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: <KQRurez>", before) != std::wstring::npos; }, 20000));
  EXPECT_TRUE(WaitUntil([&] { return !Near(ground(), kPlGround, 4); })) << "the list kept the pack's ground";
  SaveWindowPng(window, BuildFolder() + L"kq-adv-playlist-builtin.png");
  ASSERT_TRUE(BringToFront(main));
  before = s.Log().size();
  PressKey(VK_F5, true);
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: Tinted", before) != std::wstring::npos; }, 20000));
  EXPECT_TRUE(WaitUntil([&] { return Near(ground(), kPlGround, 4); })) << std::hex << ground();
  EXPECT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
