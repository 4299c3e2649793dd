// The skinned main window around the picture: full screen and back, the
// clip's picture inside the video panel, the on-screen display over it and
// gone after its time, a cover beside an audio file, and a skin switched by
// command while a clip plays on.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr COLORREF kClip = RGB(0x33, 0x66, 0xCC), kCover = RGB(0xD0, 0x60, 0x20);

bool Near(COLORREF a, COLORREF b, int tol = 24) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

// The pixels of a screen grab near the colour.
int Count(const ScreenImage& img, COLORREF c, int tol = 24) {
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) n += Near(img.At(x, y), c, tol) ? 1 : 0;
  return n;
}

HWND FindOsd(HWND main) { return FindChildOfClass(main, L"KQOsd"); }

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The log's lines holding any of the words, for failure messages.
std::wstring LogAbout(const std::wstring& log, std::initializer_list<const wchar_t*> words) {
  std::wstring out;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find(L'\n', start);
    if (end == std::wstring::npos) end = log.size();
    const std::wstring line = log.substr(start, end - start);
    for (const wchar_t* w : words)
      if (line.find(w) != std::wstring::npos) {
        out += line + L"\n";
        break;
      }
    start = end + 1;
  }
  return out;
}

class SkinnedWindow : public PlayerTest {
 protected:
  void Start(void (*choose)(CXMLPrefs&), const std::wstring& playlist) {
    MakeSession(choose);
    Launch(playlist);
  }
  void Launch(const std::wstring& playlist) {
    ASSERT_NO_FATAL_FAILURE(PlayerTest::Launch(playlist));
    ASSERT_TRUE(BringToFront(main_));
  }
  RECT VideoRect() { return WindowRect(Find(L"pnVideo").Handle); }
  void HoverPreviewsAndLeavingHides(void (*prefs)(CXMLPrefs&));
  void PlayFirst() {
    session_->Post(100);
    ASSERT_TRUE(session_->WaitForLog(L"-TPlayer.PlayFile")) << "the entry did not open";
  }
  int SeekerPos() { return Find(L"skin.seeker").Number(L"pos"); }
  // Full screen by command, the pointer resting mid-screen, once the window
  // fills the screen and its resize is over.
  void FullScreenByCommand() {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    MoveMouse({sw / 2, sh / 2});
    session_->Post(204);
    ASSERT_TRUE(WaitUntil([&] {
      const RECT r = WindowRect(main_);
      return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
    }, 15000)) << WindowRect(main_).right << "x" << WindowRect(main_).bottom;
    ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.ResizeFullScreen"));
  }
  // The display's part on the screen (a top row sits 2 pixels up).
  static RECT OnScreen(HWND osd) {
    RECT r = WindowRect(osd);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&r, &r, &screen);
    return r;
  }
  // The text's white inside the display.
  static int TextPixels(HWND osd) { return Count(GrabScreen(OnScreen(osd)), RGB(255, 255, 255), 10); }
  // The text's white in the display's rows over the video panel (left of a
  // playlist lying on it) outside the display's shape: a copy left behind.
  // -1 when the display is hidden or moves meanwhile.
  int StrayTextPixels(HWND osd) {
    const RECT o = WindowRect(osd);
    if (!IsWindowVisible(osd)) return -1;
    RECT band = VideoRect();
    const HWND list = Find(L"pnPlayList").Handle;
    if (list && IsWindowVisible(list)) band.right = std::min(band.right, WindowRect(list).left);
    const RECT shown = OnScreen(osd);
    band.top = std::max(band.top, shown.top);
    band.bottom = std::min(band.bottom, shown.bottom);
    const ScreenImage img = GrabScreen(band);
    const RECT after = WindowRect(osd);
    if (!IsWindowVisible(osd) || !EqualRect(&o, &after)) return -1;
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(osd, shape) != ERROR;
    int n = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const POINT at{band.left + x, band.top + y};
        const bool inShape = shaped ? PtInRegion(shape, at.x - o.left, at.y - o.top) : PtInRect(&o, at);
        if (!inShape && Near(img.At(x, y), RGB(255, 255, 255), 10)) ++n;
      }
    DeleteObject(shape);
    return n;
  }
  // A tone with a cover picture in a folder of its own (dir), playing.
  void PlayToneWithCover(std::wstring& dir) {
    dir = session_->Folder().File(L"Music\\");
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((kMedia + L"tone.mp3").c_str(), (dir + L"tone.mp3").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((kMedia + L"cover.jpg").c_str(), (dir + L"cover.jpg").c_str(), FALSE));
    Launch(dir + L"tone.mp3\r\n>N Tone\r\n\r\n");
    PlayFirst();
  }
};

void Quiet(CXMLPrefs& p) {
  p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteString(L"OSD.WithVideo", L"0");  // the own window, not the renderer
  p.WriteString(L"OSD.Info.Duration", L"2");
}

TEST_F(SkinnedWindow, FullScreenCoversTheMonitorAndBackRestoresTheWindow) {
  Start(&Quiet, L"");
  const RECT before = WindowRect(main_);
  session_->Post(204);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
  })) << WindowRect(main_).right << "x" << WindowRect(main_).bottom;
  EXPECT_TRUE(session_->WaitForLog(L"-TfrMain.ResizeFullScreen"));
  // The command's fallback button, out of sight, records the state.
  EXPECT_TRUE(Find(L"HoverButton5").Has(L"down")) << Narrow(Find(L"HoverButton5").Line);
  EXPECT_EQ(Find(L"HoverButton5").Number(L"command"), 204);
  EXPECT_EQ(Find(L"HoverButton5").Bounds.left, 3000);
  session_->Post(204);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = WindowRect(main_);
    return EqualRect(&before, &now) != FALSE;
  }))
      << WindowRect(main_).left << "," << WindowRect(main_).top << " " << WindowRect(main_).right << ","
      << WindowRect(main_).bottom << " want " << before.left << "," << before.top << " " << before.right << ","
      << before.bottom;
  EXPECT_FALSE(Find(L"HoverButton5").Has(L"down"));
  int buttons = 0;
  for (const ControlInfo& c : DescribeForm(main_).Controls) buttons += c.Name.rfind(L"HoverButton", 0) == 0 ? 1 : 0;
  EXPECT_EQ(buttons, 36);
}

