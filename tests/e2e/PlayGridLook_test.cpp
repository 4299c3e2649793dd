// The playlist grid's look and hints in the running player: the font and
// colours the settings name, a missing file struck out once the refresh has
// found it gone, the file of the row under the mouse as its hint; and the
// playlist manager's window back at its place after a restart.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/HintDriver.h"
#include "support/WindowDriver.h"
#include "PlayerSession.h"

namespace kq::test {
namespace {

constexpr COLORREF kGround = RGB(20, 40, 70), kText = RGB(230, 200, 60), kSelection = RGB(60, 160, 60),
                   kDeleted = RGB(240, 80, 80);
constexpr int kFontSize = 16;

bool Near(COLORREF a, COLORREF b, int tol) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

int CountOnScreen(const RECT& r, COLORREF c, int tol) {
  const ScreenImage img = GrabScreen(r);
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) n += Near(img.At(x, y), c, tol) ? 1 : 0;
  return n;
}

// The longest unbroken line of pixels near `c` along any one row of `r`:
// a struck-out text has one as long as its words.
int LongestRun(const RECT& r, COLORREF c, int tol) {
  const ScreenImage img = GrabScreen(r);
  int best = 0;
  for (int y = 0; y < img.Height; ++y) {
    int run = 0;
    for (int x = 0; x < img.Width; ++x) {
      run = Near(img.At(x, y), c, tol) ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

std::wstring ShotPath(const std::wstring& name) { return BuildFolder() + L"..\\..\\shots\\" + name; }

// Look and hint from KQ.xml with the skin's colours off: the ground, the
// selection band as high as the 16-point font makes a row, the rows' text
// colour, the missing file's row in the deleted colour and struck out; the
// row under the mouse hints its file, and another row its own.
TEST(PlayGridLook, SettingsFontAndColoursDrawTheGridAMissingFileIsStruckOutAndRowsHintTheirFile) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"PlayList.UseSkinColor", false);
    p.WriteString(L"Playlist.BackgroundColor", std::to_wstring(kGround));
    p.WriteString(L"Playlist.Font.Color", std::to_wstring(kText));
    p.WriteString(L"Playlist.SelectionColor", std::to_wstring(kSelection));
    p.WriteString(L"Playlist.DeletedFileColor", std::to_wstring(kDeleted));
    p.WriteString(L"Playlist.Font.Name", L"Tahoma");
    p.WriteInteger(L"Playlist.Font.Size", kFontSize);
    p.WriteBool(L"Playlist.StrikeOutDeleted", true);
    p.WriteBool(L"Playlist.CheckDFStart", true);
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
    p.WriteInteger(L"Nastr.Size.WidthPLOkno", 360);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteString(L"FrontEnd.Hints.Time", L"30");
  });
  s.Folder().WriteFile(L"present one.mkv", "");
  s.Folder().WriteFile(L"present two.mkv", "");
  const std::wstring one = s.Folder().File(L"present one.mkv"), two = s.Folder().File(L"present two.mkv"),
                     gone = s.Folder().File(L"gone missing file.mkv"), dead = L"http://127.0.0.1:9/dead-stream.mp3";
  s.WritePlayList(one + L"\r\n\r\n" + two + L"\r\n\r\n" + gone + L"\r\n\r\n" + dead + L"\r\n\r\n");
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main, L"TPlayGrid")) != nullptr && IsWindowVisible(grid); },
                        20000));
  ASSERT_TRUE(BringToFront(main));
  const RECT g = WindowRect(grid);
  EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel({g.left + 40, g.bottom - 10}), kGround, 4); }, 10000))
      << std::hex << ScreenPixel({g.left + 40, g.bottom - 10});
  // The band is measured once two reads agree: a paint under way shows a
  // part of it.
  int band = 0, last = -1;
  ASSERT_TRUE(WaitUntil([&] {
    last = std::exchange(band, 0);
    while (band < 100 && Near(ScreenPixel({g.left + 2, g.top + 1 + band}), kSelection, 4)) ++band;
    if (band > 0 && band == last) return true;
    Sleep(100);
    return false;
  }, 10000)) << std::hex << ScreenPixel({g.left + 2, g.top + 1});
  HDC dc = GetDC(nullptr);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  const int fontPx = kFontSize * ppi / 72;
  EXPECT_GE(band, fontPx + 1) << "a row of the 16-point font";
  EXPECT_LT(band, fontPx + 12);
  const int rowH = band + 1;  // the band starts a pixel down
  auto row = [&](int i) { return RECT{g.left, g.top + i * rowH + 1, g.right - 20, g.top + (i + 1) * rowH - 1}; };
  // The rows below the first may be painted a moment later.
  EXPECT_TRUE(WaitUntil([&] { return CountOnScreen(row(1), kText, 30) > 10; }, 10000))
      << CountOnScreen(row(1), kText, 30);
  EXPECT_LT(LongestRun(row(1), kText, 30), 30) << "a file that is there is not struck out";
  // The refresh at the start finds the third file gone.
  EXPECT_TRUE(WaitUntil([&] { return LongestRun(row(2), kDeleted, 30) > 60; }, 20000))
      << LongestRun(row(2), kDeleted, 30) << " " << CountOnScreen(row(2), kDeleted, 30);
  SaveWindowPng(main, ShotPath(L"playgrid-settings-look.png"));

  // Hints: the file of the row under the mouse, then of the next row.
  const RECT r1 = row(1), r2 = row(2);
  MoveMouse({r1.left + 60, (r1.top + r1.bottom) / 2});
  HWND hint = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (hint = ShownHint()) != nullptr && WindowText(hint) == two; }, 10000))
      << (hint ? Narrow(WindowText(hint)) : std::string("no hint"));
  // The mouse on the grid gave it the keys.
  GUITHREADINFO gti{};
  gti.cbSize = sizeof(gti);
  EXPECT_TRUE(WaitUntil([&] {
    return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gti) && gti.hwndFocus == grid;
  }, 10000)) << "the keys are with " << Narrow(WindowClass(gti.hwndFocus));
  SaveWindowPng(main, ShotPath(L"playgrid-row-hint.png"));
  MoveMouse({r2.left + 60, (r2.top + r2.bottom) / 2});
  EXPECT_TRUE(WaitUntil([&] { return (hint = ShownHint()) != nullptr && WindowText(hint) == gone; }, 10000))
      << (hint ? Narrow(WindowText(hint)) : std::string("no hint"));

  // A double click on a stream that does not answer marks it broken and
  // plays nothing.
  const RECT r3 = row(3);
  EXPECT_LT(LongestRun(r3, kDeleted, 30), 30);
  const POINT p3{r3.left + 60, (r3.top + r3.bottom) / 2};
  DoubleClick(p3);
  EXPECT_TRUE(s.WaitForLog(L"IsURLAlive(" + dead + L")"));
  MoveMouse({g.left - 200, g.top - 100});
  EXPECT_TRUE(WaitUntil([&] { return LongestRun(row(3), kDeleted, 30) > 60; }, 20000))
      << LongestRun(row(3), kDeleted, 30);
  EXPECT_EQ(s.Log().find(L"+TPlayList.PlayEntry(3"), std::wstring::npos) << "the dead stream was played";
  EXPECT_TRUE(s.Exit());
}

