#pragma once
// Where the simple open window's panels go: a row from the left of drive
// panel, splitter, folder panel (filter and drive boxes above the folders),
// splitter and file list, between the top and the bottom panels.
#include "browse/OpenRules.h"

namespace kq {

constexpr int kOpenWinSplitter = 4;

struct TOpenWinLayoutInput {
  int clientWidth = 0, clientHeight = 0;
  int topHeight = 1;     // the top label: its text's height, or 1 when the top panel is off
  int bottomHeight = 0;
  int filterHeight = 0, driveBoxHeight = 0;  // the two drop-down boxes, closed
  bool driveLeft = true;                     // the drive panel instead of the drive box
  int driveWidth = 0, folderWidth = 0;
};

// Hidden parts (the drive panel and its splitter, or the drive box) are empty.
struct TOpenWinLayout {
  TOpenRect top, bottom, drives, splitter2, filter, driveBox, folders, splitter1, files;
};

TOpenWinLayout PlaceOpenWin(const TOpenWinLayoutInput& in);

// The panel widths a showing starts with: the stored folder width unless it
// reaches the window's width - 1 (then that), the drive panel's limited to
// 0 … the folder panel's.
struct TOpenWinWidths {
  int folder = 0, drive = 0;
  bool operator==(const TOpenWinWidths&) const = default;
};
TOpenWinWidths OpenWinStartWidths(int storedFolder, int storedDrive, int windowWidth);

// The folder panel's width that leaves the file list's left edge where it
// was after the drive panel was resized, shown or hidden (at least 1).
int FolderWidthKeepingFiles(int filesLeft, bool driveLeft, int driveWidth);

}  // namespace kq
