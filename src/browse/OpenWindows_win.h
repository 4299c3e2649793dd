#pragma once
// The player's own open windows: the shell-style open dialog and the simple
// open window. The entry routine installs them into the core's hooks.
#include <functional>
#include <string>

#include "browse/OpenRules.h"

namespace kq {

struct TOpenFlags;

// `hintColours(true)` gives the shared hint window the dialog colours,
// `(false)` the main window's; the open windows switch it as they come and go.
void InstallOpenWindows(std::function<void(bool dialog)> hintColours = nullptr);
void UninstallOpenWindows();
void OpenWindowsHintColours(bool dialog);

// TfrmOpenDialog: created, shown modally and freed.
void ShowOwnOpenDialog(TOpenFlags& flags);
bool OwnOpenDialogExists();
// TfrmOpenWin: created once and kept; gives StatusRun.
bool ShowSimpleOpenWindow(TOpenFlags& flags, bool clearRun);
void FreeSimpleOpenWindow();

// The replace rule on the main window's markers: clears the playlist when due.
void ApplyReplaceRule(TOpenFlags& flags);

}  // namespace kq
