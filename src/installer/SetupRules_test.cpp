/*
 * Pins down the installer's window-free decisions as inputs with their expected results, from the
 * language section to the checks on folders. The functions are called directly, with no installer
 * process or registry behind them, so folders are judged on their text alone. The longer tables
 * are loops over pairs, and the id or folder streamed after each check names the row that failed.
 */
#include "installer/SetupRules.h"

#include <gtest/gtest.h>

#include "platform/Unicode.h"

namespace kq::setup {
namespace {

TEST(SetupRules, LanguageBySystemId) {
  // Several ids may share a section: 1049 and 1059 both give 0, 1033 and 4105 both give 2.
  // Unlisted ids, 0 among them, fall back to 2.
  const std::pair<unsigned, int> cases[] = {
      {2067, 3}, {5124, 7}, {3079, 5}, {1049, 0}, {1059, 0}, {1058, 1}, {1033, 2}, {4105, 2},
      {1045, 4}, {1041, 6}, {3084, 8}, {1034, 2} /* Spanish: not offered */, {0, 2},
  };
  for (auto [id, section] : cases) EXPECT_EQ(LanguageSectionFor(id), section) << id;
}

TEST(SetupRules, ActionFromPreviousInstallation) {
  const std::wstring v = L"4.10.3", b = L"3320";
  const std::wstring label = L"v4.10.3 (build 3320)";
  EXPECT_EQ(OldVersionText(&v, &b), label);
  // A missing build cuts the text off after "(build ", with no closing bracket, so it cannot equal
  // a full label.
  EXPECT_EQ(OldVersionText(&v, nullptr), L"v4.10.3 (build ");
  EXPECT_EQ(OldVersionText(nullptr, nullptr), L"v");
  EXPECT_EQ(InstallAction(false, L"", label), L"install");
  EXPECT_EQ(InstallAction(true, label, label), L"reinstall");
  EXPECT_EQ(InstallAction(true, L"v4.10.2 (build 3300)", label), L"update");
  // The bare "v" differs from the label, so an existing folder of unknown version counts as an
  // update, not as a fresh install.
  EXPECT_EQ(InstallAction(true, L"v", label), L"update");  // no or unreadable KQ.xml
}

TEST(SetupRules, ReportVersionAndFields) {
  EXPECT_EQ(ReportVersion(L"v4.10.3 (build 3320)"), L"4.10.3.3320");
  // With no build part there is nothing to join, and the label keeps even its leading v.
  EXPECT_EQ(ReportVersion(L"v0.0"), L"v0.0");
  const auto f = ReportFields("install", L"v1.2.3 (build 45)", "h");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"action", "install"}));
  EXPECT_EQ(f[1], (std::pair<std::string, std::string>{"current", "1.2.3.45"}));
  EXPECT_EQ(f[2], (std::pair<std::string, std::string>{"hash", "h"}));
}

