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

// What a NAV pack says of its highlight: its status (0 none stated, 1 a new
// one, 2 the one before, 3 the one before with new button commands), its
// start and end, the end of button selection, and the start of the pack's
// own unit; times in 90 kHz ticks. Status 0 for a sector that is no NAV
// pack.
struct DvdHighlightInfo {
  int status = 0;
  uint32_t unitStart = 0, start = 0, end = 0, selectEnd = 0;
};
DvdHighlightInfo ReadNavPackHighlight(std::string_view sector);

// A highlight of a menu cell over its time, counted in ms from the start of
// the cell's first unit.
struct DvdHighlightSpan {
  int64_t startMs = 0;
  int64_t endMs = -1;        // -1: to the cell's end
  int64_t selectEndMs = -1;  // buttons may be selected until then; -1: while it shows
  DvdButtons buttons;
};

// A menu cell's highlights, from its NAV packs fed in order: a new one ends
// the one before where it starts and brings its own buttons.
class DvdHighlightTrack {
 public:
  void Feed(std::string_view sector);
  const std::vector<DvdHighlightSpan>& Spans() const { return spans_; }
  // The first NAV pack's unit start (90 kHz); -1 before one was met.
  int64_t Base() const { return base_; }

 private:
  std::vector<DvdHighlightSpan> spans_;
  int64_t base_ = -1;
  uint32_t lastStart_ = 0;
};

// The span (its index) that shows at ms; -1 for none.
int HighlightAt(const std::vector<DvdHighlightSpan>& spans, int64_t ms);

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
