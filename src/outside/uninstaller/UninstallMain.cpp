// The uninstaller: removes what the installer put on this computer, from
// exactly the data the installer wrote into this program ("install.ini" as
// the resource UNIN/LIST): its files and the folders they leave empty, the
// file types (each given back what it had before), the links, the uninstall
// entry and the install-path key. Files the user added to the folder, and
// the user's settings and playlists unless asked to, stay.
//   Uninstall.exe           asks first
//   Uninstall.exe -silent   asks nothing; the exit code says what failed
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "installer/FileTypes_win.h"
#include "installer/InstallRegistry_win.h"
#include "outside/uninstaller/UninstallPlan.h"
#include "platform/FileSystem.h"
#include "platform/Resource.h"
#include "settings/DataMove.h"

using namespace kq;
using namespace kq::uninstall;

namespace {

constexpr wchar_t kAskClass[] = L"KQUninstallQuestion";
// 1 and 2 are also IDOK and IDCANCEL, the ids IsDialogMessageW sends for Enter and Escape.
constexpr int kIdYes = 1, kIdNo = 2, kIdPurge = 3;

// The buffer has room for the longest path Windows allows, and is then cut to the length returned;
// a failed call gives an empty string.
std::wstring OwnPath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// Spells out short 8.3 names, so that two spellings of one place, such as C:\PROGRA~1 and its long
// form, can be compared. The path has to exist; otherwise it comes back unchanged.
std::wstring LongPath(const std::wstring& path) {
  std::wstring out(32768, L'\0');
  const DWORD n = GetLongPathNameW(path.c_str(), out.data(), static_cast<DWORD>(out.size()));
  // A result that does not fit is reported as the size needed, which is at least the buffer's.
  if (n == 0 || n >= out.size()) return path;
  out.resize(n);
  return out;
}

// Keeps the trailing backslash: "C:\Apps\X\Uninstall.exe" gives "C:\Apps\X\". Without a backslash
// npos + 1 wraps to 0 and the result is empty.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

std::wstring LocalAppData() {
  PWSTR p = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &p)) && p) out = p;
  // The shell's buffer has to be freed whether or not the call succeeded; null is accepted.
  CoTaskMemFree(p);
  return out;
}

// The question window: the question, the choice to delete the user's data
// too, Yes and No.
struct Ask {
  // Set by AskFirst before the window exists. The whole structure lives on AskFirst's stack, which
  // lasts until the message loop is over.
  const UninstallPlan* plan = nullptr;
  HWND purgeBox = nullptr;
  HFONT font = nullptr;
  // Written only when Yes or No is pressed, so closing the window in another way counts as No.
  bool yes = false, purge = false;
};

