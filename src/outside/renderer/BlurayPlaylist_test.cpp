#include "outside/renderer/BlurayPlaylist.h"

#include <gtest/gtest.h>

#include "outside/renderer/BlurayPlaylistFixture_test.h"

namespace kq {
namespace {

using test::FixtureMark;
using test::FixturePlayItem;
using test::MplsFile;

// Two clips played in part: the marks become chapter starts of the whole
// playlist, counted from each clip's in time; link points are no chapters.
TEST(BlurayPlaylist, ItemsAndEntryMarksInPlaylistTime) {
  const std::string file = MplsFile({{"00001", 1000, 31000}, {"00007", 0, 20000}},
                                    {{1, 0, 1000}, {1, 0, 11000}, {2, 0, 15000}, {1, 1, 5000}});
  BlurayPlaylist p;
  ASSERT_TRUE(ReadBlurayPlaylist(file, p));
  const std::vector<BlurayPlayItem> items{{"00001", 1000, 31000}, {"00007", 0, 20000}};
  EXPECT_EQ(p.items, items);
  EXPECT_EQ(p.chapterStartsMs, (std::vector<int64_t>{0, 10000, 35000}));
  EXPECT_EQ(p.DurationMs(), 50000);
}

TEST(BlurayPlaylist, DamagedFilesAreRefused) {
  const std::string good = MplsFile({{"00001", 0, 30000}}, {{1, 0, 0}});
  std::string wrongMark = good;
  wrongMark[0] = 'X';
  std::string outBeforeIn = MplsFile({{"00001", 30000, 1000}}, {});
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a playlist", wrongMark},
      {"cut in the items", good.substr(0, 60)},
      {"cut in the marks", good.substr(0, good.size() - 3)},
      {"no play item", MplsFile({}, {})},
      {"out before in", outBeforeIn},
  };
  for (const auto& c : cases) {
    BlurayPlaylist p;
    p.items.push_back({});
    EXPECT_FALSE(ReadBlurayPlaylist(c.bytes, p)) << c.what;
    EXPECT_TRUE(p.items.empty()) << c.what;
  }
  BlurayPlaylist p;
  EXPECT_TRUE(ReadBlurayPlaylist(good, p));
}

// A mark that names a play item the list lacks is left out, not read past.
TEST(BlurayPlaylist, AMarkOfAMissingItemIsLeftOut) {
  BlurayPlaylist p;
  ASSERT_TRUE(ReadBlurayPlaylist(MplsFile({{"00001", 0, 30000}}, {{1, 3, 0}, {1, 0, 4000}}), p));
  EXPECT_EQ(p.chapterStartsMs, (std::vector<int64_t>{4000}));
}

}  // namespace
}  // namespace kq
