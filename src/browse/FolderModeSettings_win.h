#pragma once
// TfrmAdvDirSetings: the folder mode's age colours, its nine own colours, the
// favourite folder, the folder rows above the files and the drive column.
// Made on first use and kept for the rest of the run.
namespace kq {

class IFolderModeHost;

void ShowAdvDirSettings(IFolderModeHost& host);

}  // namespace kq
