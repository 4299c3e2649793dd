#pragma once
// The player's two windows of the class "CorvalynFront": the first-run
// options dialog, shown while a start builds the preferences anew, and the
// main window. The dialog is the one with a caption bar.
#include <windows.h>

#include <string>
#include <vector>

#include "support/TestProcess.h"

namespace kq::test {

// The visible first-run options dialog of the process; null if none.
HWND FindStartOpts(DWORD pid);
HWND WaitForStartOpts(const TestProcess& player, DWORD timeoutMs = 20000);
// Presses the dialog's default button (Go) with a window message.
bool PressGo(HWND dialog);
// The main window of the player. A first-run options dialog on the way is
// answered with Go, keeping the choices it shows.
HWND WaitForMainWindow(const TestProcess& player, DWORD timeoutMs = 20000);

// The main window's text, which the taskbar shows: "<file> - Corvalyn v4.10.3"
// with a file loaded, the product and its version (KQ.exe's) alone without.
inline std::wstring PlayerTitle(const std::wstring& name = L"") {
  const std::wstring product = L"Corvalyn v4.10.3";
  return name.empty() ? product : name + L" - " + product;
}

// The text of a message box of the process, once one is shown; closes it.
std::wstring TakeMessageBox(DWORD pid, DWORD timeoutMs);

// The renderer's picture window inside the video panel (not its text or
// battery boxes); null when none.
HWND RendererPictureWindow(HWND panel);
// The renderer's battery gauge shown anywhere in the main window; null when none.
HWND RendererBatteryGauge(HWND main);

// The clipboard's text; empty when it holds none.
std::wstring ClipboardText();
// The paths of a playlist the player saved (KQ.kqp), in order.
std::vector<std::wstring> SavedPaths(const std::wstring& file);

}  // namespace kq::test