TEST_F(SkinnedWindow, ClipPictureInTheVideoPanelAndTheDisplayOverItForItsTime) {
  Start(&Quiet, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  PlayFirst();
  // The picture fills the middle of the panel.
  ASSERT_TRUE(WaitUntil([&] {
    const RECT v = VideoRect();
    const RECT mid{(v.left + v.right) / 2 - 20, (v.top + v.bottom) / 2 - 20, (v.left + v.right) / 2 + 20,
                   (v.top + v.bottom) / 2 + 20};
    return Count(GrabScreen(mid), kClip) == 1600;
  }, 15000)) << "no clip picture in the panel";
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-video-panel.png"));

  // Zoom to 100 %: the window says so over the picture.
  const DWORD asked = GetTickCount();  // the display shows after this
  PostMessageW(main_, WM_KQTESTCOMMAND, 307, 0);
  HWND osd = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    osd = FindOsd(main_);
    return osd && IsWindowVisible(osd);
  }, 10000)) << "no display\n" << Narrow(LogAbout(session_->Log(), {L"Resize", L"OSD", L"Zoom", L"Cmd", L"CheckForAV", L"SkinName", L"SwitchVisual", L"Video", L"307"}));
  EXPECT_TRUE(WindowText(osd).find(L"100%") != std::wstring::npos) << Narrow(WindowText(osd));
  const RECT o = WindowRect(osd);
  RECT over = VideoRect();
  over.top -= 2;  // the top row of messages sits 2 pixels up
  EXPECT_TRUE(Inside(o, over)) << o.left << "," << o.top << " " << o.right << "," << o.bottom;
  // The text is white with a dark outline over the blue picture.
  EXPECT_TRUE(WaitUntil([&] { return Count(GrabScreen(o), RGB(255, 255, 255), 10) > 40; }))
      << Count(GrabScreen(o), RGB(255, 255, 255), 10);
  EXPECT_GT(Count(GrabScreen(o), RGB(0x0C, 0x0D, 0x10), 12), 40);
  EXPECT_GT(Count(GrabScreen(o), kClip), 20) << "the picture shows between the letters";
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-osd.png"));
  // Two seconds later it has gone and the picture is whole again.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(osd); }, 30000));
  EXPECT_GE(GetTickCount() - asked, 1900u) << "the display went before its two seconds";
  EXPECT_TRUE(WaitUntil([&] { return Count(GrabScreen(o), RGB(255, 255, 255), 10) == 0; }));

  // Pausing names the command in the language's words, with the position.
  session_->Post(101);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(osd) && !WindowText(osd).empty(); }, 10000));
  EXPECT_EQ(WindowText(osd).rfind(L"Stop: 0:00:", 0), 0u) << Narrow(WindowText(osd));
}

// With the renderer drawing the messages, a pause that names the file
// gives the name its own line: the renderer gets the line break, not the
// four characters that stand for it.
TEST_F(SkinnedWindow, ThePauseNamesTheFileOnItsOwnLineInTheRenderersText) {
  Start(+[](CXMLPrefs& p) {
    Quiet(p);
    p.WriteString(L"OSD.WithVideo", L"1");
    p.WriteBool(L"Nastr.ShowNamePause", true);
  }, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  PlayFirst();
  // The open's end fits the window to the clip: the pause comes after it.
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  ASSERT_TRUE(WaitUntil([&] {
    const RECT v = VideoRect();
    return Count(GrabScreen({(v.left + v.right) / 2 - 5, (v.top + v.bottom) / 2 - 5, (v.left + v.right) / 2 + 5,
                             (v.top + v.bottom) / 2 + 5}),
                 kClip) == 100;
  }, 15000)) << "no clip picture in the panel";
  session_->Post(101);
  std::wstring text;
  EXPECT_TRUE(WaitUntil([&] {
    const HWND box = FindChildOfClass(main_, L"KQRendererText");
    text = box && IsWindowVisible(box) ? WindowText(box) : L"";
    return text.find(L"LONG-A.MKV") != std::wstring::npos;
  }, 10000)) << Narrow(text);
  EXPECT_NE(text.find(L"%)\r\nLONG-A.MKV"), std::wstring::npos) << Narrow(text);
  // The shot once the box has been drawn: letters in it, neither picture nor black.
  WaitUntil([&] {
    const HWND box = FindChildOfClass(main_, L"KQRendererText");
    const ScreenImage img = GrabScreen(box ? WindowRect(box) : RECT{});
    int letters = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x)
        letters += !Near(img.At(x, y), kClip) && !Near(img.At(x, y), RGB(0, 0, 0)) ? 1 : 0;
    return letters > 50;
  }, 5000);
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-renderer-pause-name.png"));
}

void WithCover(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"Nastr.Skin.MinAudioList", L"0");
}

TEST_F(SkinnedWindow, AnAudioFileShowsTheCoverBesideIt) {
  MakeSession(&WithCover);
  std::wstring dir;
  ASSERT_NO_FATAL_FAILURE(PlayToneWithCover(dir));
  EXPECT_TRUE(session_->WaitForLog(L" CoverFileName = " + dir + L"Cover.jpg")) << "no cover found";
  EXPECT_TRUE(WaitUntil([&] {
    const RECT v = VideoRect();
    const RECT mid{(v.left + v.right) / 2 - 20, (v.top + v.bottom) / 2 - 20, (v.left + v.right) / 2 + 20,
                   (v.top + v.bottom) / 2 + 20};
    return Count(GrabScreen(mid), kCover) == 1600;
  }, 10000)) << "the cover is not on the panel";
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-cover.png"));
}

bool g_coverResize = true;
void WithCoverSized(CXMLPrefs& p) {
  WithCover(p);
  p.WriteBool(L"OnOpen.CoverResize", g_coverResize);
}

// The cover's painted width and height: its pixels along the panel's middle
// row and column.
SIZE CoverExtent(const RECT& v) {
  const ScreenImage img = GrabScreen(v);
  SIZE s{0, 0};
  for (int x = 0; x < img.Width; ++x) s.cx += Near(img.At(x, img.Height / 2), kCover) ? 1 : 0;
  for (int y = 0; y < img.Height; ++y) s.cy += Near(img.At(img.Width / 2, y), kCover) ? 1 : 0;
  return s;
}

// The number after the last line starting with `key`; -1 without one.
int LastLogged(const std::vector<std::wstring>& lines, const std::wstring& key) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->rfind(key, 0) == 0) return _wtoi(it->c_str() + key.size());
  return -1;
}

