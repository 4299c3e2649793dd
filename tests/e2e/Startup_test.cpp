// Start-up and shut-down of the real player: the first-run options, the
// preferences file it builds, loads, carries over or replaces, the last
// playlist, the order of its stages in the log, and the hand-over of a
// second instance's command line to the first.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "e2e/PlayerSession.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/UserDataFolder.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

// Binary mode keeps "\r\n" and the byte order mark as given. Opening replaces the old file, and
// the temporary stream closes at the end of the statement, so the bytes are written out before a
// player is started on them.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

// Compares whole lines, so a "+" stage line does not stand for its "-" partner, and a star in the
// text has no special meaning here.
bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

// rfind with position 0 can match at the start of the line and nowhere else, which makes this a
// prefix test. It serves lines whose tail varies, such as one that goes on with a path or a
// handle.
bool HasLineStarting(const std::vector<std::wstring>& lines, const std::wstring& text) {
  for (const auto& l : lines)
    if (l.rfind(text, 0) == 0) return true;
  return false;
}

// Starts the player in the folder, lets the test look at it, ends it with 453.
void RunPlayer(const PortablePlayerFolder& folder, const std::wstring& args = L"",
               const std::function<void()>& whileRunning = {}) {
  TestProcess kq(folder.Exe(), args, folder.Path());
  HWND main = WaitForMainWindow(kq);
  // A failed ASSERT returns from this helper, not from the test that called it; here it also keeps
  // the command from being posted to a null window.
  ASSERT_NE(main, nullptr) << "no main window";
  // An empty std::function converts to false, and calling it would throw. The callback runs
  // between the window's appearance and the exit command, so it sees the files as a running player
  // leaves them.
  if (whileRunning) whileRunning();
  // Posting returns at once, without waiting for the player to handle the command; the wait for
  // the process below is what bounds the shut-down.
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq.ExitCode(), 0u);
}

// Looked for byte for byte in "KQ.xml" and cut out of it by the upgrade test. The version and
// build appear again in the expected log lines ("==== Corvalyn v4.10.3 (build 3320) ====",
// "AppBuild: 3320"), so they have to change together.
constexpr char kRootLine[] = "<APP name=\"Corvalyn\" version=\"4.10.3\" build=\"3320\">";

