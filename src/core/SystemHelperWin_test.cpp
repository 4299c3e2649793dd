/*
 * Checks the clipboard and rotation helpers by reading back what they left in Windows, then tries
 * the log and version classes on real system folders. The clipboard is shared by the whole
 * desktop, so another program using it at the same moment can disturb these tests. Within the
 * clipboard test the order matters, because later steps rely on the text stored by earlier ones.
 */
#include "core/SystemHelperWin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Log.h"
#include "core/TestSupport_test.h"
#include "core/VersionInfo.h"

namespace kq {
namespace {

using namespace TSystemHelper;

// A clipboard that cannot be opened gives a marker text, which no check mistakes for an empty one.
// The handle stays the clipboard's property: it is unlocked but not freed, and the text is copied
// before closing.
std::wstring ClipboardText() {
  if (!OpenClipboard(nullptr)) return L"<closed>";
  std::wstring text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

TEST(Clipboard, PutsTextAndLeavesItOnEmptyText) {
  ASSERT_TRUE(PutStringIntoClipBoard(L"first \x0416"));
  EXPECT_EQ(ClipboardText(), L"first \x0416");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE loc = GetClipboardData(CF_LOCALE);
  ASSERT_NE(loc, nullptr);
  EXPECT_EQ(*static_cast<const LCID*>(GlobalLock(loc)), 1049u);
  GlobalUnlock(loc);
  CloseClipboard();

  test::LogCapture log;
  EXPECT_FALSE(PutStringIntoClipBoard(L""));
  EXPECT_EQ(log.Count(L"PutStringIntoClipboard: Empty string given"), 1u);
  // The refused call must not have emptied the clipboard.
  EXPECT_EQ(ClipboardText(), L"first \x0416");

  TGridText g;
  g.ColCount = 2;
  g.RowCount = 2;
  g.FixedCols = 1;
  g.SelLeft = g.SelRight = 1;
  g.SelTop = g.SelBottom = 1;
  // Each cell names itself: column 0, the fixed one, gives "n" plus the row, and column 1 gives
  // "v" plus the row. The selected cell 1,1 therefore comes out as "n1: v1".
  g.Cell = [](int32_t col, int32_t row) { return std::wstring(col ? L"v" : L"n") + wchar_t(L'0' + row); };
  ASSERT_TRUE(SGCopyToCB(g, true, -1, -1, -1, -1));
  EXPECT_EQ(ClipboardText(), L"n1: v1\t\r\n");
}

TEST(RotateBitmap, QuarterTurnSwapsTheSize) {
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 50);
  ReleaseDC(nullptr, screen);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 100, 50}, mark{0, 0, 10, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The bitmap is released from this context before the call, since it can be selected into only
    // one at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // The arc cosine of -1 is pi, so this is a quarter turn. The red background matches neither
  // colour tested below, so an uncovered pixel would show up.
  ASSERT_TRUE(RotateBitmap(bmp, true, RGB(255, 0, 0), std::acos(-1.0) / 2));
  BITMAP info{};
  GetObjectW(bmp, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 50);
  EXPECT_EQ(info.bmHeight, 100);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  // Turned clockwise on screen: the top-left mark ends at the top right.
  EXPECT_EQ(GetPixel(dc, 45, 4) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(dc, 4, 4) & 0xFFFFFF, 0xFFFFFFu);
  SelectObject(dc, old);
  DeleteDC(dc);
  // This is the new bitmap; RotateBitmap has already deleted the first one.
  DeleteObject(bmp);
}

// Depends on the program folders of the test machine holding no log file.
TEST(Log, ProgramFoldersWithoutLogFileLeaveLoggingOff) {
  LogOpenForProgram();
  EXPECT_FALSE(LogEnabled());
  LogClose();
}

TEST(VersionInfo, ReadsTheResourceOfASystemFile) {
  wchar_t dir[MAX_PATH];
  GetSystemDirectoryW(dir, MAX_PATH);
  // The system's own kernel32.dll is used because it is present on every Windows and carries a
  // version resource.
  const CVersionInfo v(std::wstring(dir) + L"\\kernel32.dll");
  EXPECT_GT(v.Ma, 0);
  EXPECT_EQ(v.FormatInfo(L"{maj}"), std::to_wstring(v.Ma));
}

}  // namespace
}  // namespace kq
