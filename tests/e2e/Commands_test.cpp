// Commands from another process: every id WM_KQCOMMAND carries reaches the
// executor; 100166 stays with the window; 453 ends the player. What a
// command changes is read back from the log and the saved preferences.
#include <gtest/gtest.h>

#include <string>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"

namespace kq::test {
namespace {

bool Has(const std::wstring& log, const wchar_t* text) { return log.find(text) != std::wstring::npos; }

TEST(Commands, ForeignCommandMessagesReachTheExecutor) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");  // logging is on when the file exists
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);

  // Play, pause, play/pause, stop, next, previous, seek, volume, mute, full
  // screen, and three switches the preferences keep.
  for (int id : {100, 101, 102, 103, 254, 255, 152, 403, 405, 204, 108, 268, 201})
    ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, id, 0)) << id;
  SendMessageW(main, WM_KQCOMMAND, KQC5_SYSTEM_SET_FOCUS, 0);
  EXPECT_FALSE(kq.WaitForExit(300));
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq.ExitCode(), 0u);

  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  ASSERT_TRUE(Has(log, L"= Session Start =")) << "no log written";
  for (int id : {100, 101, 102, 103, 254, 255, 152, 403, 405, 204, 108, 268, 201, 453})
    EXPECT_TRUE(Has(log, (L"TCore.Cmd(" + std::to_wstring(id) + L")").c_str())) << id;
  EXPECT_FALSE(Has(log, L"refused"));
  // The player and the main window act; with an empty playlist nothing opens.
  EXPECT_FALSE(Has(log, L"not connected: TfrMain.Play"));
  EXPECT_FALSE(Has(log, L"+TPlayer.PlayFile"));
  EXPECT_TRUE(Has(log, L"+TfrMain.Stop"));
  EXPECT_FALSE(Has(log, L"not connected: TPlayer.SetVolume"));
  EXPECT_FALSE(Has(log, L"not connected: TfrMain.SoundMute()"));
  EXPECT_TRUE(Has(log, L"To Fullscreen"));
  EXPECT_FALSE(Has(log, L"not connected: TfrMain.ResizeFullScreen()"));
  EXPECT_TRUE(Has(log, L" = KQC_APPLICATION_EXIT ="));
  EXPECT_TRUE(Has(log, L"OnKQCommand(100166)\r\n"));
  EXPECT_TRUE(Has(log, L"KQC5_SYSTEM_SET_FOCUS"));
  EXPECT_FALSE(Has(log, L"TCore.Cmd(100166)"));  // handled by the window itself

  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.ReversePlayTime"));
  EXPECT_TRUE(prefs.ReadBool(L"Playlist.Repeat"));
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.StayOnTop"));
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.Mute"));
}

}  // namespace
}  // namespace kq::test