TEST(Startup, FirstStartBuildsThePreferencesAndRunsEveryStageInOrder) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder);

  const std::string prefs = ReadBytes(folder.File(L"KQ.xml"));
  ASSERT_FALSE(prefs.empty()) << "KQ.xml not written";
  // The file must open with the UTF-8 byte order mark, ahead of the XML declaration.
  EXPECT_EQ(prefs.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(prefs.find(kRootLine), std::string::npos);
  EXPECT_NE(prefs.find("Portable=\"1\""), std::string::npos);
  EXPECT_NE(prefs.find("<EXT id=\"MKV\" type=\"V\""), std::string::npos);
  // A fresh profile plays at a volume one hears.
  EXPECT_TRUE(std::regex_search(prefs, std::regex("<Sound [^>]*\\bVolume=\"100\"")));
  // The exit wrote its state: the list and the state keys the defaults leave empty.
  EXPECT_TRUE(folder.Exists(L"KQ.kqp"));
  // "[^>]*" keeps the match inside this one tag while leaving the order of the attributes open,
  // and "\\b" keeps a longer attribute name that merely ends in the same letters from matching.
  EXPECT_TRUE(std::regex_search(prefs, std::regex("<Playlist [^>]*\\bShuffleOn=\"0\"")));
  EXPECT_TRUE(std::regex_search(prefs, std::regex("<Playlist [^>]*\\bRepeat=\"0\"")));
  // "[^\"]+" asks for at least one character before the name, so a bare "KQ.kqp" without its
  // folder fails.
  EXPECT_TRUE(std::regex_search(prefs, std::regex("<Playlist [^>]*\\bLatestActivePlaylist=\"[^\"]+KQ\\.kqp\"")));

  const auto lines = LogLines(folder.File(L"KQ.log"));
  // The wording is the program's own, spelling included. HasLine compares whole lines, so a
  // corrected message in the program needs the same change here.
  EXPECT_TRUE(HasLine(lines, L"Unable to Load Prefs: File is not exists"));
  // A "+" line opens a stage and its "-" line closes it, so the order also checks nesting: the
  // preferences are built and upgraded between "+TCore.PostCreate" and "-TCore.PostCreate". The
  // star leaves the rest of the command line's text open.
  const std::vector<std::wstring> stages = {
      L"= Session Start =", L"+Core.Create", L"CreateAppProxyWnd", L"System.CmdLine=*",
      L"==== Corvalyn v4.10.3 (build 3320) ====", L"ParseCMDLine", L"-Core.Create",
      L"+TCore.PostCreate", L"TCore.PostCreate: Load OpenSSL libraries", L"TCore.PostCreate: LoadPrefs",
      L"+TCore.InitPrefs", L"-TCore.InitPrefs",
      L"TCore.PostCreate: CheckAppProxy", L"+TCore.UpgradePrefs", L"Nothing to upgrade", L"-TCore.UpgradePrefs",
      L"TCore.PostCreate: ReloadLang", L"TCore.PostCreate: TSoundGlobal", L"TCore.PostCreate: MdlMgr",
      L"TCore.PostCreate: AppLogic", L"TCore.PostCreate: Misc", L"TCore.PostCreate: TCommandCenter",
      L"-TCore.PostCreate", L"+TCore.ShowGUI", L"-TCore.ShowGUI", L"=== Application has been shown",
      L"+Core.LoadModules", L"Models Linkage1", L"Main.Initialize", L"GlobalKeys", L"PlayList",
      L"+FillSupportedExt", L"-FillSupportedExt", L"OnStartResize", L"LoadCover", L"PostponedPowerInit",
      L"CheckUpdate", L"-Core.LoadModules", L"+TCore.ProcessCmdLine", L"No params", L"-TCore.ProcessCmdLine",
      L"=== Application is responsible", L"OnKQCommand(453)", L"TCore.OnAppExit",
      L"=== Application gonna to shutdown", L"+TCore.HideGUI", L"-TCore.HideGUI",
      L"=== Application has been hidden", L"+Core.FreeModules", L"Destroing VideoModel",
      L"Core.FreeModules: PlayList.Save", L"Core.FreeModules: Save some settings...",
      L"Core.FreeModules: GlobalKeys", L"Core.FreeModules: Dispose CPU watcher", L"Core.FreeModules: Stop Timer",
      L"Core.FreeModules: MediaSets.Save", L"Core.FreeModules: Main.Finalize", L"Core.Destroy:Center.FreeNIL",
      L"Core.Destroy: Prefs.Free", L"Core.Destroy: SndG.Free", L"Core.Destroy: Renderer out!",
      L"-Core.FreeModules", L"+Core.Destroy", L"-Core.Destroy", L"= Session End ="};
  EXPECT_EQ(FirstOutOfOrder(lines, stages), L"") << "stage missing or out of order";

  // The second start loads the file: nothing rebuilt, an id written.
  RunPlayer(folder);
  // The log is not emptied between the two runs. The check that "+TCore.InitPrefs" is absent
  // therefore also relies on the log holding the second session alone, since the first one wrote
  // that line.
  const auto again = LogLines(folder.File(L"KQ.log"));
  EXPECT_TRUE(HasLine(again, L"Nothing to upgrade"));
  EXPECT_FALSE(HasLine(again, L"+TCore.InitPrefs"));
  // Just the opening brace of the id is looked for, so its value may be anything.
  EXPECT_NE(ReadBytes(folder.File(L"KQ.xml")).find("uid=\"{"), std::string::npos);
}

TEST(Startup, DamagedPreferencesAreReplacedAndKeptAside) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  // Cut off in the middle of an attribute name. The root already carries the current version and
  // build, so the file can be turned down for its broken XML but not for its age.
  const std::string damaged = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<APP version=\"4.10.3\" build=\"3320\">\r\n  <FrontEnd Sk";
  folder.WriteFile(L"KQ.xml", damaged);
  RunPlayer(folder);
  EXPECT_TRUE(HasLine(LogLines(folder.File(L"KQ.log")), L"Unable to Laod Prefs: Looks like XML file is broken"));
  EXPECT_NE(ReadBytes(folder.File(L"KQ.xml")).find(kRootLine), std::string::npos);
  // The copy set aside must equal the broken file byte for byte, its cut-off end included.
  EXPECT_EQ(ReadBytes(folder.File(L"KQ.xml.damaged")), damaged);
}

