/*
 * Checks how menu button highlights are read from DVD navigation packs and followed over time.
 * Sectors built by test::NavPack go through ReadNavPackButtons, which gives one pack's buttons,
 * colour sets and forced choices, and NeighbourButton moves a selection over that result.
 * DvdHighlightTrack is fed a cell's packs in order instead and keeps timed spans between calls,
 * which HighlightAt looks up by millisecond. Sectors without a usable highlight must come back
 * with no buttons.
 */
#include "outside/renderer/DvdNavPack.h"

#include <gtest/gtest.h>

#include "outside/renderer/DvdMenusFixture_test.h"

namespace kq {
namespace {

// The two commands differ in their sixth byte alone, enough to tell which button's command was
// read.
const DvdCommand kJumpTitle1{0x30, 0x02, 0, 0, 0, 0x01, 0, 0};
const DvdCommand kJumpTitle2{0x30, 0x02, 0, 0, 0, 0x02, 0, 0};

// Two buttons side by side and one under them.
std::string ThreeButtons() {
  // After the place come the links up, down, left and right as button numbers from 1, where 0
  // means no link. The closing 2 is the button the pack forces to be selected.
  return test::NavPack({{20, 30, 69, 59, 0, 3, 0, 2, kJumpTitle1},
                        {90, 30, 139, 59, 0, 3, 1, 0, kJumpTitle2},
                        {20, 80, 139, 99, 1, 0, 0, 0, kJumpTitle1, true}},
                       2);
}

TEST(DvdNavPack, ButtonsTheirPlacesNeighboursAndCommands) {
  const DvdButtons b = ReadNavPackButtons(ThreeButtons());
  ASSERT_EQ(b.buttons.size(), 3u);
  const DvdButton& second = b.buttons[1];
  EXPECT_EQ(second.left, 90);
  EXPECT_EQ(second.top, 30);
  EXPECT_EQ(second.right, 139);
  EXPECT_EQ(second.bottom, 59);
  EXPECT_EQ(second.command, kJumpTitle2);
  EXPECT_FALSE(second.autoAction);
  EXPECT_TRUE(b.buttons[2].autoAction);
  EXPECT_EQ(b.forcedSelect, 2);

  // Directions 1 to 4 pick the links in their stored order: button 1 holds 0, 3, 0, 2, so
  // direction 4 leads to 2 and direction 2 to 3. A link of 0, an unknown direction (9) or a button
  // the pack lacks (7) returns the starting number.
  struct Move {
    int from, direction, to;
  } moves[] = {{1, 4, 2}, {2, 3, 1}, {1, 2, 3}, {3, 1, 1}, {1, 1, 1}, {1, 3, 1}, {2, 9, 2}, {7, 4, 7}};
  for (const Move& m : moves)
    EXPECT_EQ(NeighbourButton(b, m.from, m.direction), m.to) << m.from << " towards " << m.direction;
}

TEST(DvdNavPack, EachButtonNamesItsHighlightColourSet) {
  std::vector<test::FixtureButton> buttons{{20, 30, 69, 59, 0, 0, 0, 2, kJumpTitle1},
                                          {90, 30, 139, 59, 0, 0, 1, 0, kJumpTitle2}};
  buttons[0].colourSet = 3;
  buttons[1].colourSet = 0;
  // Each pair is one set's select colours, then its action colours. The zero set in the middle
  // shows that an empty set keeps its slot, so set 3 is still found third.
  const DvdButtons b =
      ReadNavPackButtons(test::NavPack(buttons, 0, {{0x11112222, 0x33334444}, {0, 0}, {0x5AF0FF80, 0x6BF0FF40}}));
  ASSERT_EQ(b.buttons.size(), 2u);
  EXPECT_EQ(b.buttons[0].colours, 3);
  EXPECT_EQ(b.buttons[1].colours, 0);
  EXPECT_EQ(b.buttons[0].left, 20) << "the set's bits are not the place's";
  EXPECT_EQ(b.selectColours, (std::array<uint32_t, 3>{0x11112222, 0, 0x5AF0FF80}));
  EXPECT_EQ(b.actionColours, (std::array<uint32_t, 3>{0x33334444, 0, 0x6BF0FF40}));
}

// The button activated when selection ends: one of the pack's, else none.
TEST(DvdNavPack, ForcedActivateButtonIsOneOfThePacksOrNone) {
  const std::vector<test::FixtureButton> two{{20, 30, 69, 59, 0, 0, 0, 2, kJumpTitle1},
                                             {90, 30, 139, 59, 0, 0, 1, 0, kJumpTitle2}};
  // The limit is this pack's own count: with two buttons, 3 already reads as 0.
  const struct {
    int stated, read;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {36, 0}, {63, 0}};
  for (const auto& c : cases) {
    test::FixtureHighlight times;
    times.forcedActivate = c.stated;
    const DvdButtons b = ReadNavPackButtons(test::NavPack(two, 1, {}, times));
    EXPECT_EQ(b.forcedActivate, c.read) << c.stated;
    EXPECT_EQ(b.forcedSelect, 1) << "the selected one is its own byte";
  }
}

// A cell's NAV packs in order: times count from the first pack's unit; a
// restated highlight replaces itself, a new one ends the one before and
// brings its buttons, status 3 changes only the commands, 2 and 0 nothing.
TEST(DvdNavPack, HighlightsFollowTheirTimesAsTheCellsPacksChangeThem) {
  // A base other than 0 makes a time that was not counted from the first pack show up: at(2) is
  // 65536 + 180000 ticks, and 180000 / 90 gives 2000 ms.
  const uint32_t base = 0x10000;
  const auto at = [&](double seconds) { return uint32_t(base + seconds * 90000); };
  const std::vector<test::FixtureButton> two{{20, 30, 69, 59, 0, 0, 0, 2, kJumpTitle1},
                                             {90, 30, 139, 59, 0, 0, 1, 0, kJumpTitle2}};
  const std::vector<test::FixtureButton> one{{20, 80, 139, 99, 0, 0, 0, 0, kJumpTitle2}};
  std::vector<test::FixtureButton> newCommands = two;
  newCommands[0].command = kJumpTitle2;
  // A moved edge that must not reach the track, since status 3 takes over the commands alone.
  newCommands[0].left = 0;
  DvdHighlightTrack t;
  // The times are status, the unit's start, highlight start, highlight end and selection end. The
  // order matters: the status 3 pack needs the first highlight before it, and the last pack
  // restates the one starting at 5 s.
  for (const std::string& s : {
           test::NavPack(two, 0, {}, {1, base, at(2), 0xFFFFFFFF, at(3)}),
           test::NavPack(one, 0, {}, {2, at(0.5), 0, 0, 0}),          // the one before
           test::NavPack(newCommands, 0, {}, {3, at(1), 0, 0, 0}),    // its commands anew
           test::NavPack(one, 0, {}, {0, at(1.5), 0, 0, 0}),          // none stated
           std::string(2048, 'x'),                                    // no pack
           test::NavPack(one, 0, {}, {1, at(4), at(5), at(8), 0}),    // new: the first ends at 5 s
           test::NavPack(one, 0, {}, {1, at(4.5), at(5), at(7), 0}),  // restated, ending at 7 s
       })
    t.Feed(s);
  EXPECT_EQ(t.Base(), base);
  ASSERT_EQ(t.Spans().size(), 2u);
  const DvdHighlightSpan& first = t.Spans()[0];
  EXPECT_EQ(first.startMs, 2000);
  // The first highlight states no end (0xFFFFFFFF), so this comes from the start of the next.
  EXPECT_EQ(first.endMs, 5000);
  EXPECT_EQ(first.selectEndMs, 3000);
  ASSERT_EQ(first.buttons.buttons.size(), 2u);
  EXPECT_EQ(first.buttons.buttons[0].command, kJumpTitle2);
  EXPECT_EQ(first.buttons.buttons[0].left, 20) << "only the commands change";
  const DvdHighlightSpan& second = t.Spans()[1];
  EXPECT_EQ(second.startMs, 5000);
  EXPECT_EQ(second.endMs, 7000);
  EXPECT_EQ(second.selectEndMs, -1) << "an end before the start states none";
  ASSERT_EQ(second.buttons.buttons.size(), 1u);
  // A span holds its start but not its end, so 5000 belongs to the second span and 7000 to none.
  const struct {
    int64_t ms;
    int span;
  } cases[] = {{0, -1}, {1999, -1}, {2000, 0}, {4999, 0}, {5000, 1}, {6999, 1}, {7000, -1}};
  for (const auto& c : cases) EXPECT_EQ(HighlightAt(t.Spans(), c.ms), c.span) << c.ms;

  // Packs that state no highlight give none.
  DvdHighlightTrack none;
  none.Feed(test::NavPack(two, 0, {}, {0, base, 0, 0, 0}));
  // Status 3 with no highlight before it has nothing to change and must not begin one.
  none.Feed(test::NavPack(two, 0, {}, {3, base, 0, 0, 0}));
  EXPECT_TRUE(none.Spans().empty());
  EXPECT_EQ(HighlightAt(none.Spans(), 0), -1);
}

TEST(DvdNavPack, SectorsThatStateNoButtons) {
  std::string noHighlight = ThreeButtons();
  noHighlight[0x2D + 0x60 + 1] = 0;
  std::string tooMany = ThreeButtons();
  // This byte is the button count. DVD allows 36 at most, and 37 gives no buttons at all rather
  // than the first 36.
  tooMany[0x2D + 0x60 + 17] = 37;
  std::string noPack = ThreeButtons();
  // Changes the last byte of the pack start code, 0xBA, so the sector no longer opens as a pack.
  noPack[3] = char(0xE0);
  std::string linkPast = test::NavPack({{0, 0, 9, 9, 5, 0, 0, 0, kJumpTitle1}});
  for (const std::string& s : {noHighlight, tooMany, noPack, ThreeButtons().substr(0, 1000)})
    EXPECT_TRUE(ReadNavPackButtons(s).buttons.empty());
  EXPECT_FALSE(IsNavPack(std::string(2048, '\0')));
  // A neighbour past the last button keeps the selection.
  EXPECT_EQ(NeighbourButton(ReadNavPackButtons(linkPast), 1, 1), 1);
}

}  // namespace
}  // namespace kq
