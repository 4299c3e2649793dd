/*
 * Checks the keyboard page's rules with no window: the text a key press becomes, how a key passes
 * from one command to another, how a search picks its row, what a media key writes, and how steps
 * are limited and scaled. Most tests loop over a table of cases and print the failing key. The
 * capture and search tests build their rows afresh from one small list, so an edit in one test
 * can't reach another, and the numbers they expect are indexes into it. The default-key and
 * row-building tests run against the real command table, so they change when it does.
 */
#include "settings/KeyboardModel.h"

#include <gtest/gtest.h>

#include "commands/CommandTable.h"

namespace kq {
namespace {

// Rows 0 and 3 are captions; 1 and 2 fall under the first, 4 and 5 under the second. Row 1 is
// bound to Space while row 5 only has the word in its caption, and row 2 has no key. The conflict
// and search cases depend on this layout.
std::vector<TKeyRow> Rows() {
  return {{0, L"@Playback", L""}, {100, L"Play", L"Space"}, {101, L"Pause", L""},
          {0, L"@Window", L""},   {200, L"Full screen", L"Enter"}, {201, L"Space saver", L"Ctrl+P"}};
}

// Bindings are compared as text, so one chord must give one spelling: Ctrl, Alt, Shift, whatever
// order the bits were joined in. A key with no name still records something, as 250 gives "<250>".
TEST(KeyboardModel, CapturedTextsCarryModifiersInOrderAndNoLoneModifier) {
  const struct {
    std::uint16_t key;
    unsigned mods;
    const wchar_t* text;
  } cases[] = {
      {'P', kModCtrl, L"Ctrl+P"},
      {'P', kModShift | kModAlt | kModCtrl, L"Ctrl+Alt+Shift+P"},
      {112, kModAlt, L"Alt+F1"},
      {32, 0, L"Space"},
      {109, kModShift, L"Shift+NP-"},
      {17, kModCtrl, L""},   // Ctrl released alone
      {16, kModShift, L""},  // Shift released alone
      {250, 0, L"<250>"},
  };
  for (const auto& c : cases) EXPECT_EQ(CapturedKeyText(c.key, c.mods), c.text) << c.key;
}

// The page's "Clear all" and "Defaults" touch its rows and nothing else.
TEST(KeyboardModel, ClearAllAndDefaultsWorkOnTheRows) {
  // The two commands are looked up, not named by id, so a changed default key doesn't break the
  // test. The ASSERT below stops it before a null pointer is read if either kind is absent.
  const TCommandInfo* bound = nullptr;
  const TCommandInfo* unbound = nullptr;
  for (const TCommandInfo& c : CommandCatalogue()) {
    if (!bound && *c.defaultKey) bound = &c;
    if (!unbound && !*c.defaultKey) unbound = &c;
  }
  ASSERT_TRUE(bound && unbound);
  // The unbound command starts with Q to show that Defaults also empties rows whose command has no
  // default key.
  std::vector<TKeyRow> rows{{0, L"@Category", L""}, {bound->id, L"a", L"Ctrl+F12"}, {unbound->id, L"b", L"Q"}};
  SetDefaultKeys(rows);
  EXPECT_EQ(rows[1].Key, bound->defaultKey);
  EXPECT_EQ(rows[2].Key, L"");
  EXPECT_EQ(rows[0].Caption, L"@Category");
  ClearAllKeys(rows);
  for (const TKeyRow& r : rows) EXPECT_EQ(r.Key, L"") << r.Id;
}

TEST(KeyboardModel, ConflictsAskOnceAndMoveOnlyWhenConfirmed) {
  const struct {
    int current;
    std::uint16_t key;
    unsigned mods;
    TCaptureAction action;
    int other;
  } cases[] = {
      {2, 'P', kModCtrl, TCaptureAction::AskMove, 5},  // another command's key
      {5, 'P', kModCtrl, TCaptureAction::Nothing, -1}, // its own key: nothing asked
      {2, 'Q', 0, TCaptureAction::Set, -1},            // a free key
      {2, 'p', kModCtrl, TCaptureAction::Set, -1},     // texts compare exactly
      {3, 'Q', 0, TCaptureAction::Nothing, -1},        // a category row takes no key
      {2, 18, kModAlt, TCaptureAction::Nothing, -1},   // a lone modifier
  };
  for (const auto& c : cases) {
    // CaptureKey only decides and leaves the rows as they are; ApplyCapture does the writing.
    const TCapture got = CaptureKey(Rows(), c.current, c.key, c.mods);
    EXPECT_EQ(got.Action, c.action) << c.current << " " << c.key;
    EXPECT_EQ(got.OtherRow, c.other) << c.current << " " << c.key;
  }
  std::vector<TKeyRow> rows = Rows();
  const TCapture move = CaptureKey(rows, 2, 'P', kModCtrl);
  // The refused move changes nothing, so the same capture can be applied again with a yes from the
  // same starting state.
  ApplyCapture(rows, 2, move, false);
  EXPECT_EQ(rows[2].Key, L"");
  EXPECT_EQ(rows[5].Key, L"Ctrl+P") << "No keeps both bindings";
  ApplyCapture(rows, 2, move, true);
  EXPECT_EQ(rows[2].Key, L"Ctrl+P");
  EXPECT_EQ(rows[5].Key, L"") << "Yes empties the other row";
}

TEST(KeyboardModel, SearchPrefersTheKeyThenCaptions) {
  const std::vector<TKeyRow> rows = Rows();
  EXPECT_EQ(FindKeyRow(rows, L"SPACE"), 1) << "the command bound to Space before the caption holding it";
  EXPECT_EQ(FindKeyRow(rows, L"saver"), 5);
  EXPECT_EQ(FindKeyRow(rows, L"window"), 3) << "category rows are found by caption";
  EXPECT_EQ(FindKeyRow(rows, L""), -1);
  // The search starts beside the given row, not on it: from "Play" at row 1, "p" going down finds
  // "Pause" at row 2.
  EXPECT_EQ(FindNextRow(rows, L"p", 1, 1), 2);
  EXPECT_EQ(FindNextRow(rows, L"p", 2, -1), 1);
  EXPECT_EQ(FindNextRow(rows, L"Play", 1, -1), 0);
  EXPECT_EQ(FindNextRow(rows, L"zzz", 0, 1), -1);
}

TEST(KeyboardModel, WriteKeyDataFillsOnlyTheMediaCell) {
  const struct {
    std::uint16_t key;
    TKeyTarget target;
    int column;
    std::optional<std::wstring> cell;
  } cases[] = {
      {14, TKeyTarget::MMKeys, kMediaKeysColumn, L"Play/Pause"},   // application command
      {14, TKeyTarget::Both, kMediaKeysColumn, L"Play/Pause"},
      {14, TKeyTarget::Keyboard, kMediaKeysColumn, std::nullopt},   // not meant for media keys
      {14, TKeyTarget::MMKeys, kGlobalKeysColumn, std::nullopt},    // Keys column selected
      {8, TKeyTarget::MMKeys, kMediaKeysColumn, L"Mute"},
      {179, TKeyTarget::Keyboard, kGlobalKeysColumn, L"Play/Pause"},  // a media virtual key: any column or target
      {175, TKeyTarget::MMKeys, 1, L"Vol+"},
      {53, TKeyTarget::MMKeys, kMediaKeysColumn, std::nullopt},
      {'P', TKeyTarget::Both, kMediaKeysColumn, std::nullopt},
  };
  // An empty optional means the cell is left alone, which is not the same as writing an empty
  // text.
  for (const auto& c : cases) EXPECT_EQ(MediaKeyCell(c.key, 0, c.target, c.column), c.cell) << c.key;
  EXPECT_EQ(GlobalKeyText('P', kModCtrl | kModAlt), L"Ctrl+Alt+P");
}

TEST(KeyboardModel, StepsAreClampedAndScaled) {
  const auto& rows = StepRows();
  ASSERT_EQ(rows.size(), 11u);
  // Rows are taken by position, so reordering the step table changes which limits are tested here;
  // the size check above keeps the indexes in range.
  const TStepRow& seek = rows[1];
  const TStepRow& bright = rows[6];
  const TStepRow& sat = rows[8];
  EXPECT_EQ(NormaliseStep(seek, L"50"), L"100");
  EXPECT_EQ(NormaliseStep(seek, L"999999"), L"300000");
  EXPECT_EQ(NormaliseStep(bright, L"60"), L"50");
  // The scale here is 2: 50 shown is stored as 100, and stored defaults are divided by 2 before
  // they are shown.
  EXPECT_EQ(StepStored(bright, 50), 100);
  EXPECT_EQ(NormaliseStep(rows[2], L"abc"), L"1") << "text that is no number becomes the minimum";
  EXPECT_EQ(StepShown(bright, bright.Default1), 5);
  EXPECT_EQ(StepShown(bright, bright.Default2), 1);
  EXPECT_EQ(StepShown(sat, sat.Default1), 5);
  EXPECT_EQ(StepShown(sat, sat.Default2), 1);
}

TEST(KeyboardModel, RowsCoverEveryCommandUnderItsCategory) {
  const auto rows = BuildKeyRows([](int c) { return L"@" + std::to_wstring(c); },
                                 [](int id) { return L"cmd" + std::to_wstring(id); },
                                 [](int id) { return id == 508 ? std::wstring(L"F9") : std::wstring(); });
  int categories = 0, commands = 0;
  // The conditional yields the counter itself, not a copy, so the increment lands on the one
  // chosen.
  for (const TKeyRow& r : rows) (r.IsCategory() ? categories : commands)++;
  EXPECT_EQ(categories, 10);
  EXPECT_EQ(commands, 172);
  EXPECT_EQ(rows.back().Id, 508) << "the last command has a row too";
  EXPECT_EQ(rows.back().Key, L"F9");
}

}  // namespace
}  // namespace kq