// A file from an older build: its settings are exported, the defaults of
// this build are written, and the settings come back.
TEST(Startup, UpgradeCarriesSettingsOverOrRebuilds) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder);
  // The file that the player itself has just written is the base for both older files, so they
  // differ from a current one in the root line and the skin alone.
  const std::string built = ReadBytes(folder.File(L"KQ.xml"));
  // Group 1 runs up to the opening quote of the value and is put back by "$1"; the rest of the
  // match, the old value with its closing quote, gives way to "Blue.kqs" and a new quote. The
  // space before "Skin" rules out attributes that merely end in that word.
  const std::regex skin("(<FrontEnd [^>]*? Skin=\")[^\"]*\"");
  const std::string withSkin = std::regex_replace(built, skin, "$1Blue.kqs\"");
  // Without this, a pattern that matched nothing would show up later as a setting lost in the
  // carry-over.
  ASSERT_NE(withSkin, built);

  // Swaps the root line for one with the given version and build. The text must contain kRootLine:
  // replace throws when find has returned npos. The "- 1" leaves out the literal's terminating
  // null, which is not in the file.
  auto older = [&](const char* version, const char* build) {
    std::string text = withSkin;
    text.replace(text.find(kRootLine), sizeof kRootLine - 1,
                 std::string("<APP name=\"Corvalyn\" version=\"") + version + "\" build=\"" + build + "\">");
    return text;
  };

  // Build 3310 against the program's 3320: the case in which the settings are carried over.
  WriteBytes(folder.File(L"KQ.xml"), older("4.10.2", "3310"));
  // The carried-over settings are on disk at once, not only at the exit.
  RunPlayer(folder, L"", [&] {
    const std::string running = ReadBytes(folder.File(L"KQ.xml"));
    EXPECT_NE(running.find(kRootLine), std::string::npos);
    EXPECT_NE(running.find(" Skin=\"Blue.kqs\""), std::string::npos) << "the carry-over is not saved yet";
  });
  auto lines = LogLines(folder.File(L"KQ.log"));
  EXPECT_TRUE(HasLine(lines, L"= AppBuild: 3320, PrefsBuild: 3310"));
  EXPECT_TRUE(folder.Exists(L"ExportSet.ini"));
  std::string after = ReadBytes(folder.File(L"KQ.xml"));
  EXPECT_NE(after.find(kRootLine), std::string::npos);
  EXPECT_NE(after.find(" Skin=\"Blue.kqs\""), std::string::npos) << "setting lost in the carry-over";

  // The build equals the program's, 3320, but the version is 4.9.1. The preferences are rebuilt
  // from the defaults all the same, so equal builds alone do not keep a file.
  WriteBytes(folder.File(L"KQ.xml"), older("4.9.1", "3320"));
  RunPlayer(folder);
  lines = LogLines(folder.File(L"KQ.log"));
  EXPECT_TRUE(HasLine(lines, L"= AppBuild: 3320, PrefsBuild: 3320"));
  EXPECT_TRUE(HasLine(lines, L"+TCore.InitPrefs"));
  after = ReadBytes(folder.File(L"KQ.xml"));
  EXPECT_NE(after.find(kRootLine), std::string::npos);
  EXPECT_EQ(after.find(" Skin=\"Blue.kqs\""), std::string::npos) << "a fresh start carries nothing over";
}

// An ".xml" named on the command line that is not a preferences document is
// neither used nor written; the player's own file takes its place.
TEST(Startup, ForeignXmlArgumentIsNeverOverwritten) {
  PortablePlayerFolder folder;
  const std::string foreign = "<?xml version=\"1.0\"?>\r\n<feed>\r\n  <entry/>\r\n</feed>\r\n";
  folder.WriteFile(L"feed.xml", foreign);
  RunPlayer(folder, L"feed.xml");
  EXPECT_EQ(ReadBytes(folder.File(L"feed.xml")), foreign);
  // The argument is well-formed XML with another root, so it must not get the ".damaged" copy that
  // broken preferences get.
  EXPECT_FALSE(folder.Exists(L"feed.xml.damaged"));
  EXPECT_NE(ReadBytes(folder.File(L"KQ.xml")).find(kRootLine), std::string::npos);
}

