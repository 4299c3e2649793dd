// The player started in a program folder without the renderer library: it
// logs why, tells the user in a message box and ends with a failure code.
// Without the tray-hook library, linked at load time, it does not start.
#include <gtest/gtest.h>

#include <string>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

std::wstring DialogText(HWND dialog) {
  std::wstring found;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM out) -> BOOL {
        wchar_t cls[32] = {}, text[512] = {};
        GetClassNameW(child, cls, 32);
        GetWindowTextW(child, text, 512);
        if (_wcsicmp(cls, L"Static") == 0 && text[0]) *reinterpret_cast<std::wstring*>(out) = text;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(RendererMissing, PlayerLogsAlertsAndEndsWithAFailureCode) {
  PortablePlayerFolder folder;
  ASSERT_TRUE(DeleteFileW(folder.File(L"ZUVuverevu.dll").c_str()));
  folder.WriteFile(L"KQ.log", "");
  CreateDirectoryW(folder.File(L"Langs").c_str(), nullptr);
  for (const wchar_t* language : {L"Langs\\English.txt", L"Langs\\Russian.txt"})
    folder.WriteFile(language, "UnableToInitializeQNRend=The renderer library cannot be started.\r\n");

  TestProcess kq(folder.Exe(), L"", folder.Path());
  // A fresh folder builds its preferences first.
  const HWND options = WaitForStartOpts(kq);
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(PressGo(options));
  const HWND box = kq.WaitForWindow(L"#32770");
  ASSERT_NE(box, nullptr) << "no message box";
  // The box can be found before its text is in.
  std::wstring text;
  WaitUntil([&] { return !(text = DialogText(box)).empty(); });
  EXPECT_EQ(text, L"The renderer library cannot be started.");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(kq.WaitForExit(20000));
  EXPECT_EQ(kq.ExitCode(), 1u);
  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  EXPECT_NE(log.find(L"ERROR: No SSE2 support or wrong x86/x64 library is given."), std::wstring::npos);
  EXPECT_EQ(log.find(L"ZUVuverevu.dll loaded SUCCESSFULLY"), std::wstring::npos);
}

TEST(RendererMissing, WithoutTheTrayHookLibraryTheLoaderRefusesThePlayer) {
  PortablePlayerFolder folder;
  ASSERT_TRUE(DeleteFileW(folder.File(L"rollhook.dll").c_str()));
  TestProcess kq(folder.Exe(), L"", folder.Path());
  ASSERT_TRUE(kq.WaitForExit(20000));
  EXPECT_EQ(kq.ExitCode(), 0xC0000135u);  // STATUS_DLL_NOT_FOUND
  EXPECT_FALSE(folder.Exists(L"KQ.xml"));
}

TEST(RendererMissing, PresentLibraryIsLoadedAtStartUp) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  TestProcess kq(folder.Exe(), L"", folder.Path());
  const HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  ASSERT_TRUE(kq.WaitForExit(20000));
  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  EXPECT_NE(log.find(L" ...ZUVuverevu.dll loaded SUCCESSFULLY"), std::wstring::npos);
  EXPECT_NE(log.find(L"ZUVuverevu.dll proceed successfully"), std::wstring::npos);
}

}  // namespace
}  // namespace kq::test
