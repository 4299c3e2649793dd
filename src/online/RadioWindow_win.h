#pragma once
// The radio station window (command 63): the user's own station list or
// the stream directory in one grid; a double click plays a station.

namespace kq {

// Connects the window to command 63; the uninstall frees what lives past
// the window (its download progress box).
void InstallRadioWindow();
void UninstallRadioWindow();

}  // namespace kq