// "/FULLSCREEN" asks for full screen once the modules are loaded.
TEST(Startup, FullScreenSwitchRunsItsCommand) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder, L"/FULLSCREEN");
  // The command has to fall between the update check and the end of module loading. A plain start
  // logs its command line stage after "-Core.LoadModules", so a switch handled there would fail
  // this order.
  EXPECT_EQ(FirstOutOfOrder(LogLines(folder.File(L"KQ.log")),
                            {L"CheckUpdate", L"TCore.Cmd(204)", L"-Core.LoadModules"}),
            L"");
}

// The second player runs from its own folder, so each keeps its own log.
TEST(Startup, SecondInstanceHandsItsCommandLineToTheFirst) {
  PortablePlayerFolder first;
  first.WriteFile(L"KQ.log", "");
  TestProcess kq(first.Exe(), L"", first.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);

  PortablePlayerFolder second;
  second.WriteFile(L"KQ.log", "");
  // The space in the name tests the quoting. The content does not matter, as the checks follow the
  // path alone.
  second.WriteFile(L"a b.mkv", "not really a film");
  {
    TestProcess other(second.Exe(), L"\"a b.mkv\"", second.Path());  // relative to its own folder
    ASSERT_TRUE(other.WaitForExit(20000)) << "second player did not end";
    EXPECT_EQ(other.ExitCode(), 0u);
    EXPECT_EQ(FindProcessWindow(other.Id(), L"CorvalynFront"), nullptr);
  }
  const auto secondLog = LogLines(second.File(L"KQ.log"));
  EXPECT_TRUE(HasLineStarting(secondLog, L"IsCopyExists: TRUE("));
  EXPECT_TRUE(HasLine(secondLog, L"TCore.CheckAppProxy: Terminate"));
  EXPECT_FALSE(HasLine(secondLog, L"+TCore.ShowGUI"));
  EXPECT_FALSE(second.Exists(L"KQ.xml")) << "a second instance never writes preferences";

  // The first is still running and has acted on the line.
  EXPECT_FALSE(kq.WaitForExit(300));
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000));
  const auto firstLog = LogLines(first.File(L"KQ.log"));
  // The path must come out under the second player's folder although the first one adds it.
  // Resolved against the receiver's folder, "a b.mkv" would point to a file that is not there.
  EXPECT_EQ(FirstOutOfOrder(firstLog, {L"=== Application is responsible", L"TfrMain.OnWMCopyData",
                                       L"+TCore.ProcessCmdLine", L"Prepare to Add: " + second.Path() + L"a b.mkv",
                                       L"Add!", L"-TCore.ProcessCmdLine", L"OnKQCommand(100166)",
                                       L"KQC5_SYSTEM_SET_FOCUS"}),
            L"");
}

}  // namespace
}  // namespace kq::test