// With "OnOpen.CoverResize" the 300 x 300 cover fills the panel's height
// (the panel is wider than high) and the log gives the size it was scaled
// to; without it the cover keeps its own size, centred.
TEST_F(SkinnedWindow, TheCoverIsScaledToThePanelOrKeepsItsOwnSize) {
  for (const bool resize : {true, false}) {
    SCOPED_TRACE(resize ? "resize" : "own size");
    g_coverResize = resize;
    MakeSession(&WithCoverSized);
    std::wstring dir;
    ASSERT_NO_FATAL_FAILURE(PlayToneWithCover(dir));
    const RECT v = VideoRect();
    ASSERT_GT(v.right - v.left, v.bottom - v.top);
    std::vector<std::wstring> lines;
    SIZE painted{};
    int w = -1, h = -1;
    // The panel may be sized again after the open: the last scaling is the one shown.
    const bool settled = WaitUntil([&] {
      lines = LogLines(session_->Folder().File(L"KQ.log"));
      w = LastLogged(lines, L"srcWidth fixed: ");
      h = LastLogged(lines, L"srcHeight fixed: ");
      painted = CoverExtent(VideoRect());
      return resize ? std::abs(painted.cx - w) <= 2 && std::abs(painted.cy - h) <= 2
                    : painted.cx == 300 && painted.cy == 300;
    }, 15000);
    EXPECT_TRUE(settled) << "painted " << painted.cx << "x" << painted.cy << ", logged " << w << "x" << h;
    if (resize) {
      EXPECT_EQ(FirstOutOfOrder(lines, {L"+TVideoPanel.SetLogoScale", L"Params: *", L"use cover resize", L"dy: 0",
                                        L"Scale: *", L"srcWidth fixed: *", L"srcHeight fixed: *",
                                        L"-TVideoPanel.SetLogoScale"}),
                L"");
      const RECT now = VideoRect();
      EXPECT_NEAR(h, now.bottom - now.top, 2) << "the cover fills the panel's height";
    } else {
      EXPECT_EQ(FirstOutOfOrder(lines, {L"+TVideoPanel.SetLogoScale", L"Params: *", L"use fill method",
                                        L"-TVideoPanel.SetLogoScale"}),
                L"");
      EXPECT_EQ(w, -1) << "a cover at its own size logs no scaled size";
      // Centred: as much of the background shows left of it as right of it.
      const ScreenImage img = GrabScreen(VideoRect());
      int left = 0;
      while (left < img.Width && !Near(img.At(left, img.Height / 2), kCover)) ++left;
      EXPECT_NEAR(left, (img.Width - 300) / 2, 2);
      EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-cover-own-size.png"));
    }
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
  }
}

bool g_showCover = true;
void WithCoverOption(CXMLPrefs& p) {
  WithCover(p);
  p.WriteBool(L"FrontEnd.ShowCover", g_showCover);
}

// A file whose tags hold a picture and with no cover beside it: with the
// cover option the renderer draws that picture over the panel, fitted and
// centred, and fits it again when the panel grows; without the option it
// draws nothing and the panel keeps its logo.
TEST_F(SkinnedWindow, TheRendererDrawsTheFilesOwnPictureOnlyWithTheCoverOption) {
  constexpr COLORREF kTeal = RGB(0x20, 0xA0, 0xA0);  // the picture inside tone-png.mp3
  for (const bool option : {true, false}) {
    SCOPED_TRACE(option ? "cover option on" : "cover option off");
    g_showCover = option;
    MakeSession(&WithCoverOption);
    const std::wstring dir = session_->Folder().File(L"Tagged\\");
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((kMedia + L"covered\\tone-png.mp3").c_str(), (dir + L"tone.mp3").c_str(), FALSE));
    Launch(dir + L"tone.mp3\r\n>N Tone\r\n\r\n");
    PlayFirst();
    ASSERT_TRUE(session_->WaitForLog(L"-LoadCover"));
    const auto middle = [&] {
      const RECT v = VideoRect();
      return RECT{(v.left + v.right) / 2 - 20, (v.top + v.bottom) / 2 - 20, (v.left + v.right) / 2 + 20,
                  (v.top + v.bottom) / 2 + 20};
    };
    if (!option) {
      Sleep(1500);  // time enough for a picture to come
      EXPECT_EQ(Count(GrabScreen(middle()), kTeal), 0);
      const HWND box = FindChildOfClass(main_, L"KQRendererCover");
      EXPECT_TRUE(!box || !IsWindowVisible(box));
      EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-renderer-cover-off.png"));
    } else {
      EXPECT_NE(session_->Log().find(L" = Cover could not be found!"), std::wstring::npos);
      ASSERT_TRUE(WaitUntil([&] { return Count(GrabScreen(middle()), kTeal, 6) == 1600; }, 10000))
          << "the file's picture is not on the panel";
      // Fitted: the 3:2 picture takes the panel's full width or full height.
      const auto extent = [&] {
        const RECT v = VideoRect();
        const ScreenImage img = GrabScreen(v);
        SIZE e{0, 0};
        for (int x = 0; x < img.Width; ++x) e.cx += Near(img.At(x, img.Height / 2), kTeal, 6) ? 1 : 0;
        for (int y = 0; y < img.Height; ++y) e.cy += Near(img.At(img.Width / 2, y), kTeal, 6) ? 1 : 0;
        return e;
      };
      const auto fitted = [&] {
        const RECT v = VideoRect();
        const SIZE e = extent();
        const int w = v.right - v.left, h = v.bottom - v.top;
        return (std::abs(e.cx - w) <= 1 && std::abs(e.cy - w * 2 / 3) <= 2) ||
               (std::abs(e.cy - h) <= 1 && std::abs(e.cx - h * 3 / 2) <= 2);
      };
      EXPECT_TRUE(WaitUntil(fitted, 10000)) << extent().cx << "x" << extent().cy;
      // The display's text stays readable over the picture.
      session_->Post(101);
      HWND osd = nullptr;
      ASSERT_TRUE(WaitUntil([&] { return (osd = FindOsd(main_)) && IsWindowVisible(osd); }, 10000)) << "no display";
      EXPECT_TRUE(WaitUntil([&] { return TextPixels(osd) > 40; })) << TextPixels(osd);
      EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-renderer-cover.png"));
      ASSERT_NO_FATAL_FAILURE(FullScreenByCommand());
      const HWND box = FindChildOfClass(main_, L"KQRendererCover");
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(WaitUntil([&] {
        const RECT b = WindowRect(box), v = VideoRect();
        return EqualRect(&b, &v) != FALSE;
      })) << "the picture's window does not fill the grown panel";
      EXPECT_TRUE(WaitUntil(fitted, 10000)) << extent().cx << "x" << extent().cy;
      EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-renderer-cover-full-screen.png"));
    }
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
  }
}

void WithCoverNoLogo(CXMLPrefs& p) {
  WithCover(p);
  p.WriteBool(L"FrontEnd.ShowSkinLogo", false);
}

