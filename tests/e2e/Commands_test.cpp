// Commands from another process: the ids peers send (a remote control, the
// installer's 453, a second copy's 100166) run; any other id is refused and
// changes nothing. What a command changes is read back from the saved
// preferences, the playlist and the files.
#include <gtest/gtest.h>

#include <string>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

bool Has(const std::wstring& log, const std::wstring& text) { return log.find(text) != std::wstring::npos; }

TEST(Commands, OtherProcessesRunOnlyWhatPeersSend) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");  // logging is on when the file exists
  folder.WriteFile(L"a.mkv", "not really a clip");
  folder.WriteFile(L"b.mkv", "not really a clip");
  folder.WriteFile(L"KQ.kqp", Utf16FileBytes(folder.File(L"a.mkv") + L"\r\n>N A\r\n\r\n" + folder.File(L"b.mkv") +
                                        L"\r\n>N B\r\n\r\n"));
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  const std::wstring logFile = folder.File(L"KQ.log");

  // Remove files from disk, clear the playlist, remove from the playlist,
  // the per-file settings and recent files, restart, sleep, and dialogs.
  const int refused[] = {259, 260, 258, 4001, 4000, KQC_RESTART_NOTICE, 4004, 4005, KQC_SERVICE_LAST, 50, 261, 450};
  for (int id : refused) ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, id, 0)) << id;
  ASSERT_TRUE(WaitUntil([&] { return Has(ReadUtf16File(logFile), L"OnKQCommand(450)"); }, 10000));
  EXPECT_TRUE(ProcessWindows(kq.Id(), L"KQAlert").empty()) << "a restart notice came up";
  EXPECT_TRUE(ProcessWindows(kq.Id(), L"#32770").empty()) << "a dialog came up";

  // What a remote control does (the playback test plays and moves on):
  // repeat and mute; then close.
  for (int id : {KQC_PLAYLIST_REPEAT, KQC_SOUND_MUTE})
    ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, id, 0)) << id;
  SendMessageW(main, WM_KQCOMMAND, KQC5_SYSTEM_SET_FOCUS, 0);
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq.ExitCode(), 0u);

  // Nothing refused changed anything: both files and both entries are there.
  EXPECT_TRUE(folder.Exists(L"a.mkv"));
  EXPECT_TRUE(folder.Exists(L"b.mkv"));
  const std::wstring list = ReadUtf16File(folder.File(L"KQ.kqp"));
  EXPECT_TRUE(Has(list, L"a.mkv\r\n>N A")) << "the playlist lost an entry";
  EXPECT_TRUE(Has(list, L"b.mkv\r\n>N B")) << "the playlist lost an entry";
  const std::wstring log = ReadUtf16File(logFile);
  for (int id : refused) {
    EXPECT_FALSE(Has(log, L"TCore.Cmd(" + std::to_wstring(id) + L")")) << id;
    EXPECT_TRUE(Has(log, L"OnKQCommand(" + std::to_wstring(id) + L") refused")) << id;
  }
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(prefs.ReadBool(L"Playlist.Repeat"));
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.Mute"));
  EXPECT_TRUE(Has(log, L"KQC5_SYSTEM_SET_FOCUS"));
  EXPECT_FALSE(Has(log, L"TCore.Cmd(100166)"));  // handled by the window itself
}

}  // namespace
}  // namespace kq::test
