#include "outside/renderer/DvdNavPack.h"

#include <gtest/gtest.h>

#include "outside/renderer/DvdMenusFixture_test.h"

namespace kq {
namespace {

const DvdCommand kJumpTitle1{0x30, 0x02, 0, 0, 0, 0x01, 0, 0};
const DvdCommand kJumpTitle2{0x30, 0x02, 0, 0, 0, 0x02, 0, 0};

// Two buttons side by side and one under them.
std::string ThreeButtons() {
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
  const DvdButtons b =
      ReadNavPackButtons(test::NavPack(buttons, 0, {{0x11112222, 0x33334444}, {0, 0}, {0x5AF0FF80, 0x6BF0FF40}}));
  ASSERT_EQ(b.buttons.size(), 2u);
  EXPECT_EQ(b.buttons[0].colours, 3);
  EXPECT_EQ(b.buttons[1].colours, 0);
  EXPECT_EQ(b.buttons[0].left, 20) << "the set's bits are not the place's";
  EXPECT_EQ(b.selectColours, (std::array<uint32_t, 3>{0x11112222, 0, 0x5AF0FF80}));
  EXPECT_EQ(b.actionColours, (std::array<uint32_t, 3>{0x33334444, 0, 0x6BF0FF40}));
}

TEST(DvdNavPack, SectorsThatStateNoButtons) {
  std::string noHighlight = ThreeButtons();
  noHighlight[0x2D + 0x60 + 1] = 0;
  std::string tooMany = ThreeButtons();
  tooMany[0x2D + 0x60 + 17] = 37;
  std::string noPack = ThreeButtons();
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
