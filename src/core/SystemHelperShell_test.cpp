/*
 * Runs the shell helpers against the real system: known folders, scratch files, a shortcut made
 * through COM and a folder picker that is really shown. Expected values are mostly fetched from
 * Windows by a second route and compared with the helper's answer. The picker blocks its caller,
 * so another thread finds and cancels the dialog while the test waits. Some checks depend on the
 * machine, such as C: being a fixed drive and the letter Q being unused.
 */
#include "core/SystemHelperShell.h"

#include <objbase.h>
#include <winioctl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "core/SystemHelperDrives.h"
#include "core/TestSupport_test.h"
#include "platform/PathText.h"

namespace kq {
namespace {

using namespace TSystemHelper;
using test::ScratchFolder;

TEST(SystemHelperShell, KnownFoldersEndWithABackslash) {
  wchar_t local[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)));
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, true), std::wstring(local) + L"\\Corvalyn\\");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, false), std::wstring(local) + L"\\");
  EXPECT_EQ(GetSpecialFolderPath(0x7F, true), L"\\");  // no such folder
  // These getters may return an empty text, so emptiness is ruled out before back() is called,
  // which needs at least one character.
  for (const std::wstring& f : {GetMyDocsFolder(), GetMyMusicFolder(), GetMyPicturesFolder(), GetTempFolder()}) {
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), L'\\') << f;
    EXPECT_NE(GetFileAttributesW(f.c_str()), INVALID_FILE_ATTRIBUTES) << f;
  }
}

TEST(SystemHelperShell, FileSizeIsSixtyFourBit) {
  ScratchFolder dir;
  const std::wstring name = dir / L"big.bin";
  const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ret = 0;
  // A sparse file reaches 5 GiB without filling the disk. The result is not checked because the
  // size comes out the same without it.
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ret, nullptr);
  LARGE_INTEGER size;
  // 5 GiB does not fit in 32 bits; a helper that dropped the high part would report 1 GiB.
  size.QuadPart = 5LL << 30;
  ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  // Closed before measuring, because GetFileSize reads the directory entry, which may lag behind
  // while the file is open for writing.
  CloseHandle(h);
  EXPECT_EQ(GetFileSize(name), 5ULL << 30);
  EXPECT_EQ(GetFileSize(dir / L"absent.bin"), 0u);
}

TEST(SystemHelperShell, ReadLnkFile) {
  ScratchFolder dir;
  CreateDirectoryW((dir / L"Skins").c_str(), nullptr);
  EXPECT_EQ(ReadLnkFile(dir / L"x.txt"), L"GetLnkPath: NOT a shortuct by extension!");
  // A name with no dot at all takes the same way out as a wrong extension.
  EXPECT_EQ(ReadLnkFile(L"lnk"), L"GetLnkPath: NOT a shortuct by extension!");
  {
    // COM is started and ended inside this block, so ReadLnkFile below has to start it for itself.
    // Both interfaces are released before CoUninitialize.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&link))));
    link->SetPath((dir / L"Skins").c_str());
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    ASSERT_TRUE(SUCCEEDED(file->Save((dir / L"Skins.LNK").c_str(), TRUE)));
    file->Release();
    link->Release();
    CoUninitialize();
  }
  // The capital extension shows that the check ignores case.
  EXPECT_EQ(ReadLnkFile(dir / L"Skins.LNK"), dir / L"Skins\\");
  std::ofstream(FsPath(dir / L"broken.lnk")) << "not a link";
  // The name passes and the link object is created, but loading fails, which leaves an empty
  // target plus the added backslash.
  EXPECT_EQ(ReadLnkFile(dir / L"broken.lnk"), L"\\");
}

