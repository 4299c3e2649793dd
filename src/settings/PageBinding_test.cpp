/*
 * Tests the binding engine with a small table that has a field of each kind, against preferences
 * loaded from a short XML text. The fixture's ReadAll gives the values in table order, and the
 * tests change single ones by index before converting or applying them. FakePage then replaces
 * real pages to check the order of validation and applying across slots.
 */
#include "settings/PageBinding.h"

#include <gtest/gtest.h>

#include <array>

namespace kq {
namespace {

const wchar_t* const kTrayItems[] = {L"T.0", L"T.1", L"T.2", L"T.3", nullptr};

// The tests address these fields by position, so a new one belongs at the end. The second field is
// inverted and the fourth is scaled by 1000; the others are plain.
const TFieldBinding kTable[] = {
    {L"cbLogs", TFieldKind::Check, L"Core.EnableLogs", 0, 0, 0, 1, L"Logs", false, false, TReload::App},
    {L"cbHide", TFieldKind::Check, L"Core.Show", 1, 0, 0, 1, L"Hide", false, false, TReload::None, true},
    {L"cbTray", TFieldKind::Choice, L"FrontEnd.Tray", 2, 0, 3, 1, L"Tray", true, false, TReload::App, false,
     kTrayItems},
    {L"edDelay", TFieldKind::Number, L"Core.DelayMs", 5000, 1, 60, 1000, L"Delay", false, false, TReload::Media},
    {L"edName", TFieldKind::Text, L"Core.Name", 0, 0, 0, 1, L"Name"},
    {L"tbTrans", TFieldKind::Slider, L"Core.Trans", 35, 10, 100, 1, L"Trans"},
    {L"shBack", TFieldKind::Color, L"Core.Back", 12632256, 0, 0, 1, nullptr},
};

class PageBindingTest : public ::testing::Test {
 protected:
  // Two stored values lie outside their ranges on purpose, Trans at 500 with a maximum of 100 and
  // Tray at -4 with a minimum of 0. The delay differs from its default, so a read that ignored the
  // store would show.
  PageBindingTest() {
    prefs.LoadPrefsFromStream(
        "<?xml version=\"1.0\"?>\r\n<APP>\r\n  <Core EnableLogs=\"0\" Show=\"1\" DelayMs=\"3000\" Name=\"n\" Trans=\"500\" "
        "Back=\"64\"/>\r\n  <FrontEnd Tray=\"-4\"/>\r\n</APP>\r\n",
        L"APP");
  }
  std::vector<TFieldValue> ReadAll() {
    std::vector<TFieldValue> v;
    for (const auto& b : kTable) v.push_back(ReadField(b, prefs));
    return v;
  }
  CXMLPrefs prefs;
};

TEST_F(PageBindingTest, ReadsEachKindIntoItsControl) {
  const auto v = ReadAll();
  EXPECT_FALSE(v[0].Checked);
  EXPECT_FALSE(v[1].Checked);    // inverted: stored true shows unchecked
  EXPECT_EQ(v[2].Index, 0);      // out of range comes into range
  EXPECT_EQ(v[3].Text, L"3");    // shown in seconds
  EXPECT_EQ(v[4].Text, L"n");
  EXPECT_EQ(v[5].Index, 100);
  EXPECT_EQ(v[6].Index, 64);
  CXMLPrefs empty;
  empty.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<APP>\r\n</APP>\r\n", L"APP");
  EXPECT_EQ(ReadField(kTable[3], empty).Text, L"5");  // the default when missing
  EXPECT_EQ(ReadField(kTable[2], empty).Index, 2);
}

TEST_F(PageBindingTest, ConvertsOrRefusesEachKind) {
  // Fills all three members, though ConvertField looks at just the one that the field's kind uses.
  auto Shown = [](bool checked, int32_t index, const wchar_t* text) {
    TFieldValue v;
    v.Checked = checked;
    v.Index = index;
    v.Text = text;
    return v;
  };
  // The cases for field 3 surround its range of 1 to 60; 12 with blanks around it is trimmed and
  // stored as 12 times 1000.
  struct Case {
    size_t field;
    TFieldValue shown;
    std::optional<TStoredValue> stored;
  } cases[] = {
      {1, Shown(true, 0, L""), TStoredValue(false)},
      {3, Shown(false, 0, L" 12 "), TStoredValue(int32_t{12000})},
      {3, Shown(false, 0, L"0"), std::nullopt},   // below the range
      {3, Shown(false, 0, L"61"), std::nullopt},  // above
      {3, Shown(false, 0, L"1x"), std::nullopt},
      {3, Shown(false, 0, L"$10"), std::nullopt},  // what is shown is decimal
      {3, Shown(false, 0, L""), std::nullopt},
      {2, Shown(false, 4, L""), std::nullopt},
      {5, Shown(false, 10, L""), TStoredValue(int32_t{10})},
      {6, Shown(false, 0x1000000, L""), std::nullopt},
      {4, Shown(false, 0, L""), TStoredValue(std::wstring())},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertField(kTable[c.field], c.shown), c.stored) << c.field;
}

TEST_F(PageBindingTest, ABadFieldWritesNothingAndGoodOnesRaiseTheirReloads) {
  // Field 0 is valid and comes before the bad field 3, so a single pass that wrote as it went
  // would already have stored it.
  auto v = ReadAll();
  v[0].Checked = true;
  v[3].Text = L"oops";
  TPageFlags flags;
  EXPECT_EQ(ApplyFields(kTable, v, prefs, flags), std::optional<size_t>(3));
  EXPECT_FALSE(prefs.ReadBool(L"Core.EnableLogs"));
  EXPECT_FALSE(flags.App || flags.Media);

  v[3].Text = L"3";  // unchanged: no media reload
  // Two fields ask for the application reload here: the changed check box, and the tray choice,
  // whose stored -4 becomes the shown 0.
  EXPECT_EQ(ApplyFields(kTable, v, prefs, flags), std::nullopt);
  EXPECT_TRUE(prefs.ReadBool(L"Core.EnableLogs"));
  EXPECT_TRUE(flags.App);
  EXPECT_FALSE(flags.Media);
  EXPECT_EQ(prefs.ReadInteger(L"FrontEnd.Tray"), 0);  // the shown index is what is stored
  v[3].Text = L"4";
  // ApplyFields sets flags but does not clear them, so a fresh object is needed to see what this
  // call alone raises.
  TPageFlags again;
  EXPECT_EQ(ApplyFields(kTable, v, prefs, again), std::nullopt);
  EXPECT_TRUE(again.Media);
  // The check box and the tray choice now equal what is stored and ask for nothing.
  EXPECT_FALSE(again.App);
  EXPECT_EQ(prefs.ReadInteger(L"Core.DelayMs"), 4000);
}

// Records its id in the shared list when applied, which shows both whether and in what order pages
// were applied. The list is held by reference and must outlive the page.
class FakePage : public IAppliedPage {
 public:
  FakePage(std::vector<int>& order, int id, bool bad, TPageFlags flags)
      : order_(order), id_(id), bad_(bad), flags_(flags) {}
  std::optional<std::wstring> Validate() override {
    if (bad_) return L"ed" + std::to_wstring(id_);
    return std::nullopt;
  }
  void ApplyChanges() override { order_.push_back(id_); }
  TPageFlags Flags() const override { return flags_; }

