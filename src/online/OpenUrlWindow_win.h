#pragma once
// The small window in which the user types or pastes a network address to
// play it or to add it to the playlist. Made on first use, kept for the run.

namespace kq {

// Shows it modally (or brings it to the front when it shows already); true
// when its radio link was clicked, so the caller opens the radio window.
bool ShowOpenUrlWindow(bool addToPlaylist);
// Frees the kept window (before the main window goes).
void FreeOpenUrlWindow();

}  // namespace kq