TEST(SystemHelperShell, DeleteFileToRecycleRemovesTheFile) {
  ScratchFolder dir;
  const std::wstring name = dir / L"gone.txt";
  std::ofstream(FsPath(name)) << "x";
  EXPECT_TRUE(DeleteFileToRecycle(name));
  EXPECT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(SystemHelperShell, FolderPicker) {
  EXPECT_EQ(PickerInitialSelection(L"D:\\Films\\"), L"D:\\Films");
  EXPECT_EQ(PickerInitialSelection(L"C:\\"), L"C:\\");
  EXPECT_EQ(PickerInitialSelection(L""), L"");

  // The picker is modal and marks itself open; cancelling gives nothing.
  // (Wine's browser does not reliably honour the start selection, so the
  // chosen folder itself is not checked here.)
  ScratchFolder dir;
  // Atomic because the closing thread and the test both touch them. done lets the thread stop
  // early if the picker returns without having shown a window.
  std::atomic<bool> done{false}, sawVisibleFlag{false}, sawDialog{false};
  std::thread closer([&] {
    // After 20 seconds the thread gives up looking, so a dialog that never appears cannot keep it
    // running forever.
    const ULONGLONG end = GetTickCount64() + 20000;
    while (!done && GetTickCount64() < end) {
      Sleep(50);
      // "#32770" is the window class of standard Windows dialogs. The search covers the whole
      // desktop, so another visible dialog could be taken for the picker.
      const HWND dlg = FindWindowW(L"#32770", nullptr);
      if (!dlg || !IsWindowVisible(dlg)) continue;
      sawDialog = true;
      sawVisibleFlag = SelectFolderDialogIsVisible;
      // Posted rather than sent, so the thread does not wait for the dialog; the effect is that of
      // pressing Cancel.
      PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
      return;
    }
  });
  bool hookRan = false;
  // The hook copies the flag instead of just setting true, so one check proves both that it ran
  // and that the flag was already up.
  SelectFolderShowing = [&] { hookRan = SelectFolderDialogIsVisible; };
  const std::wstring chosen = SelectFolder(dir.Path());
  // The hook refers to a local variable and must not outlive this test.
  SelectFolderShowing = nullptr;
  done = true;
  // The thread uses this function's locals by reference, so it has to end before they go away;
  // joining also settles the flags checked below.
  closer.join();
  EXPECT_TRUE(hookRan);
  EXPECT_TRUE(sawDialog);
  EXPECT_TRUE(sawVisibleFlag);
  EXPECT_FALSE(SelectFolderDialogIsVisible);
  EXPECT_EQ(chosen, L"");
}

TEST(SystemHelperShell, SystemQuestionsAnswer) {
  // The test program has no manifest, so this version is the true one up to 6.2.
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof(v);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ASSERT_TRUE(GetVersionExW(&v));
#pragma GCC diagnostic pop
  // The 6.2 cap does no harm here: Windows 10 reported as 6.2 still gives true on both sides.
  EXPECT_EQ(IsWin8OrAbove(), v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 2));
  // Holds on a machine without madVR; with it installed this check would fail.
  EXPECT_FALSE(IsMadVRInstalled());
  (void)IsUserAdmin();
}

TEST(SystemHelperDrives, FixedDrivesAndLabels) {
  // The old entry shows that the list is cleared even when the drive is not a CD drive.
  std::vector<std::wstring> list{L"stale"};
  EXPECT_EQ(GetCDROMType(L"C:\\", list), kCdNone);
  EXPECT_TRUE(list.empty());
  wchar_t label[MAX_PATH + 1] = L"";
  // If this call fails the label stays empty, and the expected text is then just the brackets.
  GetVolumeInformationW(L"C:\\", label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(GetDriveVolume(L'C'), DriveVolumeText(L'C', label));
  EXPECT_EQ(GetDriveVolume(L'c'), DriveVolumeText(L'c', label));
  EXPECT_EQ(NetworkVolume(L'c'), GetDriveVolume(L'c'));
  // A letter no drive has: the brackets alone, without a system dialog.
  EXPECT_EQ(GetDriveVolume(L'Q'), L"[]");
}

}  // namespace
}  // namespace kq