// Without the skin's logo, a file with no cover of its own shows none: the
// last file's cover is not kept for it.
TEST_F(SkinnedWindow, AFileWithoutACoverDoesNotKeepTheLastOne) {
  MakeSession(&WithCoverNoLogo);
  const std::wstring dir = session_->Folder().File(L"Music\\"), bare = session_->Folder().File(L"Bare\\");
  CreateDirectoryW(dir.c_str(), nullptr);
  CreateDirectoryW(bare.c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((kMedia + L"tone.mp3").c_str(), (dir + L"tone.mp3").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((kMedia + L"cover.jpg").c_str(), (dir + L"cover.jpg").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((kMedia + L"tone.mp3").c_str(), (bare + L"bare.mp3").c_str(), FALSE));
  Launch(dir + L"tone.mp3\r\n>N Tone\r\n\r\n" + bare + L"bare.mp3\r\n>N Bare\r\n\r\n");
  const auto coverPixels = [&] {
    const RECT v = VideoRect();
    const RECT mid{(v.left + v.right) / 2 - 20, (v.top + v.bottom) / 2 - 20, (v.left + v.right) / 2 + 20,
                   (v.top + v.bottom) / 2 + 20};
    return Count(GrabScreen(mid), kCover);
  };
  PlayFirst();
  ASSERT_TRUE(WaitUntil([&] { return coverPixels() == 1600; }, 10000)) << "the first file's cover is not shown";
  const size_t mark = session_->Log().size();
  session_->Post(254);
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"Cover could not be found!", mark) != std::wstring::npos; },
                        20000))
      << "the next file was not looked at";
  EXPECT_TRUE(WaitUntil([&] { return coverPixels() == 0; }, 10000)) << coverPixels() << " cover pixels stay";
  // The skin's title text shows the caption bar's line with the list place,
  // not the taskbar title.
  const auto titleShown = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"text=") != std::wstring::npos && c.Line.find(L"bare.mp3") != std::wstring::npos) return c.Line;
    return std::wstring();
  };
  EXPECT_TRUE(WaitUntil([&] { return titleShown().find(L"text= [2/2] bare.mp3") != std::wstring::npos; }))
      << Narrow(titleShown());
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-no-cover-after-cover.png"));
}

void PairWithPlaylist(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"PlayList.OpenState.wasClosed", false);
  p.WriteInteger(L"Nastr.Size.WidthPLOkno", 300);
}

// The automatic pair: an audio file reloads the window in the audio skin
// (through the core's reload), whose playlist takes all the window but a
// strip; the next video file brings the video skin back and the playlist
// the width it had.
TEST_F(SkinnedWindow, AnAudioFileBringsTheAudioSkinAndAVideoFileTheVideoSkinBack) {
  MakeSession(&PairWithPlaylist);
  CreateDirectoryW(session_->Folder().File(L"Skins").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        session_->Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  Launch(kMedia + L"tone.mp3\r\n>N Tone\r\n\r\n" + kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Find(L"pnPlayList").Handle) != FALSE; }));
  const auto width = [&] {
    const RECT b = Find(L"pnPlayList").Bounds;
    return int(b.right - b.left);
  };
  const int before = width();
  PlayFirst();
  ASSERT_TRUE(session_->WaitForLog(L"SkinName: Rurez Audio.kqs")) << "no audio skin";
  EXPECT_NE(session_->Log().find(L"+TCore.ReloadSkin"), std::wstring::npos);
  // The started file names no skin and forces no audio view.
  EXPECT_NE(session_->Log().find(L"+SwitchVisualView(, 0)"), std::wstring::npos);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT w = WindowRect(main_);
    return width() == w.right - w.left - 10;
  })) << width() << " in " << WindowRect(main_).right - WindowRect(main_).left;
  const size_t mark = session_->Log().size();
  session_->Post(254);
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"SkinName: <KQRurez>", mark) != std::wstring::npos; },
                        30000))
      << "the video skin did not come back";
  EXPECT_TRUE(WaitUntil([&] { return width() == before; })) << width() << ", was " << before;
}

void PairInFolderMode(CXMLPrefs& p) {
  PairWithPlaylist(p);
  p.WriteBool(L"PLDir.AdvDir", true);
  p.WriteString(L"PLDir.LastOpenDir", kMedia);
  p.WriteString(L"PLDir.LastOpenFile", kMedia + L"tone.mp3");
}

// In the folder mode the switch to the audio skin ends with the folder
// panel laid out again: the playlist beside the folders takes the width the
// panel's rule gives (cut to the window less 100, at least the folders plus
// 160 but at most the window less 200), not the compact list's whole width.
TEST_F(SkinnedWindow, TheFolderPanelIsLaidOutAgainAfterTheSwitchToTheAudioSkin) {
  MakeSession(&PairInFolderMode);
  CreateDirectoryW(session_->Folder().File(L"Skins").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        session_->Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  Launch(L"");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Find(L"File1").Handle) != FALSE; }, 15000)) << "no folder panel";
  const size_t mark = session_->Log().size();
  PlayFirst();
  ASSERT_TRUE(WaitUntil([&] {
    const size_t at = session_->Log().find(L"SkinName: Rurez Audio.kqs", mark);
    return at != std::wstring::npos && session_->Log().find(L"-SwitchVisualView", at) != std::wstring::npos;
  }, 30000)) << "no audio skin";
  const auto width = [&](const wchar_t* name) {
    const RECT b = Find(name).Bounds;
    return int(b.right - b.left);
  };
  const auto expected = [&] {
    const int w = WindowRect(main_).right - WindowRect(main_).left, left = width(L"pnLeft");
    const int cut = w - 100;
    return cut <= left + 160 ? std::min(left + 160, w - 200) : cut;
  };
  EXPECT_TRUE(WaitUntil([&] { return width(L"pnPlayList") == expected(); }, 15000))
      << width(L"pnPlayList") << ", the rule gives " << expected() << " in " << WindowRect(main_).right - WindowRect(main_).left;
  EXPECT_TRUE(IsWindowVisible(Find(L"File1").Handle));
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-folder-mode-audio-skin.png"));
}

// An audio file opened in full screen leaves it through the full-screen
// command once, for the audio skin: the window is then
// neither full screen nor maximized.
TEST_F(SkinnedWindow, AnAudioFileInFullScreenLeavesItOnceForTheAudioSkin) {
  MakeSession(&PairWithPlaylist);
  CreateDirectoryW(session_->Folder().File(L"Skins").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        session_->Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  Launch(kMedia + L"tone.mp3\r\n>N Tone\r\n\r\n");
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  session_->Post(204);
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.ResizeFullScreen"));
  ASSERT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(main_);
    return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
  }));
  const size_t mark = session_->Log().size();
  PlayFirst();
  ASSERT_TRUE(WaitUntil([&] { return session_->Log().find(L"SkinName: Rurez Audio.kqs", mark) != std::wstring::npos; },
                        30000))
      << "no audio skin\n"
      << Narrow(LogAbout(session_->Log().substr(mark), {L"Cmd(", L"PlayFile", L"SwitchVisualView", L"Skin", L"Detected"}));
  const std::wstring log = session_->Log().substr(mark);
  EXPECT_EQ(kq::test::Count(log, L"TCore.Cmd(204)"), 1u) << Narrow(LogAbout(log, {L"Cmd(", L"To ", L"Resize"}));
  EXPECT_EQ(kq::test::Count(log, L"To Windowed"), 1u);
  EXPECT_EQ(kq::test::Count(log, L"To Fullscreen"), 0u);
  EXPECT_EQ(kq::test::Count(log, L"Max R.Left="), 0u) << "maximized";
  EXPECT_FALSE(Find(L"HoverButton5").Has(L"down"));
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT after = WindowRect(main_);
  EXPECT_FALSE(EqualRect(&after, &mi.rcMonitor)) << "still full screen";
  EXPECT_FALSE(EqualRect(&after, &mi.rcWork)) << "maximized";
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-audio-from-full-screen.png"));
}

