// Placeholder for the uninstaller, which is a program of its own: the
// installer writes its data into this file's resources.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr, L"The Corvalyn uninstaller is not part of this version.", L"Corvalyn", MB_OK | MB_ICONINFORMATION);
  return 1;
}
