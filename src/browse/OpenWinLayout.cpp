/*
 * Turns sizes into panel rectangles by plain arithmetic, without touching a window.
 * OpenWinStartWidths limits the stored widths, PlaceOpenWin lays the row out from them, and
 * FolderWidthKeepingFiles runs the same row sum backwards when the drive panel changes.
 */
#include "browse/OpenWinLayout.h"

#include <algorithm>

namespace kq {

TOpenWinLayout PlaceOpenWin(const TOpenWinLayoutInput& in) {
  TOpenWinLayout l;
  const int cw = std::max(0, in.clientWidth);
  l.top = {0, 0, cw, std::max(1, in.topHeight)};
  const int bottomH = std::max(0, in.bottomHeight);
  l.bottom = {0, std::max(0, in.clientHeight - bottomH), cw, bottomH};
  const int y = l.top.height;
  // With a client height of 500, a top of 30 and a bottom of 56 the row gets 444 - 30 = 414; a
  // window too low for both gives 0.
  const int h = std::max(0, l.bottom.top - y);
  int x = 0;
  const int drive = std::max(0, in.driveWidth);
  if (in.driveLeft) {
    l.drives = {0, y, drive, h};
    l.splitter2 = {drive, y, kOpenWinSplitter, h};
    x = drive + kOpenWinSplitter;
  }
  const int folder = std::max(1, in.folderWidth);
  l.filter = {x, y, folder, in.filterHeight};
  int boxes = in.filterHeight;
  if (!in.driveLeft) {
    l.driveBox = {x, y + in.filterHeight, folder, in.driveBoxHeight};
    boxes += in.driveBoxHeight;
  }
  l.folders = {x, y + boxes, folder, std::max(0, h - boxes)};
  l.splitter1 = {x + folder, y, kOpenWinSplitter, h};
  // The file list ends 4 pixels short of the right edge; a folder panel
  // wider than the window leaves it no width.
  const int filesLeft = x + folder + kOpenWinSplitter;
  l.files = {filesLeft, y, std::max(0, cw - filesLeft - 4), h};
  return l;
}

TOpenWinWidths OpenWinStartWidths(int storedFolder, int storedDrive, int windowWidth) {
  TOpenWinWidths w;
  w.folder = std::max(1, storedFolder < windowWidth - 1 ? storedFolder : windowWidth - 1);
  w.drive = std::clamp(storedDrive, 0, w.folder);
  return w;
}

int FolderWidthKeepingFiles(int filesLeft, bool driveLeft, int driveWidth) {
  // The splitters and drive panel left of the files: an edge at 288 with a 40-pixel drive panel
  // gives 288 - 4 - 44 = 240.
  const int before = kOpenWinSplitter + (driveLeft ? std::max(0, driveWidth) + kOpenWinSplitter : 0);
  return std::max(1, filesLeft - before);
}

}  // namespace kq