TEST_F(SkinnedWindow, SkinSwitchedByCommandWhilePlaybackGoesOn) {
  Start(&Quiet, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  CreateDirectoryW(session_->Folder().File(L"Skins").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((BuildFolder() + L"Skins\\Rurez Audio.kqs").c_str(),
                        session_->Folder().File(L"Skins\\Rurez Audio.kqs").c_str(), FALSE));
  PlayFirst();
  ASSERT_TRUE(WaitUntil([&] { return SeekerPos() > 1000; }, 15000)) << SeekerPos();
  const HWND formBefore = main_;
  const std::wstring cmd = L"/SKIN=Rurez Audio.kqs";
  COPYDATASTRUCT cds{0, static_cast<DWORD>((cmd.size() + 1) * sizeof(wchar_t)), const_cast<wchar_t*>(cmd.c_str())};
  const int before = SeekerPos();
  SendMessageW(main_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  ASSERT_TRUE(session_->WaitForLog(L"SkinName: Rurez Audio.kqs"));
  EXPECT_EQ(FindWindowW(L"CorvalynFront", nullptr), formBefore) << "the form was made anew";
  // The new skin's seek bar follows the position, which keeps advancing.
  ASSERT_TRUE(WaitUntil([&] { return SeekerPos() > before + 1500; }, 10000)) << SeekerPos() << " from " << before;
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv")));
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-skin-switched.png"));
}

// Full screen shows the picture alone; the pointer at the monitor's bottom
// edge brings the control panel with its seek bar over it and away takes it
// back; the window gets its panels and its rectangle back.
TEST_F(SkinnedWindow, FullScreenBottomEdgeBringsTheControlPanel) {
  Start(&Quiet, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  PlayFirst();
  const HWND cp = Find(L"pnControl").Handle;
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(cp) != FALSE; }));
  const RECT before = WindowRect(main_);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_NO_FATAL_FAILURE(FullScreenByCommand());
  EXPECT_FALSE(IsWindowVisible(cp)) << "the panels stay in full screen";
  // The picture (4:3, so with bands) reaches down: the relayout was painted.
  EXPECT_TRUE(WaitUntil([&] { return Count(GrabScreen(RECT{sw / 2 - 10, sh - 60, sw / 2 + 10, sh - 40}), kClip) == 400; },
                        10000));

  MoveMouse({sw / 2 - 5, sh - 3});
  MoveMouse({sw / 2, sh - 2});
  // Shown, then laid out along the bottom (a loaded machine may take a while).
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(cp) != FALSE; }, 15000)) << "no panel at the bottom edge";
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(cp).bottom == sh && WindowRect(cp).right == sw; }, 10000));
  const RECT c = WindowRect(cp);
  EXPECT_EQ(c.bottom, sh);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.right, sw);
  const HWND seeker = Find(L"skin.seeker").Handle;
  EXPECT_TRUE(IsWindowVisible(seeker));
  EXPECT_TRUE(Inside(WindowRect(seeker), c));
  // The panel is painted over the bottom of the screen, not the picture.
  const int area = (c.right - c.left) * (c.bottom - c.top);
  EXPECT_TRUE(WaitUntil([&] { return Count(GrabScreen(c), kClip) < area / 5; }, 15000))
      << Count(GrabScreen(c), kClip) << " of " << area << " are the picture";
  // The picture still fills the screen above the panel.
  EXPECT_EQ(Count(GrabScreen(RECT{sw / 2 - 10, c.top - 30, sw / 2 + 10, c.top - 10}), kClip), 400);
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-fullscreen-panel.png"));
  EXPECT_TRUE(session_->WaitForLog(L"TfrMain.HoverCPanelShow(True, False)"));

  MoveMouse({sw / 2, sh / 2});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(cp); }, 15000)) << "the panel stays away from the edge";

  session_->Post(204);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT now = WindowRect(main_);
    return EqualRect(&before, &now) != FALSE;
  }));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(cp) != FALSE; })) << "the panels did not come back";
}

void QuietAtTheBottom(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"OSD.Info.Pos", L"4");
}

// In full screen with the control panel shown, a message at the bottom sits
// just above the panel, not under it.
TEST_F(SkinnedWindow, FullScreenDisplayAtTheBottomSitsAboveTheControlPanel) {
  Start(&QuietAtTheBottom, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  PlayFirst();
  const HWND cp = Find(L"pnControl").Handle;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_NO_FATAL_FAILURE(FullScreenByCommand());
  // Full screen starts without the panels; the command brings them.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(cp); }, 10000)) << "the panels stayed in full screen";
  PostMessageW(main_, WM_KQTESTCOMMAND, 200, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(cp) && WindowRect(cp).bottom == sh; }, 10000))
      << "no control panel along the bottom: " << WindowRect(cp).top << ".." << WindowRect(cp).bottom
      << (IsWindowVisible(cp) ? " shown\n" : " hidden\n")
      << Narrow(LogAbout(session_->Log(), {L"Cmd(", L"Panel", L"MapOSD", L"Caption"}));
  ASSERT_TRUE(session_->WaitForLog(L"-MapOSD"));

  PostMessageW(main_, WM_KQTESTCOMMAND, 307, 0);
  HWND osd = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    osd = FindOsd(main_);
    return osd && IsWindowVisible(osd) && WindowText(osd).find(L"100%") != std::wstring::npos;
  }, 10000)) << "no display\n" << Narrow(LogAbout(session_->Log(), {L"MapOSD", L"OSD", L"Cmd"}));
  const RECT o = WindowRect(osd), c = WindowRect(cp);
  EXPECT_LE(o.bottom, c.top) << "the display reaches " << o.bottom << ", the panel starts at " << c.top;
  EXPECT_GE(o.bottom, c.top - 8) << "the display floats at " << o.bottom << " above the panel at " << c.top;
  EXPECT_GT(o.left, 0);
  EXPECT_LT(o.right, sw);
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-fullscreen-osd-bottom.png"));
}

