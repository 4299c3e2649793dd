#include "core/CmdParams.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(CmdParams, TokensSwitchesAndValues) {
  TCmdParams p;
  p.ParseCmdLine(LR"(  "C:\Program Files\KQ\KQ.exe" /SKIN=Blue.kqs "" x  )");
  EXPECT_EQ(p.ExeName, LR"(C:\Program Files\KQ\KQ.exe)");
  ASSERT_EQ(p.Params, (std::vector<std::wstring>{L"/SKIN=Blue.kqs", L"", L"x"}));
  EXPECT_EQ(p.GetParamValue(L"/SKIN"), L"Blue.kqs");
  EXPECT_EQ(p.GetParamValue(L"/skin"), L"Blue.kqs");
  EXPECT_EQ(p.GetParamValue(L"/SKI"), L"");  // "=" must follow the name
  EXPECT_EQ(p.GetFileList(), (std::vector<std::wstring>{L"", L"x"}));

  p.ParseCmdLine(L"kq.exe /news -q /SKIN=a /skin=b IgnorePlaylist \"unterminated text");
  EXPECT_TRUE(p.IsParamSet(L"/NEW"));  // prefix test
  EXPECT_TRUE(p.IsParamSet(L"ignoreplaylist"));
  EXPECT_FALSE(p.IsParamSet(L"/FULLSCREEN"));
  EXPECT_EQ(p.GetParamValue(L"/SKIN"), L"b");  // the last one wins
  EXPECT_EQ(p.Params.back(), L"unterminated text");
  EXPECT_EQ(p.GetFileList(), (std::vector<std::wstring>{L"IgnorePlaylist", L"unterminated text"}));

  p.ParseCmdLine(L"");
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.ExeName, L"");
}

TEST(CmdParams, FileArgument) {
  const std::wstring cur = LR"(C:\Work\)";
  struct Case {
    const wchar_t* line;
    const wchar_t* name;  // nullptr: nothing to open
    bool add;
    bool dvd = false;
  };
  const Case cases[] = {
      {LR"("C:\KQ\KQ.exe" "D:\Films\a b.mkv")", LR"(D:\Films\a b.mkv)", false},
      {LR"("C:\KQ\KQ.exe" "D:\a.mkv" /ADD)", LR"(D:\a.mkv)", true},
      {LR"("c:\kq\kq.EXE" "D:\one.mkv" "D:\two.mkv")", LR"(D:\two.mkv)", false},  // only the last
      {LR"(C:\KQ\KQ.exe D:\a b.mkv)", LR"(D:\a b.mkv)", false},                     // unquoted, whole
      {LR"("C:\KQ\KQ.exe" a.mkv)", LR"(C:\Work\a.mkv)", false},                     // relative
      {LR"("C:\KQ\KQ.exe" "\\server\share\x.avi")", LR"(\\server\share\x.avi)", false},
      {LR"("C:\KQ\KQ.exe" "http://h/x")", L"http://h/x", false},
      {LR"("C:\KQ\KQ.exe")", nullptr, false},
      {LR"("C:\KQ\KQ.exe"   )", nullptr, false},
      {LR"("C:\KQ\KQ.exe" broken")", nullptr, false},  // closing quote without an opening one
      // The program however the starter spelled it: never taken as a file.
      {LR"(KQ.exe)", nullptr, false},
      {LR"(C:\PROGRA~1\KQ\KQ.exe)", nullptr, false},
      {LR"("D:\Another copy\KQ.exe")", nullptr, false},
      {LR"(  KQ.exe "D:\a.mkv")", LR"(D:\a.mkv)", false},
      {LR"(C:\PROGRA~1\KQ\KQ.exe a.mkv /ADD)", LR"(C:\Work\a.mkv)", true},
      // Only the first token is the program: its path inside a name stays.
      {LR"("C:\KQ\KQ.exe" "C:\KQ\KQ.exe clips\a.mkv")", LR"(C:\KQ\KQ.exe clips\a.mkv)", false},
      {LR"(C:\KQ\KQ.exe C:\KQ\KQ.exe.mkv)", LR"(C:\KQ\KQ.exe.mkv)", false},
      // The disc switch of the autoplay entry ends the line: the drive before it.
      {LR"("C:\KQ\KQ.exe" "E:\" /DVD)", LR"(E:\)", false, true},
      {LR"("C:\KQ\KQ.exe" "E:\" /dvd)", LR"("E:\" /dvd)", false, false},  // case counts
  };
  for (const auto& c : cases) {
    const auto arg = ExtractCmdFileArg(c.line, cur);
    if (!c.name) {
      EXPECT_FALSE(arg) << c.line;
      continue;
    }
    ASSERT_TRUE(arg) << c.line;
    EXPECT_EQ(arg->name, c.name) << c.line;
    EXPECT_EQ(arg->hasAdd, c.add) << c.line;
    EXPECT_EQ(arg->hasDvd, c.dvd) << c.line;
  }
}

TEST(CmdParams, SkinSwitchAndFileUrls) {
  EXPECT_EQ(GetSkinSwitchFile(LR"("C:\KQ\KQ.exe" /SKIN=C:\Skins\Blue.kqs)"), L"Blue.kqs");
  EXPECT_EQ(GetSkinSwitchFile(LR"(C:\KQ\KQ.exe /skin=Blue.kqs)"), L"Blue.kqs");
  EXPECT_EQ(GetSkinSwitchFile(LR"(C:\KQ\KQ.exe)"), L"");
  EXPECT_EQ(FileUrlsToPaths(L"kq.exe FILE:///D:/Films/a.mkv"), LR"(kq.exe D:\Films\a.mkv)");
  EXPECT_EQ(FileUrlsToPaths(L"kq.exe /ADD x"), L"kq.exe /ADD x");  // untouched without a file URL
}

}  // namespace
}  // namespace kq

namespace kq {
namespace {

TEST(CmdParams, HandOverLineHoldsAbsoluteNames) {
  const std::wstring here = LR"(D:\Here\)";
  struct Case {
    const wchar_t* line;
    const wchar_t* sent;
  };
  const Case cases[] = {
      {LR"("C:\KQ\KQ.exe" "a b.mkv" /ADD)", LR"("C:\KQ\KQ.exe" "D:\Here\a b.mkv" /ADD)"},
      {LR"(C:\KQ\KQ.exe a b.mkv)", LR"(C:\KQ\KQ.exe D:\Here\a b.mkv)"},
      {LR"("C:\KQ\KQ.exe" "E:\x.avi")", LR"("C:\KQ\KQ.exe" "E:\x.avi")"},
      {LR"("C:\KQ\KQ.exe")", LR"("C:\KQ\KQ.exe")"},
      {LR"(KQ.exe a.mkv)", LR"(KQ.exe D:\Here\a.mkv)"},
      {LR"(KQ.exe)", LR"(KQ.exe)"},
  };
  for (const auto& c : cases) {
    const std::wstring sent = HandOverCmdLine(c.line, here);
    EXPECT_EQ(sent, c.sent);
    // The receiver, in another folder, opens the sender's file.
    const auto mine = ExtractCmdFileArg(c.line, here);
    const auto theirs = ExtractCmdFileArg(sent, LR"(C:\Elsewhere\)");
    ASSERT_EQ(mine.has_value(), theirs.has_value());
    if (mine) {
      EXPECT_EQ(mine->name, theirs->name);
    }
  }
}

}  // namespace
}  // namespace kq