LRESULT CALLBACK AskProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Null until WM_CREATE has stored it; messages that come earlier go on to DefWindowProcW without
  // touching it.
  auto* a = reinterpret_cast<Ask*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  switch (m) {
    case WM_CREATE: {
      a = static_cast<Ask*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(a));
      HINSTANCE inst = GetModuleHandleW(nullptr);
      auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int cx, int cy, int id) {
        // For a child window the menu parameter carries the control's id, which comes back in
        // WM_COMMAND.
        HWND c = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, h,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(a->font), TRUE);
        return c;
      };
      HWND icon = make(L"STATIC", L"", SS_ICON, 16, 16, 32, 32, 0);
      SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_QUESTION)), 0);
      const std::wstring question = L"Remove " + a->plan->appName +
                                    L" and all of its components from this computer? Files you put in its folder "
                                    L"yourself are kept.";
      make(L"STATIC", question, SS_LEFT, 60, 18, 320, 48, 0);
      // SS_PATHELLIPSIS shortens a long path in its middle, so the last folder stays readable.
      make(L"STATIC", L"Folder: " + a->plan->installDir, SS_LEFT | SS_PATHELLIPSIS, 60, 70, 320, 20, 0);
      a->purgeBox = make(L"BUTTON", L"Also delete my settings and playlists", BS_AUTOCHECKBOX | WS_TABSTOP, 60, 96,
                         320, 22, kIdPurge);
      make(L"BUTTON", L"Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 210, 134, 80, 26, kIdYes);
      make(L"BUTTON", L"No", BS_PUSHBUTTON | WS_TABSTOP, 300, 134, 80, 26, kIdNo);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == kIdYes || LOWORD(wp) == kIdNo) {
        a->yes = LOWORD(wp) == kIdYes;
        // Read before the window is destroyed, as the check box goes with it. After No the value
        // has no effect, since Run stops there.
        a->purge = SendMessageW(a->purgeBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
        DestroyWindow(h);
      }
      return 0;
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      // Ends the loop in AskFirst, whichever way the window was closed.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

// Shows the question and runs its message loop until the window is gone. Returns true only for
// Yes; purge then tells whether the user's data goes too.
bool AskFirst(const UninstallPlan& plan, int show, bool& purge) {
  Ask a;
  a.plan = &plan;
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  LOGFONTW lf = ncm.lfMessageFont;
  if (!plan.font.empty()) {
    wcsncpy(lf.lfFaceName, plan.font.c_str(), LF_FACESIZE - 1);
    HDC dc = GetDC(nullptr);
    // A negative height asks for a character height, here turned from points into pixels: 9 points
    // at 96 dots per inch give 9 * 96 / 72 = 12.
    lf.lfHeight = -MulDiv(plan.fontSize > 0 ? plan.fontSize : 9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
  }
  a.font = CreateFontIndirectW(&lf);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = AskProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kAskClass;
  RegisterClassExW(&wc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  // The client area the controls are laid out for: No ends at 380 and 160, leaving 16 on both
  // sides. The border and caption are added around it.
  RECT rc{0, 0, 396, 176};
  AdjustWindowRectEx(&rc, style, FALSE, WS_EX_DLGMODALFRAME);
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  HWND h = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kAskClass, (plan.appName + L" Uninstall").c_str(),
                           style, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2,
                           cx, cy, nullptr, nullptr, wc.hInstance, &a);
  // If the question cannot be shown, that is a No and nothing is removed.
  if (!h) return false;
  ShowWindow(h, show);
  UpdateWindow(h);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The key message goes to the control with the focus, not to AskProc, so Escape is caught
    // here. Destroying the window posts the quit message that ends the loop.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && IsWindow(h)) {
      DestroyWindow(h);
      continue;
    }
    // Handles Tab, Enter and the arrow keys between the controls; what it takes must not be
    // dispatched again.
    if (!IsWindow(h) || !IsDialogMessageW(h, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Only now, when the controls that draw with the font are gone.
  DeleteObject(a.font);
  purge = a.purge;
  return a.yes;
}

// The installer's way: the exit command to the player's window until it is gone.
bool ClosePlayer() {
  // The command is repeated until no such window is found, for 30 seconds in all. A round takes
  // about 2.5 seconds at most: up to 2 for the answer and half a second of pause.
  const ULONGLONG start = GetTickCount64();
  while (HWND h = FindWindowW(L"CorvalynFront", nullptr)) {
    if (GetTickCount64() - start > 30000) return false;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(h, 0x8000 + 2504, 453, 0, SMTO_ABORTIFHUNG, 2000, &result);
    Sleep(500);
  }
  return true;
}

bool DeleteOne(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  // A file that is already gone counts as deleted, so it does not make the uninstall report files
  // left.
  if (a == INVALID_FILE_ATTRIBUTES) return true;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return false;  // never a folder by a file's name
  // DeleteFileW refuses a file marked read-only.
  if (a & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
  return DeleteFileW(path.c_str()) != 0;
}

// A running program cannot delete itself: it moves out of the folder (so
// the folder can go) into the temporary folder, and goes at the next start.
bool DeleteSelf(const std::wstring& self) {
  if (DeleteFileW(self.c_str())) return true;
  wchar_t temp[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, temp)) {
    // The process id keeps the name apart from that of another uninstaller running now.
    const std::wstring aside =
        std::wstring(temp) + L"KQ_Uninstall_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    if (MoveFileExW(self.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      // A null target means deletion at the next start. Its result is not needed here, as the file
      // has already left the folder.
      MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
      return true;
    }
  }
  // Reached, for instance, when the temporary folder is on another volume, where a move without
  // the copy flag fails. The file then stays in place until the restart.
  return MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

void RemoveLinks(const UninstallPlan& plan) {
  // The plan's place number is an index into this list, 0 for the desktop up to 3 for the Start
  // menu, so the order must match the numbers in the installation data.
  const setup::LinkPlace places[] = {setup::LinkPlace::Desktop, setup::LinkPlace::QuickLaunch, setup::LinkPlace::SendTo,
                                     setup::LinkPlace::StartMenuPrograms};
  for (const PlannedLink& l : plan.links) {
    std::wstring folder = setup::LinkFolder(places[l.place]);
    if (folder.empty()) continue;
    if (!l.subFolder.empty()) folder += L"\\" + l.subFolder;
    const std::wstring link = folder + L"\\" + l.fileName;
    // A link of the same name that leads elsewhere is the user's.
    if (!FileExists(link) || !SameFolder(setup::LinkTarget(link), l.target)) continue;
    DeleteOne(link);
    // Succeeds only on an empty folder, so one that holds other links stays.
    if (!l.subFolder.empty()) RemoveDirectoryW(folder.c_str());
  }
}

int Uninstall(const UninstallPlan& plan, bool purge) {
  // Worked out before anything is deleted, because the long form can only be found while the file
  // exists.
  const std::wstring self = LongPath(OwnPath());
  RemoveLinks(plan);
  for (const std::wstring& ext : plan.extensions) setup::UnregisterFileType(ext, plan.programName, plan.capsName);
  setup::UnregisterApplication(plan.capsName);
  // Tells the shell to read the file types and their icons again.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

  bool filesLeft = false;
  for (const std::wstring& rel : plan.files) {
    const std::wstring path = plan.installDir + rel;
    // The list may name this very program, which cannot be deleted while it runs and needs the
    // other way.
    const bool gone = SameFolder(LongPath(path), self) ? DeleteSelf(self) : DeleteOne(path);
    // One failure is remembered and the rest of the files are still tried.
    filesLeft = filesLeft || !gone;
  }
  // The installer's log beside the program goes with it.
  DeleteOne(plan.installDir + L"KQ_Ins.log");
  if (purge) {
    // The data files are looked for both beside the program and in the user's local folder.
    for (const std::wstring& folder : {plan.installDir, LocalAppData() + L"\\Corvalyn\\"}) {
      for (const std::wstring& name : DataFileNames()) DeleteOne(folder + name);
    }
    RemoveDirectoryW((LocalAppData() + L"\\Corvalyn").c_str());
  }
  // RemoveDirectoryW takes only empty folders, which is what keeps the user's own files. It has to
  // follow the deletions, and a nested folder must be listed before the one around it.
  for (const std::wstring& rel : plan.folders) RemoveDirectoryW((plan.installDir + rel).c_str());
  RemoveDirectoryW(plan.installDir.c_str());

  // Both removals run before either result is looked at, so a failure of the first does not skip
  // the second. Files left behind outrank registry trouble in the exit code.
  const bool entryGone = setup::DeleteUninstallEntry(plan.appName);
  const bool pathGone = setup::RemoveInstallPath();
  if (filesLeft) return kExitFilesLeft;
  return entryGone && pathGone ? kExitOk : kExitRegistry;
}

// Makes every check before the first deletion: data present, folder named, right copy, consent,
// player closed. Each refusal up to there returns its own code with nothing removed.
int Run(bool silent, int show) {
  auto fail = [&](int code, const std::wstring& text) {
    if (!silent) MessageBoxW(nullptr, text.c_str(), L"Corvalyn", MB_OK | MB_ICONERROR);
    return code;
  };
  std::string_view data;
  if (!FindResourceBytes(L"UNIN", L"LIST", data))
    return fail(kExitNoData, L"This uninstaller holds no installation data: nothing was removed.");
  IniFile ini;
  ini.LoadFromBytes(data);
  const UninstallPlan plan = MakeUninstallPlan(ini);
  if (plan.installDir.empty())
    return fail(kExitNoData, L"The installation data names no folder: nothing was removed.");
  // Only the copy in the folder it was installed with may remove that folder.
  if (!SameFolder(LongPath(FolderOf(OwnPath())), LongPath(plan.installDir)))
    return fail(kExitWrongFolder, L"This uninstaller belongs to " + plan.installDir + L": nothing was removed.");
  bool purge = false;
  // Purging can only be chosen in the question window, so a silent run, or a plan that does not
  // ask, keeps the user's data.
  if (!silent && plan.ask && !AskFirst(plan, show, purge)) return kExitDeclined;
  // Windows does not let the files of a running program be deleted, so the player has to be gone
  // first.
  if (!ClosePlayer()) return fail(kExitPlayerRunning, L"The running player did not close: nothing was removed.");
  const int code = Uninstall(plan, purge);
  if (!silent) {
    if (code == kExitOk) {
      MessageBoxW(nullptr, (plan.appName + L" was removed from this computer.").c_str(), L"Corvalyn",
                  MB_OK | MB_ICONINFORMATION);
      if (!plan.delUrl.empty()) ShellExecuteW(nullptr, L"open", plan.delUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } else {
      // Called for its message alone; the code is returned below.
      fail(code, code == kExitFilesLeft ? L"Some files could not be deleted; they are still in " + plan.installDir
                                        : L"Some registry entries could not be removed.");
    }
  }
  return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  // Libraries loaded by name from here on come from System32 only, not from the program's own
  // folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // ShellExecuteW may hand its work to shell extensions that need COM on this thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool silent = false;
  // Starts at 1 to pass over the program's name. The match is exact, so "-Silent" does not count.
  for (int i = 1; i < argc; ++i) silent = silent || wcscmp(argv[i], L"-silent") == 0;
  LocalFree(argv);
  const int code = Run(silent, show);
  CoUninitialize();
  return code;
}