void QuietAndLong(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"OSD.Info.Duration", L"60");
  p.WriteBool(L"PlayList.OpenState.wasClosed", true);
  p.WriteBool(L"ExtHotKey.ExpertHotKey", true);
  p.WriteInteger(L"ExtHotKey.RejimNumKey", 19);  // the key pad sizes the playlist
}

// A text on screen that the layout moves (the playlist coming, growing a
// few pixels and going, full screen left, the window widened a little)
// shows once, at its new place: nothing of it stays where it was, over the
// picture or the bands beside it.
TEST_F(SkinnedWindow, TheDisplayMovedByTheLayoutLeavesNoCopyBehind) {
  Start(&QuietAndLong, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  PlayFirst();
  // The open's end sizes the window anew, which would take it out of full screen.
  ASSERT_TRUE(session_->WaitForLog(L"-TPlayList.PlayEntry"));
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  ASSERT_NO_FATAL_FAILURE(FullScreenByCommand());
  // A volume step says the level; the zoom's text would set the window's size.
  PostMessageW(main_, WM_KQTESTCOMMAND, 404, 0);
  HWND osd = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    osd = FindOsd(main_);
    return osd && IsWindowVisible(osd) && WindowText(osd).find(L"%") != std::wstring::npos;
  }, 10000)) << "no display";
  // Shown once, where it is: the check sees the text it looks for.
  ASSERT_TRUE(WaitUntil([&] { return TextPixels(osd) > 40; }));
  EXPECT_EQ(StrayTextPixels(osd), 0);

  // Each move: the display goes elsewhere and shows its text there, and at
  // no moment (looked at from the move on) beside it as well; or, with
  // `settled`, not once the screen has settled.
  auto moved = [&](const std::string& what, auto move, bool settled = false) {
    const RECT was = WindowRect(osd);
    move();
    if (!settled) {
      int worst = 0;
      for (const DWORD until = GetTickCount() + 1500; GetTickCount() < until && worst == 0;)
        worst = std::max(worst, StrayTextPixels(osd));
      EXPECT_EQ(worst, 0) << what << ": pixels of the text outside the display";
    }
    EXPECT_TRUE(WaitUntil([&] {
      const RECT now = WindowRect(osd);
      return IsWindowVisible(osd) && !EqualRect(&now, &was) && TextPixels(osd) > 40 && StrayTextPixels(osd) == 0;
    }, 10000)) << what << ": the display stayed at " << was.left << "," << was.top << " or shows no text, or "
               << StrayTextPixels(osd) << " pixels of it outside";
  };
  const HWND list = Find(L"pnPlayList").Handle;
  moved("playlist shown", [&] {
    TestCommand(206);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list) != FALSE; }, 5000));
  });
  // A few pixels at a time: the new place overlaps the old one.
  for (int i = 1; i <= 3; ++i) {
    moved("playlist widened " + std::to_string(i), [&] {
      const int left = WindowRect(list).left;
      ASSERT_TRUE(BringToFront(main_));
      PressKey(VK_ADD);
      ASSERT_TRUE(WaitUntil([&] { return WindowRect(list).left < left; }, 5000)) << "the key pad did not widen it";
    });
  }
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-osd-moved-playlist.png"));
  moved("playlist hidden", [&] {
    TestCommand(206);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(list); }, 5000));
  });
  moved("full screen left", [&] {
    session_->Post(204);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(main_).right < sw; }, 15000));
  });
  // Over the picture the renderer's own move carries along what lies on it
  // for a moment, until its next frame.
  for (int i = 1; i <= 2; ++i) {
    moved("window widened " + std::to_string(i), [&] {
      const RECT w = WindowRect(main_);
      ASSERT_TRUE(SetWindowPos(main_, nullptr, 0, 0, w.right - w.left + 8, w.bottom - w.top,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    }, true);
  }
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-osd-moved-widened.png"));
}

// The built-in seek bar's bookmark mark (3 x 4 pixels, drawn 1 pixel left
// of the bookmark's place and 15 down); nothing else on the bar has its colour.
constexpr COLORREF kChapterMark = RGB(0xF0, 0xA0, 0x30);

void Boostable(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"Sound.max_Volume", L"300");
  p.WriteBool(L"Sound.Enable_Boost", false);
  p.WriteBool(L"AudioSw.Enabled", true);
}

// A bookmark of the playing entry is marked on the seek bar where its time
// lies; a place without one has no mark. Paused at the start, the thumb
// is far from both.
TEST_F(SkinnedWindow, TheSeekBarMarksThePlayingEntrysBookmark) {
  Start(&Quiet, kMedia + L"long-5min.mkv\r\n>N Long\r\n>B 00:02:30.000 Middle\r\n\r\n");
  PlayFirst();
  session_->Post(101);
  ASSERT_TRUE(BringToFront(main_));
  ControlInfo seeker;
  ASSERT_TRUE(WaitUntil([&] {
    seeker = Find(L"skin.seeker");
    return seeker.Number(L"max") > 0;
  })) << seeker.Line;
  const RECT bar = WindowRect(seeker.Handle);
  const int w = bar.right - bar.left, dur = seeker.Number(L"max");
  ASSERT_GT(w, 200);
  const int x = bar.left + 14 + int((w - 28) * 150000LL / dur);
  const RECT at{x - 4, bar.top + 13, x + 6, bar.top + 21}, away{bar.left + w / 4 - 4, bar.top + 13, bar.left + w / 4 + 6,
                                                             bar.top + 21};
  EXPECT_TRUE(WaitUntil([&] { return Count(GrabScreen(at), kChapterMark, 8) >= 10; }))
      << Count(GrabScreen(at), kChapterMark, 8) << " at " << x - bar.left << " of " << w;
  EXPECT_EQ(Count(GrabScreen(away), kChapterMark, 8), 0);
  SaveWindowPng(main_, BuildFolder() + L"kq-seekbar-bookmark.png");
}

// The volume slider's right button switches the boost: the slider's ceiling
// goes to the setting's maximum and back to 100, with the word on screen,
// and the choice is kept.
TEST_F(SkinnedWindow, TheVolumeSlidersRightButtonSwitchesTheBoost) {
  Start(&Boostable, L"");
  const HWND slider = Find(L"skin.slider").Handle;
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(Find(L"skin.slider").Number(L"max"), 100);
  const RECT r = WindowRect(slider);
  const POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  HWND osd = nullptr;
  const auto osdSays = [&](const wchar_t* text) {
    osd = FindOsd(main_);
    return osd && IsWindowVisible(osd) && WindowText(osd).find(text) != std::wstring::npos;
  };
  Click(mid, true);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"skin.slider").Number(L"max") == 300; })) << Find(L"skin.slider").Line;
  EXPECT_TRUE(WaitUntil([&] { return osdSays(L"Volume boost: on"); }))
      << (osd ? Narrow(WindowText(osd)) : "no display");
  Click(mid, true);
  EXPECT_TRUE(WaitUntil([&] { return Find(L"skin.slider").Number(L"max") == 100; })) << Find(L"skin.slider").Line;
  EXPECT_TRUE(WaitUntil([&] { return osdSays(L"Volume boost: off"); }))
      << (osd ? Narrow(WindowText(osd)) : "no display");
  // No context menu came with the right button.
  EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr);
  Click(mid, true);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.slider").Number(L"max") == 300; }));
  const std::wstring log = session_->Log();
  EXPECT_TRUE(session_->Exit()) << Narrow(log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
  main_ = nullptr;
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(saved.ReadBool(L"Sound.Enable_Boost"));
}

