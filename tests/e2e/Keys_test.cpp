// Keys pressed in the player's main window, as real input: the bindings in
// KQ.xml decide what runs, and the file dialogs the keys open are answered
// by typing into them. What happened is read from the window, the saved
// preferences and the files written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/XMLPrefs.h"
#include "support/DialogDriver.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// True once this run of the player has finished starting: each run begins
// the log anew, its lines led by the process id.
bool StartedToTheEnd(const PortablePlayerFolder& folder, const TestProcess& kq) {
  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  return log.rfind(std::to_wstring(kq.Id()) + L" [", 0) == 0 &&
         log.find(L"=== Application is responsible") != std::wstring::npos;
}

// Starts the player and waits until it takes keys: its main window shown,
// its start run to the end (a key pressed before that may be lost) and in
// front. Starting is slow on a loaded machine, so the bounds are generous.
HWND StartForKeys(const PortablePlayerFolder& folder, TestProcess& kq) {
  HWND main = WaitForMainWindow(kq, 60000);
  if (!main) return nullptr;
  if (!WaitUntil([&] { return StartedToTheEnd(folder, kq); }, 60000)) return nullptr;
  return BringToFront(main) ? main : nullptr;
}

// A first run builds the preferences; the test's bindings and choices are
// written into them before the run it drives.
void FirstRun(PortablePlayerFolder& folder, void (*choose)(CXMLPrefs&)) {
  folder.AddOpenSsl();
  folder.WriteFile(L"KQ.log", "");  // logging is on when the file exists
  {
    TestProcess kq(folder.Exe(), L"", folder.Path());
    HWND main = StartForKeys(folder, kq);
    ASSERT_NE(main, nullptr);
    PressKey(VK_ESCAPE);  // bound to "Close" by the defaults
    ASSERT_TRUE(kq.WaitForExit(60000)) << "Esc did not close the player";
  }
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  prefs.WriteString(L"Sound.Volume", L"30");
  choose(prefs);
  ASSERT_TRUE(prefs.SavePrefs(folder.File(L"KQ.xml")));
}


std::string FileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Keys, BindingsFromThePreferencesRunTheirCommands) {
  PortablePlayerFolder folder;
  FirstRun(folder, [](CXMLPrefs& p) {
    p.WriteString(L"Command.c268", L"K");       // repeat, moved off its default "R"
    p.WriteString(L"Command.c405", L"ctrl+m");  // mute; key texts ignore case
    p.WriteString(L"Command.c108", L"Alt+T");   // reverse play time
    p.WriteString(L"Command.c201", L"Shift+F7");  // stay on top
  });
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = StartForKeys(folder, kq);
  ASSERT_NE(main, nullptr);

  struct Press {
    WORD vk;
    bool ctrl, alt, shift;
  };
  // "R" is no longer bound, so repeat toggles once; F7 alone is bound to nothing.
  for (const Press& p : {Press{'K', false, false, false}, Press{'R', false, false, false},
                         Press{'M', true, false, false}, Press{'T', false, true, false},
                         Press{VK_F7, false, false, true}, Press{VK_F7, false, false, false}})
    PressKey(p.vk, p.ctrl, p.alt, p.shift);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(kq.WaitForExit(60000)) << "Esc did not close the player";
  EXPECT_EQ(kq.ExitCode(), 0u);

  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(prefs.ReadBool(L"Playlist.Repeat"));
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.Mute"));
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.ReversePlayTime"));
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.StayOnTop"));
  EXPECT_EQ(prefs.ReadString(L"Command.c268"), L"K");  // the bindings are kept as they were
}

TEST(Keys, OpenAddAndSaveGoThroughTheirDialogs) {
  PortablePlayerFolder folder;
  FirstRun(folder, [](CXMLPrefs& p) {
    p.WriteString(L"Command.c261", L"F7");  // save playlist has no default key
    p.WriteString(L"PlayList.AddReplacing", L"0");
  });
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = StartForKeys(folder, kq);
  ASSERT_NE(main, nullptr);

  // Open (F2): the chosen clip plays.
  PressKey(VK_F2);
  std::wstring title;
  ASSERT_TRUE(AnswerFileDialog(kq.Id(), kMedia + L"long-b.mkv", {}, &title)) << "no open dialog took the name";
  EXPECT_FALSE(title.empty());
  ASSERT_TRUE(WaitUntil([&] { return WindowText(main) == PlayerTitle(L"long-b.mkv"); }, 30000))
      << "caption: " << std::string(WindowText(main).begin(), WindowText(main).end());

  // Add (Insert): a second entry; the playing one goes on.
  ASSERT_TRUE(BringToFront(main));
  PressKey(VK_INSERT);
  ASSERT_TRUE(AnswerFileDialog(kq.Id(), kMedia + L"long-a.mkv")) << "no add dialog took the name";

  // Save (F7) as M3U: both entries, in order.
  const std::wstring saved = folder.File(L"saved.m3u");
  ASSERT_TRUE(BringToFront(main));
  PressKey(VK_F7);
  ASSERT_TRUE(AnswerFileDialog(kq.Id(), saved)) << "no save dialog took the name";
  ASSERT_TRUE(WaitUntil([&] { return folder.Exists(L"saved.m3u"); }, 15000));
  EXPECT_EQ(WindowText(main), PlayerTitle(L"long-b.mkv"));

  ASSERT_TRUE(BringToFront(main));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(kq.WaitForExit(20000));
  const std::string m3u = FileBytes(saved);
  const size_t b = m3u.find("long-b.mkv"), a = m3u.find("long-a.mkv");
  EXPECT_NE(b, std::string::npos) << m3u;
  EXPECT_NE(a, std::string::npos) << m3u;
  EXPECT_LT(b, a) << m3u;
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadString(L"FrontEnd.MediaDir"), kMedia);
  EXPECT_EQ(prefs.ReadString(L"Playlist.PlaylistDir"), folder.Path());
}

}  // namespace
}  // namespace kq::test
