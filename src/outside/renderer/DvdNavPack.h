#pragma once
// The buttons of a DVD menu as the NAV pack that starts each of its video
// units states them: its presentation control information's highlight.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "outside/renderer/DvdMenus.h"

namespace kq {

struct DvdButton {
  int left = 0, top = 0, right = 0, bottom = 0;  // in the picture's pixels, the last ones included
  int upper = 0, lower = 0, leftOf = 0, rightOf = 0;  // neighbour buttons, from 1; 0 for none
  bool autoAction = false;  // selecting it activates it
  int colours = 0;          // the highlight's colour set, from 1; 0 for none
  DvdCommand command{};
};

struct DvdButtons {
  std::vector<DvdButton> buttons;  // button n at index n - 1
  int forcedSelect = 0;            // from 1; 0 for none
  int forcedActivate = 0;
  // Per colour set: the selected and the activated button's colours and
  // contrasts, as ColourArea takes them.
  std::array<uint32_t, 3> selectColours{}, actionColours{};
};

// Whether the sector is a NAV pack: a pack whose first packet after the
// system header is the presentation control stream.
bool IsNavPack(std::string_view sector);

// The sector's buttons; none when it is no NAV pack, states no highlight or
// its counts are past what a pack may hold.
DvdButtons ReadNavPackButtons(std::string_view sector);

// The button (from 1) a move from `current` reaches in direction 1 upper,
// 2 lower, 3 left, 4 right; `current` when there is no such neighbour.
int NeighbourButton(const DvdButtons& b, int current, int direction);

}  // namespace kq