namespace kq::test {
namespace {

// The dialog checks below expect these texts word for word: "First start", "Go!", "In my user
// folder" and "Language".
constexpr char kEnglish[] =
    "LangName=English\r\nLangVer=4.10.3\r\nStartOpts=First start\r\nStartOpts.Options=Keep the settings\r\n"
    "StartOpts.Options.System=In my user folder\r\nStartOpts.Options.App=In the program folder\r\n"
    "StartOpts.Codecs=Codecs\r\nStartOpts.Codecs.External=Installed in the system\r\n"
    "StartOpts.Codecs.Internal=Built into the player\r\nStartOpts.Skin=Skin\r\nConfig.Language=Language\r\n"
    "StartOpts.Go=Go!\r\nStartOpts.Later1=Everything can be changed later\r\nStartOpts.Later2=in the settings.\r\n";
// "Deutsch" sorts before "English" although "German.txt" sorts after "English.txt", so index 0
// being German shows that the list goes by LangName. The hex escape for the last mark byte ends at
// the "L"; a following letter from A to F would be read as part of it.
constexpr char kGerman[] =
    "\xEF\xBB\xBFLangName=Deutsch\r\nLangVer=4.10.3\r\nStartOpts=Erster Start\r\n"
    "StartOpts.Options=Einstellungen speichern\r\nStartOpts.Go=Los!\r\nConfig.Language=Sprache\r\n";

void WriteLanguagesAndSkin(const TestFolder& folder) {
  // CreateDirectoryW makes one level at a time, so "Skins" has to come before "Skins\\Plain". Its
  // result is not looked at, so a folder that already exists does no harm.
  for (const wchar_t* dir : {L"Langs", L"Skins", L"Skins\\Plain"}) CreateDirectoryW(folder.File(dir).c_str(), nullptr);
  folder.WriteFile(L"Langs\\English.txt", kEnglish);
  folder.WriteFile(L"Langs\\German.txt", kGerman);
  folder.WriteFile(L"Skins\\Plain\\interface.xml", "<SKIN/>");
  folder.WriteFile(L"Skins\\Plain\\skininfo.txt", "SkinTitle=Plain skin\r\nSkinAuthor=Test\r\n");
}

// The pattern is a regular expression, found anywhere in the text; a literal dot or bracket in it
// needs escaping.
bool Contains(const std::string& text, const std::string& pattern) { return std::regex_search(text, std::regex(pattern)); }

// A program folder without the portable marker: the user chooses where the
// settings go. Here: the program folder, German, the system's codecs and
// the folder skin.
TEST(FirstRun, OptionsDialogChoicesBuildThePreferencesAndTheSecondStartLoadsThem) {
  UserDataFolder perUser;
  PortablePlayerFolder folder;
  // Deleting must succeed, so the folder is expected to come with the marker. With it gone, the
  // marker found at the end can only have been made during the run.
  ASSERT_TRUE(DeleteFileW(folder.File(L"KQ.portable").c_str()));
  WriteLanguagesAndSkin(folder);
  std::ofstream(std::filesystem::path(perUser.File(L"KQ.log")), std::ios::binary).flush();  // log of this start
  EnableTestHooks();
  {
    TestProcess kq(folder.Exe(), L"", folder.Path());
    HWND dlg = WaitForStartOpts(kq);
    ASSERT_NE(dlg, nullptr) << "no first-run options dialog";
    FormState s = DescribeForm(dlg);
    ASSERT_TRUE(s.Ok());
    // The checks below dereference what Find returns, so a missing control has to end the test
    // here.
    for (const wchar_t* name : {L"btnGo", L"rgOpts0", L"rgOpts1", L"rgCodecs0", L"rgCodecs1", L"LngLst", L"SknLst",
                                L"gbLangs", L"gbSkins", L"lblLater", L"lblLater2"})
      ASSERT_NE(s.Find(name), nullptr) << std::string(name, name + wcslen(name));
    EXPECT_EQ(WindowText(dlg), L"First start");
    EXPECT_EQ(s.Find(L"btnGo")->Text, L"Go!");
    // The group box caption is the language file's text with a space on either side.
    EXPECT_EQ(s.Find(L"gbLangs")->Text, L" Language ");
    EXPECT_EQ(s.Find(L"rgOpts0")->Text, L"In my user folder");
    EXPECT_TRUE(s.Find(L"rgOpts0")->Has(L"checked")) << "no marker: the per-user folder is offered";
    EXPECT_TRUE(s.Find(L"rgCodecs1")->Has(L"checked"));
    // Sorted by their names: Deutsch, English; the system's language is selected.
    EXPECT_EQ(s.Find(L"LngLst")->Number(L"count"), 2);
    EXPECT_EQ(s.Find(L"LngLst")->Number(L"index"), 1);
    // The built-in item and the folder skin.
    EXPECT_EQ(s.Find(L"SknLst")->Number(L"count"), 2);
    EXPECT_EQ(s.Find(L"SknLst")->Number(L"index"), 0);

    // The program folder, then German accepted: the texts change at once and
    // the choice stays.
    SendMessageW(s.Find(L"rgOpts1")->Handle, BM_CLICK, 0, 0);
    HWND langs = s.Find(L"LngLst")->Handle;
    // LB_SETCURSEL moves the selection without notifying the parent window, so the double click
    // that follows is what makes the dialog act on it.
    SendMessageW(langs, LB_SETCURSEL, 0, 0);
    PostMessageW(langs, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 10));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(dlg) == L"Erster Start"; }));
    // FormState is a snapshot; the texts read before the language change would still be the
    // English ones.
    s = DescribeForm(dlg);
    EXPECT_EQ(s.Find(L"btnGo")->Text, L"Los!");
    EXPECT_EQ(s.Find(L"gbLangs")->Text, L" Sprache ");
    EXPECT_TRUE(s.Find(L"rgOpts1")->Has(L"checked"));
    EXPECT_TRUE(s.Find(L"rgCodecs1")->Has(L"checked"));

    // The first codec button is the system's codecs and gives UseInternal="0" below; list item 1
    // is the folder skin, after the built-in one at 0.
    SendMessageW(s.Find(L"rgCodecs0")->Handle, BM_CLICK, 0, 0);
    SendMessageW(s.Find(L"SknLst")->Handle, LB_SETCURSEL, 1, 0);
    ASSERT_TRUE(PressGo(dlg));
    HWND main = WaitForMainWindow(kq);
    ASSERT_NE(main, nullptr) << "no main window after the dialog";
    EXPECT_EQ(FindStartOpts(kq.Id()), nullptr);
    ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
    ASSERT_TRUE(kq.WaitForExit(20000));
    EXPECT_EQ(kq.ExitCode(), 0u);
  }

  EXPECT_TRUE(folder.Exists(L"KQ.portable"));
  EXPECT_FALSE(perUser.Exists(L"KQ.xml"));
  const std::string prefs = ReadBytes(folder.File(L"KQ.xml"));
  ASSERT_FALSE(prefs.empty()) << "KQ.xml not in the program folder";
  EXPECT_TRUE(Contains(prefs, "<App [^>]*\\bPortable=\"1\""));
  // The preferences name the language by its file, "German", not by its LangName "Deutsch"; the
  // skin likewise goes by its folder "Plain", not by its title "Plain skin".
  EXPECT_TRUE(Contains(prefs, "<FrontEnd [^>]*\\bLanguage=\"German\""));
  EXPECT_TRUE(Contains(prefs, "<FrontEnd [^>]*\\bSkin=\"Plain\""));
  EXPECT_TRUE(Contains(prefs, "\\bSkinV=\"Plain\""));
  EXPECT_TRUE(Contains(prefs, "<Codecs [^>]*\\bUseInternal=\"0\""));
  EXPECT_TRUE(Contains(prefs, "\\bH264DXVA=\"0\"")) << "a codec switch kept the internal choice";
  const auto firstLog = LogLines(perUser.File(L"KQ.log"));
  // The built-in pack carries its preview and its information, so only the
  // folder skin is read from the disk.
  EXPECT_EQ(std::count_if(firstLog.begin(), firstLog.end(),
                          [](const std::wstring& l) { return l.find(L"unable to read SkinInfo.txt") != std::wstring::npos; }),
            0);
  EXPECT_EQ(FirstOutOfOrder(firstLog, {L"+TCore.InitPrefs", L"TfrmStartOpts.CreateParams", L"+LoadSortedLangs",
                                       L"-LoadSortedLangs", L"Parsing skin from directory: " + folder.Path() + L"Skins\\Plain",
                                       L"-TCore.InitPrefs", L"=== Application is responsible"}),
            L"");

  // The second start finds its file: no dialog, nothing rebuilt.
  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder);
  // This start logs in the program folder, where the first one logged in the per-user folder: the
  // marker is in place from the beginning now.
  const auto again = LogLines(folder.File(L"KQ.log"));
  EXPECT_TRUE(HasLine(again, L"Nothing to upgrade"));
  EXPECT_FALSE(HasLine(again, L"+TCore.InitPrefs"));
  EXPECT_FALSE(HasLine(again, L"TfrmStartOpts.CreateParams"));
  EXPECT_TRUE(Contains(ReadBytes(folder.File(L"KQ.xml")), "<FrontEnd [^>]*\\bLanguage=\"German\""));
}