void BoostableWithSeparateList(CXMLPrefs& p) {
  Boostable(p);
  p.WriteBool(L"Playlist.External", true);
  p.WriteBool(L"PlayList.OpenState.wasClosed", true);  // opened by the test's key, not at start
  p.WriteInteger(L"Sound.Volume", 30);
}

// The separate playlist's volume bar follows the volume slider, and once the
// slider's right button has switched the boost on, the bar reaches the
// boosted volume (the player's own ceiling went up with the slider's, and
// the bar's range with it).
TEST_F(SkinnedWindow, TheSeparatePlaylistsVolumeBarFollowsTheSliderPastTheBoost) {
  Start(&BoostableWithSeparateList, L"");
  PressKey('P', false, true);
  HWND list = session_->Process().WaitForWindow(L"TfrAdvPList", 10000);
  ASSERT_NE(list, nullptr);
  const FormState listForm = DescribeForm(list);
  const ControlInfo* bar = listForm.Find(L"tbVol");
  ASSERT_NE(bar, nullptr);
  const HWND track = bar->Handle;
  // The list aside, in the screen's bottom right corner, clear of the slider.
  const RECT lr = WindowRect(list);
  SetWindowPos(list, nullptr, GetSystemMetrics(SM_CXSCREEN) - (lr.right - lr.left),
               GetSystemMetrics(SM_CYSCREEN) - (lr.bottom - lr.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const HWND slider = Find(L"skin.slider").Handle;
  ASSERT_NE(slider, nullptr);
  const RECT r = WindowRect(slider);
  const int y = (r.top + r.bottom) / 2;
  const POINT low{r.left + (r.right - r.left) / 4, y}, high{r.right - 6, y};
  ASSERT_EQ(WindowFromPoint(high), slider) << "the playlist window covers the slider";
  const auto volume = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L" vol=") != std::wstring::npos) return c.Number(L"vol");
    return -1;
  };
  const auto position = [&] { return static_cast<int>(SendMessageW(track, TBM_GETPOS, 0, 0)); };
  ASSERT_TRUE(BringToFront(main_));
  Click(low);
  ASSERT_TRUE(WaitUntil([&] { return volume() != 30; })) << volume();
  EXPECT_TRUE(WaitUntil([&] { return position() == volume(); })) << position() << " on the bar, " << volume();
  Click(high, true);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.slider").Number(L"max") == 300; })) << Find(L"skin.slider").Line;
  // Shown behind the main window, the list's bar takes the new ceiling at
  // once; activated, it keeps it.
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(track, TBM_GETRANGEMAX, 0, 0) == 300; }))
      << SendMessageW(track, TBM_GETRANGEMAX, 0, 0) << " before the list was activated";
  EXPECT_NE(GetForegroundWindow(), list);
  ASSERT_TRUE(BringToFront(list));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(track, TBM_GETRANGEMAX, 0, 0) == 300; }))
      << SendMessageW(track, TBM_GETRANGEMAX, 0, 0);
  ASSERT_TRUE(BringToFront(main_));
  Click(high);
  ASSERT_TRUE(WaitUntil([&] { return volume() > 100; })) << volume();
  EXPECT_TRUE(WaitUntil([&] { return position() == volume(); })) << position() << " on the bar, " << volume();
  SaveWindowPng(list, BuildFolder() + L"kq-adv-volume-boost.png");
}

// The wheel over the control panel's sliders works them, while the wheel
// elsewhere is given nothing to do.
void WheelOnSliders(CXMLPrefs& p) {
  Quiet(p);
  p.WriteBool(L"Mouse.Area.RejimWheelSlider", true);
  p.WriteInteger(L"Mouse.Wheel", 15);  // the plain wheel does nothing
  p.WriteInteger(L"Sound.Volume", 40);
  p.WriteInteger(L"Mouse.AreaTL.Shema", 1);
  p.WriteInteger(L"Mouse.AreaTL.Shema1_Delta1", 10);
}

// The first column from the left whose colour differs from that of the
// column at `from` (at mid-height): where the slider's fill or the seek
// bar's played part ends.
int EdgeFrom(const ScreenImage& img, int from) {
  const int y = img.Height / 2;
  const COLORREF start = img.At(from, y);
  for (int x = from + 1; x < img.Width; ++x)
    if (!Near(img.At(x, y), start, 8)) return x;
  return img.Width;
}

// A wheel notch over the volume slider steps the volume and one over the
// seek bar jumps the playing position by the time line's step; the plain
// wheel over the picture, given nothing to do, changes neither. Each
// slider is drawn anew where the notch put it.
TEST_F(SkinnedWindow, TheWheelOverTheSlidersStepsTheVolumeAndJumpsThePosition) {
  Start(&WheelOnSliders, kMedia + L"long-a.mkv\r\n>N Clip A\r\n\r\n");
  PlayFirst();
  session_->Post(101);
  const auto state = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c;
    return ControlInfo{};
  };
  ASSERT_TRUE(WaitUntil([&] { return state().Number(L"playstate") == 3; }, 15000)) << Narrow(state().Line);
  const HWND slider = Find(L"skin.slider").Handle, seeker = Find(L"skin.seeker").Handle;
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(seeker, nullptr);
  ASSERT_TRUE(BringToFront(main_));
  ASSERT_TRUE(WaitUntil([&] { return Find(L"skin.slider").Number(L"pos") == 40; })) << Find(L"skin.slider").Line;

  Wheel(Center(Find(L"pnVideo").Handle), 1);
  const ScreenImage quiet = GrabWindow(slider);
  Wheel(Center(slider), 1);
  ASSERT_TRUE(WaitUntil([&] { return state().Number(L"vol") != 40; })) << Narrow(state().Line);
  const int louder = state().Number(L"vol");
  EXPECT_GT(louder, 40) << "up is louder";
  EXPECT_LT(louder, 60) << "one notch over the slider, none over the picture";
  EXPECT_TRUE(WaitUntil([&] { return Find(L"skin.slider").Number(L"pos") == louder; })) << Find(L"skin.slider").Line;
  EXPECT_TRUE(WaitUntil([&] { return EdgeFrom(GrabWindow(slider), 2) > EdgeFrom(quiet, 2); }))
      << "the slider's fill did not grow: " << EdgeFrom(GrabWindow(slider), 2) << " from " << EdgeFrom(quiet, 2);
  Wheel(Center(slider), -2);
  EXPECT_TRUE(WaitUntil([&] { return state().Number(L"vol") < 40; })) << Narrow(state().Line);

  const int at = state().Number(L"pos");
  ASSERT_LT(at, 5000);
  const ScreenImage before = GrabWindow(seeker);
  Wheel(Center(seeker), 1);
  ASSERT_TRUE(WaitUntil([&] { return state().Number(L"pos") >= at + 9000; }, 15000))
      << at << " -> " << Narrow(state().Line);
  EXPECT_LT(state().Number(L"pos"), at + 11000) << "one step of 10 s";
  EXPECT_TRUE(WaitUntil([&] { return SeekerPos() >= at + 9000; })) << Find(L"skin.seeker").Line;
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenImage now = GrabWindow(seeker);
    return now.Pixels != before.Pixels;
  })) << "the seek bar was not drawn anew";
  SaveWindowPng(main_, BuildFolder() + L"kq-wheel-sliders.png");
  Wheel(Center(seeker), -1);
  EXPECT_TRUE(WaitUntil([&] { return state().Number(L"pos") < at + 2000; }, 15000)) << Narrow(state().Line);
}

