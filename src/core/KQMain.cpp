// The player's entry routine: create the core, show the main window, run the
// message loop, then shut down in the reverse order.
#include <windows.h>

#include "core/Core.h"
#include "mainwindow/MainForm.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace kq;
  AppTerminated = false;
  Core = new TCore();
  Core->PostCreate();

  int exitCode = 0;
  if (!AppTerminated) {
    frMain = new TfrMain();
    frMain->Show();
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    exitCode = static_cast<int>(msg.wParam);
    AppTerminated = true;
    AppClosing = true;
    TfrMain* form = frMain;
    frMain = nullptr;
    delete form;
  }

  TCore* core = Core;
  Core = nullptr;
  delete core;
  return exitCode;
}