// Esc gives the defaults whatever was chosen: the per-user folder (the
// marker goes), the internal codecs and the built-in skin.
TEST(FirstRun, EscapeTakesTheDefaults) {
  UserDataFolder perUser;
  PortablePlayerFolder folder;
  WriteLanguagesAndSkin(folder);
  folder.WriteFile(L"KQ.log", "");
  EnableTestHooks();
  {
    TestProcess kq(folder.Exe(), L"", folder.Path());
    HWND dlg = WaitForStartOpts(kq);
    ASSERT_NE(dlg, nullptr);
    FormState s = DescribeForm(dlg);
    ASSERT_TRUE(s.Ok());
    EXPECT_TRUE(s.Find(L"rgOpts1")->Has(L"checked")) << "the marker offers the program folder";
    // Both choices differ from the defaults, so finding the defaults in the file shows that Esc
    // dropped them.
    SendMessageW(s.Find(L"rgCodecs0")->Handle, BM_CLICK, 0, 0);
    SendMessageW(s.Find(L"SknLst")->Handle, LB_SETCURSEL, 1, 0);
    // Posted, not sent, so the key passes through the program's message loop as a typed one would.
    ASSERT_TRUE(PostMessageW(s.Find(L"SknLst")->Handle, WM_KEYDOWN, VK_ESCAPE, 0));
    HWND main = WaitForMainWindow(kq);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
    ASSERT_TRUE(kq.WaitForExit(20000));
  }
  EXPECT_FALSE(folder.Exists(L"KQ.portable"));
  EXPECT_FALSE(folder.Exists(L"KQ.xml"));
  const std::string prefs = ReadBytes(perUser.File(L"KQ.xml"));
  ASSERT_FALSE(prefs.empty()) << "KQ.xml not in the per-user folder";
  EXPECT_TRUE(Contains(prefs, "<App [^>]*\\bPortable=\"0\""));
  // The skin's angle brackets are escaped in the XML, which also lets "[^>]*" work as the limit of
  // the tag.
  EXPECT_TRUE(Contains(prefs, "<FrontEnd [^>]*\\bSkin=\"&lt;KQRurez&gt;\""));
  EXPECT_TRUE(Contains(prefs, "<Codecs [^>]*\\bUseInternal=\"1\""));
  EXPECT_TRUE(Contains(prefs, "<FrontEnd [^>]*\\bLanguage=\"English\""));
}