void WithPreview(CXMLPrefs& p) {
  Quiet(p);
  p.WriteString(L"Mouse.Preview.Enabled", L"1");
}

RECT Middle(const RECT& r, int half) {
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  return RECT{x - half, y - half, x + half, y + half};
}

// The preview rendered at the hover itself, the tick only placing the window.
void WithDirectPreview(CXMLPrefs& p) {
  WithPreview(p);
  p.WriteInteger(L"Mouse.Preview.Algoritm", 0);
}

// The clip turns from red to green half-way; paused on its red start, the
// preview above the bar shows green for a point late on the bar and red
// for an early one, and goes once the pointer leaves the bar.
void SkinnedWindow::HoverPreviewsAndLeavingHides(void (*prefs)(CXMLPrefs&)) {
  constexpr COLORREF kRed = RGB(0xCC, 0x33, 0x33), kGreen = RGB(0x33, 0xAA, 0x44);
  Start(prefs, kMedia + L"halves.mkv\r\n>N Halves\r\n\r\n");
  PlayFirst();
  session_->Post(101);
  ASSERT_TRUE(WaitUntil([&] { return Count(GrabScreen(Middle(VideoRect(), 10)), kRed) == 400; }, 15000))
      << "no red picture";
  // The window fits itself to the clip after the file opens: the bar is
  // measured once the window has kept its place and size for a while.
  RECT was = WindowRect(main_);
  ULONGLONG since = GetTickCount64();
  ASSERT_TRUE(WaitUntil([&] {
    const RECT now = WindowRect(main_);
    if (!EqualRect(&now, &was)) since = GetTickCount64();
    was = now;
    return GetTickCount64() - since >= 500;
  }, 10000)) << "the window keeps changing";
  ASSERT_TRUE(BringToFront(main_));
  const RECT bar = WindowRect(Find(L"skin.seeker").Handle);
  ASSERT_GT(bar.right - bar.left, 100);
  const int y = (bar.top + bar.bottom) / 2;
  const auto hover = [&](double at) {
    const int x = bar.left + 12 + int((bar.right - bar.left - 24) * at);
    MoveMouse({x - 3, y});
    MoveMouse({x, y});
    return x;
  };
  HWND preview = nullptr;
  const auto previewShows = [&](COLORREF c) {
    preview = FindWindowW(L"KQPreview", nullptr);
    if (!preview || !IsWindowVisible(preview)) return false;
    return Count(GrabScreen(Middle(WindowRect(preview), 20)), c) == 1600;
  };
  // The direct algorithm nudges the window's width for a moment at each
  // hover to lay a new frame out: its rectangle is read once it holds.
  const auto steadyRect = [](HWND h) {
    RECT r = WindowRect(h), last{};
    for (int same = 0; same < 3; Sleep(50)) {
      last = r;
      r = WindowRect(h);
      same = EqualRect(&r, &last) ? same + 1 : 0;
    }
    return r;
  };
  const int lateX = hover(0.8);
  ASSERT_TRUE(WaitUntil([&] { return previewShows(kGreen); }, 15000))
      << "no green preview\n" << Narrow(LogAbout(session_->Log(), {L"review"}));
  const RECT p = steadyRect(preview);
  EXPECT_LE(p.bottom, bar.top + 4) << "the preview covers the bar";
  EXPECT_GE(p.bottom, bar.top - 60) << "the preview is far from the bar";
  EXPECT_LE(p.left, lateX);
  EXPECT_GE(p.right, lateX);
  EXPECT_GT(p.right - p.left, 100);
  // The main picture has stayed on the red start.
  EXPECT_EQ(Count(GrabScreen(Middle(VideoRect(), 10)), kRed), 400);
  EXPECT_TRUE(SaveWindowPng(main_, BuildFolder() + L"kq-seek-preview.png"));

  // The wheel with the right button held on the bar widens the preview by 10
  // a notch, and the release opens no time-line menu.
  const int width = p.right - p.left;
  WheelWithButton({lateX, y}, 2, Button::Right);
  const auto previewWidth = [&] {
    const RECT r = steadyRect(preview);
    return r.right - r.left;
  };
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(preview) && previewWidth() == width + 20; }))
      << previewWidth() << " wide, was " << width;
  EXPECT_FALSE(WaitUntil([&] { return FindWindowW(L"#32768", nullptr) != nullptr; }, 1500))
      << "a menu came with the release";
  if (const HWND menu = FindWindowW(L"#32768", nullptr)) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);

  hover(0.2);
  EXPECT_TRUE(WaitUntil([&] { return previewShows(kRed); }, 15000)) << "the preview did not follow";

  MoveMouse(POINT{(VideoRect().left + VideoRect().right) / 2, (VideoRect().top + VideoRect().bottom) / 2});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(preview); }, 15000)) << "the preview stays";
  EXPECT_TRUE(session_->WaitForLog(L"Create Preview window"));
  // The size is kept for the next start.
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadInteger(L"Mouse.Preview.WinW"), width + 20);
}

TEST_F(SkinnedWindow, HoveringTheSeekBarPreviewsTheFrameThereAndLeavingHidesIt) {
  HoverPreviewsAndLeavingHides(&WithPreview);
}

TEST_F(SkinnedWindow, TheDirectPreviewAlgorithmFollowsTheHoverToo) {
  HoverPreviewsAndLeavingHides(&WithDirectPreview);
}

}  // namespace
}  // namespace kq::test
