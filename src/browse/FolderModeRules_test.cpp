#include "browse/FolderModeRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(FolderModeRules, FilterMasks) {
  const TFilterMasks m{L"*.AVI;*.mkv;", L"*.mp3;", L"*.m3u;"};
  const struct {
    int32_t index;
    const wchar_t* want;
  } cases[] = {{0, L"*.*"}, {1, L"*.avi;*.mkv;"}, {2, L"*.mp3;"}, {3, L"*.m3u;"},
               {4, L"*.avi;*.mkv;*.mp3;*.m3u;"}, {5, L"*.*"}, {-1, L"*.*"}};
  for (const auto& c : cases) EXPECT_EQ(AdvDirFilterMask(c.index, m), c.want) << c.index;
}

TEST(FolderModeRules, Masks) {
  const struct {
    const wchar_t* name;
    const wchar_t* mask;
    bool want;
  } cases[] = {
      {L"Song.MP3", L"*.mp3;*.ogg;", true},  {L"song.ogg", L"*.mp3;*.ogg;", true},
      {L"song.mp4", L"*.mp3;*.ogg;", false}, {L"README", L"*.*", true},
      {L"abc.avi", L"ab**.avi;", true},      {L"xabc.avi", L"ab**.avi;", false},
      {L"a.b.mp3", L"*.mp3", true},          {L"any", L"", true},
      {L"x1.mp3", L"x?.mp3", true},          {L"x12.mp3", L"x?.mp3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.want) << c.name << L" " << c.mask;
  EXPECT_EQ(MaskOfExtensions({L"avi", L"mkv"}), L"*.avi;*.mkv;");
}

TEST(FolderModeRules, PlayListWidthBesideTheFolderColumn) {
  const struct {
    TPlayListFit fit;
    int32_t want;
  } cases[] = {
      {{800, 400, 120, false, false}, 400},  // wide enough, inside the window
      {{800, 750, 120, false, false}, 700},  // cut to the window less 100
      {{800, 750, 120, true, false}, 750},   // the compact audio list keeps its width
      {{800, 250, 120, false, false}, 280},  // not 160 wider than the column: column + 160
      {{800, 250, 500, false, false}, 600},  // ... but at most the window less 200
      {{800, 250, 120, false, true}, 250},   // while folding, only the cut
      {{800, 280, 120, false, false}, 280},  // exactly 160 wider: stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitPlayListWidth(c.fit), c.want) << c.fit.Window << " " << c.fit.PlayList << " " << c.fit.Left;
  EXPECT_EQ(FoldedPlayListWidth(400, 120, 160), 280);
  EXPECT_EQ(FoldedPlayListWidth(250, 120, 160), 160) << "not below the minimum";
  EXPECT_EQ(FoldedPlayListWidth(150, 120, 160), 150) << "a narrower panel is not widened";
  EXPECT_EQ(UnfoldedPlayListWidth(280, 120, 800), 400);
  EXPECT_EQ(UnfoldedPlayListWidth(500, 120, 800), 600) << "at most the window less 200";
  EXPECT_EQ(UnfoldedPlayListWidth(650, 120, 800), 650) << "a wider panel is not narrowed";
}

TEST(FolderModeRules, AgeColours) {
  TAgeColours c;
  c.On = true;
  c.Days[0] = 1;
  c.Days[1] = 7;
  c.Days[2] = 30;
  c.Colour[0] = 1;
  c.Colour[1] = 2;
  c.Colour[2] = 3;
  const struct {
    double age;
    uint32_t want;
  } cases[] = {{0.5, 1}, {1.0, 2}, {6.9, 2}, {7, 3}, {29, 3}, {30, 9}, {400, 9}};
  for (const auto& k : cases) EXPECT_EQ(AgeColour(c, k.age, 9), k.want) << k.age;
  c.Days[1] = 0;  // an unused middle limit is skipped
  EXPECT_EQ(AgeColour(c, 3, 9), 3u);
  c.Days[0] = 0;  // no first limit: no age colours
  EXPECT_EQ(AgeColour(c, 0.1, 9), 9u);
  c.On = false;
  c.Days[0] = 5;
  EXPECT_EQ(AgeColour(c, 0.1, 9), 9u);
}

TEST(FolderModeRules, FolderRowsTypeAheadAndFilterIndex) {
  EXPECT_EQ(FolderListRows(L"C:\\m", {L"a", L"b"}), (std::vector<std::wstring>{L"C:\\m", L"..", L"a", L"b"}));
  const std::vector<std::wstring> names = {L"alpha.mp3", L"Beta.mp3", L"bravo.mp3", L"charlie.mp3"};
  EXPECT_EQ(TypeAheadRow(names, L"b"), 1);
  EXPECT_EQ(TypeAheadRow(names, L"BR"), 2);
  EXPECT_EQ(TypeAheadRow(names, L""), -1);  // an empty text changes nothing
  EXPECT_EQ(TypeAheadRow(names, L"z"), -1);
  EXPECT_EQ(TypeAheadRow(names, L"b", 1, +1), 2);  // Down: the next match below
  EXPECT_EQ(TypeAheadRow(names, L"b", 2, -1), 1);  // Up: the nearest above
  EXPECT_EQ(TypeAheadRow(names, L"b", 2, +1), -1);
  EXPECT_EQ(ClampFilterIndex(L"3", 5), 3);
  EXPECT_EQ(ClampFilterIndex(L"9", 5), 4);
  EXPECT_EQ(ClampFilterIndex(L"-2", 5), 0);
  EXPECT_EQ(ClampFilterIndex(L"x", 5), 0);
}

TEST(FolderModeRules, BrowserRowsAndEntering) {
  const std::vector<TFolderItem> items = {{L"b.MP3", false, false}, {L"zz", true, false}, {L"noext", false, false},
                                          {L"Aa", true, false}, {L"c.txt", false, false}};
  EXPECT_EQ(BrowserRows(L"C:\\m\\", items, L"*.MP3;*.AVI;"),
            (std::vector<std::wstring>{L"C:\\m\\..", L"C:\\m\\Aa", L"C:\\m\\zz", L"C:\\m\\b.MP3"}));
  // A drive root has no parent row; an empty mask lists files without an extension too.
  EXPECT_EQ(BrowserRows(L"C:\\", items, L""),
            (std::vector<std::wstring>{L"C:\\Aa", L"C:\\zz", L"C:\\b.MP3", L"C:\\noext", L"C:\\c.txt"}));
  EXPECT_TRUE(BrowserRows(L"", items, L"").empty());
  EXPECT_EQ(BrowserRowText(L"C:\\m\\..", true), L"[..]");
  EXPECT_EQ(BrowserRowText(L"C:\\m\\b.mp3", false), L"b.mp3");
  EXPECT_EQ(BrowserEnter(L"C:\\m\\a\\", L"C:\\m\\a\\.."), L"C:\\m\\");
  EXPECT_EQ(BrowserEnter(L"C:\\m\\", L"C:\\m\\sub"), L"C:\\m\\sub\\");
  EXPECT_EQ(BrowserEnter(L"C:\\m\\", L"C:\\m\\"), L"");
}

TEST(FolderModeRules, SettingsNumbersAreClamped) {
  const struct {
    const wchar_t* text;
    int32_t lo, hi, want;
  } cases[] = {
      {L"12", 0, 3660, 12},   {L" 7 ", 0, 3660, 7},     {L"5000", 0, 3660, 3660}, {L"-3", 0, 3660, 0},
      {L"abc", 0, 3660, 0},   {L"1x", 0, 99, 0},        {L"", 0, 99, 0},          {L"100", 0, 99, 99},
      {L"99999999999999", 0, 99, 99}, {L"+5", 0, 99, 5}, {L"-", 0, 99, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ClampedWholeNumber(c.text, c.lo, c.hi), c.want) << c.text;
}

TEST(FolderModeRules, UserColoursFromTheGrid) {
  const auto c = UserColoursFromGrid(0x111111, 0xEEEEEE);
  const std::array<uint32_t, 9> want{0x111111, 0xEEEEEE, 0x111111, 0xEEEEEE, 0x111111,
                                     0x111111, 0x111111, 0xEEEEEE, 0x111111};
  EXPECT_EQ(c, want);
}

// The drive box's row for a key letter or a file name: the letter is
// compared exactly (a lower-case name finds no row), and an empty text
// means the first drive.
TEST(FolderModeRules, DriveRowOfAText) {
  const std::vector<std::wstring> rows = {L"[C:\\]  System", L"[D:\\]  CD-ROM", L"[Z:\\]  "};
  const struct {
    const wchar_t* text;
    int32_t want;
  } cases[] = {
      {L"D", 1}, {L"Z:\\music\\a.mp3", 2}, {L"", 0}, {L"d", -1}, {L"E", -1}, {L"\\\\server\\share", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DriveRowOf(rows, c.text), c.want) << "case " << (&c - cases);
  EXPECT_EQ(DriveRowOf({}, L""), -1);
  EXPECT_EQ(DriveRowOf({L"["}, L"["), -1) << "a row too short to hold a letter";
}

// Go to a favourite folder: a folder on no listed drive shows the first drive.
TEST(FolderModeRules, FavoriteDriveRowFallsBackToTheFirst) {
  const std::vector<std::wstring> rows = {L"[C:\\]  ", L"[D:\\]  CD-ROM"};
  const struct {
    const wchar_t* folder;
    int32_t want;
  } cases[] = {{L"D:\\Films\\", 1}, {L"E:\\Music\\", 0}, {L"\\\\server\\share\\", 0}};
  for (const auto& c : cases) EXPECT_EQ(FavoriteDriveRow(rows, c.folder), c.want) << "case " << (&c - cases);
  EXPECT_EQ(FavoriteDriveRow({}, L"C:\\"), -1);
}

}  // namespace
}  // namespace kq
