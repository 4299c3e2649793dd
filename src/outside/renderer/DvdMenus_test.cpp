/*
 * Checks the menu and first-play readers against information files built in memory by the fixture
 * helpers. WithMenus appends a menu table in a new sector and WithFirstPlay appends a single
 * chain, so each test states its chains as plain values and expects the same values back. Damage
 * is made by cutting a good file or overwriting one of its bytes.
 */
#include "outside/renderer/DvdMenus.h"

#include <gtest/gtest.h>

#include "outside/renderer/DvdMenusFixture_test.h"

namespace kq {
namespace {

using test::FixtureMenu;

const DvdCommand kJumpTitle2{0x30, 0x02, 0, 0, 0, 0x02, 0, 0};
const DvdCommand kSetG0{0x71, 0, 0, 0, 0, 0x05, 0, 0};
const DvdCommand kLinkChain1{0x20, 0x04, 0, 0, 0, 0, 0, 0x01};

TEST(DvdMenus, TheDiscsTitleMenuAndASetsMenusWithTheirCommandsAndSectors) {
  const std::string manager = test::WithMenus(test::VideoManagerIfo({{1, 1, 1, 1}}),
                                              {{kDvdTitleMenu, {kSetG0}, {kJumpTitle2}, {}, {{0, 20}}}});
  const auto disc = ReadMenuChains(manager);
  ASSERT_EQ(disc.size(), 1u);
  EXPECT_EQ(disc[0].entry, kDvdTitleMenu);
  EXPECT_EQ(disc[0].pre, std::vector<DvdCommand>{kSetG0});
  EXPECT_EQ(disc[0].post, std::vector<DvdCommand>{kJumpTitle2});
  ASSERT_EQ(disc[0].cells.size(), 1u);
  EXPECT_EQ(disc[0].cells[0], (DvdCell{0, 20, 0}));
  EXPECT_EQ(disc[0].stillSeconds, 255);
  EXPECT_EQ(MenuEntry(disc, kDvdTitleMenu), 1);
  // The disc has a title menu only, so asking for a root menu must give 0 and not a neighbouring
  // chain.
  EXPECT_EQ(MenuEntry(disc, kDvdRootMenu), 0);

  // A set's root menu, a chapter menu that goes up to it, and a chain that
  // enters no menu.
  const std::string set = test::WithMenus(test::TitleSetIfo({{{10000}, {1}}}),
                                          {{kDvdRootMenu, {}, {}, {kLinkChain1}, {{0, 9}, {10, 30}}},
                                           {kDvdChapterMenu, {}, {}, {}, {{31, 40}}, 1},
                                           {0, {}, {}, {}, {}}});
  // Chain numbers follow the order of the list above: the root menu is 1, which is what the
  // chapter menu's goUp refers to.
  const auto menus = ReadMenuChains(set);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(MenuEntry(menus, kDvdRootMenu), 1);
  EXPECT_EQ(MenuEntry(menus, kDvdChapterMenu), 2);
  EXPECT_EQ(menus[0].cells, (std::vector<DvdCell>{{0, 9, 0}, {10, 30, 0}}));
  EXPECT_EQ(menus[0].cellCommands, std::vector<DvdCommand>{kLinkChain1});
  EXPECT_EQ(menus[1].goUp, 1);
  EXPECT_EQ(menus[2].entry, 0);
  EXPECT_TRUE(menus[2].cells.empty());
  // The titles read from the same file are untouched by the menus after them.
  EXPECT_EQ(ReadTitleSetInfo(set, 1).size(), 1u);
}

// Each damaged case must give an empty list, not the chains read up to the damage.
TEST(DvdMenus, FilesWithoutMenusOrWithDamagedTablesGiveNone) {
  const std::string good = test::WithMenus(test::VideoManagerIfo({{1, 1, 1, 1}}),
                                           {{kDvdTitleMenu, {kSetG0}, {}, {}, {{0, 20}}}});
  const size_t table = 4096;  // the menu table's sector, after the header's
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The byte positions follow the fixture's layout. The file ends with the one-byte program map, a
  // padding byte and one 24-byte cell, so size - 24 - 2 is the map, where 5 exceeds the single
  // cell. The commands start 0xEC into the chain, after 16 bytes of table and 16 of unit; 0x7F in
  // the high byte of the pre count makes it 0x7F01, far over the limit of 128.
  std::vector<Case> cases = {
      {"no menu table", test::VideoManagerIfo({{1, 1, 1, 1}})},
      {"not an information file", std::string(4096, 'x')},
      {"cut inside the chain", good.substr(0, good.size() - 40)},
      {"table past the end", [&] { std::string b = good; b[0xC8 + 3] = 9; return b; }()},
      {"a program starting past the cells",
       [&] { std::string b = good; b[b.size() - 24 - 2] = 5; return b; }()},
      {"too many commands", [&] { std::string b = good; b[table + 16 + 16 + 0xEC] = char(0x7F); return b; }()},
  };
  for (const Case& c : cases) EXPECT_TRUE(ReadMenuChains(c.bytes).empty()) << c.what;
}

// The chain a disc plays first, stated by the disc's own file: commands
// only, or cells with stills too; none when the file states none.
TEST(DvdMenus, TheFirstPlayChainAndEachCellsStill) {
  const std::string plain = test::VideoManagerIfo({{1, 1, 1, 1}});
  // One chain serves all the reads below, which relies on ReadFirstPlayChain emptying it before it
  // fills it.
  DvdChain first;
  EXPECT_FALSE(ReadFirstPlayChain(plain, first)) << "no first-play chain";
  EXPECT_FALSE(ReadFirstPlayChain(test::TitleSetIfo({{{1000}, {1}}}), first)) << "a title set's file";

  const std::string jumps = test::WithFirstPlay(plain, {0, {kSetG0, kJumpTitle2}, {}, {}, {}});
  ASSERT_TRUE(ReadFirstPlayChain(jumps, first));
  EXPECT_EQ(first.pre, (std::vector<DvdCommand>{kSetG0, kJumpTitle2}));
  EXPECT_TRUE(first.cells.empty());
  // Losing 10 bytes takes the whole second command and the last two bytes of the first.
  EXPECT_FALSE(ReadFirstPlayChain(jumps.substr(0, jumps.size() - 10), first)) << "cut short";

  // With menus after it and cells of its own, each with its still.
  FixtureMenu logo{0, {}, {kLinkChain1}, {}, {{0, 9}, {10, 19}}, 0, 3, {5, 255}};
  // The first-play chain must go in before the menus: its offset is the file's size at that
  // moment, and the padding WithMenus adds comes after it, so the offset still holds.
  const std::string both = test::WithMenus(test::WithFirstPlay(plain, logo), {{kDvdTitleMenu, {}, {}, {}, {{20, 29}}}});
  ASSERT_TRUE(ReadFirstPlayChain(both, first));
  EXPECT_EQ(first.post, std::vector<DvdCommand>{kLinkChain1});
  EXPECT_EQ(first.cells, (std::vector<DvdCell>{{0, 9, 0}, {10, 19, 0}}));
  EXPECT_EQ(first.cellStill, (std::vector<int>{5, 255}));
  // The chain's own still of 3 is kept apart from the stills of its cells, 5 and 255.
  EXPECT_EQ(first.stillSeconds, 3);
  const auto menus = ReadMenuChains(both);
  ASSERT_EQ(menus.size(), 1u);
  // This menu states no cell stills, so the fixture writes 0 for its one cell.
  EXPECT_EQ(menus[0].cellStill, std::vector<int>{0});
}

}  // namespace
}  // namespace kq
