#pragma once
// The update alert (the offered version, its changes, Install and Later) and
// the wait box of the download and the unpacking. Install arms a one-shot
// timer whose tick lets the core download and start the updater.
#include <string>

namespace kq {

class TRichEdit;

// Appends one line in the window-text colour, bold when asked.
void AddRichLine(TRichEdit& edit, const std::wstring& text, bool bold);

// Makes command 455 show the alert for the last answer of the update check.
void InstallUpdateWindow();
void UninstallUpdateWindow();

}  // namespace kq