HWND ManagerWindow() {
  const HWND w = FindWindowW(L"TfrPlManager", nullptr);
  return w && IsWindowVisible(w) ? w : nullptr;
}

HWND OpenManager(HWND main) {
  EXPECT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 274, 0));
  HWND w = nullptr;
  WaitUntil([&] { return (w = ManagerWindow()) != nullptr; }, 20000);
  return w;
}

std::wstring StoredPref(const std::wstring& file, const wchar_t* key) {
  CXMLPrefs p;
  if (!p.LoadPrefsFromFile(file, L"APP")) return L"<unreadable>";
  return p.ReadString(key);
}

// The manager keeps the place it was closed at across a restart; a stored
// place off the screen puts it at the work area's corner. Its list's rows
// follow the grid's 16-point font: 26 pixels.
TEST(PlaylistManagerPlace, ReopensWhereItWasClosedAfterARestart) {
  EnableTestHooks();
  Session s(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"PlayList.UseSkinColor", false);
    p.WriteInteger(L"Playlist.Font.Size", 16);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND m = OpenManager(main);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(SetWindowPos(m, nullptr, 150, 90, 420, 330, SWP_NOZORDER | SWP_NOACTIVATE));
  PostMessageW(m, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([] { return ManagerWindow() == nullptr; }, 10000));
  ASSERT_TRUE(s.Exit());
  const std::wstring xml = s.Folder().File(L"KQ.xml");
  EXPECT_EQ(StoredPref(xml, L"Playlist.List.L_PL_Left"), L"150");
  EXPECT_EQ(StoredPref(xml, L"Playlist.List.L_PL_Top"), L"90");
  EXPECT_EQ(StoredPref(xml, L"Playlist.List.L_PL_Width"), L"420");
  EXPECT_EQ(StoredPref(xml, L"Playlist.List.L_PL_Height"), L"330");

  main = s.Start();
  ASSERT_NE(main, nullptr);
  m = OpenManager(main);
  ASSERT_NE(m, nullptr);
  RECT r = WindowRect(m);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right - r.left, 420);
  EXPECT_EQ(r.bottom - r.top, 330);
  const HWND list = FindWindowExW(m, nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 26);
  RedrawWindow(m, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(m, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
  SaveWindowPng(m, ShotPath(L"playlist-manager.png"));
  ASSERT_TRUE(s.Exit());

  // Off the screen to the left and below: the work area's left and top.
  {
    CXMLPrefs p;
    ASSERT_TRUE(p.LoadPrefsFromFile(xml, L"APP"));
    p.WriteInteger(L"Playlist.List.L_PL_Left", -5000);
    p.WriteInteger(L"Playlist.List.L_PL_Top", 90000);
    ASSERT_TRUE(p.SavePrefs(xml));
  }
  main = s.Start();
  ASSERT_NE(main, nullptr);
  m = OpenManager(main);
  ASSERT_NE(m, nullptr);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  r = WindowRect(m);
  EXPECT_EQ(r.left, work.left);
  EXPECT_EQ(r.top, work.top);
  EXPECT_EQ(r.right - r.left, 420);
  ASSERT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
