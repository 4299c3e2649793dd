// Start-up and shut-down of the real player: the preferences file it builds,
// loads, carries over or replaces, the order of its stages in the log, and
// the hand-over of a second instance's command line to the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"

namespace kq::test {
namespace {

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

// The log's lines without the process id, the time stamp and the indentation.
std::vector<std::wstring> LogLines(const std::wstring& path) {
  const std::string bytes = ReadBytes(path);
  std::wstring text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    const size_t p = line.find(L"] ");
    if (p != std::wstring::npos) line = line.substr(p + 2);
    const size_t q = line.find_first_not_of(L' ');
    lines.push_back(q == std::wstring::npos ? L"" : line.substr(q));
    start = end + 2;
  }
  return lines;
}

bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

bool HasLineStarting(const std::vector<std::wstring>& lines, const std::wstring& text) {
  for (const auto& l : lines)
    if (l.rfind(text, 0) == 0) return true;
  return false;
}

// Each expected text (a trailing "*" matches any rest) in this order, other
// lines allowed between them. Returns the first one not found in order.
std::wstring FirstOutOfOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& expected) {
  size_t at = 0;
  for (const auto& e : expected) {
    const bool prefix = !e.empty() && e.back() == L'*';
    const std::wstring want = prefix ? e.substr(0, e.size() - 1) : e;
    while (at < lines.size() && !(prefix ? lines[at].rfind(want, 0) == 0 : lines[at] == want)) ++at;
    if (at == lines.size()) return e;
    ++at;
  }
  return {};
}

// Starts the player in the folder, lets the test look at it, ends it with 453.
void RunPlayer(const PortablePlayerFolder& folder, const std::wstring& args = L"") {
  TestProcess kq(folder.Exe(), args, folder.Path());
  HWND main = kq.WaitForWindow(L"CorvalynFront");
  ASSERT_NE(main, nullptr) << "no main window";
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq.ExitCode(), 0u);
}

constexpr char kRootLine[] = "<APP name=\"Corvalyn\" version=\"4.10.3\" build=\"3320\">";

TEST(Startup, FirstStartBuildsThePreferencesAndRunsEveryStageInOrder) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder);

  const std::string prefs = ReadBytes(folder.File(L"KQ.xml"));
  ASSERT_FALSE(prefs.empty()) << "KQ.xml not written";
  EXPECT_EQ(prefs.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(prefs.find(kRootLine), std::string::npos);
  EXPECT_NE(prefs.find("Portable=\"1\""), std::string::npos);
  EXPECT_NE(prefs.find("<EXT id=\"MKV\" type=\"V\""), std::string::npos);

  const auto lines = LogLines(folder.File(L"KQ.log"));
  EXPECT_TRUE(HasLine(lines, L"Unable to Load Prefs: File is not exists"));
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
  const auto again = LogLines(folder.File(L"KQ.log"));
  EXPECT_TRUE(HasLine(again, L"Nothing to upgrade"));
  EXPECT_FALSE(HasLine(again, L"+TCore.InitPrefs"));
  EXPECT_NE(ReadBytes(folder.File(L"KQ.xml")).find("uid=\"{"), std::string::npos);
}

TEST(Startup, DamagedPreferencesAreReplacedAndKeptAside) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  const std::string damaged = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<APP version=\"4.10.3\" build=\"3320\">\r\n  <FrontEnd Sk";
  folder.WriteFile(L"KQ.xml", damaged);
  RunPlayer(folder);
  EXPECT_TRUE(HasLine(LogLines(folder.File(L"KQ.log")), L"Unable to Laod Prefs: Looks like XML file is broken"));
  EXPECT_NE(ReadBytes(folder.File(L"KQ.xml")).find(kRootLine), std::string::npos);
  EXPECT_EQ(ReadBytes(folder.File(L"KQ.xml.damaged")), damaged);
}

// A file from an older build: its settings are exported, the defaults of
// this build are written, and the settings come back.
TEST(Startup, UpgradeCarriesSettingsOverOrRebuilds) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder);
  const std::string built = ReadBytes(folder.File(L"KQ.xml"));
  const std::regex skin("(<FrontEnd [^>]*? Skin=\")[^\"]*\"");
  const std::string withSkin = std::regex_replace(built, skin, "$1Blue.kqs\"");
  ASSERT_NE(withSkin, built);

  auto older = [&](const char* version, const char* build) {
    std::string text = withSkin;
    text.replace(text.find(kRootLine), sizeof kRootLine - 1,
                 std::string("<APP name=\"Corvalyn\" version=\"") + version + "\" build=\"" + build + "\">");
    return text;
  };

  WriteBytes(folder.File(L"KQ.xml"), older("4.10.2", "3310"));
  RunPlayer(folder);
  auto lines = LogLines(folder.File(L"KQ.log"));
  EXPECT_TRUE(HasLine(lines, L"= AppBuild: 3320, PrefsBuild: 3310"));
  EXPECT_TRUE(folder.Exists(L"ExportSet.ini"));
  std::string after = ReadBytes(folder.File(L"KQ.xml"));
  EXPECT_NE(after.find(kRootLine), std::string::npos);
  EXPECT_NE(after.find(" Skin=\"Blue.kqs\""), std::string::npos) << "setting lost in the carry-over";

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
  EXPECT_FALSE(folder.Exists(L"feed.xml.damaged"));
  EXPECT_NE(ReadBytes(folder.File(L"KQ.xml")).find(kRootLine), std::string::npos);
}

// "/FULLSCREEN" asks for full screen once the modules are loaded.
TEST(Startup, FullScreenSwitchRunsItsCommand) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  RunPlayer(folder, L"/FULLSCREEN");
  EXPECT_EQ(FirstOutOfOrder(LogLines(folder.File(L"KQ.log")),
                            {L"CheckUpdate", L"TCore.Cmd(204)", L"-Core.LoadModules"}),
            L"");
}

// The second player runs from its own folder, so each keeps its own log.
TEST(Startup, SecondInstanceHandsItsCommandLineToTheFirst) {
  PortablePlayerFolder first;
  first.WriteFile(L"KQ.log", "");
  TestProcess kq(first.Exe(), L"", first.Path());
  HWND main = kq.WaitForWindow(L"CorvalynFront");
  ASSERT_NE(main, nullptr);

  PortablePlayerFolder second;
  second.WriteFile(L"KQ.log", "");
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
  EXPECT_EQ(FirstOutOfOrder(firstLog, {L"=== Application is responsible", L"TfrMain.OnWMCopyData",
                                       L"+TCore.ProcessCmdLine", L"Prepare to Add: " + second.Path() + L"a b.mkv",
                                       L"Add!", L"-TCore.ProcessCmdLine", L"OnKQCommand(100166)",
                                       L"KQC5_SYSTEM_SET_FOCUS"}),
            L"");
}

}  // namespace
}  // namespace kq::test