// The last playlist comes back at a plain start; with "IgnorePlaylist" the
// playlist starts empty, and leaving it empty keeps the last playlist.
TEST(Startup, LastPlaylistLoadsUnlessIgnored) {
  PortablePlayerFolder folder;
  // Builds the preferences first. An exit writes "KQ.kqp" too, so the test's own list has to be
  // put there after this run.
  RunPlayer(folder);
  folder.WriteFile(L"a.mp3", "a");
  folder.WriteFile(L"b.mp3", "b");
  folder.WriteFile(L"KQ.kqp", "a.mp3\r\nb.mp3\r\n");
  const std::wstring list = folder.File(L"KQ.kqp");

  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder);
  auto lines = LogLines(folder.File(L"KQ.log"));
  EXPECT_EQ(FirstOutOfOrder(lines, {L"PlayList", L"+TPlayList.AddFromKQP(" + list + L")", L"Count: 2",
                                    L"-TPlayList.AddFromKQP", L"OnStartResize", L"+TCore.SavePlayList",
                                    L"+TPlayList.SaveToKQP(" + list + L")", L"Entries: 2", L"-TCore.SavePlayList"}),
            L"");
  const std::string kept = ReadBytes(list);
  // The list written above is 14 bytes, two lines of 5 characters plus "\r\n". More than 20
  // therefore means that the player wrote the file anew.
  EXPECT_GT(kept.size(), 20u) << "the two entries were saved back";
  EXPECT_NE(ReadBytes(folder.File(L"KQ.xml")).find("LatestActivePlaylist=\"" +
                                                  std::string(list.begin(), list.end()) + "\""),
            std::string::npos);

  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder, L"IgnorePlaylist");
  lines = LogLines(folder.File(L"KQ.log"));
  EXPECT_FALSE(HasLineStarting(lines, L"+TPlayList.AddFromKQP"));
  EXPECT_EQ(FirstOutOfOrder(lines, {L"PlayList", L"OnStartResize", L"+TCore.SavePlayList",
                                    L"Kept the last playlist: it was ignored and nothing was added",
                                    L"-TCore.SavePlayList"}),
            L"");
  EXPECT_FALSE(HasLineStarting(lines, L"+TPlayList.SaveToKQP"));
  EXPECT_EQ(ReadBytes(list), kept);

  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder);
  lines = LogLines(folder.File(L"KQ.log"));
  // Two entries again: the run that ignored the list has left it loadable.
  EXPECT_EQ(FirstOutOfOrder(lines, {L"+TPlayList.AddFromKQP(" + list + L")", L"Count: 2"}), L"");
}

