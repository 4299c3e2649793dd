/*
 * Feeds ini text through MakeUninstallPlan and checks the resulting plan field by field, with no
 * real install folder needed. Two tests share one data block that mixes good entries with ones
 * that must be dropped; the others cover unusable install paths and folder comparison.
 */
#include "outside/uninstaller/UninstallPlan.h"

#include <gtest/gtest.h>

namespace kq::uninstall {
namespace {

using Names = std::vector<std::wstring>;

IniFile Data(const std::wstring& text) {
  IniFile ini;
  ini.LoadFromText(text);
  return ini;
}

// A raw string, so backslashes are literal. In x86, entries 4, 5, 6 and 8 must be rejected, 3 only
// loses its leading backslash, and 7 repeats 1 in other letter case. The second "mkv" is a
// duplicate as well.
constexpr wchar_t kData[] = LR"([Information]
AppName=Corvalyn
StartName=Corvalyn Group
DelURL=https://example.invalid/bye
[x86]
0=KQ.exe
1=Skins\Default\main.png
2=Skins\Default\Big\x.png
3=\Uninstall.exe
4=..\..\Windows\win.ini
5=C:\Windows\notepad.exe
6=\\server\share\f
7=skins\default\MAIN.PNG
8=Langs\..\..\escape.txt
[Uninstall]
Path=C:\Program Files\Corvalyn Player
Question=0
[Font]
Name=Tahoma
Size=11
[Assoc]
0=A
1=B
[A]
Ext=avi, mpg;mkv
FileName=\KQ.exe
[B]
Ext=mkv;mp3
[Shortcuts]
0=D
1=S
2=Q
3=X
[D]
FileName=\KQ.exe
Name=Corvalyn
InTo=0
[S]
FileName=\KQ.exe
Name=Corvalyn Start
InTo=3
[Q]
FileName=\\KQ.exe
Name=Ignored
InTo=1
[X]
FileName=\KQ.exe
Name=Nowhere
InTo=9
)";

TEST(UninstallPlan, ListsOnlyFilesInsideTheInstallFolder) {
  const UninstallPlan p = MakeUninstallPlan(Data(kData));
  EXPECT_EQ(p.installDir, L"C:\\Program Files\\Corvalyn Player\\");
  EXPECT_EQ(p.files, (Names{L"KQ.exe", L"Skins\\Default\\main.png", L"Skins\\Default\\Big\\x.png", L"Uninstall.exe"}));
  // Deepest first, so a folder is tried after the ones inside it.
  EXPECT_EQ(p.folders, (Names{L"Skins\\Default\\Big", L"Skins\\Default", L"Skins"}));
  EXPECT_EQ(p.extensions, (Names{L"avi", L"mpg", L"mkv", L"mp3"}));
  EXPECT_EQ(p.programName, L"KQ.exe");
  EXPECT_EQ(p.appName, L"Corvalyn");
  EXPECT_FALSE(p.ask);
  EXPECT_EQ(p.font, L"Tahoma");
  EXPECT_EQ(p.fontSize, 11);
  EXPECT_EQ(p.delUrl, L"https://example.invalid/bye");
}

TEST(UninstallPlan, LinksAreNamedAsTheInstallerNamedThem) {
  const UninstallPlan p = MakeUninstallPlan(Data(kData));
  // Four shortcuts are listed, but InTo=9 matches no known place and is skipped.
  ASSERT_EQ(p.links.size(), 3u);
  const std::wstring exe = L"C:\\Program Files\\Corvalyn Player\\KQ.exe";
  EXPECT_EQ(p.links[0].place, 0);
  EXPECT_EQ(p.links[0].fileName, L"Corvalyn.lnk");
  EXPECT_EQ(p.links[0].target, exe);
  EXPECT_EQ(p.links[1].place, 3);
  EXPECT_EQ(p.links[1].subFolder, L"Corvalyn Group");
  EXPECT_EQ(p.links[1].fileName, L"Corvalyn Start.lnk");
  EXPECT_EQ(p.links[2].place, 1);
  EXPECT_EQ(p.links[2].fileName, L"KQ.lnk");  // quick launch: the target's name
  // This entry's FileName starts with two backslashes, yet the target must come out the same.
  EXPECT_EQ(p.links[2].target, exe);
}

TEST(UninstallPlan, NoFolderWithoutAnAbsolutePath) {
  // "C:\" is absolute, but a bare drive root must be refused too.
  for (const wchar_t* path : {L"", L"Corvalyn", L"..\\x", L"C:\\"}) {
    const UninstallPlan p = MakeUninstallPlan(Data(std::wstring(L"[Uninstall]\nPath=") + path + L"\n[x86]\n0=KQ.exe\n"));
    EXPECT_TRUE(p.installDir.empty()) << path;
    // Question is absent here, so the default of asking applies.
    EXPECT_TRUE(p.ask);
  }
}

TEST(UninstallPlan, SameFolderIgnoresCaseAndTheLastSeparator) {
  EXPECT_TRUE(SameFolder(L"C:\\Program Files\\Corvalyn\\", L"c:/program files/CORVALYN"));
  // One name is a prefix of the other, which must not count as a match.
  EXPECT_FALSE(SameFolder(L"C:\\Program Files\\Corvalyn", L"C:\\Program Files\\Corvalyn2"));
}

}  // namespace
}  // namespace kq::uninstall