 private:
  std::vector<int>& order_;
  int id_;
  bool bad_;
  TPageFlags flags_;
};

TEST(ApplyAllPages, ValidatesEveryPageBeforeAnyAppliesThenCombinesFlagsInOrder) {
  std::vector<int> order;
  // The flags are given as media, then application; p0 and p9 each raise a different one, so the
  // combined result needs both.
  FakePage p0(order, 0, false, {true, false}), p5(order, 5, false, {false, false}), p8(order, 8, true, {});
  // Slots without a page stay null and have to be skipped. The pages are put in out of order to
  // show that the slot decides, not the assignment.
  std::array<IAppliedPage*, 15> slots{};
  slots[8] = &p8;
  slots[0] = &p0;
  slots[5] = &p5;
  TApplyOutcome out = ApplyAllPages(slots);
  EXPECT_FALSE(out.Applied);
  EXPECT_EQ(out.BadPage, 8);
  EXPECT_EQ(out.BadControl, L"ed8");
  EXPECT_TRUE(order.empty()) << "a bad page late in the order must stop the earlier ones too";

  FakePage p9(order, 9, false, {false, true});
  slots[8] = nullptr;
  slots[9] = &p9;
  out = ApplyAllPages(slots);
  EXPECT_TRUE(out.Applied);
  // The ids come just from the second run, since the first one applied nothing.
  EXPECT_EQ(order, (std::vector<int>{0, 5, 9}));
  EXPECT_TRUE(out.Flags.Media);
  EXPECT_TRUE(out.Flags.App);
}

}  // namespace
}  // namespace kq