// A long last playlist joins the list after the window answers. Ended at
// once, the player keeps the file as it was or saves the joined list; ended
// after the join, it saves it: whole either way, the marked entry marked,
// never in part or empty.
TEST(Startup, LongLastPlaylistJoinsAfterTheWindowAnswers) {
  // The checks at the end rely on these numbers: the last index is 19999, and 19999 % 40 = 39
  // gives "Album 39\\19999 Song.mp3".
  constexpr int kEntries = 20000, kMarked = 15000;
  std::wstring text;
  for (int i = 0; i < kEntries; ++i) {
    const std::wstring n = std::to_wstring(i);
    // An entry is its path, a ">N" line with the title, for one entry a ">L" mark, and an empty
    // line to close it.
    text += L"C:\\Music\\Album " + std::to_wstring(i % 40) + L"\\" + n + L" Song.mp3\r\n>N Song " + n + L"\r\n";
    if (i == kMarked) text += L">L\r\n";
    text += L"\r\n";
  }
  const std::wstring joined = L"Last playlist joined: " + std::to_wstring(kEntries);
  for (const bool quitAtOnce : {true, false}) {
    SCOPED_TRACE(quitAtOnce ? "quit at once" : "quit after the join");
    PortablePlayerFolder folder;
    RunPlayer(folder);
    folder.WriteFile(L"KQ.kqp", Utf16FileBytes(text));
    folder.WriteFile(L"KQ.log", "");
    RunPlayer(folder, L"", [&] {
      // When quitting at once the callback does nothing, so the exit command is posted as soon as
      // the window is there. The join may or may not be done by then, which is why both outcomes
      // are accepted below.
      if (!quitAtOnce) {
        EXPECT_TRUE(WaitFor([&] { return HasLine(LogLines(folder.File(L"KQ.log")), joined); }, 60000));
      }
    });
    const auto lines = LogLines(folder.File(L"KQ.log"));
    const bool kept = HasLine(lines, L"Kept the last playlist: it was still being read");
    // Once the join has been waited for, keeping the old file is no longer an allowed outcome.
    EXPECT_TRUE(quitAtOnce || !kept);
    if (!kept) {
      // The join must come before the save, and the save must count every entry; saving first
      // would write a list without them.
      EXPECT_EQ(FirstOutOfOrder(lines, {L"=== Application is responsible", joined, L"+TPlayList.SaveToKQP(*",
                                        L"Entries: " + std::to_wstring(kEntries)}),
                L"");
    } else {
      EXPECT_EQ(FirstOutOfOrder(lines, {L"=== Application is responsible", L"+TCore.SavePlayList"}), L"");
      EXPECT_FALSE(HasLineStarting(lines, L"+TPlayList.SaveToKQP"));
    }
    // Kept or saved anew, the file must pass the same checks from here on.
    const std::wstring saved = ReadUtf16File(folder.File(L"KQ.kqp"));
    int entries = 0, marked = -1;
    std::wstring first, last;
    for (size_t at = 0; at < saved.size();) {
      size_t end = saved.find(L"\r\n", at);
      if (end == std::wstring::npos) end = saved.size();
      const std::wstring line = saved.substr(at, end - at);
      // Steps over the "\r\n". After a last line without one, this lands past the end and the loop
      // stops.
      at = end + 2;
      // The mark follows its path, which has already been counted: after entry 15000 the count is
      // 15001, so one less is its index. Without a mark the value stays -1 and the check fails.
      if (line == L">L") marked = entries - 1;
      if (line.empty() || line[0] == L'>') continue;
      if (entries++ == 0) first = line;
      last = line;
    }
    EXPECT_EQ(entries, kEntries);
    EXPECT_EQ(marked, kMarked);
    EXPECT_EQ(first, L"C:\\Music\\Album 0\\0 Song.mp3");
    EXPECT_EQ(last, L"C:\\Music\\Album 39\\19999 Song.mp3");
  }
}

}  // namespace
}  // namespace kq::test