TEST(SetupRules, LogLineWithAndWithoutTime) {
  const DateTime t{2026, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(LogLine(L"text", false, t), L"text");
  EXPECT_EQ(LogLine(L"text", true, t), L"[04.03.2026 05:06:07.008] text");
  // The separator goes between hours, minutes and seconds; the dots in the date and before the
  // milliseconds stay.
  EXPECT_EQ(LogLine(L"x", true, t, L"."), L"[04.03.2026 05.06.07.008] x");
}

TEST(SetupRules, IniValueForms) {
  EXPECT_EQ(SplitExtensions(L"avi, mpg;mkv"), (std::vector<std::wstring>{L"avi", L"mpg", L"mkv"}));
  EXPECT_EQ(SplitExtensions(L" ; ,mp3,"), (std::vector<std::wstring>{L"mp3"}));
  // One pass does not look again at what it has written: the pair after Prog becomes one
  // backslash, while of the three before KQ.exe two become one and the third is kept, which leaves
  // two.
  EXPECT_EQ(NormalizeSlashes(L"C:\\Prog\\\\Corvalyn\\\\\\KQ.exe"), L"C:\\Prog\\Corvalyn\\\\KQ.exe");
  EXPECT_EQ(NormalizeSlashes(L"a//b"), L"a/b");
}

TEST(SetupRules, ModulesInSilentRuns) {
  EXPECT_EQ(ModuleActionFor(L"Run", false), ModuleAction::Open);
  // Silent turns Run and OpenURL into None, while RunDelete and Delete keep their action.
  EXPECT_EQ(ModuleActionFor(L"Run", true), ModuleAction::None);
  EXPECT_EQ(ModuleActionFor(L"RunDelete", true), ModuleAction::OpenDelete);
  EXPECT_EQ(ModuleActionFor(L"Delete", true), ModuleAction::Delete);
  EXPECT_EQ(ModuleActionFor(L"OpenURL", true), ModuleAction::None);
  EXPECT_EQ(ModuleActionFor(L"RunCommand", false), ModuleAction::OpenParam);
  EXPECT_EQ(ModuleActionFor(L"Other", false), ModuleAction::None);
}

TEST(SetupRules, InstallFolderMustBeAbsoluteAndNotTheSystems) {
  // The comparison ignores case and a final backslash, so "C:\Users\Ann\" equals the second folder
  // although it is listed without one.
  const std::vector<std::wstring> trees{L"C:\\windows"}, folders{L"C:\\Program Files\\", L"C:\\users\\ann"};
  const std::pair<const wchar_t*, FolderProblem> cases[] = {
      {L"C:\\Program Files\\Corvalyn\\", FolderProblem::None},
      {L"d:/My Programs/Corvalyn Player", FolderProblem::None},
      {L"\\\\server\\share\\Corvalyn\\", FolderProblem::None},
      {L"", FolderProblem::Empty},
      {L"   ", FolderProblem::Empty},
      {L"Corvalyn\\", FolderProblem::Relative},
      {L"..\\Corvalyn", FolderProblem::Relative},
      {L"\\Corvalyn", FolderProblem::Relative},  // the current drive's root
      {L"C:Corvalyn", FolderProblem::Relative},
      {L"\\\\?\\C:\\Corvalyn", FolderProblem::Relative},
      {L"C:\\a\\..\\windows\\x", FolderProblem::BadName},
      {L"C:\\a\\\\b", FolderProblem::BadName},
      {L"C:\\a?b", FolderProblem::BadName},
      {L"C:\\a\\b:c", FolderProblem::BadName},
      {L"C:\\", FolderProblem::SystemFolder},
      {L"c:", FolderProblem::SystemFolder},
      {L"\\\\server\\share", FolderProblem::SystemFolder},
      {L"C:\\Windows", FolderProblem::SystemFolder},
      {L"c:\\WINDOWS\\system32\\Corvalyn\\", FolderProblem::SystemFolder},
      {L"C:\\Program Files", FolderProblem::SystemFolder},
      {L"C:\\Users\\Ann\\", FolderProblem::SystemFolder},
      {L"C:\\Users\\Ann\\Corvalyn\\", FolderProblem::None},
      {L"C:\\windowsapps\\Corvalyn", FolderProblem::None},  // a name that only begins alike
  };
  for (auto [dir, want] : cases) EXPECT_EQ(CheckInstallFolder(dir, trees, folders), want) << Utf16ToUtf8(dir);
}

TEST(SetupRules, CleanUpAcceptsOnlyOurWorkFolderInTheTemporaryFolder) {
  const std::wstring temp = L"C:\\users\\ann\\Temp\\";
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"C:\\users\\ann\\Temp\\KQ_QNINS_00ff12ab34cd56ef", true},
      {L"c:\\Users\\Ann\\temp\\KQ_QNINS_1234\\", true},
      {L"C:\\users\\ann\\Temp\\KQ_QNINS_", false},
      {L"C:\\users\\ann\\Temp\\KQ_QNINS_12\\sub", false},
      {L"C:\\users\\ann\\Temp\\KQ_QNINS_12\\..", false},
      {L"C:\\users\\ann\\Temp\\KQ_QNINS_12xyz", false},
      {L"C:\\users\\ann\\Temp\\Photos", false},
      {L"C:\\users\\ann\\Temp", false},
      {L"C:\\users\\ann\\KQ_QNINS_12", false},
      {L"D:\\KQ_QNINS_12", false},
      {L"KQ_QNINS_12", false},
  };
  for (auto [dir, want] : cases) EXPECT_EQ(IsOwnWorkFolder(dir, temp), want) << Utf16ToUtf8(dir);
  // With no temporary folder to compare with, even a well-formed name is refused.
  EXPECT_FALSE(IsOwnWorkFolder(L"C:\\KQ_QNINS_12", L""));
}

}  // namespace
}  // namespace kq::setup

