/*
 * Checks the command catalogue against numbers written out by hand, so a slip in the table can't
 * hide behind the functions that read it. The category walk and the flat table are held against
 * the same ranges; lookup, key texts and the filter for other processes are then tried on ids
 * inside the ranges and just beyond them. The tests share no state and can run in any order.
 */
#include "commands/CommandTable.h"

#include <gtest/gtest.h>

#include <set>

#include "commands/CommandIds.h"

namespace kq {
namespace {

TEST(CommandTable, WalkGivesTheCatalogueInCategoryOrder) {
  struct Range {
    TCommandCategory cat;
    int first, last;
  };
  const Range expected[] = {
      {TCommandCategory::File, 50, 67},         {TCommandCategory::Playback, 100, 108},
      {TCommandCategory::Seek, 150, 168},       {TCommandCategory::Window, 200, 212},
      {TCommandCategory::Playlist, 250, 277},   {TCommandCategory::Video, 300, 346},
      {TCommandCategory::Subtitles, 350, 361},  {TCommandCategory::Sound, 400, 411},
      {TCommandCategory::Application, 450, 454}, {TCommandCategory::Navigation, 500, 508},
  };
  // The ranges expand to 18 + 9 + 19 + 13 + 28 + 47 + 12 + 12 + 5 + 9 = 172 pairs, the size
  // asserted below. A command added to a category changes its range end and that total together.
  std::vector<std::pair<int, TCommandCategory>> want;
  for (const auto& r : expected)
    for (int id = r.first; id <= r.last; ++id) want.emplace_back(id, r.cat);

  std::vector<std::pair<int, TCommandCategory>> walked;
  for (const auto& cat : CommandCategories())
    for (int id = cat.base; id < cat.base + cat.count; ++id) walked.emplace_back(id, cat.category);
  std::vector<std::pair<int, TCommandCategory>> table;
  for (const auto& info : CommandCatalogue()) table.emplace_back(info.id, info.category);

  EXPECT_EQ(walked, want);
  EXPECT_EQ(table, want);
  ASSERT_EQ(table.size(), 172u);
  EXPECT_EQ(table.front().first, 50);
  EXPECT_EQ(table.back().first, 508);
}

TEST(CommandTable, FindsCatalogueIdsOnlyAndKeepsSymbolsAndDefaults) {
  for (const auto& info : CommandCatalogue()) {
    const TCommandInfo* found = FindCommand(info.id);
    ASSERT_NE(found, nullptr) << info.id;
    EXPECT_EQ(found->id, info.id);
  }
  // These are mostly the edges of the gaps, such as 68 and 99 after File ends at 67. 455 is here
  // although the executor has a row for it: a handler does not put an id in the catalogue.
  for (int id : {-1, 0, 49, 68, 99, 109, 149, 169, 199, 213, 249, 278, 299, 347, 349, 362, 399,
                 412, 449, 455, 499, 509, 857, 2002, 4000, KQC5_SYSTEM_SET_FOCUS})
    EXPECT_EQ(FindCommand(id), nullptr) << id;

  EXPECT_STREQ(FindCommand(102)->symbol, "KQC_PLAYBACK_STOP_PLAY");
  EXPECT_STREQ(FindCommand(453)->symbol, "KQC_APPLICATION_EXIT");
  EXPECT_EQ(FindCommand(103)->symbol, nullptr);
  EXPECT_STREQ(FindCommand(270)->defaultKey, L"\\");
  EXPECT_STREQ(FindCommand(453)->defaultKey, L"Esc");
  int bound = 0;
  // Adds 1 for a key text with at least one character. The pointer is read unchecked, so an
  // unbound command needs L"" and not nullptr.
  for (const auto& info : CommandCatalogue()) bound += info.defaultKey[0] != 0;
  EXPECT_EQ(bound, 130);
}

TEST(CommandTable, KeysUseAtLeastThreeDigits) {
  EXPECT_EQ(CommandCaptionKey(50), L"Command.050");
  EXPECT_EQ(CommandCaptionKey(453), L"Command.453");
  EXPECT_EQ(CommandCaptionKey(1500), L"Command.1500");
  EXPECT_EQ(CommandCaptionKey(7), L"Command.007");
  // The minus sign does not count as a digit, so -1 is padded to -001.
  EXPECT_EQ(CommandCaptionKey(-1), L"Command.-001");
  EXPECT_EQ(CommandHintKey(102), L"Hint.Command.102");
  EXPECT_EQ(CategoryCaptionKey(TCommandCategory::Navigation), L"Command.Category.9");
  EXPECT_EQ(CommandBindingPrefKey(50), L"Command.c050");
  EXPECT_EQ(CommandBindingPrefKey(213), L"Command.c213");
}

// Peers drive playback; nothing that opens a dialog, deletes, restarts or
// powers down comes from outside.
TEST(CommandTable, OtherProcessesDriveOnlyPlayback) {
  for (int id : {453, 100166, 100, 102, 103, 152, 254, 255, 268, 403, 404, 405, 204})
    EXPECT_TRUE(AcceptedFromOtherProcess(id)) << id;
  // 100165 and 100167 enclose the accepted 100166, so a range check in place of that single id
  // would fail here.
  for (int id : {-1, 0, 50, 51, 55, 105, 256, 257, 258, 259, 260, 261, 262, 273, 301, 450, 451, 454, 455, 857,
                 2002, 4000, 4001, 4002, 4003, 4004, 4005, 4006, 100165, 100167})
    EXPECT_FALSE(AcceptedFromOtherProcess(id)) << id;
}

}  // namespace
}  // namespace kq
