/*
 * Checks the key bindings against fake preferences and a sender that records ids, and the check
 * marks against a source whose answers are plain fields. Bindings are read in the constructor, so
 * a test fills the preferences before it calls Make. The expected counts depend on the catalogue
 * having 172 entries, and they change when a command is added or gets a default key.
 */
#include "commands/CommandCenter.h"

#include <gtest/gtest.h>

#include "commands/CommandTable.h"
#include "commands/FakePrefs_test.h"

namespace kq {
namespace {

struct CommandCenterTest : ::testing::Test {
  test::FakePrefs prefs;
  std::vector<int> sent;
  TCommandCenter Make() {
    // The sender captures the fixture, so a center made here must not outlive it.
    return TCommandCenter(prefs, [this](int id) { sent.push_back(id); });
  }
};

TEST_F(CommandCenterTest, LoadsOneSlotPerCatalogueIdFromThePreferences) {
  prefs.values[L"Command.c102"] = L"space";
  prefs.values[L"Command.c453"] = L"Esc";
  TCommandCenter cc = Make();
  ASSERT_EQ(cc.Commands().size(), 172u);
  for (std::size_t i = 0; i < 172; ++i) EXPECT_EQ(cc.Commands()[i].KQC, CommandCatalogue()[i].id);
  EXPECT_EQ(cc.GetCommandID(L"Space"), 102);
  EXPECT_EQ(cc.GetCommandID(L"ESC"), 453);
  EXPECT_EQ(cc.GetCommandKey(102), L"space");
  // 172 slots less the two stored above.
  EXPECT_EQ(prefs.missing.size(), 170u);  // the others read empty
  EXPECT_EQ(cc.GetCommandID(L"F2"), -1);
  EXPECT_EQ(cc.GetCommandID(L""), -1);
  EXPECT_EQ(cc.ReminderPage, -1);
}

TEST_F(CommandCenterTest, LastMatchingBindingWins) {
  TCommandCenter cc = Make();
  cc.SetKey(300, L"Ctrl+K");
  // Slots keep their catalogue position, so binding 100 after 300 does not put it last; 300 still
  // wins in the next check.
  cc.SetKey(100, L"ctrl+k");
  EXPECT_EQ(cc.GetCommandID(L"Ctrl+K"), 300);
  cc.SetKey(4000, L"CTRL+K");  // appended behind the catalogue
  EXPECT_EQ(cc.GetCommandID(L"Ctrl+K"), 4000);
  // The emptied slot stays in the vector but no longer matches, and the search falls through to
  // 300.
  cc.SetKey(4000, L"");
  EXPECT_EQ(cc.GetCommandID(L"Ctrl+K"), 300);
}

TEST_F(CommandCenterTest, SetKeyAppendsUnknownIdsAndSaveWritesEverySlot) {
  TCommandCenter cc = Make();
  cc.SetKey(213, L"H");
  // The first call appended a slot for 213, which the catalogue lacks; this one overwrites it,
  // hence 172 + 1 = 173.
  cc.SetKey(213, L"J");
  ASSERT_EQ(cc.Commands().size(), 173u);
  EXPECT_EQ(cc.Commands().back().KQC, 213);
  // Emptied first, so that the values counted below can only come from Save.
  prefs.values.clear();
  cc.Save();
  EXPECT_EQ(prefs.values.size(), 173u);
  EXPECT_EQ(prefs.values.at(L"Command.c213"), L"J");
  EXPECT_EQ(prefs.values.at(L"Command.c050"), L"");
  cc.Load();
  // The stored text for 213 is not read back, because Load asks for catalogue ids only.
  EXPECT_EQ(cc.Commands().size(), 172u);
}

TEST_F(CommandCenterTest, DefaultsReplaceEveryBindingAndClearOnlyAtLevelZero) {
  // A key in every slot shows that an empty default really overwrites an old binding.
  for (const auto& info : CommandCatalogue()) prefs.values[CommandBindingPrefKey(info.id)] = L"X";
  TCommandCenter cc = Make();
  cc.Clear(1);
  EXPECT_EQ(cc.GetCommandKey(161), L"X");
  cc.SetDefaultKeys();
  EXPECT_EQ(cc.GetCommandKey(161), L"");  // explicitly unbound
  EXPECT_EQ(cc.GetCommandKey(276), L"");  // unbound by the defaults
  EXPECT_EQ(cc.GetCommandKey(270), L"\\");
  EXPECT_EQ(cc.GetCommandID(L"Esc"), 453);
  EXPECT_EQ(cc.GetCommandID(L"shift+/"), 353);
  EXPECT_EQ(cc.GetCommandID(L"Ctrl+PageDown"), 507);
  int bound = 0;
  for (const auto& c : cc.Commands()) bound += !c.Key.empty();
  // The remaining 42 of the 172 slots have an empty default.
  EXPECT_EQ(bound, 130);
  cc.Clear(0);
  for (const auto& c : cc.Commands()) EXPECT_EQ(c.Key, L"") << c.KQC;
}

TEST_F(CommandCenterTest, ProcessKeySendsTheBoundIdOrMinusOne) {
  prefs.values[L"Command.c102"] = L"Space";
  TCommandCenter cc = Make();
  cc.ProcessKey(L"space");
  cc.ProcessKey(L"Ctrl+Q");
  cc.ProcessKey(L"");
  cc.ProcessCommand(453);
  // Four calls leave three entries: the empty key sends nothing, while the unbound Ctrl+Q sends
  // -1.
  EXPECT_EQ(sent, (std::vector<int>{102, -1, 453}));
}

TEST_F(CommandCenterTest, NamesComeFromTheLanguageTexts) {
  // Echoing the requested key shows how it is built: 50 is padded to 050, the category number is
  // not padded.
  auto lang = [](const std::wstring& key) { return L"[" + key + L"]"; };
  EXPECT_EQ(TCommandCenter::GetCommandName(50, lang), L"[Command.050]");
  EXPECT_EQ(TCommandCenter::GetCategoryName(3, lang), L"[Command.Category.3]");
}

TEST(CommandCenter, ExtractsWholeDecimalNumbersOnly) {
  struct Case {
    const wchar_t* text;
    std::optional<int> id;
  };
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal. The
  // last case has 20 digits and must be refused before the sum overflows.
  const Case cases[] = {
      {L"102", 102},   {L"0", 0},      {L"-1", -1},     {L"+7", 7},
      {L"", {}},       {L"-", {}},     {L"12a", {}},    {L" 12", {}},
      {L"1.5", {}},    {L"2147483647", 2147483647},     {L"2147483648", {}},
      {L"-2147483648", -2147483647 - 1},                {L"99999999999999999999", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TCommandCenter::ExtractCmdNum(c.text), c.id) << c.text;
}

// The defaults mean subtitles on, no selection and no picture model, so a test sets just the
// answers it is about.
struct CheckSource : ICommandCheckSource {
  std::vector<int> down;
  bool subtitlesOff = false, repeatOne = false, search = false, scheduler = false;
  std::optional<bool> skipped;
  std::optional<std::pair<int, int>> ratio;
  bool IsButtonDown(int kqc) const override {
    return std::find(down.begin(), down.end(), kqc) != down.end();
  }
  bool SubtitlesSwitchedOff() const override { return subtitlesOff; }
  bool RepeatOneFile() const override { return repeatOne; }
  std::optional<bool> SelectedEntrySkipped() const override { return skipped; }
  bool SearchBoxVisible() const override { return search; }
  bool SchedulerArmed() const override { return scheduler; }
  std::optional<std::pair<int, int>> AspectRatio() const override { return ratio; }
};

TEST(CommandCenter, CheckMarksFollowTheirRulesInOrder) {
  CheckSource s;
  // 315 is latched from the start so that the later ratio checks can show the button being
  // overruled.
  s.down = {268, 352, 315};
  EXPECT_TRUE(IsCommandChecked(268, s));    // a latched button
  EXPECT_TRUE(IsCommandChecked(352, s));    // subtitles on, whatever the button
  s.subtitlesOff = true;
  EXPECT_FALSE(IsCommandChecked(352, s));   // the later rule overrides the button
  EXPECT_FALSE(IsCommandChecked(275, s));   // nothing selected
  s.skipped = true;
  EXPECT_TRUE(IsCommandChecked(275, s));
  EXPECT_TRUE(IsCommandChecked(315, s));    // no picture model: the button counts
  s.ratio = std::make_pair(16, 9);
  EXPECT_TRUE(IsCommandChecked(311, s));
  EXPECT_FALSE(IsCommandChecked(310, s));
  EXPECT_FALSE(IsCommandChecked(315, s));   // 16:9 is not special, button or not
  s.ratio = std::make_pair(5, 4);
  EXPECT_TRUE(IsCommandChecked(315, s));
  // Both values are negative and neither is -10, which is the condition for 317; the pair -10, -10
  // below belongs to 318.
  s.ratio = std::make_pair(-3, -2);
  EXPECT_TRUE(IsCommandChecked(317, s));
  EXPECT_FALSE(IsCommandChecked(318, s));
  s.ratio = std::make_pair(-10, -10);
  EXPECT_FALSE(IsCommandChecked(317, s));
  EXPECT_TRUE(IsCommandChecked(318, s));
  EXPECT_TRUE(IsCommandChecked(268, s));    // untouched by the picture rules
}

}  // namespace
}  // namespace kq
