#include "browse/OpenWinLayout.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TOpenWinLayoutInput Window(bool driveLeft, int drive, int folder) {
  TOpenWinLayoutInput in;
  in.clientWidth = 800;
  in.clientHeight = 500;
  in.topHeight = 30;
  in.bottomHeight = 56;
  in.filterHeight = 34;
  in.driveBoxHeight = 36;
  in.driveLeft = driveLeft;
  in.driveWidth = drive;
  in.folderWidth = folder;
  return in;
}

TEST(OpenWinLayout, RowFromTheLeftBetweenTheTopAndBottomPanels) {
  // Drive panel on: its stored width holds even where a large font would want more.
  TOpenWinLayout l = PlaceOpenWin(Window(true, 40, 240));
  EXPECT_EQ(l.top, (TOpenRect{0, 0, 800, 30}));
  EXPECT_EQ(l.bottom, (TOpenRect{0, 444, 800, 56}));
  EXPECT_EQ(l.drives, (TOpenRect{0, 30, 40, 414}));
  EXPECT_EQ(l.splitter2, (TOpenRect{40, 30, 4, 414}));
  EXPECT_EQ(l.filter, (TOpenRect{44, 30, 240, 34}));
  EXPECT_EQ(l.driveBox, TOpenRect{});
  EXPECT_EQ(l.folders, (TOpenRect{44, 64, 240, 380}));
  EXPECT_EQ(l.splitter1, (TOpenRect{284, 30, 4, 414}));
  EXPECT_EQ(l.files, (TOpenRect{288, 30, 508, 414}));

  // Drive panel off: the drive box sits below the filter and the folders below both.
  l = PlaceOpenWin(Window(false, 40, 240));
  EXPECT_EQ(l.drives, TOpenRect{});
  EXPECT_EQ(l.splitter2, TOpenRect{});
  EXPECT_EQ(l.driveBox, (TOpenRect{0, 64, 240, 36}));
  EXPECT_EQ(l.folders, (TOpenRect{0, 100, 240, 344}));
  EXPECT_EQ(l.files, (TOpenRect{244, 30, 552, 414}));

  // The top panel off (height 1); a folder panel past the right edge leaves the files no width.
  TOpenWinLayoutInput in = Window(true, 40, 790);
  in.topHeight = 1;
  l = PlaceOpenWin(in);
  EXPECT_EQ(l.top.height, 1);
  EXPECT_EQ(l.files, (TOpenRect{838, 1, 0, 443}));
}

TEST(OpenWinLayout, ShowingStartsWithTheStoredWidthsInsideTheWindow) {
  struct Case {
    int folder, drive, window;
    TOpenWinWidths expected;
  } cases[] = {
      {240, 40, 800, {240, 40}},
      {798, 40, 800, {798, 40}},   // just inside
      {799, 40, 800, {799, 40}},   // reaches width - 1: that
      {5000, 40, 800, {799, 40}},  // no 100-pixel margin is kept for the files
      {240, 300, 800, {240, 240}}, // the drive panel never wider than the folder panel
      {-5, -3, 800, {1, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OpenWinStartWidths(c.folder, c.drive, c.window), c.expected) << c.folder << " " << c.drive;
}

// Resizing the drive panel or switching it keeps the file list where it is:
// the folder panel gives or takes the difference.
TEST(OpenWinLayout, DrivePanelChangesMoveTheFolderPanelNotTheFiles) {
  struct Case {
    bool driveLeftBefore;
    int driveBefore;
    bool driveLeftAfter;
    int driveAfter;
    int folderAfter;
  } cases[] = {
      {true, 40, true, 80, 200},    // the drive panel dragged wider
      {true, 40, true, 0, 280},     // dragged shut
      {true, 40, false, 40, 284},   // switched off: the folder panel takes its place
      {false, 40, true, 40, 196},   // switched on
      {false, 40, true, 600, 1},    // on, wider than the folder panel was
  };
  for (const Case& c : cases) {
    const int filesLeft = PlaceOpenWin(Window(c.driveLeftBefore, c.driveBefore, 240)).files.left;
    const int folder = FolderWidthKeepingFiles(filesLeft, c.driveLeftAfter, c.driveAfter);
    EXPECT_EQ(folder, c.folderAfter) << c.driveLeftBefore << c.driveAfter;
    if (folder > 1) {
      EXPECT_EQ(PlaceOpenWin(Window(c.driveLeftAfter, c.driveAfter, folder)).files.left, filesLeft) << c.driveAfter;
    }
  }
}

}  // namespace
}  // namespace kq
