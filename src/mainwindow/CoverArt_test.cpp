/*
 * Checks which cover file is picked and what size it gets. The search cases replace the file
 * system with a set of paths, so each one states exactly which files exist. The size cases call
 * CoverScaledSize, and CoverFit where the way to the size matters.
 */
#include "mainwindow/CoverArt.h"

#include <gtest/gtest.h>

#include <set>

namespace kq {
namespace {

TEST(CoverArt, SearchOrder) {
  struct Case {
    const char* what;
    std::set<std::wstring> files;
    bool idle;
    std::wstring want;
  } cases[] = {
      {"cover before folder, whatever the type", {L"M\\Folder.jpg", L"M\\Cover.png"}, false, L"M\\Cover.png"},
      {"jpg before png for one name", {L"M\\Front.png", L"M\\Front.jpg"}, false, L"M\\Front.jpg"},
      {"bitmaps of the names come last", {L"M\\Cover.bmp", L"M\\Folder.png"}, false, L"M\\Folder.png"},
      {"the song's own picture", {L"M\\Song.png", L"M\\Song.bmp"}, false, L"M\\Song.png"},
      {"nothing", {L"M\\Other.jpg"}, false, L""},
      {"idle finds none", {L"M\\Cover.jpg"}, true, L""},
  };
  for (const Case& c : cases) {
    auto exists = [&](const std::wstring& p) { return c.files.count(p) > 0; };
    EXPECT_EQ(FindCoverFile(L"M\\", L"M\\Song.mp3", c.idle, exists), c.want) << c.what;
  }
  // The dot sits in the folder name, so cutting there would ask for "M.jpg"; just the full path is
  // accepted.
  auto none = [](const std::wstring& p) { return p == L"M.d\\track.jpg"; };
  EXPECT_EQ(FindCoverFile(L"M.d\\", L"M.d\\track", false, none), L"M.d\\track.jpg") << "a name without a type";
}

TEST(CoverArt, ScaledToTheArea) {
  EXPECT_EQ(CoverScaledSize(800, 500, 600, 600, true, 400), (TCoverSize{500, 500}));
  // The height's scale of 900/600 would make the picture 900 wide in an area of 400, so 400/600 is
  // used and gives 400x400.
  EXPECT_EQ(CoverScaledSize(400, 900, 600, 600, true, 400), (TCoverSize{400, 400}));
  EXPECT_EQ(CoverScaledSize(1000, 1000, 100, 50, true, 400), (TCoverSize{1000, 500})) << "grows too";
  EXPECT_EQ(CoverScaledSize(800, 500, 600, 600, false, 400), (TCoverSize{600, 600})) << "own size";
  EXPECT_EQ(CoverScaledSize(800, 500, 600, 600, true, 0), (TCoverSize{600, 600})) << "no panel yet";
  // The log names the way taken and the first scale tried, before the width's.
  const TCoverFit tall = CoverFit(400, 900, 600, 600, true, 400);
  EXPECT_TRUE(tall.Resized);
  EXPECT_DOUBLE_EQ(tall.HeightScale, 1.5);
  EXPECT_EQ(tall.Size, (TCoverSize{400, 400}));
  EXPECT_FALSE(CoverFit(800, 500, 600, 600, false, 400).Resized);
}

}  // namespace
}  // namespace kq
